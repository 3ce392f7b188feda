// Painting in bands: for seeded pages of every kind of drawing and every band
// count, the picture is the one-band picture pixel for pixel and every layer's
// drawn list is the one-band list; printing in bands gives the one-piece picture.
#include <gtest/gtest.h>

#include <QImage>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "tests/model/document/test_page_paint_support.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/render/MapBackground.h"

namespace {

// One band is missing from the list because each test first renders with PaintBands = 1 and takes
// that picture as the reference for these counts.
constexpr int BandCounts[] = {2, 3, 7, 16};

// Restores the band setting however a test ends.
struct TBandSetting {
    // Old is read when the object is made, so a test must declare it before its first write to
    // PaintBands. The destructor also runs when an ASSERT leaves the test early.
    int Old = ModelOptions().PaintBands;
    ~TBandSetting() { ModelOptions().PaintBands = Old; }
};

// Both the choice of figures and their order are fixed; the random draws set only positions,
// sizes, colours and widths. C++ leaves open the order in which arguments are evaluated, so one
// seed may give other figures with another compiler. Compare pictures made in the same run, not
// stored pixels.
void AddFigures(TMapMark* mark, std::mt19937& rng, int extent)
{
    // Both ends are included. The distribution is made anew for each call, so the generator holds
    // all the state that carries over.
    auto uni = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    auto colour = [&] { return int32_t(uni(0, 0xFFFFFF)); };
    const int e = extent;
    mark->AddFigure(mfRectangle, uni(-2, 2), uni(-2, 2), uni(e / 2, e), uni(e / 2, e), 0, 0, 0, 0, colour(), colour(),
                    uni(0, 2));
    mark->AddFigure(mfEllipse, uni(0, e / 2), uni(0, e / 2), uni(e / 2, e), uni(e / 2, e), 0, 0, 0, 0, colour(), -1,
                    uni(1, 3));
    mark->AddFigure(mfLine, uni(0, e), uni(0, e), uni(0, e), uni(0, e), 0, 0, 0, 0, colour(), -1, uni(0, 2));
    mark->AddFigure(mfTriangle, 0, e, e / 2, 0, e, e, 0, 0, -1, colour(), 0);
    mark->AddFigure(mfArc, 0, 0, e, e, e, 0, 0, e, colour(), -1, 1);
}

// Gives a word and a number from 0 to 99, such as "Wall42". In the third word the blank before the
// 7 also ends the hex escape, which would otherwise take the digit in.
AnsiString CaptionText(std::mt19937& rng)
{
    // Code page 1251 text: "Подпись" and a number.
    static const char* const words[] = {"\xCF\xEE\xE4\xEF\xE8\xF1\xFC", "Wall", "\xC6\xE8\xEB\xEE\xE9 7", "A"};
    return AnsiString(words[rng() % 4]) + std::to_string(rng() % 100);
}

// A page with every kind of drawing the page does, spread over the map's edge:
// raster shapes, polygons (plain, hatched when selected, patterned), lines (plain,
// marked, fixed-size marks, selected), icons and complex icons (scaled and of
// constant size), captions at angles, communications (plain, marked, point
// symbols, source markers, selected) with captions, a background picture and a
// hidden layer.
void SeedPage(TPaintPage& p, unsigned seed)
{
    // One generator feeds the whole page: a draw added or removed anywhere changes everything
    // seeded after it, and with it what the views of the tests show.
    std::mt19937 rng(seed);
    auto uni = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    auto colour = [&] { return uint32_t(uni(0, 0xFFFFFF)); };

    // The order of adding matters, as the objects below refer to these entries by index: 0 as
    // polygon pattern, 1 and 2 as marks along lines, 0 to 2 for icons.
    TMapObjects* marks = p.Doc->MapMarks();
    TMapObject* pattern = marks->get_MapObject(marks->Add(okRaster)); // entry 0
    pattern->SetMaskSize(5, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) pattern->SetPixel(x, y, uni(0, 1) == 1);
    // k sets both the size and the kind: entry 1 has extent 8 and ConstSize 0, entry 2 has extent
    // 12 and ConstSize 1.
    for (int k = 0; k < 2; ++k) { // entries 1 (scaled) and 2 (constant size)
        TMapObject* complex = marks->get_MapObject(marks->Add(okComplexIcon));
        TMapMarks* pictures = complex->get_PictList();
        AddFigures(pictures->get_Items(pictures->Add()), rng, 8 + 4 * k);
        AddFigures(pictures->get_Items(pictures->Add()), rng, 6);
        complex->ConstSize = uint8_t(k);
        complex->set_Color(0);
    }
    TMapMarks* commMarks = p.Doc->CommMarks();
    // Entry 0 later fills lines and entry 1 serves as point symbol, so both must exist before the
    // communications are made.
    for (int k = 0; k < 2; ++k) AddFigures(commMarks->get_Items(commMarks->Add()), rng, 7 + 3 * k);

    TBMP* background = p.Page->Background();
    background->SetWidth(90);
    background->SetHeight(70);
    // Width and height are set before this, since the loops take their bounds from the image. Red
    // reaches 178 and green 207, so neither overflows a byte; blue is cut to its low 8 bits.
    // Neighbouring pixels differ, which makes a shift by one row or column visible.
    QImage& picture = background->Bitmap().Image();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x * 2, y * 3, (x * y) & 0xFF));
    background->X = -25;
    background->Y = 15;
    background->Scale = 70;

    for (int l = 0; l < 4; ++l) p.Layer(l);
    for (int i = 0; i < 220; ++i) {
        TMapObjects* layer = p.Layer(uni(0, 3));
        // Kinds by value: 0 raster, 1 and 2 polygon, 3 to 5 line, 6 and 7 icon, 8 and 9 complex
        // icon. Of 220 objects about 22, 44, 66, 44 and 44 are to be expected.
        const int kind = uni(0, 9);
        const int32_t x = uni(-60, 260), y = uni(-60, 200);
        TMapObject* o = nullptr;
        if (kind == 0) {
            o = layer->get_MapObject(layer->Add(okRaster));
            const int w = uni(2, 30), h = uni(2, 30);
            o->SetMaskSize(w, h);
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < w; ++px) o->SetPixel(px, py, uni(0, 2) != 0);
            o->SetPos(x, y);
            o->set_Color(colour());
        } else if (kind <= 5) {
            o = layer->get_MapObject(layer->Add(okLine));
            const bool polygon = kind <= 2;
            const int n = uni(2, 6);
            // The outline is a random walk: each vertex lies up to 70 units from the last in both
            // directions, so one shape can cross many bands.
            int32_t tx = x, ty = y;
            for (int k = 0; k < n; ++k) {
                o->AddTop(tx, ty);
                tx += uni(-70, 70);
                ty += uni(-70, 70);
            }
            // Width 0 is what sets the polygons apart from the lines here; both are okLine
            // objects.
            o->LineWidth() = polygon ? 0 : uint8_t(uni(1, 5));
            o->set_Color(colour());
            o->ColorA = colour();
            if (polygon && kind == 2) o->set_MarkIndex(0);          // pattern
            if (!polygon && kind == 5) o->set_MarkIndex(uni(1, 2)); // marks along it
        } else if (kind <= 7) {
            o = layer->get_MapObject(layer->Add(okIcon));
            o->set_MarkIndex(uni(0, 2));
            o->SetPos(x, y);
            o->ConstSize = uint8_t(kind == 7);
            o->set_Color(colour() | uint32_t(uni(0, 1)) << 24);
        } else {
            o = layer->get_MapObject(layer->Add(okComplexIcon));
            TMapMarks* pictures = o->get_PictList();
            AddFigures(pictures->get_Items(pictures->Add()), rng, uni(5, 25));
            AddFigures(pictures->get_Items(pictures->Add()), rng, uni(5, 25));
            o->SetPos(x, y);
            o->ConstSize = uint8_t(kind == 9);
            o->set_Color(uint32_t(uni(0, 1)) << 24);
        }
        o->Selected = uint8_t(uni(0, 5) == 0);
        if (uni(0, 2) == 0) {
            o->get_Params()->SetValueText(ObjectCaptionParamId, CaptionText(rng));
            static const int32_t angles[] = {0, 450, 900, -300, 1800, 2700, 123};
            // The upper bound 6 is the last index of angles and must follow the array's length.
            o->CaptionAngle = angles[uni(0, 6)];
            o->CaptionSize = uni(4, 30);
            o->CaptionX = uni(-10, 20);
            o->CaptionY = uni(-10, 20);
            o->set_CaptionColor(colour());
        }
    }
    // Hidden only after it was filled, so that it has objects which a paint must leave out.
    p.Layer(3)->Visible = 0;

    // Fixed remainders instead of draws give the same mix for any seed: 9 point symbols, 10 marked
    // lines, 12 source nodes, 10 selected and 20 captioned. Where they meet, the symbol wins:
    // number 35 gets a mark index, not a fill mark.
    for (int i = 0; i < 60; ++i) {
        TMapComms* level = p.Level(i % 2);
        TMapComm* c = level->CommObject(level->Add());
        int32_t x = uni(-60, 260), y = uni(-60, 200);
        const bool symbol = i % 7 == 0;
        for (int k = 0, n = symbol ? 1 : uni(2, 5); k < n; ++k) {
            c->AddNode(x, y);
            // x grows by at least 5, so no segment has zero length; even at zoom 37 that is 1.85
            // pixels, enough to give a caption a direction.
            x += uni(5, 60);
            y += uni(-60, 60);
        }
        c->Color = colour();
        c->set_Width(uni(1, 6));
        if (symbol)
            c->set_MarkIndex(1);
        else if (i % 5 == 0)
            c->set_FillMarkIndex(0);
        if (!symbol && i % 4 == 0) c->Node(0)->Flags() |= cnSource;
        c->Selected = uint8_t(i % 6 == 0);
        if (i % 3 == 0) {
            c->get_Params()->SetValueText(2, CaptionText(rng));
            c->CaptionInfo().Color = colour();
            c->CaptionInfo().Size = uint8_t(uni(8, 24));
            c->CaptionInfo().Alignment = uint8_t(uni(0, 15));
            // May lie past the last segment: a line of two nodes has only segment 0, and a larger
            // number then means the last one.
            c->CaptionInfo().Node = uint16_t(uni(0, 3));
        }
    }
    // The frame goes on last, over the joined bands.
    p.Page->SelectionRect[0] = 10, p.Page->SelectionRect[1] = 12;
    // The rectangle must not be empty, or no frame is drawn and the comparison loses it.
    p.Page->SelectionRect[2] = 120, p.Page->SelectionRect[3] = 95;
}

