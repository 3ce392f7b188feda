/*
 * Builds plain images and turns their pixels into colours, boxes and counts that a test can
 * compare. Colours go in and out as COLORREF, with red in the low byte, and are converted at the
 * edge to QImage, so drawn and expected values compare directly. BoxOf and BoxNot are both thin
 * tests handed to BoxWhere.
 */
#pragma once
// Small helpers for pixel checks: images, pixels as COLORREF, boxes of
// changed pixels.
#include <QImage>
#include <functional>
#include <ostream>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Geometry.h"

// GoogleTest finds this by the type of its argument and uses it to print a rectangle when a
// comparison fails.
inline void PrintTo(const TRect& r, std::ostream* os)
{
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

inline QImage MakeImage(int w, int h, COLORREF fill = 0xFFFFFF)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(GetRValue(fill), GetGValue(fill), GetBValue(fill)));
    return img;
}

inline COLORREF PixelAt(const QImage& img, int x, int y)
{
    const QRgb c = img.pixel(x, y);
    return RGB(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)));
}

// Bounding box (right and bottom exclusive) of the pixels that pass the test;
// empty when none does.
inline TRect BoxWhere(const QImage& img, const std::function<bool(COLORREF)>& test)
{
    TRect box;
    bool any = false;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (!test(PixelAt(img, x, y))) continue;
            // The first hit starts the box, so the empty default at the origin cannot stretch it.
            // Hits at (2, 3) and (5, 4) give (2, 3, 6, 5).
            box = any ? box.United(TRect(x, y, x + 1, y + 1)) : TRect(x, y, x + 1, y + 1);
            any = true;
        }
    return box;
}

inline TRect BoxOf(const QImage& img, COLORREF color)
{
    return BoxWhere(img, [color](COLORREF c) { return c == color; });
}

inline TRect BoxNot(const QImage& img, COLORREF background)
{
    return BoxWhere(img, [background](COLORREF c) { return c != background; });
}

inline int CountOf(const QImage& img, COLORREF color)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += PixelAt(img, x, y) == color;
    return n;
}

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kYellow = 0x00FFFF;
