#pragma once
// Controls that only paint: a picture (stretched, proportional, centred as asked)
// and a bevel frame.
#include "platform/gdi/Bitmap.h"
#include "platform/vcl/core/Controls.h"

class TImage : public TControl {
public:
    explicit TImage(TComponent* owner);

    // The picture shown; repaint after changing it (Invalidate).
    TBitmap& Picture() { return FPicture; }
    const TBitmap& Picture() const { return FPicture; }
    // Fills the control with the picture.
    bool Stretch = false;
    // Scales the picture to fit, keeping its sides' ratio.
    bool Proportional = false;
    bool Center = false;
    // The colour of the picture's bottom-left pixel lets the background show through.
    bool Transparent = false;
    // The control takes the picture's size, now and whenever the picture changes.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize);
    // Call after changing the picture: sizes an auto-sized image and repaints.
    void PictureChanged();
    // Where the picture lands in the control for the settings above.
    TRect PictureRect() const;

protected:
    void Paint() override;

private:
    TBitmap FPicture;
    bool FAutoSize = false;
};

enum TBevelShape { bsBox, bsFrame };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TControl {
public:
    explicit TBevel(TComponent* owner);
    TBevelShape Shape = bsBox;
    TBevelStyle Style = bsLowered;

protected:
    void Paint() override;
};
