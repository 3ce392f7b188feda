// Drawing of map objects: what is drawn at all, each kind at two zooms, fills,
// the contrast outline, marks along lines, icons in their object's place, captions.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/gdi/Bitmap.h"
#include "tests/model/render/test_draw_support.h"
#include "trelvane/model/core/ModelOptions.h"

namespace {

constexpr COLORREF kMagenta = 0xFF00FF;

// Switches the global contrast option for the length of a scope, so a failed assertion that leaves
// the test early cannot carry it into the next test. The destructor sets the option to false and
// does not bring back an earlier value, so an inner instance would also end the effect of an outer
// one.
struct TContrast {
    explicit TContrast(bool on) { ModelOptions().ContrastBorders = on; }
    ~TContrast() { ModelOptions().ContrastBorders = false; }
};

// Google Test builds a new fixture for each test, so objects and entries a test adds or changes in
// Map do not reach the next one. The helpers add an object to Map and hand back a plain pointer
// that the tests never delete.
class ObjectDraw : public ::testing::Test {
protected:
    TDrawMap Map;

    // The mask starts with all its pixels clear; callers set the ones they need after the size is
    // given here.
    TMapObject* Raster(int32_t x, int32_t y, int32_t w, int32_t h, COLORREF color)
    {
        TMapObject* o = Map.Add(okRaster);
        o->SetMaskSize(w, h);
        o->SetPos(x, y);
        o->set_Color(color);
        return o;
    }
    // The width decides how the tops are drawn in these tests: 0 gives a filled polygon, 1 or more
    // an open line.
    TMapObject* Line(std::initializer_list<TMapPoint> tops, uint8_t width, COLORREF color)
    {
        TMapObject* o = Map.Add(okLine);
        for (const TMapPoint& p : tops) o->AddTop(p.X, p.Y);
        o->LineWidth() = width;
        o->set_Color(color);
        return o;
    }
    // What the colour means depends on the entry. For a raster entry it is the drawing colour; for
    // a complex one its top byte picks the picture, so 0x01000000 is picture 1, and kBlue, whose
    // top byte is 0, is picture 0.
    TMapObject* Icon(int32_t x, int32_t y, int32_t entry, uint32_t color)
    {
        TMapObject* o = Map.Add(okIcon);
        o->set_MarkIndex(entry);
        o->SetPos(x, y);
        o->set_Color(color);
        return o;
    }
    static void SetCaption(TMapObject* o, const char* text)
    {
        o->get_Params()->SetValueText(ObjectCaptionParamId, text);
    }
};

// The pixels of a drawing compared with a rule for every pixel.
void ExpectPixels(const QImage& img, const std::function<COLORREF(int, int)>& expected)
{
    // Every mismatch is counted but only the first five are reported, so a drawing that is wrong
    // throughout does not flood the log. The counter goes up only for a wrong pixel, because &&
    // skips it otherwise.
    int wrong = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (PixelAt(img, x, y) != expected(x, y) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << PixelAt(img, x, y)
                              << ", expected " << expected(x, y);
    EXPECT_EQ(wrong, 0);
}

// --- what is drawn at all ---

TEST_F(ObjectDraw, HiddenOutsideTooSmallOrAtZoomZeroIsNotDrawn)
{
    struct TCase {
        int32_t X, Y, W, H;
        float Zoom;
        bool Drawn;
    };
    // A 100 x 80 view at the origin.
    const TCase cases[] =
        {
            {10, 10, 3, 3, 50, false},                              // 1.5 pixels each way
            {10, 10, 3, 3, 67, true},                               // 2.01 pixels
            {10, 10, 3, 1, 67, true},                               // one dimension is enough
            {100, 10, 4, 4, 100, true},                             // left edge on the right edge of the view
            {101, 10, 4, 4, 100, false}, {200, 10, 4, 4, 50, true}, // the view is 200 units wide at zoom 50
            {10, 80, 4, 4, 100, true},   {10, 81, 4, 4, 100, false},
            {-4, 10, 4, 4, 100, true}, // right edge on the left edge of the view
            {-5, 10, 4, 4, 100, false},  {10, -5, 4, 4, 100, false},
            {10, 10, 4, 4, 0, false},    {10, 10, 4, 4, -100, false},
        };
    // The size limit is 2 pixels in at least one dimension, and exactly 2 is enough: the object at
    // x = 200 is 4 * 0.5 = 2 pixels wide. Touching the view's edge counts as inside: -4 + 4 = 0 is
    // drawn, -5 + 4 = -1 is not.
    for (const TCase& c : cases) {
        TMapObject* o = Raster(c.X, c.Y, c.W, c.H, kRed);
        o->SetPixel(0, 0, true);
        QImage img = MakeImage(100, 80);
        TDeviceContext dc(img);
        EXPECT_EQ(o->Draw(dc, 0, 0, 100, 80, c.Zoom), c.Drawn) << c.X << ", " << c.Y << " zoom " << c.Zoom;
    }
    TMapObject* hidden = Raster(10, 10, 4, 4, kRed);
    // Place, size and zoom are those of an object that would be drawn, so Visible alone accounts
    // for the result.
    hidden->Visible = 0;
    QImage img = MakeImage(100, 80);
    TDeviceContext dc(img);
    dc.StartRecording();
    EXPECT_FALSE(hidden->Draw(dc, 0, 0, 100, 80, 100));
    EXPECT_TRUE(dc.Records().empty());
}

// --- raster shapes ---

TEST_F(ObjectDraw, RasterPaintsSetPixelsInItsColourAndLeavesClearOnesOnAnyBackground)
{
    // The background changes at column 20 and row 10, and both borders run through the object: it
    // covers columns 16 to 23 and rows 8 to 11 in the first view, and columns 16 to 31 and rows 8
    // to 15 in the second. Clear pixels are thus checked over three ground colours.
    TMapObject* o = Raster(16, 8, 8, 4, kRed);
    auto set = [](int x, int y) { return (x + 2 * y) % 3 == 0; };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) o->SetPixel(x, y, set(x, y));
    auto background = [](int x, int y) { return x < 20 ? kYellow : (y < 10 ? kBlue : kWhite); };
    struct TView {
        int32_t X0, Y0;
        float Zoom;
        int Scale;
    };
    for (const TView v : {TView{0, 0, 100, 1}, TView{8, 4, 200, 2}}) {
        QImage img(64, 32, QImage::Format_RGB32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                const COLORREF c = background(x, y);
                img.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
            }
        {
            TDeviceContext dc(img);
            EXPECT_TRUE(o->Draw(dc, v.X0, v.Y0, 64, 32, v.Zoom));
        }
        const int px = (16 - v.X0) * v.Scale, py = (8 - v.Y0) * v.Scale;
        ExpectPixels(img, [&](int x, int y) {
            // Integer division truncates toward zero: at scale 2 the pixel just left of the object
            // gives -1 / 2 = 0, which looks like mask column 0. The tests of x and y against px
            // and py below keep such pixels out.
            const int mx = (x - px) / v.Scale, my = (y - py) / v.Scale;
            if (x >= px && y >= py && mx < 8 && my < 4 && set(mx, my)) return kRed;
            return background(x, y);
        });
    }
}

TEST_F(ObjectDraw, RasterGoesOutInFourCopiesAndASelectedOneGetsABlueFrame)
{
    TMapObject* o = Raster(10, 20, 8, 6, kGreen);
    o->SetPixel(1, 1, true);
    o->Selected = 1;
    QImage img = MakeImage(100, 100);
    TDeviceContext dc(img);
    dc.StartRecording();
    ASSERT_TRUE(o->Draw(dc, 0, 0, 100, 100, 150));
    const auto& r = dc.Records();
    ASSERT_EQ(r.size(), 5u);
    // At zoom 150 the place (10, 20) becomes (15, 30) and the 8 x 6 mask becomes 12 x 9 pixels.
    const TRect dest(15, 30, 15 + 12, 30 + 9);
    const TDrawOp ops[] = {TDrawOp::StretchDIBits, TDrawOp::PatBlt, TDrawOp::StretchDIBits, TDrawOp::PatBlt};
    // Painting a first picture, inverting, painting a second and inverting again leaves (ground OR
    // first) AND NOT second. Where both pictures are black the ground comes back unchanged; where
    // the first is white the result is the inverse of the second, whatever the ground was. The
    // order matters, since the second inversion undoes the first for the untouched pixels.
    const uint32_t rops[] = {SRCPAINT, DSTINVERT, SRCPAINT, DSTINVERT};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r[i].Op, ops[i]) << i;
        EXPECT_EQ(r[i].Rop, rops[i]) << i;
        EXPECT_EQ(r[i].Rect, dest) << i;
        if (ops[i] == TDrawOp::StretchDIBits) {
            // The source is the whole mask in its own pixels, 8 x 6; all scaling is left to the
            // stretch.
            EXPECT_EQ(r[i].Source, TRect(0, 0, 8, 6));
        }
    }
    EXPECT_EQ(r[4].Op, TDrawOp::Rectangle);
    EXPECT_EQ(r[4].Rect, TRect(15, 30, 27, 39));
    EXPECT_EQ(r[4].Pen, TLogPen::Solid(1, kBlue));
    EXPECT_EQ(r[4].Brush.Style, BS_NULL);
}

