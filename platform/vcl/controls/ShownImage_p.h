#pragma once
// The last step of a control that shows an off-screen image: the image at the widget's
// top left, the rest of the widget in the control's colour.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "platform/vcl/core/Colors.h"

inline void PaintShownImage(QWidget& w, const QImage& image, TColor color)
{
    QPainter p(&w);
    const QRect area = w.rect();
    if (!image.isNull()) p.drawImage(0, 0, image);
    const QColor back = ColorToQColor(color);
    if (image.width() < area.width()) p.fillRect(image.width(), 0, area.width() - image.width(), area.height(), back);
    if (image.height() < area.height())
        p.fillRect(0, image.height(), std::min(image.width(), area.width()), area.height() - image.height(), back);
}
