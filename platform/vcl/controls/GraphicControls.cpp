/*
 * Paints a picture and a bevel straight onto their widgets. TImage works out its target rectangle
 * anew at each paint from the current flags and sizes, so a changed flag shows at the next
 * repaint.
 */
#include "platform/vcl/controls/GraphicControls.h"

#include <QPainter>
#include <QWidget>

#include "platform/vcl/core/ControlWidget.h"

TImage::TImage(TComponent* owner) : TControl(owner)
{
    FWidth = 105;
    FHeight = 105;
    SetWidget(new TControlWidget<QWidget>(this));
}

// A 200 x 100 picture, proportional in a 105 x 105 control, becomes 105 x 52, and centring puts it
// at y = 26. Proportional alone only shrinks; together with Stretch it also enlarges. A centred
// picture larger than the control gets negative offsets and loses both edges.
TRect TImage::PictureRect() const
{
    int pw = FPicture.Width(), ph = FPicture.Height();
    if (pw <= 0 || ph <= 0) return TRect();
    int w = pw, h = ph;
    if (Stretch || (Proportional && (pw > FWidth || ph > FHeight))) {
        w = FWidth;
        h = FHeight;
        if (Proportional) {
            // The side that limits decides; the other keeps the ratio.
            if (int64_t(pw) * FHeight > int64_t(ph) * FWidth)
                h = static_cast<int>(int64_t(ph) * FWidth / pw);
            else
                w = static_cast<int>(int64_t(pw) * FHeight / ph);
        }
    }
    int x = 0, y = 0;
    if (Center) {
        x = (FWidth - w) / 2;
        y = (FHeight - h) / 2;
    }
    return TRect(x, y, x + w, y + h);
}

void TImage::SetAutoSize(bool autoSize)
{
    FAutoSize = autoSize;
    PictureChanged();
}

void TImage::PictureChanged()
{
    // An empty picture leaves the size as it was.
    if (FAutoSize && !FPicture.Empty()) SetBounds(FLeft, FTop, FPicture.Width(), FPicture.Height());
    Invalidate();
}

void TImage::Paint()
{
    QWidget* w = EventWidget();
    if (!w || FPicture.Empty()) return;
    TRect r = PictureRect();
    QImage picture = FPicture.Image();
    if (Transparent) {
        // In this format a pixel compares as one value, and writing 0 makes it fully transparent.
        picture = picture.convertToFormat(QImage::Format_ARGB32);
        QRgb key = picture.pixel(0, picture.height() - 1);
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if (line[x] == key) line[x] = 0;
        }
    }
    QPainter p(w);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), picture);
}

TBevel::TBevel(TComponent* owner) : TControl(owner)
{
    FWidth = 50;
    FHeight = 50;
    SetWidget(new TControlWidget<QWidget>(this));
}

void TBevel::Paint()
{
    QWidget* w = EventWidget();
    if (!w) return;
    QPainter p(w);
    QColor shadow = ColorToQColor(clBtnShadow), light = ColorToQColor(clBtnHighlight);
    QColor topLeft = Style == bsLowered ? shadow : light, bottomRight = Style == bsLowered ? light : shadow;
    int r = FWidth - 1, b = FHeight - 1;
    p.setPen(topLeft);
    p.drawLine(0, 0, r, 0);
    p.drawLine(0, 0, 0, b);
    // Drawn second, so these lines own the two corners they share with the first pair.
    p.setPen(bottomRight);
    p.drawLine(r, 0, r, b);
    p.drawLine(0, b, r, b);
    if (Shape == bsFrame) {
        p.setPen(bottomRight);
        // drawRect reaches one pixel past its width, so this ends just inside the outer lines.
        p.drawRect(1, 1, r - 2, b - 2);
    }
}