TEST_F(ObjectDraw, MaskBitmapHoldsTheMaskInTwoColours)
{
    // A width of 35 is no multiple of 8 or 32, so each row ends inside a storage unit. The pixels
    // set are the first and the very last of the mask, which would expose a wrong row length.
    TMapObject* o = Raster(0, 0, 35, 2, kRed);
    o->SetPixel(0, 0, true);
    o->SetPixel(34, 1, true);
    o->SetPixel(63, 0, true); // a spare bit past the width is not a pixel
    QImage probe = MakeImage(1, 1);
    TDeviceContext dc(probe);
    // The caller owns the returned bitmap. Its size comes from the mask, not from the context,
    // which here covers a single pixel. An object without a mask, such as the line below, yields
    // null.
    std::unique_ptr<TBitmap> bmp(o->MaskBitmap(dc, kBlue, kYellow));
    ASSERT_TRUE(bmp);
    ASSERT_EQ(bmp->Width(), 35);
    ASSERT_EQ(bmp->Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 35; ++x)
            EXPECT_EQ(PixelAt(bmp->Image(), x, y), (x == 0 && y == 0) || (x == 34 && y == 1) ? kBlue : kYellow);
    TMapObject* line = Line({{0, 0}, {5, 5}}, 1, kRed);
    EXPECT_EQ(line->MaskBitmap(dc, kBlue, kYellow), nullptr);
}

