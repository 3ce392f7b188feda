// Bands and device origins: contexts that each draw some rows of a picture, over
// one image or over images of their own rows, give the picture one context draws.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <random>

#include "platform/gdi/DeviceContext.h"
#include "tests/gdi/GdiTestSupport.h"

namespace {

// 117 rows do not divide evenly by 2, 7 or 16, so the bands differ in height.
constexpr int W = 150, H = 117;

// A seeded mix of what the model draws: figures with thin and wide pens, plain and
// turned, hatched and patterned brushes with origins, raster operations, clip
// regions, stretched copies and text at angles.
void Scene(TDeviceContext& dc, unsigned seed)
{
    // Equal seeds must give equal calls, since each band replays the whole scene. Pictures are
    // compared within one run, so it does not matter that another standard library may draw other
    // numbers.
    std::mt19937 rng(seed);
    auto uni = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    auto colour = [&] { return COLORREF(uni(0, 0xFFFFFF)); };
    QImage pattern(5, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) pattern.setPixel(x, y, (x * 7 + y * 3) % 5 < 2 ? 0xFF102030u : 0xFFE0D0C0u);
    QImage picture(23, 17, QImage::Format_RGB32);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x) picture.setPixel(x, y, qRgb(x * 11, y * 15, 90));
    for (int i = 0; i < 160; ++i) {
        // Positions reach 40 pixels beyond the picture on each side, so many figures are cut by
        // its edges as well as by the bands.
        const int x = uni(-40, W + 40), y = uni(-40, H + 40);
        dc.SelectPen(TLogPen{uni(0, 9) == 0 ? PS_DASH : PS_SOLID, uni(0, 4), colour()});
        const int b = uni(0, 3);
        dc.SelectBrush(b == 0   ? TLogBrush::Solid(colour())
                       : b == 1 ? TLogBrush::Hatched(uni(0, 5), colour())
                       : b == 2 ? TLogBrush::FromPattern(pattern)
                                : TLogBrush::Hollow());
        dc.SetBrushOrg(uni(-5, 5), uni(-5, 5));
        dc.SetBkMode(uni(0, 1) ? OPAQUE : TRANSPARENT);
        const bool turned = uni(0, 3) == 0;
        if (turned) {
            // A world transform is accepted in advanced mode only, so the mode comes first.
            dc.SetGraphicsMode(GM_ADVANCED);
            const float a = float(uni(0, 359)) * 3.14159265f / 180;
            dc.SetWorldTransform(TXForm{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), float(x), float(y)});
        }
        // The transform already moves a turned figure to (x, y), so it is drawn at the origin;
        // otherwise it would be shifted twice.
        const int ox = turned ? 0 : x, oy = turned ? 0 : y;
        const int w = uni(1, 60), h = uni(1, 60);
        switch (uni(0, 9)) {
        case 0: dc.Rectangle(ox, oy, ox + w, oy + h); break;
        case 1: dc.Ellipse(ox, oy, ox + w, oy + h); break;
        case 2: {
            const TPoint p[4] = {{ox, oy}, {ox + w, oy + uni(-30, 30)}, {ox + uni(-30, 30), oy + h}, {ox - w, oy}};
            dc.Polygon(p, 4);
            break;
        }
        case 3: {
            const TPoint p[3] = {{ox, oy}, {ox + w * 3, oy + h * 2}, {ox - w, oy + h * 3}};
            dc.Polyline(p, 3);
            break;
        }
        case 4: dc.Arc(ox, oy, ox + w, oy + h, ox, oy + h, ox + w, oy); break;
        case 5: dc.PatBlt(ox, oy, w, h, DSTINVERT); break;
        // The source rectangle may start before the 23 by 17 picture or run past its end.
        case 6: dc.StretchBlt(ox, oy, w, h, picture, uni(-5, 5), uni(-5, 5), uni(5, 30), uni(5, 30), SRCPAINT); break;
        case 7: {
            TLogFont f;
            f.Height = uni(5, 30);
            // Angles are in tenths of a degree: 0, 45, 90 or 135 degrees.
            f.Escapement = f.Orientation = uni(0, 3) * 450;
            f.Weight = FW_BOLD;
            f.Quality = ANTIALIASED_QUALITY;
            f.FaceName = "Times New Roman";
            dc.SelectFont(f);
            dc.SetTextColor(colour());
            dc.TextOut(ox, oy, "Wall \xC6\xE8\xEB");
            break;
        }
        case 8: {
            const TPoint p[4] = {{ox, oy}, {ox + w, oy + 5}, {ox + w - 5, oy + h}, {ox - 5, oy + h - 5}};
            const TRegion clip = TRegion::CreatePolygonRgn(p, 4, ALTERNATE);
            // This clip stays in force for the steps after it, until another one replaces it or
            // the default case opens the whole picture again.
            dc.SelectClipRgn(&clip);
            break;
        }
        default: {
            const TRegion whole = TRegion::CreateRectRgn(0, 0, W, H);
            dc.SelectClipRgn(&whole);
            dc.FillRect(TRect(ox, oy, ox + w, oy + h), TLogBrush::Hatched(HS_DIAGCROSS, colour()));
            break;
        }
        }
        if (turned) {
            // The transform goes back to identity first, because the compatible mode cannot be set
            // while another one is in force.
            dc.ModifyWorldTransform(TXForm(), MWT_IDENTITY);
            dc.SetGraphicsMode(GM_COMPATIBLE);
        }
    }
}

