#pragma once
// Radio buttons, which exclude each other among the radio buttons of one parent, and the
// group box that frames a group of controls under its caption.
#include "platform/vcl/core/Controls.h"

class TRadioButton : public TWinControl {
public:
    explicit TRadioButton(TComponent* owner);
    void SetCaption(const AnsiString& caption) override;
    bool Checked() const { return FChecked; }
    // Checking one unchecks the other radio buttons of its parent; fires nothing.
    void SetChecked(bool checked);

protected:
    bool NativeMouse() const override { return true; }

private:
    bool FChecked = false;
};

class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* owner);
    void SetCaption(const AnsiString& caption) override;
};