// --- polygons ---

TEST_F(ObjectDraw, PolygonIsFilledInItsColourAndTheContrastOptionOutlinesItInBlack)
{
    TMapObject* o = Line({{10, 10}, {30, 10}, {30, 30}, {10, 30}}, 0, kGreen);
    for (bool contrast : {false, true})
        for (int k : {1, 2}) {
            TContrast option(contrast);
            QImage img = MakeImage(80, 80);
            {
                TDeviceContext dc(img);
                EXPECT_TRUE(o->Draw(dc, 0, 0, 80, 80, 100.0f * k));
            }
            EXPECT_EQ(PixelAt(img, 20 * k, 20 * k), kGreen);
            EXPECT_EQ(PixelAt(img, 10 * k, 20 * k), contrast ? kBlack : kGreen);
            EXPECT_EQ(PixelAt(img, 20 * k, 10 * k), contrast ? kBlack : kGreen);
            // The outline is one pixel wide at both zooms: column 10 * k carries it, the next
            // column is fill again and the one before is still ground. The far side is probed at
            // 30 * k + 1, which leaves the edge pixel itself open.
            EXPECT_EQ(PixelAt(img, 10 * k + 1, 20 * k), kGreen);
            EXPECT_EQ(PixelAt(img, 10 * k - 1, 20 * k), kWhite);
            EXPECT_EQ(PixelAt(img, 30 * k + 1, 20 * k), kWhite);
        }
    // Open lines keep their colour.
    TContrast option(true);
    TMapObject* line = Line({{0, 5}, {30, 5}}, 1, kGreen);
    QImage img = MakeImage(40, 10);
    {
        TDeviceContext dc(img);
        line->Draw(dc, 0, 0, 40, 10, 100);
    }
    EXPECT_EQ(PixelAt(img, 10, 5), kGreen);
}

