// Hatches and pattern brushes: 8-pixel hatches in the brush colour over the
// background colour (opaque) or over what was there (transparent), all
// repeating from the brush origin in device pixels.
#include <gtest/gtest.h>

#include "platform/gdi/DeviceContext.h"
#include "tests/gdi/GdiTestSupport.h"

namespace {

QImage HatchedSquare(int hatch, int bkMode, TPoint origin = TPoint())
{
    QImage img = MakeImage(32, 32, kGreen);
    TDeviceContext dc(img);
    dc.SetBkMode(bkMode);
    dc.SetBkColor(kYellow);
    dc.SetBrushOrg(origin.X, origin.Y);
    dc.SelectPen(TLogPen::Null());
    dc.SelectBrush(TLogBrush::Hatched(hatch, kRed));
    // Leaving out the right and bottom edge gives 0..32, and the null pen takes off one more, so
    // 33 is needed to cover the 32-pixel image.
    dc.Rectangle(0, 0, 33, 33); // a null pen fills 0..31
    return img;
}

TEST(HatchedBrush, OpaqueFillsTheGapsWithTheBackgroundColour)
{
    const QImage opaque = HatchedSquare(HS_DIAGCROSS, OPAQUE);
    // Green is the colour of the untouched image, so any green left over is a pixel the brush
    // skipped.
    EXPECT_EQ(CountOf(opaque, kGreen), 0);
    EXPECT_EQ(CountOf(opaque, kRed) + CountOf(opaque, kYellow), 32 * 32);
    const QImage clear = HatchedSquare(HS_DIAGCROSS, TRANSPARENT);
    EXPECT_EQ(CountOf(clear, kYellow), 0);
    EXPECT_EQ(CountOf(clear, kRed) + CountOf(clear, kGreen), 32 * 32);
    // The background mode may change only the gaps, never the hatch lines themselves. The next
    // check keeps two empty hatches from passing as equal.
    EXPECT_EQ(CountOf(clear, kRed), CountOf(opaque, kRed));
    EXPECT_GT(CountOf(clear, kRed), 0);
}

TEST(HatchedBrush, EachStyleRunsItsWayWithAPeriodOfEight)
{
    struct TCase {
        int Hatch;
        int Dx, Dy;
    }; // a hatch pixel continues at (x + Dx, y + Dy)
    // The crosses step by a whole period because the next pixel of a line depends on which of the
    // two lines it belongs to.
    const TCase cases[] = {{HS_HORIZONTAL, 1, 0}, {HS_VERTICAL, 0, 1}, {HS_FDIAGONAL, 1, 1},
                           {HS_BDIAGONAL, 1, -1}, {HS_CROSS, 8, 8},    {HS_DIAGCROSS, 8, 8}};
    for (const TCase& c : cases) {
        const QImage img = HatchedSquare(c.Hatch, TRANSPARENT);
        int red = 0;
        // The window spans two periods each way and stays 8 pixels clear of the edges, so x + 8, y
        // + 8 and y - 1 are inside the image.
        for (int y = 8; y < 24; ++y)
            for (int x = 8; x < 24; ++x) {
                const bool on = PixelAt(img, x, y) == kRed;
                red += on;
                EXPECT_EQ(on, PixelAt(img, x + 8, y) == kRed) << c.Hatch;
                EXPECT_EQ(on, PixelAt(img, x, y + 8) == kRed) << c.Hatch;
                if (on) {
                    EXPECT_EQ(PixelAt(img, x + c.Dx, y + c.Dy), kRed) << c.Hatch << " " << x << "," << y;
                }
            }
        // One line per 8 pixels; crosses have two.
        const int lines = c.Hatch >= HS_CROSS ? 2 : 1;
        // One line gives 256 / 8 = 32 pixels, two give 64. The tolerance allows for crossings that
        // are counted once: HS_CROSS has 15 pixels per 8 x 8 cell, 60 in the window.
        EXPECT_NEAR(red, 16 * 16 * lines / 8, 4 * lines) << c.Hatch;
    }
}

TEST(HatchedBrush, RepeatsFromTheBrushOrigin)
{
    const QImage base = HatchedSquare(HS_CROSS, TRANSPARENT);
    // The shifts differ and are smaller than the period, so an ignored origin or swapped axes
    // can't produce a matching picture.
    const QImage moved = HatchedSquare(HS_CROSS, TRANSPARENT, TPoint(3, 5));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) EXPECT_EQ(PixelAt(base, x, y), PixelAt(moved, x + 3, y + 5));
}

