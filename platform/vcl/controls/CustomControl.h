#pragma once
// A windowed control that draws itself: the program renders an off-screen image and
// shows it (ShowImage), from its own Paint as well as from outside the paint message.
// The mouse reaches the usual handlers.
#include <QImage>

#include "platform/vcl/core/Controls.h"

class TCustomControlWidget;

class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner);

    // Puts the image on the screen at once; inside Paint it is drawn when Paint returns.
    void ShowImage(const QImage& image);
    const QImage& Image() const { return FImage; }
    bool InPaint() const { return FInPaint; }

protected:
    friend class TCustomControlWidget;
    void PaintWidget();

private:
    QImage FImage;
    bool FInPaint = false;
    bool FFresh = false;
};