TEST_F(ObjectDraw, SelectedPolygonIsHatchedSeeThroughWithRedCirclesOnItsTops)
{
    TMapObject* o = Line({{10, 10}, {50, 10}, {50, 50}, {10, 50}}, 0, kGreen);
    o->Selected = 1;
    QImage img = MakeImage(60, 60, kYellow);
    TDeviceContext dc(img);
    dc.StartRecording();
    ASSERT_TRUE(o->Draw(dc, 0, 0, 60, 60, 100));
    const auto polygons = RecordsOf(dc, TDrawOp::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    // Selection replaces the solid fill by a hatch in the same colour. The transparent background
    // mode is what keeps GDI from filling the gaps between the hatch lines, and Draw has to put
    // the mode back to OPAQUE afterwards.
    EXPECT_EQ(polygons[0].Brush, TLogBrush::Hatched(HS_DIAGCROSS, kGreen));
    EXPECT_EQ(polygons[0].BkMode, TRANSPARENT);
    const auto circles = RecordsOf(dc, TDrawOp::Ellipse);
    ASSERT_EQ(circles.size(), 4u);
    // The third top (50, 50) with 3 pixels each way.
    EXPECT_EQ(circles[2].Rect, TRect(47, 47, 53, 53));
    EXPECT_EQ(circles[2].Pen, TLogPen::Solid(1, kRed));
    EXPECT_EQ(circles[2].Brush, TLogBrush::Solid(kRed));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    dc.Flush();
    // The hatch lets the ground show between its lines.
    int green = 0, ground = 0;
    // The 30 x 30 square stays clear of the edges and the circles, so it holds hatch and ground
    // only. Of its 900 pixels the limits ask for loose minimums, so the exact spacing of the hatch
    // lines does not matter.
    for (int y = 15; y < 45; ++y)
        for (int x = 15; x < 45; ++x) {
            green += PixelAt(img, x, y) == kGreen;
            ground += PixelAt(img, x, y) == kYellow;
        }
    EXPECT_GT(green, 100);
    EXPECT_GT(ground, 400);
}

TEST_F(ObjectDraw, PatternPolygonKeepsItsPatternFixedToTheFirstTop)
{
    // Entry 0 is the 4 x 4 checker: set pixels in ColorA, clear ones in Color.
    TMapObject* o = Line({{13, 9}, {60, 9}, {60, 50}, {13, 50}}, 0, kGreen);
    o->set_MarkIndex(0);
    o->ColorA = kBlue;
    // The first top lands on (13, 9), (10, 8) and (19, 4). In the first two the sum of the
    // coordinates is even, so a checker anchored at the image's corner would match by chance. The
    // third sum is 23, odd, and there such a checker would show its two colours swapped.
    for (TPoint origin : {TPoint(0, 0), TPoint(3, 1), TPoint(-6, 5)}) {
        QImage img = MakeImage(70, 70);
        {
            TDeviceContext dc(img);
            ASSERT_TRUE(o->Draw(dc, origin.X, origin.Y, 70, 70, 100));
            // The brush origin is moved to fix the pattern, so it has to be back at (0, 0) or
            // later pattern fills on this context would shift.
            EXPECT_EQ(dc.GetBrushOrg(), TPoint(0, 0));
        }
        const int fx = 13 - origin.X, fy = 9 - origin.Y;
        // Starting two pixels in keeps the polygon's outline out of the comparison.
        for (int y = fy + 2; y < fy + 30; ++y)
            for (int x = fx + 2; x < fx + 30; ++x)
                ASSERT_EQ(PixelAt(img, x, y), ((x - fx) + (y - fy)) % 2 == 0 ? kBlue : kGreen)
                    << x << ", " << y << " with the origin at " << origin.X << ", " << origin.Y;
    }
}

TEST_F(ObjectDraw, PolygonWhosePatternEntryIsNoRasterIsFilledSolid)
{
    // Entry 1 is a complex icon and so has no mask to make a pattern from; index 7 must end in the
    // same solid fill.
    for (int32_t entry : {1, 7}) {
        TMapObject* o = Line({{10, 10}, {30, 10}, {30, 30}, {10, 30}}, 0, kGreen);
        o->set_MarkIndex(entry);
        QImage img = MakeImage(40, 40);
        TDeviceContext dc(img);
        dc.StartRecording();
        EXPECT_TRUE(o->Draw(dc, 0, 0, 40, 40, 100));
        const auto polygons = RecordsOf(dc, TDrawOp::Polygon);
        ASSERT_EQ(polygons.size(), 1u);
        EXPECT_EQ(polygons[0].Brush, TLogBrush::Solid(kGreen));
    }
}

// --- lines ---

TEST_F(ObjectDraw, LineIsAPolylineWithItsWidthScaled)
{
    TMapObject* o = Line({{10, 10}, {50, 30}, {70, 30}}, 3, kBlue);
    struct TCase {
        float Zoom;
        std::vector<TPoint> Points;
        int Width;
    };
    const TCase cases[] = {{100, {{0, 5}, {40, 25}, {60, 25}}, 3}, {50, {{0, 0}, {20, 10}, {30, 10}}, 1}};
    for (const TCase& c : cases) {
        QImage img = MakeImage(100, 100);
        TDeviceContext dc(img);
        dc.StartRecording();
        // Each origin keeps the results whole. At zoom 50 an origin of y = 5 would put the first
        // top on (10 - 5) * 0.5 = 2.5; with 10 it lands on 0 and the others on 10. The width 3
        // does get truncated there, from 1.5 to 1.
        const int32_t x0 = 10, y0 = c.Zoom == 100 ? 5 : 10;
        ASSERT_TRUE(o->Draw(dc, x0, y0, 100, 100, c.Zoom));
        const auto lines = RecordsOf(dc, TDrawOp::Polyline);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].Points, c.Points);
        EXPECT_EQ(lines[0].Pen, TLogPen::Solid(c.Width, kBlue));
    }
    TMapObject* single = Line({{10, 10}}, 1, kBlue);
    QImage img = MakeImage(100, 100);
    TDeviceContext dc(img);
    dc.StartRecording();
    SetCaption(single, "One top");
    // One top makes no line, and unlike an icon without an entry, such an object does not draw its
    // caption either.
    EXPECT_FALSE(single->Draw(dc, 0, 0, 100, 100, 100));
    EXPECT_TRUE(dc.Records().empty());
}