TEST(HatchedBrush, ChangingTheBackgroundAfterSelectingStillCounts)
{
    QImage img = MakeImage(16, 16, kGreen);
    {
        TDeviceContext dc(img);
        dc.SelectPen(TLogPen::Null());
        dc.SelectBrush(TLogBrush::Hatched(HS_HORIZONTAL, kRed));
        // The colour changes after the brush is selected, so the brush must look up the background
        // when it draws, not when it is selected. The same goes for the mode below.
        dc.SetBkColor(kBlue);
        dc.Rectangle(0, 0, 9, 17);
        dc.SetBkMode(TRANSPARENT);
        dc.Rectangle(8, 0, 17, 17);
    }
    EXPECT_GT(CountOf(img, kBlue), 0);
    // The opaque rectangle fills columns 0 to 7 and the transparent one starts at 8, so blue must
    // stop there.
    EXPECT_EQ(BoxOf(img, kBlue).Right, 8);
    EXPECT_EQ(PixelAt(img, 12, 0), kGreen);
}

// A 4 x 4 pattern with one red pixel at its top left.
QImage Pattern()
{
    QImage p = MakeImage(4, 4, kWhite);
    p.setPixel(0, 0, qRgb(255, 0, 0));
    return p;
}

TEST(PatternBrush, StaysFixedToTheBrushOriginNotToTheFigure)
{
    // The figure moves by amounts that aren't multiples of 4, while the expected red pixels stay
    // on the same grid. A pattern tied to the figure would fail in the second round.
    for (TPoint shift : {TPoint(0, 0), TPoint(5, 3)}) {
        QImage img = MakeImage(24, 24, kGreen);
        {
            TDeviceContext dc(img);
            dc.SetBrushOrg(2, 1);
            dc.SelectPen(TLogPen::Null());
            dc.SelectBrush(TLogBrush::FromPattern(Pattern()));
            const TPoint quad[] = {{shift.X + 1, shift.Y + 1},
                                   {shift.X + 17, shift.Y + 1},
                                   {shift.X + 17, shift.Y + 17},
                                   {shift.X + 1, shift.Y + 17}};
            dc.Polygon(quad, 4);
        }
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                // The polygon keeps its left and top edge and drops the far ones: 16 pixels each
                // way, columns 6 to 21 for the shift of 5.
                const bool inside = x > shift.X && x < shift.X + 17 && y > shift.Y && y < shift.Y + 17;
                // Red falls where x - 2 and y - 1 are multiples of 4, counted from the brush
                // origin. For x 1 the remainder is -1, which is rightly not zero.
                const COLORREF want = !inside ? kGreen : ((x - 2) % 4 == 0 && (y - 1) % 4 == 0) ? kRed : kWhite;
                EXPECT_EQ(PixelAt(img, x, y), want) << x << "," << y;
            }
    }
}

TEST(PatternBrush, EveryPixelOfThePatternIsDrawnInAnyMode)
{
    QImage img = MakeImage(8, 8, kGreen);
    {
        TDeviceContext dc(img);
        dc.SetBkMode(TRANSPARENT);
        dc.FillRect(TRect(0, 0, 8, 8), TLogBrush::FromPattern(Pattern()));
    }
    EXPECT_EQ(CountOf(img, kGreen), 0);
    // Four 4 x 4 tiles fit, with one red pixel each. The white pixels count as pattern, not as
    // gaps, so transparent mode doesn't let green through.
    EXPECT_EQ(CountOf(img, kRed), 4);
}

TEST(Brushes, StoredDescriptionsAndHollowBrushes)
{
    QImage img = MakeImage(10, 10, kGreen);
    {
        TDeviceContext dc(img);
        dc.FillRect(TRect(0, 0, 10, 5), TLogBrush::FromDescription(BS_SOLID, kBlue, 0));
        dc.FillRect(TRect(0, 5, 10, 10), TLogBrush::FromDescription(BS_HOLLOW, kBlue, 0));
        // An unknown hatch number paints nothing, like the hollow brush before it, so the lower
        // half stays green.
        dc.FillRect(TRect(0, 5, 10, 10), TLogBrush::FromDescription(BS_HATCHED, kBlue, 77)); // no such hatch
        dc.SelectBrush(TLogBrush::Hollow());
        dc.SelectPen(TLogPen::Solid(1, kRed));
        dc.Rectangle(2, 2, 8, 8);
        // Rectangle sorts its corners, but FillRect treats right before left as empty.
        dc.FillRect(TRect(5, 5, 3, 3), TLogBrush::Solid(kBlack)); // inverted: nothing
    }
    EXPECT_EQ(PixelAt(img, 1, 1), kBlue);
    EXPECT_EQ(PixelAt(img, 1, 8), kGreen);
    EXPECT_EQ(PixelAt(img, 4, 6), kGreen); // inside the hollow rectangle
    // The outline's last row is 7, since the bottom edge 8 is left out.
    EXPECT_EQ(PixelAt(img, 2, 7), kRed);
    EXPECT_EQ(CountOf(img, kBlack), 0);
}

} // namespace
