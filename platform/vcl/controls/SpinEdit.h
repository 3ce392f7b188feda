#pragma once
// The spin edit of the coordinate fields: a text with up and down buttons. Unlike a
// plain number box it can be empty (the user is still typing) and can show "-0" (a
// negative coordinate of less than one degree). Value reads the text as an integer, or
// MinValue when the text is not one; setting Value writes it limited to the range.
#include "platform/vcl/core/Controls.h"

class TSpinBoxWidget;

class TCSpinEdit : public TWinControl {
public:
    explicit TCSpinEdit(TComponent* owner);

    int MinValue() const { return FMinValue; }
    void SetMinValue(int v) { FMinValue = v; }
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int v) { FMaxValue = v; }
    int Increment = 1;

    int Value() const;
    void SetValue(int value);
    AnsiString Text() const;
    // Any text goes, "" and "-0" included; fires OnChange when it differs.
    void SetText(const AnsiString& text);
    // Fires on every change of the text, the program's own included.
    TNotifyEvent OnChange;

    // The range check: a value outside MinValue..MaxValue is brought to the nearer end
    // (no check when both are equal).
    int CheckValue(int value) const;
    // What the buttons and the arrow keys do.
    void StepBy(int steps);

protected:
    friend class TSpinBoxWidget;
    bool NativeMouse() const override { return true; }
    // On leaving the field a value outside the range is written back inside it.
    void FocusLost();

private:
    int FMinValue = 0;
    int FMaxValue = 0;
};
