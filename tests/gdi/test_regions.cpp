// Regions: a pixel belongs when its centre lies inside; hit tests in map
// units work on the shapes themselves, clip regions are device pixels.
#include <gtest/gtest.h>

#include "platform/gdi/DeviceContext.h"
#include "tests/gdi/GdiTestSupport.h"

namespace {

TEST(Regions, RectanglesHoldLeftAndTopEdgesOnly)
{
    // The corners are sorted on creation: (10, 20) and (0, 5) give left 0, top 5, right 10, bottom
    // 20.
    const TRegion r = TRegion::CreateRectRgn(10, 20, 0, 5); // corners in any order
    struct TCase {
        int X, Y;
        bool In;
    };
    // Columns 0 to 9 and rows 5 to 19 belong, so (9, 19) is the last pixel inside, while x = 10
    // and y = 20 are already out.
    const TCase cases[] = {{0, 5, true}, {9, 19, true}, {10, 10, false}, {5, 20, false}, {-1, 10, false}};
    for (const TCase& c : cases) EXPECT_EQ(r.PtInRegion(c.X, c.Y), c.In) << c.X << "," << c.Y;
    TRect box;
    EXPECT_EQ(r.GetRgnBox(box), SIMPLEREGION);
    EXPECT_EQ(box, TRect(0, 5, 10, 20));
    EXPECT_TRUE(TRegion::CreateRectRgn(3, 3, 3, 9).IsEmpty());
}

TEST(Regions, EllipsesAreInscribedInTheirBox)
{
    // Centre (5, 3), radii 5 and 3. Pixel (0, 3) is tested at (0.5, 3.5): 4.5²/5² + 0.5²/3² is
    // about 0.84, below 1, so it is in. Pixel (0, 0) gives 0.81 + 0.69 = 1.5 and is out.
    const TRegion e = TRegion::CreateEllipticRgn(0, 0, 10, 6);
    EXPECT_TRUE(e.PtInRegion(5, 3));
    EXPECT_TRUE(e.PtInRegion(0, 3));   // the left edge, at mid-height
    EXPECT_TRUE(e.PtInRegion(9, 2));   // the last column inside the box
    EXPECT_FALSE(e.PtInRegion(10, 3)); // the right edge is outside
    EXPECT_FALSE(e.PtInRegion(0, 0));  // a corner
    EXPECT_FALSE(e.PtInRegion(5, 6));
    EXPECT_TRUE(TRegion::CreateEllipticRgn(4, 4, 4, 10).IsEmpty());
    EXPECT_FALSE(TRegion::CreateEllipticRgn(4, 4, 5, 5).IsEmpty());
    // In a box of one pixel, the pixel's centre is also the ellipse's centre, so the region is not
    // empty.
    EXPECT_TRUE(TRegion::CreateEllipticRgn(4, 4, 5, 5).PtInRegion(4, 4));
}

TEST(Regions, PolygonFillModes)
{
    // The points are joined in an order that makes the outline cross itself. It runs twice round
    // the middle, so (20, 20) is a hole under ALTERNATE, where an even count is outside, but
    // filled under WINDING. The tip at (20, 8) is enclosed once and is filled in ALTERNATE mode
    // too.
    const TPoint star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
    const TRegion alternate = TRegion::CreatePolygonRgn(star, 5, ALTERNATE);
    const TRegion winding = TRegion::CreatePolygonRgn(star, 5, WINDING);
    EXPECT_FALSE(alternate.PtInRegion(20, 20));
    EXPECT_TRUE(winding.PtInRegion(20, 20));
    EXPECT_TRUE(alternate.PtInRegion(20, 8));
    const TPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const TRegion sq = TRegion::CreatePolygonRgn(square, 4);
    EXPECT_TRUE(sq.PtInRegion(0, 0));
    EXPECT_TRUE(sq.PtInRegion(9, 9));
    EXPECT_FALSE(sq.PtInRegion(10, 5));
    EXPECT_FALSE(sq.PtInRegion(5, 10));
    // Two points enclose no area, so the result is an empty region.
    EXPECT_TRUE(TRegion::CreatePolygonRgn(square, 2).IsEmpty());
}

TEST(Regions, HugeMapCoordinatesNeitherOverflowNorTurnIntoPixels)
{
    // The sides are 4,000,000,000 long, more than a 32-bit int can hold, so edge differences need
    // a wider type.
    const TPoint big[] = {
        {-2000000000, -2000000000}, {2000000000, -2000000000}, {2000000000, 2000000000}, {-2000000000, 2000000000}};
    const TRegion r = TRegion::CreatePolygonRgn(big, 4);
    EXPECT_TRUE(r.PtInRegion(0, 0));
    EXPECT_TRUE(r.PtInRegion(1999999999, -2000000000));
    EXPECT_FALSE(r.PtInRegion(2000000000, 0));
    // A thin slanted band, as a line hit test makes one, far from the origin.
    const TPoint band[] = {
        {1000000000, 1000000003}, {999999997, 999999997}, {1900000000, 1900000000}, {1900000003, 1900000006}};
    // The long edges are y = x and y = x + 3. The first point lies 1 above the lower edge and is
    // in, the second 20 above it and is out. Products of such coordinates reach about 1e18, where
    // a double no longer holds every integer, so careless rounding could swallow a band this thin.
    const TRegion b = TRegion::CreatePolygonRgn(band, 4);
    EXPECT_TRUE(b.PtInRegion(1400000000, 1400000001));
    EXPECT_FALSE(b.PtInRegion(1400000000, 1400000020));
    const TRegion e = TRegion::CreateEllipticRgn(-2000000000, -2000000000, 2000000000, 2000000000);
    EXPECT_TRUE(e.PtInRegion(0, 0));
    // Inside the bounding box but outside the curve: 0.95² + 0.95² is about 1.8, above 1.
    EXPECT_FALSE(e.PtInRegion(1900000000, 1900000000));
}

TEST(Regions, CombineOffsetAndBox)
{
    const TRegion a = TRegion::CreateRectRgn(0, 0, 10, 10);
    const TRegion b = TRegion::CreateRectRgn(5, 5, 15, 15);
    struct TCase {
        int Mode;
        bool At2, At7, At12;
    };
    // (2, 2) lies in a alone, (7, 7) in both and (12, 12) in b alone, so the three flags spell out
    // what each mode keeps.
    const TCase cases[] = {{RGN_OR, true, true, true},
                           {RGN_AND, false, true, false},
                           {RGN_XOR, true, false, true},
                           {RGN_DIFF, true, false, false},
                           {RGN_COPY, true, true, false}};
    for (const TCase& c : cases) {
        TRegion r;
        // The subtraction turns COMPLEXREGION into SIMPLEREGION for RGN_COPY, the next lower
        // value. The other modes are expected to report COMPLEXREGION, RGN_AND included, although
        // its overlap from 5 to 10 is itself a rectangle.
        EXPECT_EQ(r.CombineRgn(a, b, c.Mode), COMPLEXREGION - (c.Mode == RGN_COPY)) << c.Mode;
        EXPECT_EQ(r.PtInRegion(2, 2), c.At2) << c.Mode;
        EXPECT_EQ(r.PtInRegion(7, 7), c.At7) << c.Mode;
        EXPECT_EQ(r.PtInRegion(12, 12), c.At12) << c.Mode;
    }
    TRegion r = a;
    // The target is also a source, so its old shape has to be read before it is replaced.
    EXPECT_EQ(r.CombineRgn(r, TRegion::CreateRectRgn(20, 0, 30, 10), RGN_OR), COMPLEXREGION); // onto itself
    TRect box;
    r.GetRgnBox(box);
    // The box spans both parts and the gap between them; (15, 5) is in the box but not in the
    // region.
    EXPECT_EQ(box, TRect(0, 0, 30, 10));
    EXPECT_FALSE(r.PtInRegion(15, 5));
    // The parts move to x -5..4 and 15..24, y 100..109, so the two points checked are the first
    // and the last pixel.
    r.OffsetRgn(-5, 100);
    EXPECT_TRUE(r.PtInRegion(-5, 100));
    EXPECT_TRUE(r.PtInRegion(24, 109));
    EXPECT_FALSE(r.PtInRegion(0, 5));
    EXPECT_EQ(r.CombineRgn(a, TRegion::CreateRectRgn(50, 50, 60, 60), RGN_AND), NULLREGION);
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(r.CombineRgn(a, b, 99), RGN_ERROR);
}

TEST(ClipRegions, OnlyTheRegionsPixelsAreDrawn)
{
    const TPoint tri[] = {{3, 2}, {28, 9}, {8, 27}};
    TRegion clip = TRegion::CreatePolygonRgn(tri, 3);
    clip.CombineRgn(clip, TRegion::CreateEllipticRgn(18, 18, 30, 30), RGN_OR);
    QImage img = MakeImage(32, 32);
    {
        TDeviceContext dc(img);
        EXPECT_EQ(dc.SelectClipRgn(&clip), COMPLEXREGION);
        EXPECT_TRUE(dc.HasClipRgn());
        dc.FillRect(TRect(0, 0, 32, 32), TLogBrush::Solid(kBlue));
    }
    // Drawing must agree with PtInRegion on all 32 by 32 pixels, so the clip has to follow the
    // same pixel-centre rule as the hit test, edges included.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) EXPECT_EQ(PixelAt(img, x, y) == kBlue, clip.PtInRegion(x, y)) << x << "," << y;
}

TEST(ClipRegions, StayInDevicePixelsAndCanBeRemoved)
{
    QImage img = MakeImage(20, 20);
    {
        TDeviceContext dc(img);
        dc.SetGraphicsMode(GM_ADVANCED);
        dc.SetWorldTransform(TXForm{1, 0, 0, 1, 10, 0}); // drawing moves right, the clip does not
        const TRegion left = TRegion::CreateRectRgn(0, 0, 15, 20);
        dc.SelectClipRgn(&left);
        dc.FillRect(TRect(0, 0, 10, 10), TLogBrush::Solid(kBlue)); // device x 10..19, clipped at 15
        dc.SelectClipRgn(nullptr);
        EXPECT_FALSE(dc.HasClipRgn());
        dc.FillRect(TRect(0, 10, 10, 20), TLogBrush::Solid(kRed));
        const TRegion empty;
        // A null pointer removes the clip, while a region with no area is a clip that lets nothing
        // through.
        EXPECT_EQ(dc.SelectClipRgn(&empty), NULLREGION);
        // Shifted by 10, this covers device x 0..19 and the full height, so black would show up
        // anywhere the empty clip leaked.
        dc.FillRect(TRect(-10, 0, 10, 20), TLogBrush::Solid(kBlack));
    }
    EXPECT_EQ(BoxOf(img, kBlue), TRect(10, 0, 15, 10));
    EXPECT_EQ(BoxOf(img, kRed), TRect(10, 10, 20, 20));
    EXPECT_EQ(CountOf(img, kBlack), 0);
}

TEST(ClipRegions, AClipBeyondTheDeviceCostsOnlyTheDevice)
{
    // A marked line at a high zoom makes a clip band far longer than the view.
    const TPoint band[] = {{-1000000000, 4}, {1000000000, 4}, {1000000000, 8}, {-1000000000, 8}};
    // The band is two billion pixels wide. Building it column by column would be hopeless, so the
    // clip has to be cut to the 16 by 16 image before its pixels are worked out.
    const TRegion clip = TRegion::CreatePolygonRgn(band, 4);
    QImage img = MakeImage(16, 16);
    {
        TDeviceContext dc(img);
        dc.SelectClipRgn(&clip);
        dc.FillRect(TRect(0, 0, 16, 16), TLogBrush::Solid(kBlue));
    }
    EXPECT_EQ(BoxOf(img, kBlue), TRect(0, 4, 16, 8));
}

} // namespace

