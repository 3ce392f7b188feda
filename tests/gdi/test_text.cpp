// Text: code page 1251 in, cell heights as the platform counts them, the
// escapement turning the text about its reference point, the cell filled in
// OPAQUE mode. Checks look at where pixels land, not at glyph shapes.
#include <gtest/gtest.h>

#include "platform/gdi/DeviceContext.h"
#include "tests/gdi/GdiTestSupport.h"

namespace {

// Builds the font the text tests share. A positive height is the cell height, a negative one the
// character height; the escapement counts tenths of a degree, so 900 is a quarter turn.
TLogFont CaptionFont(int height, int escapement)
{
    TLogFont f;
    f.Height = height;
    f.Escapement = f.Orientation = escapement;
    f.Weight = FW_BOLD;
    f.CharSet = RUSSIAN_CHARSET;
    f.OutPrecision = OUT_STRING_PRECIS;
    f.Quality = ANTIALIASED_QUALITY;
    f.FaceName = "Times New Roman";
    return f;
}

// Draws one word at (100, 100) on a white image and returns the box of the pixels that changed.
// Transparent mode keeps the cell's background out of that box, so it measures the glyphs alone.
TRect DrawnText(int escapement, unsigned align = TA_TOP | TA_LEFT)
{
    QImage img = MakeImage(200, 200);
    {
        TDeviceContext dc(img);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextAlign(align);
        dc.SelectFont(CaptionFont(20, escapement));
        EXPECT_TRUE(dc.TextOut(100, 100, "Caption"));
    }
    return BoxNot(img, kWhite);
}

TEST(Text, EscapementTurnsTheTextCounterClockwiseAboutItsReference)
{
    const TRect flat = DrawnText(0); // right of and below the point
    ASSERT_FALSE(flat.IsEmpty());
    // 99 instead of 100 leaves one pixel for smoothed edges that spill over the reference point.
    EXPECT_GE(flat.Left, 99);
    EXPECT_GE(flat.Top, 99);
    EXPECT_GT(flat.Width(), flat.Height());

    const TRect up = DrawnText(900); // runs upwards from the point, its top to the left
    ASSERT_FALSE(up.IsEmpty());
    EXPECT_LE(up.Bottom, 101);
    EXPECT_GE(up.Left, 99);
    // Turned upright, the cell's height of 20 lies across the page; the extra 1 is slack for
    // smoothing.
    EXPECT_LE(up.Right, 100 + 21);
    EXPECT_GT(up.Height(), up.Width());
    // The flat width becomes the upright height, give or take the rounding of the turned glyphs.
    EXPECT_NEAR(up.Height(), flat.Width(), 2);

    const TRect down = DrawnText(-900); // runs downwards, its top to the right
    EXPECT_GE(down.Top, 99);
    EXPECT_LE(down.Right, 101);
}

TEST(Text, AlignmentMovesTheCellAroundTheReference)
{
    // The reference is now the cell's lower right corner, so the text ends at (100, 100) on both
    // axes.
    const TRect box = DrawnText(0, TA_RIGHT | TA_BOTTOM);
    ASSERT_FALSE(box.IsEmpty());
    EXPECT_LE(box.Right, 101);
    EXPECT_LE(box.Bottom, 101);
    // Centred text has to reach to both sides of x = 100, and on the baseline its letters stand
    // above y = 100.
    const TRect centred = DrawnText(0, TA_CENTER | TA_BASELINE);
    EXPECT_LT(centred.Left, 100);
    EXPECT_GT(centred.Right, 100);
    EXPECT_LT(centred.Top, 100);
}

TEST(Text, OpaqueModeFillsExactlyTheTextCell)
{
    for (int mode : {OPAQUE, TRANSPARENT}) {
        QImage img = MakeImage(120, 60);
        TSize cell;
        {
            TDeviceContext dc(img);
            dc.SetBkMode(mode);
            dc.SetBkColor(kYellow);
            dc.SetTextColor(kBlue);
            dc.SelectFont(CaptionFont(24, 0));
            // Measured with the font that draws the text, so the cell can be compared to the
            // pixel.
            cell = dc.GetTextExtentPoint("Map");
            dc.TextOut(10, 20, "Map");
        }
        ASSERT_GT(cell.cx, 0);
        const TRect changed = BoxNot(img, kWhite);
        if (mode == OPAQUE) {
            EXPECT_EQ(changed, TRect(10, 20, 10 + cell.cx, 20 + cell.cy));
            // Inside the cell a pixel is background, text or a blend of them, but never white, so
            // the white left over is the image's 7200 pixels less the cell's area.
            EXPECT_EQ(CountOf(img, kWhite), 120 * 60 - cell.cx * cell.cy);
        } else {
            EXPECT_EQ(CountOf(img, kYellow), 0);
            // Cutting the changed box to the cell leaves it as it was, which means that no glyph
            // reaches outside the cell.
            EXPECT_TRUE(TRect(10, 20, 10 + cell.cx, 20 + cell.cy).Intersected(changed) == changed);
        }
    }
}

TEST(Text, CellHeightAndCharacterHeight)
{
    TDeviceContext dc(10, 10);
    for (int h : {8, 13, 20, 32}) {
        dc.SelectFont(CaptionFont(h, 0));
        const TSize cell = dc.GetTextExtentPoint("Ag");
        EXPECT_LE(cell.cy, h);
        // The cell may come out up to 2 smaller than asked, but not larger: for 20, anything from
        // 18 to 20 passes.
        EXPECT_GE(cell.cy, h - 2);
        dc.SelectFont(CaptionFont(-h, 0)); // character height: the cell is taller
        EXPECT_GT(dc.GetTextExtentPoint("Ag").cy, h);
    }
    // Turning does not change the extent.
    dc.SelectFont(CaptionFont(20, 0));
    const TSize flat = dc.GetTextExtentPoint("Caption");
    dc.SelectFont(CaptionFont(20, 450));
    EXPECT_EQ(dc.GetTextExtentPoint("Caption"), flat);
    EXPECT_EQ(dc.GetTextExtentPoint("").cx, 0);
}

TEST(Text, CodePage1251ComesInAsBytes)
{
    TDeviceContext dc(10, 10);
    dc.SelectFont(CaptionFont(20, 0));
    const AnsiString russian = Utf8ToAnsi("Ошибка");
    // Six letters are six bytes in code page 1251, though twelve in UTF-8.
    ASSERT_EQ(russian.size(), 6u);
    const TSize a = dc.GetTextExtentPoint(russian);
    const TSize b = dc.GetTextExtentPoint(Utf8ToAnsi("Ош"));
    EXPECT_GT(a.cx, b.cx);
    EXPECT_GT(b.cx, 0);
    // All byte values in order, so the string begins with a zero byte. Code that stopped at the
    // first zero would measure an empty text, and the width check below would fail.
    AnsiString all;
    for (int c = 0; c < 256; ++c) all.push_back(char(c));
    EXPECT_TRUE(dc.TextOut(0, 0, all));
    EXPECT_GT(dc.GetTextExtentPoint(all).cx, 0);
}

} // namespace