TEST_F(ObjectDraw, LineWithAComplexIconEntryLaysItsFirstPictureAlongWhenTallEnough)
{
    // Entry 1's first picture is 4 units high: laid along above 2 pixels, that is
    // above zoom 50.
    TMapObject* o = Line({{0, 0}, {60, 45}}, 1, kBlue);
    o->set_MarkIndex(1);
    struct TCase {
        float Zoom;
        uint8_t ConstSize;
        bool Marked;
        int32_t MarkWidth; // first mark's recorded width
    };
    // At zoom 51 the picture is 4 * 0.51 = 2.04 pixels high and passes, with its width of 10
    // truncated from 5.1 to 5. At zoom 50 it is exactly 2 and fails. With ConstSize the unscaled 4
    // pixels count, so the same zoom passes and the mark keeps its 10 pixels.
    const TCase cases[] = {{100, 0, true, 10}, {51, 0, true, 5}, {50, 0, false, 0}, {50, 1, true, 10}};
    for (const TCase& c : cases) {
        Map.Entry(1)->ConstSize = c.ConstSize;
        QImage img = MakeImage(100, 100);
        TDeviceContext dc(img);
        dc.StartRecording();
        ASSERT_TRUE(o->Draw(dc, 0, 0, 100, 100, c.Zoom));
        const auto marks = RecordsOf(dc, TDrawOp::Rectangle);
        // Marks take the place of the polyline: a marked line records none, an unmarked one
        // exactly one.
        EXPECT_EQ(RecordsOf(dc, TDrawOp::Polyline).size(), c.Marked ? 0u : 1u) << c.Zoom;
        EXPECT_EQ(marks.empty(), !c.Marked) << c.Zoom;
        if (!marks.empty()) {
            EXPECT_EQ(marks[0].Rect.Width(), c.MarkWidth) << c.Zoom;
            EXPECT_FALSE(IsIdentity(marks[0].Transform)); // turned along the line
            EXPECT_EQ(marks[0].Brush, TLogBrush::Solid(0x00FF00));
        }
        // The clip goes back to the whole view and the transform to the identity.
        EXPECT_FALSE(dc.HasClipRgn());
        EXPECT_TRUE(IsIdentity(dc.GetWorldTransform()));
    }
    Map.Entry(1)->ConstSize = 0;
}

