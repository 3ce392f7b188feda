// Figures keep the platform's pixel rules: boxes leave out their right and
// bottom edge, lines their last pixel, pens sit centred or inside the frame.
#include <gtest/gtest.h>

#include "platform/gdi/DeviceContext.h"
#include "tests/gdi/GdiTestSupport.h"

namespace {

// An empty Outline means that the pen draws nothing. Fill is the blue still visible once the pen
// has covered its share, not the area the brush was given.
struct TFrameCase {
    const char* Name;
    TLogPen Pen;
    int Mode;
    TRect Outline; // pixels of the pen
    TRect Fill;    // pixels of the brush
};

class RectangleFrames : public ::testing::TestWithParam<TFrameCase> {};

TEST_P(RectangleFrames, PenAndBrushCoverTheirPixels)
{
    const TFrameCase& c = GetParam();
    QImage img = MakeImage(24, 24);
    {
        TDeviceContext dc(img);
        dc.SetGraphicsMode(c.Mode);
        dc.SelectPen(c.Pen);
        dc.SelectBrush(TLogBrush::Solid(kBlue));
        dc.Rectangle(4, 5, 16, 14);
    }
    EXPECT_EQ(BoxOf(img, kBlue), c.Fill);
    // Anything that isn't white must lie within the outline, or within the fill when there is no
    // pen, so stray pixels of either colour are caught.
    EXPECT_EQ(BoxNot(img, kWhite), c.Outline.IsEmpty() ? c.Fill : c.Outline);
    if (!c.Outline.IsEmpty()) {
        EXPECT_EQ(BoxOf(img, kRed), c.Outline);
        // Everything inside the outline box is pen or brush.
        for (int y = c.Outline.Top; y < c.Outline.Bottom; ++y)
            for (int x = c.Outline.Left; x < c.Outline.Right; ++x)
                EXPECT_NE(PixelAt(img, x, y), kWhite) << x << "," << y;
    }
}

// The figure is Rectangle(4, 5, 16, 14), whose edge pixels are columns 4 and 15, rows 5 and 13. A
// centred pen of width 3 covers columns 3..5 and 14..16, which leaves 6..13 for the brush. Inside
// the frame it covers 4..6 and 13..15, which leaves 7..12. The names become part of the test
// names, so they must be unique and use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Gdi, RectangleFrames,
    ::testing::Values(
        TFrameCase{"OnePixelPen", TLogPen::Solid(1, kRed), GM_COMPATIBLE, {4, 5, 16, 14}, {5, 6, 15, 13}},
        TFrameCase{"WidthZeroIsOnePixel", TLogPen::Solid(0, kRed), GM_COMPATIBLE, {4, 5, 16, 14}, {5, 6, 15, 13}},
        // A null pen makes the figure one pixel smaller each way.
        TFrameCase{"NullPen", TLogPen::Null(), GM_COMPATIBLE, {}, {4, 5, 15, 13}},
        // Width 3 centred on the outline: one pixel outside, one inside.
        TFrameCase{"CentredWidth3", TLogPen::Solid(3, kRed), GM_COMPATIBLE, {3, 4, 17, 15}, {6, 7, 14, 12}},
        TFrameCase{
            "InsideFrameWidth3", TLogPen{PS_INSIDEFRAME, 3, kRed}, GM_COMPATIBLE, {4, 5, 16, 14}, {7, 8, 13, 11}},
        // The advanced graphics mode takes the right and bottom edge in.
        TFrameCase{"AdvancedMode", TLogPen::Solid(1, kRed), GM_ADVANCED, {4, 5, 17, 15}, {5, 6, 16, 14}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Rectangle, CornersGivenInAnyOrderDrawTheSameBox)
{
    QImage a = MakeImage(20, 20), b = MakeImage(20, 20);
    {
        TDeviceContext dc(a);
        dc.Rectangle(3, 4, 12, 15);
    }
    {
        TDeviceContext dc(b);
        // The corners have to be put in order before the right and bottom edge are dropped. Column
        // 12 stays unpainted even though it is given first here.
        dc.Rectangle(12, 15, 3, 4);
    }
    EXPECT_EQ(a, b);
    EXPECT_EQ(BoxNot(a, kWhite), TRect(3, 4, 12, 15));
}

TEST(Ellipse, StaysInsideItsBoxAndTouchesEveryEdge)
{
    // Even widths can't be centred on a pixel and are the reason for the separate formula below.
    for (const TLogPen& pen : {TLogPen::Solid(1, kRed), TLogPen::Solid(2, kRed), TLogPen::Solid(4, kRed),
                               TLogPen{PS_INSIDEFRAME, 3, kRed}}) {
        QImage img = MakeImage(30, 30);
        {
            TDeviceContext dc(img);
            dc.SelectPen(pen);
            dc.SelectBrush(TLogBrush::Solid(kBlue));
            dc.Ellipse(6, 7, 24, 19);
        }
        const TRect box = BoxNot(img, kWhite);
        if (pen.Style == PS_INSIDEFRAME || pen.Width == 1) {
            EXPECT_EQ(box, TRect(6, 7, 24, 19)) << pen.Width;
        } else { // centred: width / 2 outside, (width - 1) / 2 inside
            // An even pen leans to the left and top. Width 2 reaches one pixel out there and none
            // at the right and bottom: (5, 6, 24, 19). Width 4 reaches two and one: (4, 5, 25,
            // 20).
            EXPECT_EQ(box,
                      TRect(6 - pen.Width / 2, 7 - pen.Width / 2, 24 + (pen.Width - 1) / 2, 19 + (pen.Width - 1) / 2))
                << pen.Width;
        }
        // Mirror-symmetric about the box's centre lines.
        for (int y = box.Top; y < box.Bottom; ++y)
            for (int x = box.Left; x < box.Right; ++x) {
                // Left + Right - 1 - x is the mirror column: in a box from 6 to 24, column 6 pairs
                // with 23. Comparing colours checks the pen's inner edge as well as the outer
                // shape.
                EXPECT_EQ(PixelAt(img, x, y), PixelAt(img, box.Left + box.Right - 1 - x, y)) << x << "," << y;
                EXPECT_EQ(PixelAt(img, x, y), PixelAt(img, x, box.Top + box.Bottom - 1 - y)) << x << "," << y;
            }
        EXPECT_EQ(PixelAt(img, 15, 13), kBlue);
    }
}

TEST(Ellipse, NullPenFillIsTheEllipticRegionOfTheSmallerBox)
{
    QImage img = MakeImage(40, 30);
    {
        TDeviceContext dc(img);
        dc.SelectPen(TLogPen::Null());
        dc.SelectBrush(TLogBrush::Solid(kBlue));
        dc.Ellipse(3, 2, 36, 25);
    }
    // One pixel smaller each way, and pixel for pixel what a hit test sees.
    const TRegion region = TRegion::CreateEllipticRgn(3, 2, 35, 24);
    // The loop covers the whole image, so a pixel too many fails just like one too few.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            EXPECT_EQ(PixelAt(img, x, y) == kBlue, region.PtInRegion(x, y)) << x << "," << y;
}

TEST(Lines, LeaveOutTheirLastPixel)
{
    QImage img = MakeImage(20, 20);
    {
        TDeviceContext dc(img);
        dc.SelectPen(TLogPen::Solid(1, kRed));
        dc.MoveTo(2, 3);
        dc.LineTo(12, 3); // x 2..11
        dc.LineTo(12, 3); // no length: nothing
        dc.MoveTo(15, 15);
        dc.LineTo(15, 5); // upwards: y 15..6
        // The position is the end point as given, although that pixel was not painted. This lets
        // the next LineTo start there without a gap or a double pixel.
        EXPECT_EQ(dc.GetCurrentPosition(), TPoint(15, 5));
    }
    EXPECT_EQ(PixelAt(img, 2, 3), kRed);
    EXPECT_EQ(PixelAt(img, 11, 3), kRed);
    EXPECT_EQ(PixelAt(img, 12, 3), kWhite);
    EXPECT_EQ(PixelAt(img, 15, 15), kRed);
    EXPECT_EQ(PixelAt(img, 15, 6), kRed);
    EXPECT_EQ(PixelAt(img, 15, 5), kWhite);
    // The total shows that the line of no length painted nothing: ten pixels come from the first
    // line and ten from the one going up.
    EXPECT_EQ(CountOf(img, kRed), 10 + 10);
}

TEST(Lines, PolylineDrawsEveryInnerVertexOnce)
{
    QImage img = MakeImage(20, 20);
    {
        TDeviceContext dc(img);
        // White XOR white is black, and a second pass turns it white again.
        dc.SetROP2(R2_XORPEN); // a pixel drawn twice would vanish
        dc.SelectPen(TLogPen::Solid(1, kWhite));
        const TPoint square[] = {{2, 2}, {10, 2}, {10, 10}, {2, 10}, {2, 2}};
        dc.Polyline(square, 5);
    }
    // Each side paints 8 pixels and leaves its end to the next side; the last side stops short of
    // the starting corner. If both ends were painted, the four corners would cancel and 28 would
    // remain.
    EXPECT_EQ(CountOf(img, kBlack), 32);
    EXPECT_EQ(BoxOf(img, kBlack), TRect(2, 2, 11, 11));
}

TEST(Lines, WidePenCoversItsWidth)
{
    QImage img = MakeImage(30, 20);
    {
        TDeviceContext dc(img);
        dc.SelectPen(TLogPen::Solid(5, kRed));
        dc.MoveTo(5, 10);
        dc.LineTo(25, 10);
    }
    // Width 5 around row 10 covers rows 8 to 12. Only the height is checked, in the middle of the
    // line, so the shape of the line's ends is left open.
    const TRect box = BoxOf(img, kRed);
    EXPECT_EQ(box.Top, 8);
    EXPECT_EQ(box.Bottom, 13);
    for (int y = 8; y < 13; ++y) EXPECT_EQ(PixelAt(img, 15, y), kRed);
}

TEST(Lines, DashedPenFillsItsGapsOnlyWhenOpaque)
{
    for (int mode : {OPAQUE, TRANSPARENT}) {
        QImage img = MakeImage(60, 4);
        {
            TDeviceContext dc(img);
            dc.SetBkMode(mode);
            dc.SetBkColor(kBlue);
            dc.SelectPen(TLogPen{PS_DOT, 1, kRed});
            dc.MoveTo(0, 1);
            dc.LineTo(60, 1);
        }
        const int red = CountOf(img, kRed), blue = CountOf(img, kBlue);
        // The bounds ask for a real mix of dots and gaps without fixing the exact dash pattern.
        EXPECT_GT(red, 20);
        EXPECT_LT(red, 40);
        // Opaque, dots and gaps together make up the 60 pixels of the line. Transparent, the sum
        // equals red alone, so no blue may appear.
        EXPECT_EQ(red + blue, mode == OPAQUE ? 60 : red);
    }
}

TEST(Lines, DottedBlackOnBlackOpaqueIsASolidLine)
{
    // The page grid's major lines: black dots on a black opaque background.
    QImage img = MakeImage(40, 40);
    {
        TDeviceContext dc(img);
        dc.SelectPen(TLogPen{PS_DOT, 1, kBlack});
        dc.SetBkColor(kBlack);
        dc.SetBkMode(OPAQUE);
        dc.MoveTo(10, 0);
        dc.LineTo(10, 40);
        // The pen stays selected while the mode changes, so the second line must use the mode in
        // force when it is drawn.
        dc.SetBkMode(TRANSPARENT);
        dc.MoveTo(20, 0);
        dc.LineTo(20, 40);
    }
    int major = 0, minor = 0;
    for (int y = 0; y < 40; ++y) {
        major += PixelAt(img, 10, y) == kBlack;
        minor += PixelAt(img, 20, y) == kBlack;
    }
    EXPECT_EQ(major, 40);
    // The gaps of the transparent line show the white page, so it must have clearly fewer than 40
    // black pixels.
    EXPECT_LT(minor, 30);
}

TEST(Polygon, FillModesAndLeftOutEdges)
{
    // A five-pointed star: its centre is covered twice.
    const TPoint star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
    for (int fill : {ALTERNATE, WINDING}) {
        QImage img = MakeImage(40, 40);
        {
            TDeviceContext dc(img);
            dc.SelectPen(TLogPen::Null());
            dc.SelectBrush(TLogBrush::Solid(kBlue));
            dc.SetPolyFillMode(fill);
            dc.Polygon(star, 5);
        }
        // The outline winds around the centre twice. Alternate filling counts that as outside
        // because it is even, winding filling as inside because it isn't zero. The points of the
        // star are wound once and filled in both modes.
        EXPECT_EQ(PixelAt(img, 20, 20) == kBlue, fill == WINDING);
        EXPECT_EQ(PixelAt(img, 20, 8), kBlue); // a point of the star
    }
    QImage img = MakeImage(20, 20);
    {
        TDeviceContext dc(img);
        dc.SelectPen(TLogPen::Null());
        dc.SelectBrush(TLogBrush::Solid(kBlue));
        const TPoint box[] = {{2, 3}, {12, 3}, {12, 9}, {2, 9}};
        // With a null pen a polygon fills columns 2 to 11 and rows 3 to 8. Unlike Rectangle, it
        // doesn't lose another pixel for the missing pen.
        dc.Polygon(box, 4);
        dc.SelectPen(TLogPen::Solid(1, kRed)); // an outline reaches the far vertices
        const TPoint other[] = {{14, 3}, {18, 3}, {18, 9}, {14, 9}};
        dc.Polygon(other, 4);
    }
    // BoxOf spans both figures, so the expected box is a union. The second polygon shows blue only
    // in columns 15 to 17 and rows 4 to 8, inside its outline.
    EXPECT_EQ(BoxOf(img, kBlue), TRect(2, 3, 12, 9).United(TRect(15, 4, 18, 9)));
    // The outline includes the far vertices, so column 18 and row 9 are painted and the box ends
    // at 19 and 10.
    EXPECT_EQ(BoxOf(img, kRed), TRect(14, 3, 19, 10));
}

TEST(Arcs, RunCounterClockwiseFromStartToEndRadial)
{
    QImage img = MakeImage(30, 30);
    {
        TDeviceContext dc(img);
        dc.SelectPen(TLogPen::Solid(1, kRed));
        // From the east radial to the north radial: the top right quarter.
        dc.Arc(4, 4, 25, 25, 30, 15, 14, 0);
    }
    const TRect q = BoxOf(img, kRed);
    EXPECT_FALSE(q.IsEmpty());
    // Going clockwise would paint the other three quarters and put the left edge at 4. The limits
    // leave a pixel or so around the centre at 14, because the start radial points slightly below
    // it.
    EXPECT_GE(q.Left, 13);
    EXPECT_LE(q.Bottom, 16);
    EXPECT_EQ(q.Right, 25);
    EXPECT_EQ(q.Top, 4);

    QImage full = MakeImage(30, 30);
    {
        TDeviceContext dc(full);
        dc.SelectPen(TLogPen::Solid(1, kRed));
        // Equal radials must not be taken for an arc of no length.
        dc.Arc(4, 4, 25, 25, 30, 14, 30, 14); // equal radials: the whole ellipse
    }
    EXPECT_EQ(BoxOf(full, kRed), TRect(4, 4, 25, 25));
}

TEST(Arcs, PieFillsItsSlice)
{
    QImage img = MakeImage(30, 30);
    {
        TDeviceContext dc(img);
        dc.SelectPen(TLogPen::Solid(1, kRed));
        dc.SelectBrush(TLogBrush::Solid(kBlue));
        // The radials only give directions, so their points may lie outside the box. The slice is
        // the quarter that the first arc above runs along.
        dc.Pie(4, 4, 25, 25, 30, 15, 14, 0);
    }
    EXPECT_EQ(PixelAt(img, 18, 9), kBlue);  // inside the top right quarter
    EXPECT_EQ(PixelAt(img, 9, 18), kWhite); // the opposite quarter stays
}

TEST(Arcs, DegenerateBoxesAndCentredRadialsDrawSafely)
{
    QImage img = MakeImage(20, 20);
    TDeviceContext dc(img);
    dc.SelectBrush(TLogBrush::Solid(kBlue));
    dc.Arc(5, 5, 5, 5, 5, 5, 5, 5);     // no box at all
    dc.Arc(5, 5, 15, 5, 10, 5, 10, 5);  // no height
    // A radial point on the centre has no direction, so no angle can be worked out from it. The
    // calls must cope with that, and with boxes that have no width or height.
    dc.Pie(5, 5, 6, 6, 5, 5, 5, 5);     // one pixel, radials on the centre
    dc.Chord(2, 2, 12, 12, 7, 7, 7, 7); // radials on the centre: the whole ellipse
    dc.Flush();
    // Nothing but the brush, pen and page colours may appear among the 400 pixels.
    EXPECT_EQ(CountOf(img, kBlue) + CountOf(img, kBlack) + CountOf(img, kWhite), 400);
    EXPECT_EQ(PixelAt(img, 7, 7), kBlue);
}

TEST(MixModes, XorTwiceRestoresAndNotInverts)
{
    QImage img = MakeImage(20, 20, 0x123456);
    {
        TDeviceContext dc(img);
        // The mix mode applies to the pen and the brush alike: the outline is XORed with white and
        // the inside with green.
        dc.SetROP2(R2_XORPEN);
        dc.SelectPen(TLogPen::Solid(1, 0xFFFFFF));
        dc.SelectBrush(TLogBrush::Solid(0x00FF00));
        dc.Rectangle(2, 2, 10, 10);
        dc.Flush();
        // The outline pixel becomes 0xEDCBA9 and the inner one 0x12CB56. Flush is needed because
        // the context is still open.
        EXPECT_EQ(PixelAt(img, 2, 2), 0x123456u ^ 0xFFFFFFu);
        EXPECT_EQ(PixelAt(img, 5, 5), 0x123456u ^ 0x00FF00u);
        dc.Rectangle(2, 2, 10, 10);
        dc.Flush();
        // Repeating the figure restores the image only if each pixel is touched once per call. An
        // overlap of outline and fill would spoil the first result.
        EXPECT_EQ(CountOf(img, 0x123456), 400);
        // R2_NOT inverts what is there and ignores the selected colours, and R2_NOP leaves it as
        // it is. The last rectangle covers the whole image and must not change it.
        dc.SetROP2(R2_NOT);
        dc.Ellipse(0, 0, 20, 20);
        dc.SetROP2(R2_NOP);
        dc.Rectangle(0, 0, 20, 20);
    }
    EXPECT_EQ(PixelAt(img, 10, 10), 0x123456u ^ 0xFFFFFFu);
    EXPECT_EQ(PixelAt(img, 0, 0), 0x123456u);
}

} // namespace

namespace {

// Coordinates from files and from extreme zooms reach the context unchecked:
// nothing may overflow, hang or touch memory outside the surface.
TEST(ExtremeArguments, EveryCallStaysSafe)
{
    // The ends of the range matter because INT32_MIN has no positive counterpart and INT32_MAX -
    // INT32_MIN doesn't fit in 32 bits.
    const int v[] = {INT32_MIN, -2000000000, -1, 0, 3, 2000000000, INT32_MAX};
    // The last pen has an unknown style and a negative width, as a damaged description might. The
    // second is wider than any surface.
    const TLogPen pens[] = {TLogPen::Solid(0, kRed), TLogPen::Solid(INT32_MAX, kRed), TLogPen{PS_INSIDEFRAME, 3, kRed},
                            TLogPen{PS_DASH, 1, kRed}, TLogPen{99, -5, kRed}};
    QImage img = MakeImage(16, 12);
    TDeviceContext dc(img);
    dc.SelectBrush(TLogBrush::Hatched(HS_CROSS, kBlue));
    for (const TLogPen& pen : pens) {
        dc.SelectPen(pen);
        // Four nested loops over seven values give 2401 combinations per pen, so a call that walks
        // along a line of billions of pixels would make the test hang.
        for (int a : v)
            for (int b : v)
                for (int c : v)
                    for (int d : v) {
                        dc.Rectangle(a, b, c, d);
                        dc.Ellipse(a, b, c, d);
                        dc.Arc(a, b, c, d, a, d, c, b);
                        dc.MoveTo(a, b);
                        dc.LineTo(c, d);
                        // Here c and d are a width and a height. 2000000000 + 2000000000 no longer
                        // fits in an int, and negative sizes occur too.
                        dc.PatBlt(a, b, c, d, DSTINVERT);
                    }
    }
    dc.SetGraphicsMode(GM_ADVANCED);
    for (int a : v)
        for (int b : v) {
            const TPoint pts[] = {{a, b}, {b, a}, {a, a}, {0, b}};
            dc.Polygon(pts, 4);
            dc.Polyline(pts, 4);
            dc.Pie(a, b, 8, 8, a, b, 0, 0);
            dc.Chord(a, a, b, b, 0, 0, a, b);
            dc.FillRect(TRect(a, b, 8, 8), TLogBrush::Solid(kGreen));
            // The source is the image the context draws on, and the source rectangle has negative
            // and huge sizes as well as far-away corners.
            dc.StretchBlt(a, b, 5, 5, img, a, b, b, a, SRCCOPY);
            dc.StretchBlt(0, 0, a, b, img, 0, 0, 4, 4, SRCINVERT);
            TBitmapInfo info;
            info.Header.Width = 9;
            info.Header.Height = -3;
            // Nine pixels need two bytes, padded to four, so three rows take exactly these 12
            // bytes. The negative height makes them top-down.
            const uint8_t bits[12] = {0xA5, 0x5A, 0, 0, 0xFF, 0x81, 0, 0, 0x18, 0x24, 0, 0};
            dc.StretchDIBits(a, b, 7, 7, a, 0, 9, 3, bits, sizeof bits, info, SRCPAINT);
            dc.StretchDIBits(0, 0, a, b, 0, 0, b, a, bits, sizeof bits, info, SRCCOPY);
            dc.TextOut(a, b, "x");
            // The region is built from extreme points and then moved by extreme amounts, so it can
            // leave the int range twice over before it is used as a clip.
            TRegion r = TRegion::CreatePolygonRgn(pts, 4, WINDING);
            r.OffsetRgn(a, b);
            r.PtInRegion(a, b);
            dc.SelectClipRgn(&r);
            // Converted to float, INT32_MAX becomes 2147483648, one more than an int can hold, so
            // turning the result back into device pixels needs care.
            dc.SetWorldTransform(TXForm{1, 0, 0, 1, float(a), float(b)});
            dc.Ellipse(0, 0, 10, 10);
            // The transform and the clip are undone so that the next round isn't drawn entirely
            // off the surface or clipped away. The clip is also removed before r goes out of
            // scope.
            dc.ModifyWorldTransform(TXForm(), MWT_IDENTITY);
            dc.SelectClipRgn(nullptr);
        }
    dc.Flush();
    // The real check is that the loops finish; the width only confirms that the surface is still
    // what it was.
    EXPECT_EQ(img.width(), 16);
}

} // namespace

namespace {

TEST(RoundRect, FillsItsRegionAndRingsItWithThePen)
{
    QImage img = MakeImage(40, 30);
    {
        TDeviceContext dc(img);
        dc.SelectPen(TLogPen::Solid(1, kRed));
        dc.SelectBrush(TLogBrush::Solid(kBlue));
        dc.RoundRect(3, 2, 36, 25, 10, 10);
    }
    // The figure is the region of the same numbers; its outer pixels are the pen's.
    const TRegion outer = TRegion::CreateRoundRectRgn(3, 2, 36, 25, 10, 10);
    // One pixel less on each side takes two off the corner diameters: 10 becomes 8. Keeping 10
    // would make the ring uneven at the corners.
    const TRegion inner = TRegion::CreateRoundRectRgn(4, 3, 35, 24, 8, 8);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const COLORREF want = !outer.PtInRegion(x, y) ? kWhite : inner.PtInRegion(x, y) ? kBlue : kRed;
            // ASSERT stops at the first wrong pixel, since a shape that is off by one could
            // otherwise report a great many of the 1200.
            ASSERT_EQ(PixelAt(img, x, y), want) << x << "," << y;
        }

    // A null pen fills the region one pixel smaller each way, as Ellipse does; a clip
    // region made from the same numbers lets all of it through.
    QImage filled = MakeImage(40, 30);
    {
        TDeviceContext dc(filled);
        const TRegion clip = TRegion::CreateRoundRectRgn(3, 2, 35, 24, 10, 10);
        dc.SelectClipRgn(&clip);
        dc.SelectPen(TLogPen::Null());
        dc.SelectBrush(TLogBrush::Solid(kBlue));
        dc.RoundRect(3, 2, 36, 25, 10, 10);
    }
    // The box shrinks but the corner diameters stay 10, unlike the inner region above. A rounding
    // that differed between figure and region would leave pixels missing at the corners.
    const TRegion smaller = TRegion::CreateRoundRectRgn(3, 2, 35, 24, 10, 10);
    for (int y = 0; y < filled.height(); ++y)
        for (int x = 0; x < filled.width(); ++x)
            ASSERT_EQ(PixelAt(filled, x, y) == kBlue, smaller.PtInRegion(x, y)) << x << "," << y;
}

} // namespace