using TDrawnLists = std::vector<std::vector<const TMapObject*>>;

// Copies the pointers, since the next paint refills the lists. Comparing two results thus checks
// which objects were drawn and in what order, hidden layers included.
TDrawnLists DrawnLists(TMapPage* page)
{
    TDrawnLists lists;
    for (int l = 0; l < page->LayerCount(); ++l) {
        const std::vector<TMapObject*>& drawn = page->Layer(l)->DrawnList();
        lists.emplace_back(drawn.begin(), drawn.end());
    }
    return lists;
}

// Rows that differ, for a message that shows where.
std::string DifferentRows(const QImage& a, const QImage& b)
{
    // Lists the first differing column of each row, as in "61:14 " for row 61, column 14, and
    // starts no new row once 80 characters are reached. Both pictures must have the same size.
    std::string rows;
    for (int y = 0; y < a.height() && rows.size() < 80; ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                rows += std::to_string(y) + ":" + std::to_string(x) + " ";
                break;
            }
    return rows;
}

struct TView {
    unsigned Seed;
    int32_t X, Y;
    int Zoom;
};

// Only carries the parameter. The plain TESTs below share the name but not the fixture; this suite
// runs as SeededPages/PageBands, so the two do not clash.
class PageBands : public ::testing::TestWithParam<TView> {};