// A mark 1 unit wide and 10 high at zoom 40 is tall enough to be laid along (4
// pixels) but its step rounds to 0 pixels: the line is drawn without marks.
TEST_F(ObjectDraw, LineWhoseMarkStepRoundsToNothingEnds)
{
    TMapObject* entry = Map.Marks->get_MapObject(Map.Marks->Add(okComplexIcon));
    TMapMarks* pictures = entry->get_PictList();
    pictures->get_Items(pictures->Add())->AddFigure(mfLine, 0, 0, 0, 10, 0, 0, 0, 0, 0x0000FF, -1, 1);
    entry->set_Color(0);
    TMapObject* o = Line({{0, 0}, {200, 100}, {0, 200}}, 1, kBlue);
    // The value returned by Add was used up in fetching the object, so the index is looked up
    // again.
    o->set_MarkIndex(Map.Marks->IndexOf(entry));
    QImage img = MakeImage(100, 100);
    TDeviceContext dc(img);
    dc.StartRecording();
    EXPECT_TRUE(o->Draw(dc, 0, 0, 100, 100, 40));
    // The width of 1 * 0.4 = 0.4 pixels gives a step of 0, which would never move along the line,
    // so the walk has to stop by itself. Draw still returns true, with neither a mark nor a
    // polyline recorded and the clip region gone.
    EXPECT_TRUE(RecordsOf(dc, TDrawOp::LineTo).empty());
    EXPECT_TRUE(RecordsOf(dc, TDrawOp::Polyline).empty());
    EXPECT_FALSE(dc.HasClipRgn());
}

TEST_F(ObjectDraw, SelectedLineGetsRedCirclesOnItsTops)
{
    TMapObject* o = Line({{10, 10}, {40, 20}}, 2, kBlue);
    o->Selected = 1;
    QImage img = MakeImage(100, 100);
    TDeviceContext dc(img);
    dc.StartRecording();
    ASSERT_TRUE(o->Draw(dc, 0, 0, 100, 100, 200));
    const auto circles = RecordsOf(dc, TDrawOp::Ellipse);
    ASSERT_EQ(circles.size(), 2u);
    // The top (10, 10) lands on (20, 20) at zoom 200, and the circle still reaches 3 pixels each
    // way, as on the polygon at zoom 100: its size is in pixels and does not grow with the zoom.
    EXPECT_EQ(circles[0].Rect, TRect(17, 17, 23, 23));
    EXPECT_EQ(circles[1].Rect, TRect(77, 37, 83, 43));
}

// --- icons ---

TEST_F(ObjectDraw, IconShowsItsEntryInItsPlace)
{
    // Entry 0: the 4 x 4 checker (set where x + y is even), drawn in the icon's colour.
    TMapObject* o = Icon(20, 10, 0, kBlue);
    struct TCase {
        float Zoom;
        int Scale;
    };
    for (const TCase c : {TCase{100, 1}, TCase{200, 2}}) {
        QImage img = MakeImage(64, 40);
        {
            TDeviceContext dc(img);
            EXPECT_TRUE(o->Draw(dc, 0, 0, 64, 40, c.Zoom));
        }
        const int px = 20 * c.Scale, py = 10 * c.Scale;
        ExpectPixels(img, [&](int x, int y) {
            // As with the raster above, division truncates toward zero, so x >= px and y >= py are
            // needed to keep the pixels just before the icon from counting as its first column or
            // row.
            const int mx = (x - px) / c.Scale, my = (y - py) / c.Scale;
            return x >= px && y >= py && mx < 4 && my < 4 && (mx + my) % 2 == 0 ? kBlue : kWhite;
        });
    }
    // The entry itself is as it was.
    EXPECT_EQ(Map.Entry(0)->get_Color(), 0xFFFFFFu);
    // The entry is shared by all icons that name it, so the blue and the size mode of one icon
    // must not stay behind in it.
    EXPECT_EQ(Map.Entry(0)->ConstSize, 0);
}

