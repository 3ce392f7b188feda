// The print dialog's arithmetic: sheet counts and factors of the three layouts, the
// preview grid, the sheet under a press and the map part of a sheet.
#include <gtest/gtest.h>

#include "app/dialogs/PrintLayout.h"

namespace {

TPrintDevice Device(int32_t hr, int32_t vr, int32_t hs = 200, int32_t vs = 280)
{
    TPrintDevice d;
    d.HorzRes = hr;
    d.VertRes = vr;
    d.HorzSize = hs;
    d.VertSize = vs;
    d.LogPixelsX = d.LogPixelsY = 600;
    return d;
}

TEST(PrintLayout, AutomaticLayoutFitsTheMapToWholeSheets)
{
    const TPrintDevice d = Device(4800, 6600);
    TSheetLayout l;
    ASSERT_TRUE(AutoLayout(d, 5000, 3000, l));
    EXPECT_EQ(l.H, 2);
    EXPECT_EQ(l.V, 1);
    EXPECT_FLOAT_EQ(l.F, 1.92f);
    const TSheetPart first = SheetPart(10, 20, l, d, 0, 0), second = SheetPart(10, 20, l, d, 1, 0);
    EXPECT_EQ(first.X, 10);
    EXPECT_EQ(first.Y, 20);
    EXPECT_EQ(first.Width, 2500);
    EXPECT_EQ(first.Height, 3437);
    EXPECT_EQ(second.X, 2510);
    EXPECT_EQ(second.Y, 20);

    // A map that fits one sheet exactly takes one; one unit more takes two.
    ASSERT_TRUE(AutoLayout(d, 4800, 6600, l));
    EXPECT_EQ(l.H * 10 + l.V, 11);
    ASSERT_TRUE(AutoLayout(d, 4801, 6600, l));
    EXPECT_EQ(l.H * 10 + l.V, 21);
}

TEST(PrintLayout, ScaleLayoutCountsAWholeExtentOnce)
{
    struct Case {
        int32_t W, Discret, N, HorzSize;
        int32_t H;
    };
    const Case cases[] = {
        {2000, 100, 10000, 200, 1},                            // 20 cm on a 20 cm sheet: exactly one
        {5400, 100, 10000, 200, 3},                            // 2.7 sheets
        {6000, 100, 10000, 200, 3},                            // 3.0 sheets
        {6001, 100, 10000, 200, 4}, {1, 1, 268435455, 200, 1}, // a sliver still takes a sheet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.W);
        TSheetLayout l;
        ASSERT_TRUE(ScaleLayout(Device(4800, 6600, c.HorzSize, 280), c.W, 100, c.Discret, c.N, l));
        EXPECT_EQ(l.H, c.H);
        EXPECT_EQ(l.V, 1);
        EXPECT_GT(l.F, 0);
    }
    EXPECT_EQ(SheetsFor(2.7f), 3);
    EXPECT_EQ(SheetsFor(3.0f), 3);
}

TEST(PrintLayout, GridsOfMoreThanTenThousandSheetsAreNotMade)
{
    const TPrintDevice d = Device(100, 100);
    TSheetLayout l;
    EXPECT_TRUE(FitLayout(100, 100, d, 1000, 1000, l));
    EXPECT_EQ(l.Sheets(), 10000);
    l = TSheetLayout();
    EXPECT_FALSE(FitLayout(65536, 65536, d, 1000, 1000, l));
    EXPECT_FALSE(FitLayout(268435455, 1, d, 1000, 1000, l));
    EXPECT_FALSE(FitLayout(0, 1, d, 1000, 1000, l));
    EXPECT_EQ(l.H, 0); // untouched
    EXPECT_FALSE(AutoLayout(d, 2000000000, 2000000000, l));
    EXPECT_FALSE(ScaleLayout(d, 2000000000, 2000000000, 100, 1, l));
    // A printer without values lays out nothing.
    EXPECT_FALSE(AutoLayout(Device(0, 0), 100, 100, l));
    EXPECT_FALSE(ScaleLayout(Device(100, 100, 0, 0), 100, 100, 100, 1000, l));
}

TEST(PrintLayout, PreviewGridCellsAndPresses)
{
    const TPrintDevice d = Device(60, 40);
    TSheetLayout l;
    ASSERT_TRUE(FitLayout(3, 2, d, 300, 100, l));
    // 180 x 80 sheets' pixels in a 400 x 300 area: the width fills it.
    const TPreviewGrid g = PreviewGrid(400, 300, l, d);
    EXPECT_EQ(g.Width, 400);
    EXPECT_EQ(g.Height, 177);
    EXPECT_EQ(g.Left, 0);
    EXPECT_EQ(g.Top, 61);
    // A tall area: the height fills it.
    const TPreviewGrid tall = PreviewGrid(100, 300, l, d);
    EXPECT_EQ(tall.Width, 100);
    const TPreviewGrid wide = PreviewGrid(900, 100, l, d);
    EXPECT_EQ(wide.Height, 100);
    EXPECT_EQ(wide.Width, 225);
    EXPECT_EQ(wide.Left, 337);

    const TSize map = PreviewMapSize(g, 300, 100);
    EXPECT_EQ(map.cx, 400);
    EXPECT_EQ(map.cy, 133);

    const TRect cell = PreviewCell(g, l, 2, 1);
    EXPECT_EQ(cell.Left, 266);
    EXPECT_EQ(cell.Top, 61 + 88);
    EXPECT_EQ(cell.Right - cell.Left, 133);

    int32_t c = -1, r = -1;
    ASSERT_TRUE(SheetAt(g, l, 200, 100, c, r));
    EXPECT_EQ(c * 10 + r, 10);
    ASSERT_TRUE(SheetAt(g, l, 399, 237, c, r)); // the remainder pixels belong to the last sheet
    EXPECT_EQ(c * 10 + r, 21);
    EXPECT_FALSE(SheetAt(g, l, 200, 20, c, r)); // above the grid
    EXPECT_FALSE(SheetAt(g, l, -1, 100, c, r));
    TSheetLayout many;
    ASSERT_TRUE(FitLayout(100, 100, d, 300, 100, many));
    EXPECT_FALSE(SheetAt(PreviewGrid(50, 50, many, d), many, 10, 20, c, r)); // cells under a pixel
}

} // namespace
