#pragma once
// Tool bars, which set their children side by side in the order they were put there,
// and the control bar, which sets its tool bars and panels in rows and takes the height
// of those rows when auto-sized.
#include "platform/vcl/core/Controls.h"

class TToolBar : public TWinControl {
public:
    explicit TToolBar(TComponent* owner);
    // The bar takes the width of its children and the height of the tallest; without
    // children it is 0 wide and its control bar leaves it out.
    bool AutoSize = true;

protected:
    void AlignControls(TRect rect) override;
};

class TControlBar : public TWinControl {
public:
    explicit TControlBar(TComponent* owner);
    bool AutoSize = true;
    // The height of a row of bands.
    int RowSize = 26;

protected:
    void AlignControls(TRect rect) override;
};