TEST_F(ObjectDraw, IconOfConstantSizeKeepsItsPixelSizeAboutItsScaledCentre)
{
    TMapObject* o = Icon(20, 10, 0, kBlue);
    o->ConstSize = 1;
    QImage img = MakeImage(64, 40);
    {
        TDeviceContext dc(img);
        EXPECT_TRUE(o->Draw(dc, 0, 0, 64, 40, 200));
    }
    // Centre (22, 12) lands on (44, 24); the 4 x 4 icon starts 2 pixels before it.
    ExpectPixels(img, [](int x, int y) {
        const int mx = x - 42, my = y - 22;
        return mx >= 0 && my >= 0 && mx < 4 && my < 4 && (mx + my) % 2 == 0 ? kBlue : kWhite;
    });
    EXPECT_EQ(Map.Entry(0)->ConstSize, 0);

    o->Selected = 1;
    TDeviceContext dc(img);
    dc.StartRecording();
    EXPECT_TRUE(o->Draw(dc, 0, 0, 64, 40, 200));
    const auto frames = RecordsOf(dc, TDrawOp::Rectangle);
    ASSERT_EQ(frames.size(), 1u);
    // The frame follows the constant-size place, 4 x 4 pixels from (42, 22), and not the scaled
    // box, which would be (40, 20)-(48, 28).
    EXPECT_EQ(frames[0].Rect, TRect(42, 22, 46, 26));
    EXPECT_EQ(frames[0].Pen, TLogPen::Solid(1, kBlue));
    EXPECT_EQ(frames[0].Brush.Style, BS_NULL);
}

TEST_F(ObjectDraw, IconColourSelectsThePictureOfAComplexEntryWithoutChangingTheEntry)
{
    TMapObject* entry = Map.Entry(1);
    // A top byte of 0xFF stands for no picture, index -1. With the entry in that state, the
    // magenta square can only come from the icon's own colour.
    entry->set_Color(0xFF000000); // the entry itself shows no picture
    ASSERT_EQ(entry->get_PictIndex(), -1);
    const int32_t w = entry->get_Width(), h = entry->get_Height();
    TMapObject* o = Icon(10, 10, 1, 0x01000000); // picture 1: a 6 x 6 magenta square
    ASSERT_EQ(o->get_Width(), 6);
    for (float zoom : {100.0f, 200.0f}) {
        QImage img = MakeImage(64, 64);
        {
            TDeviceContext dc(img);
            EXPECT_TRUE(o->Draw(dc, 0, 0, 64, 64, zoom));
        }
        // Filled without a pen: one pixel short of the far edges.
        const int k = int(zoom) / 100;
        // The square covers 10 to 16 units, so the box is (10, 10)-(15, 15) at zoom 100 and (20,
        // 20)-(31, 31) at zoom 200. Green is the fill of picture 0, which must not appear.
        EXPECT_EQ(BoxOf(img, kMagenta), TRect(10 * k, 10 * k, 16 * k - 1, 16 * k - 1)) << zoom;
        EXPECT_EQ(CountOf(img, kGreen), 0);
    }
    EXPECT_EQ(entry->get_PictIndex(), -1);
    EXPECT_EQ(entry->get_Width(), w);
    EXPECT_EQ(entry->get_Height(), h);
    EXPECT_EQ(entry->get_Color(), 0xFF000000u);
}

TEST_F(ObjectDraw, IconWithoutAnEntryDrawsOnlyItsCaption)
{
    // The icon keeps the size of an entry that is then taken out of the collection.
    TMapObject* o = Icon(10, 10, 1, kBlue);
    // The deletion has to follow the icon's creation, because the icon takes its size from the
    // entry while that still exists.
    Map.Marks->Delete(1);
    ASSERT_EQ(o->MarkEntry(), nullptr);
    SetCaption(o, "Name");
    o->Selected = 1;
    QImage img = MakeImage(64, 64);
    TDeviceContext dc(img);
    dc.StartRecording();
    // The result tells whether the icon itself was drawn, so it is false although the caption went
    // out. The single record also shows that the selection frame is left out.
    EXPECT_FALSE(o->Draw(dc, 0, 0, 64, 64, 100));
    ASSERT_EQ(dc.Records().size(), 1u);
    EXPECT_EQ(dc.Records()[0].Op, TDrawOp::TextOut);

    // An icon in the collection itself has no collection behind it.
    TMapObject* inCollection = Map.Marks->get_MapObject(Map.Marks->Add(okIcon));
    inCollection->set_MarkIndex(0);
    inCollection->SetPos(10, 10);
    // The caption recorded above is dropped, so that the empty check below speaks for the second
    // icon alone. Index 0 is a valid entry of the map, but this icon cannot reach it.
    dc.ClearRecords();
    EXPECT_FALSE(inCollection->Draw(dc, 0, 0, 64, 64, 100));
    EXPECT_TRUE(dc.Records().empty());
}

// --- complex icons ---

