#include "platform/vcl/controls/ViewForm.h"

#include <QWidget>

#include "platform/vcl/controls/ShownImage_p.h"

TViewForm::TViewForm(TComponent* owner) : TForm(owner)
{
    SetBorderStyle(bsNone);
    if (QWidget* w = EventWidget()) {
        // The image covers the view; Qt need not clear it first.
        w->setAttribute(Qt::WA_OpaquePaintEvent);
    }
}

void TViewForm::ShowImage(const QImage& image)
{
    FImage = image;
    // Inside the paint handler the image is drawn when the handler returns.
    if (FInPaint) return;
    // The image is new: the repaint only puts it on the screen, without asking the
    // paint handler to draw it again.
    FShowing = true;
    try {
        Repaint();
    } catch (...) {
        FShowing = false;
        throw;
    }
    FShowing = false;
}

void TViewForm::Paint()
{
    if (!FShowing) {
        FInPaint = true;
        try {
            // The handler shows an image of its own; no canvas is laid under it.
            if (OnPaint) OnPaint(this);
        } catch (...) {
            FInPaint = false;
            throw;
        }
        FInPaint = false;
    }
    QWidget* w = EventWidget();
    if (!w) return;
    PaintShownImage(*w, FImage, FColor);
}
