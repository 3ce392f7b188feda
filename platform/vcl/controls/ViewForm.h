#pragma once
// A borderless form that shows an off-screen image: the map view. The page is drawn
// into an image first; ShowImage then puts it on the screen at once (or, inside the
// form's own paint handler, when the handler returns).
#include <QImage>

#include "platform/vcl/core/Forms.h"

class TViewForm : public TForm {
public:
    explicit TViewForm(TComponent* owner);

    void ShowImage(const QImage& image);
    const QImage& Image() const { return FImage; }

protected:
    void Paint() override;

private:
    QImage FImage;
    bool FInPaint = false;
    bool FShowing = false;
};