TEST_P(PageBands, EveryBandCountGivesTheOneBandPictureAndDrawnLists)
{
    const TView v = GetParam();
    TBandSetting setting;
    TPaintPage p(160, 123); // rows that no band count divides evenly
    SeedPage(p, v.Seed);
    p.Page->set_Scale(v.Zoom);
    p.Page->ViewX = v.X;
    p.Page->ViewY = v.Y;
    // A stale list in the hidden layer stays as it is.
    p.Page->Layer(3)->DrawnList().assign(1, p.Page->Layer(3)->get_MapObject(0));

    ModelOptions().PaintBands = 1;
    const QImage one = p.Page->RenderImage();
    const TDrawnLists oneLists = DrawnLists(p.Page);
    // Two null images compare equal, so without this check a failed render would pass.
    ASSERT_FALSE(one.isNull());
    size_t drawn = 0;
    for (const auto& list : oneLists) drawn += list.size();
    // The stale entry of layer 3 is counted too, so at least 10 objects come from the visible
    // layers.
    EXPECT_GT(drawn, 10u) << "the view shows a good part of the page";

    for (int bands : BandCounts) {
        ModelOptions().PaintBands = bands;
        // Without clearing, lists left by the previous run would hide a banded paint that fills
        // none. Layer 3 is skipped because its stale entry is part of the expected lists.
        for (int l = 0; l < 3; ++l) p.Page->Layer(l)->DrawnList().clear();
        const QImage banded = p.Page->RenderImage();
        EXPECT_TRUE(banded == one) << bands << " bands, rows " << DifferentRows(banded, one);
        EXPECT_EQ(DrawnLists(p.Page), oneLists) << bands << " bands";
    }
}

