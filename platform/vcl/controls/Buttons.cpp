/*
 * Speed buttons keep their own press and down state: the mouse handlers change it, SetDown and
 * UpdateExclusive settle the group, and UpdateLook copies the result to the Qt widget. Push
 * buttons leave the mouse to Qt and start from its clicked signal. Any change to a speed button's
 * state has to be followed by UpdateLook, or the screen keeps the old look.
 */
#include "platform/vcl/controls/Buttons.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

#include "platform/vcl/core/ControlWidget.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/core/QtText.h"

namespace {

QToolButton* ToolButton(const TControl* c) { return static_cast<QToolButton*>(c->Widget()); }

// Walks up the parents to the nearest form; null when the button sits on none.
TForm* ParentForm(TControl* c)
{
    for (TWinControl* p = c->Parent(); p; p = p->Parent())
        if (auto* f = dynamic_cast<TForm*>(p)) return f;
    return nullptr;
}

} // namespace

// --- TSpeedButton ---

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner)
{
    FWidth = 23;
    FHeight = 22;
    auto* w = new TControlWidget<QToolButton>(this);
    w->setFocusPolicy(Qt::NoFocus); // a speed button never takes the focus
    w->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SetWidget(w);
}

void TSpeedButton::SetGroupIndex(int group)
{
    if (group == FGroupIndex) return;
    FGroupIndex = group;
    UpdateExclusive();
}

void TSpeedButton::SetDown(bool down)
{
    if (FGroupIndex == 0) down = false;
    if (down == FDown) return;
    // The value differs from FDown here, so a set FDown means a request to raise the button.
    if (FDown && !FAllowAllUp) return;
    FDown = down;
    if (down) UpdateExclusive();
    UpdateLook();
}

void TSpeedButton::SetAllowAllUp(bool allow)
{
    if (allow == FAllowAllUp) return;
    FAllowAllUp = allow;
    UpdateExclusive();
}

// Pushes this button's state to its group: AllowAllUp is copied in any case, the others are raised
// only if this one is down. Without a parent there are no siblings to tell.
void TSpeedButton::UpdateExclusive()
{
    if (FGroupIndex == 0 || !FParent) return;
    for (int i = 0; i < FParent->ControlCount(); ++i) {
        auto* b = dynamic_cast<TSpeedButton*>(FParent->Controls(i));
        if (!b || b == this || b->FGroupIndex != FGroupIndex) continue;
        if (FDown && b->FDown) {
            // Written directly, since SetDown would refuse to raise it in a group that does not
            // allow all up.
            b->FDown = false;
            b->UpdateLook();
        }
        b->FAllowAllUp = FAllowAllUp;
    }
}

void TSpeedButton::SetFlat(bool flat)
{
    FFlat = flat;
    if (QToolButton* w = ToolButton(this)) w->setAutoRaise(flat);
}

void TSpeedButton::SetCaption(const AnsiString& caption)
{
    TControl::SetCaption(caption);
    UpdateLook();
}

void TSpeedButton::SetGlyph(const QImage& glyph)
{
    FGlyph = glyph;
    UpdateLook();
}

void TSpeedButton::SetPicture(const QIcon& picture)
{
    FPicture = picture;
    UpdateLook();
}

void TSpeedButton::UpdateLook()
{
    QToolButton* w = ToolButton(this);
    if (!w) return;
    w->setText(AnsiToQString(FCaption));
    // The glyph wins over the picture, and only a glyph leaves room for the caption.
    if (!FGlyph.isNull()) {
        w->setIcon(QIcon(QPixmap::fromImage(FGlyph)));
        w->setIconSize(FGlyph.size());
        w->setToolButtonStyle(FCaption.empty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    } else if (!FPicture.isNull()) {
        w->setIcon(FPicture);
        w->setIconSize(QSize(16, 16));
        w->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        w->setIcon(QIcon());
        w->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    // Looks pressed while latched, or while a left press is held with the mouse inside.
    w->setDown(FDown || (FPressing && FPressInside));
}

void TSpeedButton::WidgetMouseDown(TMouseButton button, TShiftState shift, int x, int y, bool dbl)
{
    if (button == mbLeft && dbl) DblClick();
    MouseDown(button, shift, x, y);
    // FEnabled is read after the handlers, so one that disables the button stops the press.
    if (button == mbLeft && FEnabled) {
        FPressing = true;
        FPressInside = true;
        UpdateLook();
    }
}

void TSpeedButton::WidgetMouseMove(TShiftState shift, int x, int y)
{
    MouseMove(shift, x, y);
    if (FPressing) {
        bool inside = ClientRect().Contains(x, y);
        if (inside != FPressInside) {
            FPressInside = inside;
            UpdateLook();
        }
    }
}

void TSpeedButton::WidgetMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    MouseUp(button, shift, x, y);
    if (button != mbLeft || !FPressing) return;
    // Cleared before SetDown, so that the look drawn from here on shows the latched state alone.
    FPressing = false;
    bool inside = ClientRect().Contains(x, y);
    if (inside && FGroupIndex != 0) SetDown(!FDown);
    UpdateLook();
    // Last, so the click's handler finds Down already changed. It fires even when SetDown refused
    // to raise the button.
    if (inside) Click();
}

// --- TButton ---

TButton::TButton(TComponent* owner) : TWinControl(owner)
{
    FWidth = 75;
    FHeight = 25;
    auto* w = new TControlWidget<QPushButton>(this);
    // The widget is also the context object, so the connection ends with it.
    QObject::connect(w, &QPushButton::clicked, w, [this] { SafeCall(this, [this] { Click(); }); });
    SetWidget(w);
}

void TButton::SetCaption(const AnsiString& caption)
{
    TControl::SetCaption(caption);
    if (auto* w = static_cast<QPushButton*>(Widget())) w->setText(AnsiToQString(caption));
}

void TButton::SetDefault(bool isDefault)
{
    if (auto* w = static_cast<QPushButton*>(Widget())) w->setDefault(isDefault);
}

void TButton::Click()
{
    // Set before the click runs, so a click handler can still replace the result.
    if (TForm* form = ParentForm(this)) form->SetModalResult(ModalResult);
    TControl::Click();
}

void TBitBtn::SetGlyph(const QImage& glyph)
{
    FGlyph = glyph;
    if (auto* w = static_cast<QPushButton*>(Widget())) {
        w->setIcon(QIcon(QPixmap::fromImage(glyph)));
        w->setIconSize(glyph.size());
    }
}
