/*
 * Edits an integer as free text inside a Qt spin box that has no number of its own: the text is
 * the only value stored. Buttons, arrow keys and focus loss pass from the widget to the control,
 * which reads the text through Value, limits the result where needed and writes it back as text. A
 * change of the text fires OnChange, whoever made it.
 */
#include "platform/vcl/controls/SpinEdit.h"

#include <QAbstractSpinBox>
#include <QFocusEvent>
#include <QLineEdit>

#include "platform/rtl/NumberText.h"
#include "platform/vcl/core/ControlWidget.h"
#include "platform/vcl/core/QtText.h"

// A spin box that keeps whatever text is typed (digits and signs), with its steps and
// focus loss handed to the control.
class TSpinBoxWidget : public QAbstractSpinBox {
public:
    TCSpinEdit* Spin = nullptr;
    QLineEdit* Edit() const { return lineEdit(); }

protected:
    QValidator::State validate(QString& input, int&) const override
    {
        // Checks characters, not numbers: an empty text, "-" and "-0" pass, "1a" does not.
        for (QChar c : input)
            if (!c.isDigit() && c != QLatin1Char('-') && c != QLatin1Char('+')) return QValidator::Invalid;
        return QValidator::Acceptable;
    }
    void fixup(QString&) const override {}
    void stepBy(int steps) override
    {
        if (Spin) SafeCall(Spin, [&] { Spin->StepBy(steps); });
    }
    // Both directions stay open even at a limit; the control's StepBy does the limiting.
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
    void focusOutEvent(QFocusEvent* e) override
    {
        QAbstractSpinBox::focusOutEvent(e);
        if (Spin) SafeCall(Spin, [&] { Spin->FocusLost(); });
    }
};

namespace {

class TSpinWidget : public TControlWidget<TSpinBoxWidget> {
public:
    explicit TSpinWidget(TCSpinEdit* spin) : TControlWidget<TSpinBoxWidget>(spin) { Spin = spin; }
    void DetachControl() override
    {
        // Steps and focus events that come after the control has let go find Spin null and are
        // ignored.
        Spin = nullptr;
        TControlWidget<TSpinBoxWidget>::DetachControl();
    }
};

} // namespace

TCSpinEdit::TCSpinEdit(TComponent* owner) : TWinControl(owner)
{
    FWidth = 121;
    FHeight = 22;
    auto* w = new TSpinWidget(this);
    w->setKeyboardTracking(true);
    w->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    QObject::connect(w->Edit(), &QLineEdit::textChanged, w, [this, w](const QString&) {
        if (!w->Control()) return;
        SafeCall(this, [this] {
            if (OnChange) OnChange(this);
        });
    });
    SetWidget(w);
    SetValue(0);
}

AnsiString TCSpinEdit::Text() const
{
    auto* w = static_cast<TSpinBoxWidget*>(Widget());
    return w ? QStringToAnsi(w->Edit()->text()) : AnsiString();
}

void TCSpinEdit::SetText(const AnsiString& text)
{
    if (auto* w = static_cast<TSpinBoxWidget*>(Widget())) w->Edit()->setText(AnsiToQString(text));
}

int TCSpinEdit::Value() const
{
    int32_t v;
    return TryStrToInt(Text(), v) ? v : FMinValue;
}

int TCSpinEdit::CheckValue(int value) const
{
    if (FMaxValue == FMinValue) return value;
    if (value < FMinValue) return FMinValue;
    if (value > FMaxValue) return FMaxValue;
    return value;
}

void TCSpinEdit::SetValue(int value) { SetText(IntToStr(CheckValue(value))); }

// With a range of 0..59 and an increment of 5, one step up from 58 gives 63, written as 59. An
// empty field steps from MinValue.
void TCSpinEdit::StepBy(int steps) { SetValue(Value() + steps * Increment); }

void TCSpinEdit::FocusLost()
{
    int v = Value();
    // Text in range is not rewritten, so an empty field, which reads as MinValue, stays empty.
    if (CheckValue(v) != v) SetValue(v);
}