QImage OnePiece(unsigned seed)
{
    QImage image = MakeImage(W, H);
    TDeviceContext dc(image);
    Scene(dc, seed);
    // Drawing has to be finished before the image is handed back.
    dc.Flush();
    return image;
}

TEST(DeviceBands, BandsOverOneImageGiveTheOnePiecePicture)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const QImage one = OnePiece(seed);
        for (int bands : {1, 2, 3, 7, 16}) {
            QImage image = MakeImage(W, H);
            for (int b = 0; b < bands; ++b) {
                // This image lies over the pixels of the shared one and copies nothing, so each
                // context adds its rows to the same picture.
                QImage part(image.bits(), W, H, image.bytesPerLine(), image.format());
                TDeviceContext dc(part);
                // Neighbouring bands use the same bound: of 7 bands the first has rows 0 to 15 and
                // the next starts at 117 / 7 = 16. A row drawn by two bands would show, since
                // DSTINVERT applied twice restores it.
                dc.SetBand(TRect(0, H * b / bands, W, H * (b + 1) / bands));
                Scene(dc, seed);
                dc.Flush();
            }
            EXPECT_TRUE(image == one) << "seed " << seed << ", " << bands << " bands";
        }
    }
}

TEST(DeviceBands, OriginsAndBandsReportTheirPixels)
{
    QImage image = MakeImage(40, 10);
    TDeviceContext dc(image);
    EXPECT_EQ(dc.DeviceRect(), TRect(0, 0, 40, 10));
    dc.SetDeviceOrigin(5, 100);
    EXPECT_EQ(dc.DeviceOrigin(), TPoint(5, 100));
    EXPECT_EQ(dc.DeviceRect(), TRect(5, 100, 45, 110));
    dc.SetBand(TRect(0, 104, 100, 200));
    // The image covers picture rows 100 to 109 and the band starts at 104, so the rectangle is
    // what both have in common.
    EXPECT_EQ(dc.DeviceRect(), TRect(5, 104, 45, 110));
    // Picture pixel (10, 106) is image pixel (5, 6); nothing outside the band.
    dc.FillRect(TRect(0, 0, 1000, 1000), TLogBrush::Solid(0x0000FF));
    dc.Flush();
    EXPECT_EQ(PixelAt(image, 5, 6), COLORREF(0x0000FF));
    // Image row 3 is picture row 103, just above the band, and keeps its white although the fill
    // covers it.
    EXPECT_EQ(PixelAt(image, 5, 3), COLORREF(0xFFFFFF));
    // An empty band means no pixels at all; it does not lift the limit.
    dc.SetBand(TRect());
    EXPECT_TRUE(dc.DeviceRect().IsEmpty());
}

} // namespace
