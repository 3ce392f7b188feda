#pragma once
// A slider over a range of whole numbers.
#include "platform/vcl/core/Controls.h"

class TTrackBar : public TWinControl {
public:
    explicit TTrackBar(TComponent* owner);
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    void SetRange(int min, int max);
    int Position() const;
    // Setting the position fires nothing.
    void SetPosition(int position);
    TNotifyEvent OnChange;

protected:
    bool NativeMouse() const override { return true; }

private:
    int FMin = 0, FMax = 10;
};
