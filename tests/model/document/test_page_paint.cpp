// Painting of a page: order of the parts, hidden layers, selection frame, the paint
// notification, grid, compass and communications with fill icons and captions.
#include <gtest/gtest.h>

#include <QImage>
#include <random>

#include "platform/gdi/DeviceContext.h"
#include "tests/model/document/test_page_paint_support.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"

namespace {

constexpr uint32_t Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, White = 0xFFFFFF;

TEST(PagePaint, LayersInOrderUnderLevelsAndHiddenLayerLeftOut)
{
    TPaintPage p;
    p.Box(0, 10, 10, 40, 40, Red);
    TMapObject* upper = p.Box(1, 20, 20, 50, 50, Green);
    p.Line(0, {{0, 45}, {90, 45}}, Blue, 3);
    p.Line(1, {{5, 0}, {5, 70}}, 0x00FFFF, 3);
    p.Line(0, {{70, 0}, {70, 70}}, 0xFF00FF, 3);
    p.Line(1, {{60, 60}, {90, 60}}, 0x00FFFF, 5);
    p.Line(0, {{75, 55}, {75, 65}}, 0xFF00FF, 9); // level 0 under level 1

    p.Page->Paint();
    ASSERT_EQ(p.View.Calls, 1);
    const QImage& a = p.View.Shown;
    ASSERT_EQ(a.size(), QSize(100, 80));
    EXPECT_EQ(At(a, 15, 15), Red);
    EXPECT_EQ(At(a, 30, 30), Green);     // layer 1 over layer 0
    EXPECT_EQ(At(a, 30, 45), Blue);      // levels over layers
    EXPECT_EQ(At(a, 75, 60), 0x00FFFFu); // level 1 over level 0
    EXPECT_EQ(At(a, 95, 5), White);
    ASSERT_EQ(p.Page->Layer(1)->DrawnList().size(), 1u);

    p.Page->Layer(1)->Visible = 0;
    p.Page->Paint();
    EXPECT_EQ(At(p.View.Shown, 30, 30), Red);
    EXPECT_EQ(At(p.View.Shown, 45, 30), White);
    // A hidden layer keeps the list of its last paint.
    ASSERT_EQ(p.Page->Layer(1)->DrawnList().size(), 1u);
    EXPECT_EQ(p.Page->Layer(1)->DrawnList()[0], upper);

    // A suppressed level is not drawn, a hidden one neither.
    p.Level(1)->Suppressed = 1;
    p.Level(0)->Visible = 0;
    p.Page->Paint();
    EXPECT_EQ(At(p.View.Shown, 75, 60), White);
    EXPECT_EQ(At(p.View.Shown, 30, 45), White);
}

TEST(PagePaint, ViewOriginZoomBackgroundAndWindowOffset)
{
    TPaintPage p(60, 40);
    p.Page->set_BGColor(0x123456);
    p.Box(0, 100, 100, 110, 110, Red);
    p.Page->SetView(AsViewWindow(&p.View), 7, 9, 60, 40);
    p.Page->SetViewCoord(90, 95);
    p.Page->set_Scale(200);
    p.Page->Paint();
    const QImage& a = p.View.Shown;
    EXPECT_EQ(p.View.Left, 9);
    EXPECT_EQ(p.View.Top, 7);
    EXPECT_EQ(At(a, 5, 5), 0x123456u);
    EXPECT_EQ(At(a, 25, 15), Red); // (100 - 90) * 2 .. (110 - 90) * 2
    EXPECT_EQ(At(a, 41, 15), 0x123456u);
}

TEST(PagePaint, NothingWithoutWindowOrSize)
{
    TPaintPage p;
    p.Page->SetView(nullptr, 0, 0, 100, 80);
    p.Page->Paint(); // no window: nothing to show, nothing fails
    p.Page->SetView(AsViewWindow(&p.View), 0, 0, 0, 80);
    p.Page->Paint();
    EXPECT_EQ(p.View.Calls, 0);
    EXPECT_TRUE(p.Page->RenderImage().isNull());
}

TEST(PagePaint, CurrentPagePaints)
{
    TPaintPage p;
    p.Doc->Pages()->SetView(AsViewWindow(&p.View), 0, 0, 30, 20);
    p.Doc->Pages()->AddPage();
    EXPECT_EQ(p.View.Calls, 1);
    p.Doc->Pages()->set_CurrentPage(0);
    EXPECT_EQ(p.View.Calls, 2);
    EXPECT_EQ(p.View.Shown.size(), QSize(30, 20));
}

TEST(PagePaint, SelectionFrameWithHandles)
{
    TPaintPage p;
    int32_t* r = p.Page->SelectionRect;
    r[0] = 20, r[1] = 20, r[2] = 60, r[3] = 50;
    p.Page->Paint();
    const QImage a = p.View.Shown;
    // Dashes along the top edge, none inside the frame.
    EXPECT_GT(CountColor(a, 0xCFCFCF, 25, 20, 55, 21), 5);
    EXPECT_EQ(CountColor(a, 0xCFCFCF, 25, 25, 55, 45), 0);
    // Handles: the corner squares' outlines reach 3 pixels out.
    EXPECT_GT(CountColor(a, 0xCFCFCF, 17, 17, 18, 23), 0);
    EXPECT_GT(CountColor(a, 0xCFCFCF, 62, 47, 63, 53), 0);

    p.Page->HideHandles = 1;
    p.Page->Paint();
    EXPECT_EQ(CountColor(p.View.Shown, 0xCFCFCF, 17, 17, 18, 23), 0);
    r[2] = r[0]; // empty: no frame at all
    p.Page->Paint();
    EXPECT_EQ(CountColor(p.View.Shown, 0xCFCFCF, 0, 0, 100, 80), 0);
}

TEST(PagePaint, PaintNotificationSeesTheContentAndLiesUnderTheGrid)
{
    TPaintPage p(100, 80);
    p.Box(0, 0, 0, 10, 10, Red);
    p.Page->SetViewCoord(-100, -60);
    p.Page->SetGridStep(1000);
    p.Page->SetGridStyle(0);
    int32_t seen[4] = {};
    uint32_t under = 0;
    p.Doc->OnPaint = [&](TDeviceContext& dc, TMapPage* page, const int32_t(&rect)[4]) {
        EXPECT_EQ(page, p.Page);
        std::copy(rect, rect + 4, seen);
        dc.FillRect(TRect(0, 0, 100, 80), TLogBrush::Solid(Green));
        under = 1;
    };
    p.Page->set_Scale(50);
    p.Page->Paint();
    EXPECT_EQ(under, 1u);
    // The window size in pixels added to the origin in map units.
    EXPECT_EQ(seen[0], -100);
    EXPECT_EQ(seen[1], -60);
    EXPECT_EQ(seen[2], 0);
    EXPECT_EQ(seen[3], 20);
    // The major lines through map 0 (pixel 50 across, 30 down) lie over the
    // notification's drawing; the objects under it.
    EXPECT_EQ(At(p.View.Shown, 10, 10), Green);
    EXPECT_EQ(At(p.View.Shown, 50, 10), 0u);
    EXPECT_EQ(At(p.View.Shown, 10, 30), 0u);
    EXPECT_EQ(At(p.View.Shown, 52, 32), Green);
}

TEST(PageGrid, MajorAndMinorLinesByZoom)
{
    // Zoom 100, step 100, origin 250: lines at 300, 400, ... (pixels 50, 150, ...);
    // the line at 1000 is major and solid.
    TPaintPage p(900, 60);
    p.Page->SetGridStyle(0); // no labels
    p.Page->SetGridStep(100);
    p.Page->SetViewCoord(250, 0);
    p.Page->Paint();
    const QImage a = p.View.Shown;
    EXPECT_EQ(CountColor(a, 0, 750, 0, 751, 60), 60); // map 1000: solid
    const int minor = CountColor(a, 0, 50, 0, 51, 60);
    EXPECT_GT(minor, 10);
    EXPECT_LT(minor, 60); // dotted
    EXPECT_EQ(CountColor(a, 0, 51, 1, 149, 60), 0);

    // Zoom 50: only every tenth line, solid.
    p.Page->SetView(AsViewWindow(&p.View), 0, 0, 900, 60);
    p.Page->set_Scale(50);
    p.Page->SetViewCoord(0, 0);
    p.Page->Paint();
    const QImage b = p.View.Shown;
    EXPECT_EQ(CountColor(b, 0, 500, 0, 501, 60), 60); // map 1000
    EXPECT_EQ(CountColor(b, 0, 50, 1, 51, 60), 0);    // map 100: minor, left out
    EXPECT_EQ(CountColor(b, 0, 1, 5, 499, 6), 0);
}

TEST(PageGrid, DivisionTowardZeroRepeatsTheLineAtZero)
{
    // Origin -150, step 100: lines at -100 (offset 50), 0 (offset 150) and 0 again.
    TPaintPage p(400, 20);
    p.Page->SetGridStyle(0);
    p.Page->SetGridStep(100);
    p.Page->SetViewCoord(-150, -150);
    p.Page->Paint();
    const QImage a = p.View.Shown;
    EXPECT_GT(CountColor(a, 0, 50, 0, 51, 20), 0);
    EXPECT_EQ(CountColor(a, 0, 150, 0, 151, 20), 20); // 0 is major
    EXPECT_GT(CountColor(a, 0, 250, 0, 251, 20), 0);  // 100
}

TEST(PageGrid, LabelsByStyle)
{
    TPaintPage p(300, 60);
    p.Page->SetGridStep(1000);
    p.Page->SetGridStyle(1); // metre labels
    p.Page->SetViewCoord(0, 0);
    p.Page->Paint();
    const QImage a = p.View.Shown;
    // The label "0" at (3, 3) of both lines through the origin.
    EXPECT_GT(CountColor(a, 0, 3, 3, 20, 20), 0);
    EXPECT_EQ(CountColor(a, 0, 30, 1, 299, 59), 0);

    p.Page->SetGridStyle(0x100); // low byte 0: no labels
    p.Page->Paint();
    EXPECT_EQ(CountColor(p.View.Shown, 0, 1, 1, 299, 59), 0);
    p.Page->SetGridStyle(0x101); // degree labels
    p.Page->Paint();
    EXPECT_GT(CountColor(p.View.Shown, 0, 3, 3, 60, 20), CountColor(a, 0, 3, 3, 60, 20));
}

TEST(PageGrid, FarOriginDrawsItsLines)
{
    // Near the end of the 32-bit range the next line lies past it: the grid is
    // counted in 64 bits and draws the line of the last whole step.
    TPaintPage p(200, 20);
    p.Page->SetGridStep(1000);
    p.Page->SetGridStyle(1);
    p.Page->ViewX = 2147483600 - 2147483600 % 1000 - 50; // the line 50 pixels in
    p.Page->ViewY = 0;
    p.Page->Paint();
    EXPECT_GT(CountColor(p.View.Shown, 0, 50, 0, 51, 20), 0);
    EXPECT_GT(CountColor(p.View.Shown, 0, 53, 3, 120, 18), 0); // its label
}

TEST(PageGrid, TextsAreExactFarFromTheOrigin)
{
    TPaintPage p;
    struct {
        int32_t discret;
        int64_t v;
        const char* text;
    } cases[] = {
        {100, 2005, "2 005"},
        {100, -1500, "-1 500"},
        {100, 999, "999"},
        {100, -5, "-5"},
        {100, 123456, "123 456"},
        {100, 1000, "1 000"},
        {100, 1010, "1 010"},
        {1000, 2147483000, "21474830 000"},
        {100000, 2147483647, "2147483647 000"},
        {100, -2147483648LL, "-2147483 648"},
    };
    for (const auto& c : cases) {
        p.Page->Discret = c.discret;
        EXPECT_EQ(p.Page->GridText(c.v), c.text) << c.v;
    }
}

TEST(PageCompass, OnOffAndColourByLatitude)
{
    TPaintPage p(120, 100);
    const auto compassPixels = [&](uint32_t color) {
        return CountColor(p.View.Shown, color, 120 - 52 - 1, 100 - 52 - 2, 120, 100);
    };
    p.Page->Paint();
    EXPECT_EQ(compassPixels(Red) + compassPixels(Blue), 0);

    ModelOptions().Compass = true;
    p.Page->SetViewCoord(0, 0); // bottom edge at y 100: south of the origin, positive latitude
    p.Page->Paint();
    EXPECT_GT(compassPixels(Red), 40);
    EXPECT_EQ(compassPixels(Blue), 0);
    // The tip of the arrow (23, 8) and the cross (23, 23).
    EXPECT_EQ(At(p.View.Shown, 120 - 52 + 23, 100 - 52 + 23), Red);

    p.Page->SetViewCoord(0, -100000);
    p.Page->Paint();
    EXPECT_GT(compassPixels(Blue), 40);
    EXPECT_EQ(compassPixels(Red), 0);
}

// ---- communications ----

struct CommPaint : ::testing::Test {
    TPaintPage P{120, 80};
    TMapMarks* Marks() { return P.Doc->CommMarks(); }
    int FillMark(int32_t height, uint32_t color)
    {
        const int i = Marks()->Add();
        Marks()->get_Items(i)->AddFigure(mfRectangle, 0, 0, 4, height, 0, 0, 0, 0, -1, int32_t(color), 0);
        return i;
    }
};

TEST_F(CommPaint, FillIconAboveFourPixelsOtherwisePlainLine)
{
    const int mark = FillMark(3, Green);
    TMapComm* c = P.Line(0, {{0, 20}, {110, 20}}, Red, 1);
    c->set_FillMarkIndex(mark);
    ASSERT_EQ(c->get_FillMarkIndex(), mark);
    struct {
        int zoom;
        bool marked;
    } cases[] = {{100, false}, {133, false}, {134, true}, {300, true}};
    for (const auto& k : cases) {
        P.Page->set_Scale(k.zoom);
        P.Page->Paint();
        const QImage& a = P.View.Shown;
        const int row = int(20 * k.zoom / 100);
        const int green = CountColor(a, Green, 0, 0, 120, 80);
        const int red = CountColor(a, Red, 0, row, 120, row + 1);
        if (k.marked) {
            EXPECT_GT(green, 20) << k.zoom;
            EXPECT_EQ(red, 0) << k.zoom;
        } else {
            EXPECT_EQ(green, 0) << k.zoom;
            EXPECT_GT(red, 100) << k.zoom;
        }
    }
    // The clip region is reset afterwards: a later communication draws whole.
    P.Page->set_Scale(300);
    P.Line(0, {{5, 0}, {5, 26}}, Blue, 1);
    P.Page->Paint();
    EXPECT_GT(CountColor(P.View.Shown, Blue, 14, 0, 17, 80), 70);
}

TEST_F(CommPaint, CaptionDrawnBesideTheLine)
{
    TMapComm* c = P.Line(0, {{10, 50}, {110, 50}}, Red, 1);
    c->get_Params()->SetValueText(2, "Main");
    c->CaptionInfo().Color = Blue;
    c->CaptionInfo().Size = 16;
    P.Page->Paint();
    const QImage& a = P.View.Shown;
    // Alignment 0: centred along the segment, its top size / 2 + 2 units above it.
    EXPECT_GT(CountColor(a, Blue, 0, 40, 120, 57), 10);
    EXPECT_EQ(CountColor(a, Blue, 0, 0, 120, 40), 0);
    EXPECT_EQ(CountColor(a, Blue, 0, 57, 120, 80), 0);
    EXPECT_EQ(CountColor(a, Blue, 0, 0, 25, 80), 0);
    EXPECT_EQ(CountColor(a, Blue, 95, 0, 120, 80), 0);

    // Right to left: laid out from the left end all the same.
    TPaintPage q{120, 80};
    TMapComm* d = q.Line(0, {{110, 50}, {10, 50}}, Red, 1);
    d->get_Params()->SetValueText(2, "Main");
    d->CaptionInfo().Color = Blue;
    q.Page->Paint();
    EXPECT_EQ(q.View.Shown, a);
}

TEST_F(CommPaint, ZeroLengthAnchorSkipsTheCaptionOnly)
{
    TMapComm* c = P.Line(0, {{30, 20}, {32, 20}}, Red, 1);
    c->get_Params()->SetValueText(2, "Caption");
    c->CaptionInfo().Color = Blue;
    c->CaptionInfo().Node = 7; // past the last segment: the last one
    P.Page->set_Scale(10);     // both nodes on pixel 1
    P.Page->Paint();
    EXPECT_EQ(CountColor(P.View.Shown, Blue, 0, 0, 120, 80), 0);
    P.Page->set_Scale(200);
    P.Page->Paint();
    EXPECT_GT(CountColor(P.View.Shown, Blue, 0, 0, 120, 80), 0);
}

TEST_F(CommPaint, NodeMarkersAndPointSymbol)
{
    const int mark = FillMark(10, Green);
    TMapComm* line = P.Line(0, {{20, 20}, {60, 20}}, Red, 1);
    line->Node(0)->Flags() |= cnSource | cnReached;
    line->Node(1)->Flags() |= cnColorsObject; // not bound, not reached
    TMapComms* level = P.Level(0);
    TMapComm* symbol = level->CommObject(level->Add());
    symbol->AddNode(80, 50);
    symbol->AddNode(100, 60);
    symbol->set_MarkIndex(mark);
    symbol->Selected = 1;
    P.Page->Paint();
    const QImage& a = P.View.Shown;
    EXPECT_EQ(At(a, 20, 20 + 3), 0x0000FFu); // source, reached
    EXPECT_EQ(At(a, 60, 20 + 3), 0x005F00u); // colours an object, unbound, unreached
    EXPECT_EQ(At(a, 82, 55), Green);         // the symbol's icon at node 0
    // Selected point symbol: a handle on node 1 only (no links: 0xFF00FF).
    EXPECT_EQ(At(a, 100, 60), 0xFF00FFu);
    EXPECT_EQ(CountColor(a, 0xFF00FF, 76, 46, 84, 54), 0);
}

// ---- culling ----

// Objects and communications of a seeded map; drawing the view alone must give the
// same pixels as drawing a larger image with the same origin and cutting it.
TEST(PageCulling, SkippingWhatLiesOutsideChangesNoPixel)
{
    TPaintPage p(200, 150);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> pos(-400, 1200), size(1, 60), col(0, 0xFFFFFF);
    for (int i = 0; i < 300; ++i) {
        const int32_t x = pos(rng), y = pos(rng);
        p.Box(i % 3, x, y, x + size(rng), y + size(rng), uint32_t(col(rng)));
    }
    for (int i = 0; i < 200; ++i) {
        const int32_t x = pos(rng), y = pos(rng);
        TMapComm* c = p.Line(i % 2, {{x, y}, {x + size(rng) * 3, y + size(rng)}, {x + size(rng), y + 90}},
                             uint32_t(col(rng)), 1 + i % 9);
        if (i % 7 == 0) {
            c->get_Params()->SetValueText(2, "Cable");
            c->CaptionInfo().Color = uint32_t(col(rng));
        }
    }
    for (int zoom : {100, 250, 1000}) {
        p.Page->set_Scale(zoom);
        TDeviceContext small(200, 150), large(600, 450);
        p.Page->DrawContent(small, 310, 270, 200, 150);
        p.Page->DrawContent(large, 310, 270, 600, 450);
        small.Flush();
        large.Flush();
        EXPECT_EQ(*small.Image(), large.Image()->copy(0, 0, 200, 150)) << zoom;
    }
}

} // namespace
