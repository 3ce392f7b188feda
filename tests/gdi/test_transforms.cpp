// World transforms: only in the advanced graphics mode; figures turn with
// them, clip regions and brush patterns stay in device pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gdi/DeviceContext.h"
#include "tests/gdi/GdiTestSupport.h"

namespace {

TXForm Turn(double degrees, double cx, double cy)
{
    // Turns about (cx, cy): x' = cx + (x - cx) cos - (y - cy) sin, y' = cy + (x - cx) sin + (y - cy) cos.
    const float c = float(std::cos(degrees * M_PI / 180)), s = float(std::sin(degrees * M_PI / 180));
    return TXForm{c, s, -s, c, float(cx - cx * c + cy * s), float(cy - cx * s - cy * c)};
}

TEST(WorldTransform, NeedsTheAdvancedModeAndBlocksTheWayBack)
{
    TDeviceContext dc(10, 10);
    const TXForm shift{1, 0, 0, 1, 5, 0};
    EXPECT_FALSE(dc.SetWorldTransform(shift));
    EXPECT_FALSE(dc.ModifyWorldTransform(shift, MWT_IDENTITY));
    EXPECT_EQ(dc.SetGraphicsMode(GM_ADVANCED), GM_COMPATIBLE);
    EXPECT_TRUE(dc.SetWorldTransform(shift));
    EXPECT_EQ(dc.SetGraphicsMode(GM_COMPATIBLE), 0); // not while a transform is set
    EXPECT_TRUE(dc.ModifyWorldTransform(TXForm(), MWT_IDENTITY));
    EXPECT_EQ(dc.GetWorldTransform(), TXForm());
    EXPECT_EQ(dc.SetGraphicsMode(GM_COMPATIBLE), GM_ADVANCED);
    EXPECT_EQ(dc.SetGraphicsMode(7), 0);
}

TEST(WorldTransform, LeftMultiplyAppliesTheGivenTransformFirst)
{
    TDeviceContext dc(10, 10);
    dc.SetGraphicsMode(GM_ADVANCED);
    const TXForm quarter{0, 1, -1, 0, 0, 0}; // (x, y) -> (-y, x)
    const TXForm shift{1, 0, 0, 1, 10, 0};
    dc.SetWorldTransform(quarter);
    dc.ModifyWorldTransform(shift, MWT_LEFTMULTIPLY); // shift, then turn: origin -> (0, 10)
    EXPECT_FLOAT_EQ(dc.GetWorldTransform().eDx, 0);
    EXPECT_FLOAT_EQ(dc.GetWorldTransform().eDy, 10);
    dc.SetWorldTransform(quarter);
    dc.ModifyWorldTransform(shift, MWT_RIGHTMULTIPLY); // turn, then shift: origin -> (10, 0)
    EXPECT_FLOAT_EQ(dc.GetWorldTransform().eDx, 10);
    EXPECT_FLOAT_EQ(dc.GetWorldTransform().eDy, 0);
    EXPECT_FALSE(dc.ModifyWorldTransform(shift, 0));
}

TEST(WorldTransform, ASegmentsFrameTurnsItsMarks)
{
    // The marked-line frame: a segment going straight down from (10, 5) is
    // drawn as if it ran to the right from there.
    QImage img = MakeImage(30, 30);
    {
        TDeviceContext dc(img);
        dc.SetGraphicsMode(GM_ADVANCED);
        dc.SetWorldTransform(Turn(90, 10, 5));
        dc.SelectPen(TLogPen::Null());
        dc.SelectBrush(TLogBrush::Solid(kBlue));
        dc.Rectangle(10, 3, 30, 8); // 20 along the segment, 5 across
    }
    const TRect box = BoxOf(img, kBlue);
    EXPECT_NEAR(box.Left, 8, 1);
    EXPECT_NEAR(box.Right, 12, 1);
    EXPECT_NEAR(box.Top, 5, 1);
    EXPECT_NEAR(box.Bottom, 25, 1);
}

TEST(WorldTransform, PolygonClipOfTheFrameCutsTheDrawing)
{
    // The clip is the frame's polygon, turned into device pixels by the caller.
    QImage img = MakeImage(40, 40);
    const TPoint frame[] = {{20, 2}, {38, 20}, {20, 38}, {2, 20}}; // a diamond
    const TRegion clip = TRegion::CreatePolygonRgn(frame, 4);
    {
        TDeviceContext dc(img);
        dc.SetGraphicsMode(GM_ADVANCED);
        dc.SetWorldTransform(Turn(45, 20, 20));
        dc.SelectClipRgn(&clip);
        dc.SelectPen(TLogPen::Null());
        dc.SelectBrush(TLogBrush::Solid(kBlue));
        dc.Rectangle(-40, -40, 80, 80);
        dc.ModifyWorldTransform(TXForm(), MWT_IDENTITY);
        EXPECT_TRUE(dc.HasClipRgn()); // resetting the transform keeps the clip
    }
    EXPECT_EQ(PixelAt(img, 20, 3), kBlue);
    EXPECT_EQ(PixelAt(img, 3, 3), kWhite);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) EXPECT_EQ(PixelAt(img, x, y) == kBlue, clip.PtInRegion(x, y)) << x << "," << y;
}

TEST(WorldTransform, HatchesStayAlignedToTheDevice)
{
    QImage img = MakeImage(32, 32, kGreen);
    {
        TDeviceContext dc(img);
        dc.SetGraphicsMode(GM_ADVANCED);
        dc.SetWorldTransform(Turn(90, 16, 16));
        dc.SetBkMode(TRANSPARENT);
        dc.SelectPen(TLogPen::Null());
        dc.SelectBrush(TLogBrush::Hatched(HS_HORIZONTAL, kRed));
        dc.Rectangle(-10, -10, 50, 50);
    }
    // Still horizontal lines, eight pixels apart.
    int rows = 0;
    for (int y = 0; y < 32; ++y) {
        const bool on = PixelAt(img, 0, y) == kRed;
        rows += on;
        for (int x = 1; x < 32; ++x) EXPECT_EQ(PixelAt(img, x, y) == kRed, on) << x << "," << y;
    }
    EXPECT_EQ(rows, 4);
}

TEST(WorldTransform, DibBitsTurnWithTheWorld)
{
    TBitmapInfo info;
    info.Header.Width = 4;
    info.Header.Height = 2;
    info.Colors[1] = TRgbQuad{0, 0, 255, 0}; // set pixels red
    uint8_t bits[8] = {0xF0, 0, 0, 0, 0xF0, 0, 0, 0};
    QImage img = MakeImage(20, 20);
    {
        TDeviceContext dc(img);
        dc.SetGraphicsMode(GM_ADVANCED);
        dc.SetWorldTransform(Turn(90, 10, 10));
        dc.StretchDIBits(10, 10, 8, 2, 0, 0, 4, 2, bits, sizeof bits, info, SRCCOPY);
    }
    const TRect box = BoxOf(img, kRed);
    EXPECT_NEAR(box.Width(), 2, 1);
    EXPECT_NEAR(box.Height(), 8, 1);
}

} // namespace
