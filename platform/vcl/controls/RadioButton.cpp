/*
 * Wraps Qt's radio button and group box, and keeps the rule of one checked button per parent
 * itself. User clicks and code both go through SetChecked, which walks the parent's controls; only
 * a click goes on to Click.
 */
#include "platform/vcl/controls/RadioButton.h"

#include <QGroupBox>
#include <QRadioButton>

#include "platform/vcl/core/ControlWidget.h"
#include "platform/vcl/core/QtText.h"

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner)
{
    FWidth = 113;
    FHeight = 17;
    auto* w = new TControlWidget<QRadioButton>(this);
    // The buttons exclude each other by their parent, as the platform does, not by Qt's rule.
    w->setAutoExclusive(false);
    QObject::connect(w, &QRadioButton::clicked, w, [this](bool) {
        SafeCall(this, [this] {
            // With Qt's exclusion off, a click on a checked button unchecks it, so it is checked
            // again here, before Click runs.
            SetChecked(true);
            Click();
        });
    });
    SetWidget(w);
}

void TRadioButton::SetCaption(const AnsiString& caption)
{
    TControl::SetCaption(caption);
    if (auto* w = static_cast<QRadioButton*>(Widget())) w->setText(AnsiToQString(caption));
}

void TRadioButton::SetChecked(bool checked)
{
    FChecked = checked;
    if (auto* w = static_cast<QRadioButton*>(Widget())) w->setChecked(checked);
    // Unchecking stops here, so the calls made below for the other buttons go no deeper.
    if (!checked || !FParent) return;
    for (int i = 0; i < FParent->ControlCount(); ++i)
        if (auto* other = dynamic_cast<TRadioButton*>(FParent->Controls(i)); other && other != this && other->FChecked)
            other->SetChecked(false);
}

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner)
{
    FWidth = 185;
    FHeight = 105;
    SetWidget(new TControlWidget<QGroupBox>(this));
}

void TGroupBox::SetCaption(const AnsiString& caption)
{
    TControl::SetCaption(caption);
    if (auto* w = static_cast<QGroupBox*>(Widget())) w->setTitle(AnsiToQString(caption));
}