TEST_F(ObjectDraw, ComplexIconPaintsItsSelectedPicture)
{
    TMapObject* o = Map.Add(okComplexIcon);
    TMapMarks* pictures = o->get_PictList();
    pictures->get_Items(pictures->Add())->AddFigure(mfRectangle, 1, 2, 9, 6, 0, 0, 0, 0, 0x0000FF, -1, 1);
    o->set_Color(0);
    o->SetPos(10, 20);
    struct TCase {
        float Zoom;
        uint8_t ConstSize;
        TRect Rect;
        int PenWidth;
    };
    const TCase cases[] = {
        {100, 0, {11, 22, 19, 26}, 1},
        {200, 0, {22, 44, 38, 52}, 2},
        // Its pixel size about the scaled centre: q = trunc((10 + 5) * 2 - 5) = 25,
        // trunc((20 + 4) * 2 - 4) = 44.
        {200, 1, {26, 46, 34, 50}, 1},
    };
    // In the first two cases the corner (1, 2) is added to the object's place before scaling: (10
    // + 1) * 2 = 22 and (20 + 2) * 2 = 44. With ConstSize it is added to q as plain pixels, 25 + 1
    // = 26 and 44 + 2 = 46, and the pen keeps its width of 1.
    for (const TCase& c : cases) {
        o->ConstSize = c.ConstSize;
        QImage img = MakeImage(100, 100);
        TDeviceContext dc(img);
        dc.StartRecording();
        ASSERT_TRUE(o->Draw(dc, 0, 0, 100, 100, c.Zoom));
        const auto rects = RecordsOf(dc, TDrawOp::Rectangle);
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ(rects[0].Rect, c.Rect) << c.Zoom;
        EXPECT_EQ(rects[0].Pen.Width, c.PenWidth);
    }
    o->ConstSize = 0;
    o->set_Color(0xFF000000); // no picture: nothing of it, not even its frame
    o->Selected = 1;
    QImage img = MakeImage(100, 100);
    TDeviceContext dc(img);
    dc.StartRecording();
    EXPECT_FALSE(o->Draw(dc, 0, 0, 100, 100, 100));
    EXPECT_TRUE(dc.Records().empty());
}

// --- captions ---

TEST_F(ObjectDraw, CaptionFollowsTheObjectAndItsZoomTransparently)
{
    TMapObject* o = Raster(10, 20, 8, 8, kRed);
    SetCaption(o, "Caption");
    o->CaptionX = 5;
    o->CaptionY = -4;
    // GDI counts escapement in tenths of a degree, so 450 is 45 degrees; it reaches the font
    // unchanged.
    o->CaptionAngle = 450;
    o->CaptionSize = 16;
    o->set_CaptionColor(0x123456);
    struct TCase {
        uint8_t ConstSize;
        TPoint At;
        int Height;
    };
    // Zoom 150: (10 + 5) * 1.5 = 22.5 and (20 - 4) * 1.5 = 24; with ConstSize the
    // offsets are pixels from q = (trunc(14 * 1.5 - 4), trunc(24 * 1.5 - 4)) = (17, 32).
    const TCase cases[] = {{0, {22, 24}, 24}, {1, {22, 28}, 16}};
    // Without ConstSize both place and height are scaled: 22.5 is truncated to 22 and 16 * 1.5 =
    // 24. With it the caption sits at (17 + 5, 32 - 4) = (22, 28) and the height stays 16.
    for (const TCase& c : cases) {
        o->ConstSize = c.ConstSize;
        QImage img = MakeImage(100, 100);
        TDeviceContext dc(img);
        dc.StartRecording();
        ASSERT_TRUE(o->Draw(dc, 0, 0, 100, 100, 150));
        const auto text = RecordsOf(dc, TDrawOp::TextOut);
        ASSERT_EQ(text.size(), 1u);
        EXPECT_EQ(text[0].Points[0], c.At);
        EXPECT_EQ(text[0].Font.Height, c.Height);
        EXPECT_EQ(text[0].Font.Escapement, 450);
        EXPECT_EQ(text[0].TextColor, 0x123456u);
        EXPECT_EQ(text[0].BkColor, 0u);
        EXPECT_EQ(text[0].BkMode, TRANSPARENT);
        // The text is drawn in transparent mode, and the context's own mode must be back once Draw
        // returns.
        EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    }
}

} // namespace