namespace {

TEST(Regions, RoundRectanglesCutTheirCornersByQuarterEllipses)
{
    const TRegion r = TRegion::CreateRoundRectRgn(0, 0, 20, 10, 6, 6);
    struct TCase {
        int X, Y;
        bool In;
    };
    // The 6 by 6 corner ellipse has radius 3 about (3, 3). Pixel (0, 0) is 2.5 away on both axes:
    // 6.25 + 6.25 = 12.5, above 9, so it is out. Pixel (1, 1) is 1.5 away: 4.5, so it is in.
    const TCase cases[] = {
        {0, 0, false}, {19, 0, false}, {0, 9, false},   {19, 9, false}, // the corners
        {3, 0, true},  {16, 0, true},  {0, 5, true},    {19, 5, true},  // the edges' middles
        {10, 9, true}, {20, 5, false}, {10, 10, false},                 // right and bottom left out
        {1, 1, true},                                                   // on the corner's arc
    };
    for (const TCase& c : cases) EXPECT_EQ(r.PtInRegion(c.X, c.Y), c.In) << c.X << "," << c.Y;
    TRect box;
    r.GetRgnBox(box);
    EXPECT_EQ(box, TRect(0, 0, 20, 10));
    // Corners below 2 are plain; larger ones are cut to the box.
    EXPECT_TRUE(TRegion::CreateRoundRectRgn(0, 0, 20, 10, 1, 1).IsRect());
    // Corner sizes of 500 shrink to the box's 20 by 10, which leaves the inscribed ellipse.
    EXPECT_EQ(TRegion::CreateRoundRectRgn(0, 0, 20, 10, 500, 500).PtInRegion(0, 0),
              TRegion::CreateEllipticRgn(0, 0, 20, 10).PtInRegion(0, 0));
    EXPECT_TRUE(TRegion::CreateRoundRectRgn(5, 5, 5, 9, 4, 4).IsEmpty());
}

} // namespace