// Negative origins show space beyond the map's edge. At zoom 37 the 160 pixels span about 432
// units, more than the seeded positions; at 250 they span only 64, so large shapes are cut on
// several sides.
INSTANTIATE_TEST_SUITE_P(SeededPages, PageBands,
                         ::testing::Values(TView{1, 0, 0, 100}, TView{2, -40, -30, 100}, TView{3, 20, 10, 150},
                                           TView{4, -70, -50, 37}, TView{5, 100, 60, 150}, TView{6, -5, -5, 37},
                                           TView{7, 30, -20, 250}));

TEST(PageBands, ThumbnailsInBandsLeaveTheDrawnListsAlone)
{
    TBandSetting setting;
    TPaintPage p(160, 123);
    SeedPage(p, 8);
    p.Page->set_Scale(100);
    ModelOptions().PaintBands = 1;
    p.Page->RenderImage();
    const TDrawnLists lists = DrawnLists(p.Page);
    // Origin and size differ from the window's, so lists written by this call would hardly match
    // the saved ones. No band count divides 61 rows: 7 leaves 5 over, 16 leaves 13.
    const QImage one = p.Page->RenderContent(-20, -20, 77, 61);
    for (int bands : BandCounts) {
        ModelOptions().PaintBands = bands;
        EXPECT_TRUE(p.Page->RenderContent(-20, -20, 77, 61) == one) << bands << " bands";
    }
    EXPECT_EQ(DrawnLists(p.Page), lists);
    EXPECT_TRUE(p.Page->RenderContent(0, 0, 0, 10).isNull());
}

// The paint notification comes once, on the joined picture, after the content
// and before grid and compass.
TEST(PageBands, NotificationGridAndCompassOnceOnTheWholePicture)
{
    TBandSetting setting;
    TPaintPage p(160, 123);
    SeedPage(p, 9);
    p.Page->SetGridStep(20);
    ModelOptions().Compass = true;
    int calls = 0;
    QImage seen;
    p.Doc->OnPaint = [&](TDeviceContext& dc, TMapPage*, const int32_t(&)[4]) {
        ++calls;
        // A deep copy, taken before the handler's own drawing: seen holds the content alone, while
        // the green-free strip below it reaches only the final picture.
        seen = dc.Image()->copy();
        dc.FillRect(TRect(0, 100, 30, 123), TLogBrush::Solid(0x123456));
    };
    ModelOptions().PaintBands = 1;
    const QImage one = p.Page->RenderImage();
    const QImage seenOne = seen;
    for (int bands : BandCounts) {
        ModelOptions().PaintBands = bands;
        // Reset for each picture, so a notification sent per band would count 16 instead of 1 at
        // 16 bands.
        calls = 0;
        EXPECT_TRUE(p.Page->RenderImage() == one) << bands << " bands";
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(seen == seenOne) << bands << " bands";
    }
}

// Printing: every band count gives the one-band print, at a zoom of 150.5 and
// beyond the map's edge; the sheet holds several printing bands.
TEST(PageBands, PrintingInBandsGivesTheOneBandPrint)
{
    TBandSetting setting;
    TPaintPage p(160, 123);
    SeedPage(p, 10);
    auto print = [&] {
        QImage paper(320, 1100, QImage::Format_RGB32);
        // Black, because the page's background is white by default: a strip that a banded print
        // leaves out stays black and shows up in the comparison.
        paper.fill(Qt::black);
        TDeviceContext printer(paper);
        EXPECT_TRUE(p.Page->PrintTo(printer, -30, -40, 200, 700, 7, 9, 301, 1080)); // 301 / 200: zoom 150.5
        // Must come before paper is returned, so that the picture holds all the drawing.
        printer.Flush();
        return paper;
    };
    ModelOptions().PaintBands = 1;
    const QImage one = print();
    for (int bands : BandCounts) {
        ModelOptions().PaintBands = bands;
        const QImage banded = print();
        EXPECT_TRUE(banded == one) << bands << " bands, rows " << DifferentRows(banded, one);
    }
}

} // namespace
