// Which map points hit an object of each kind, and the layer's topmost search.
#include <gtest/gtest.h>

#include "tests/model/objects/test_object_fakes.h"

namespace {

// Builds small objects with known coordinates and compares HitTest's answer with an expected hit
// or miss for chosen points around each edge. Line makes polylines and polygons, and Check runs
// the probe list and names the failing point. Only the icon test needs a document, because an icon
// takes its size from the document's mark collection. The last test goes through a layer instead,
// where FindObject picks one index among overlapping objects.
struct HitTest : ::testing::Test {
    TRef<TParams> Defs{new TParams()};

    TMapObject* Line(std::vector<TMapPoint> tops, uint8_t width)
    {
        auto* o = new TMapObject(nullptr, Defs.get(), okLine, nullptr);
        for (TMapPoint p : tops) o->AddTop(p.X, p.Y);
        o->LineWidth() = width;
        return o;
    }

    struct Probe {
        int32_t X, Y;
        bool Hit;
    };
    static void Check(const TMapObject& o, std::initializer_list<Probe> probes)
    {
        for (Probe p : probes) EXPECT_EQ(o.HitTest(p.X, p.Y), p.Hit) << "(" << p.X << ", " << p.Y << ")";
    }
};

// Both far edges belong to the box: a width of 10 at x 100 covers 100 to 110, so 111 is the first
// miss.
TEST_F(HitTest, RasterAndIconHitTheirWholeBoxInclusive)
{
    TRef<TMapObject> raster(new TMapObject(nullptr, Defs.get(), okRaster, nullptr));
    raster->SetMaskSize(10, 5);
    raster->SetPos(100, 200);
    // Clear pixels count: the mask is empty.
    Check(
        *raster,
        {{100, 200, true}, {105, 202, true}, {110, 205, true}, {111, 205, false}, {99, 200, false}, {100, 206, false}});

    TRef<TMapObjects> marks(MakeIconCollection());
    TFakeDocument doc;
    doc.Marks = marks.get();
    TRef<TMapObject> icon(new TMapObject(nullptr, Defs.get(), okIcon, &doc));
    icon->SetPos(-10, -10);
    icon->set_MarkIndex(0); // 8 x 6
    Check(*icon, {{-10, -10, true}, {-2, -4, true}, {-1, -4, false}});
}

TEST_F(HitTest, AxisAlignedLinesOnlyOnTheirRowOrColumn)
{
    TRef<TMapObject> h(Line({{0, 10}, {100, 10}}, 1));
    Check(*h, {{50, 10, true}, {0, 10, true}, {50, 11, false}, {50, 9, false}, {101, 10, false}});
    TRef<TMapObject> v(Line({{10, 0}, {10, 100}}, 1));
    Check(*v, {{10, 50, true}, {11, 50, false}});
}

TEST_F(HitTest, SlantedLinesUseABandOfTheTolerance)
{
    TRef<TMapObject> thin(Line({{0, 0}, {100, 100}}, 1));
    TRef<TMapObject> thick(Line({{0, 0}, {100, 100}}, 20)); // above 6: half the width
    // (50, 58) lies about 5.7 units from the line, outside the thin band but inside the thick one
    // of 10; (50, 70) is about 14 away and misses both.
    Check(*thin, {{50, 50, true}, {51, 49, true}, {50, 58, false}, {50, 70, false}});
    Check(*thick, {{50, 50, true}, {50, 58, true}, {50, 70, false}});
}

TEST_F(HitTest, LaterSegmentsCountOnlyInsideTheirOwnBox)
{
    TRef<TMapObject> o(Line({{0, 0}, {100, 0}, {100, 100}}, 1));
    Check(*o, {{50, 0, true}, {100, 50, true}, {99, 50, false}, {50, 50, false}});
}

TEST_F(HitTest, PolygonsUseTheirRegion)
{
    // An L: the notch at the top right is outside.
    TRef<TMapObject> o(Line({{0, 0}, {50, 0}, {50, 50}, {100, 50}, {100, 100}, {0, 100}}, 0));
    // The region takes in its left and top edges but not the right one, so (0, 0) hits and (100,
    // 75) misses.
    Check(*o, {{25, 25, true}, {75, 75, true}, {75, 25, false}, {0, 0, true}, {100, 75, false}});
    // Two tops make no region: the band decides, as for a line.
    TRef<TMapObject> two(Line({{0, 10}, {100, 10}}, 0));
    Check(*two, {{50, 10, true}});
}

TEST_F(HitTest, DegenerateLines)
{
    // One top gives no segment to test, so even the exact point misses.
    TRef<TMapObject> single(Line({{5, 5}}, 1));
    Check(*single, {{5, 5, false}});
    TRef<TMapObject> dot(Line({{5, 5}, {5, 5}}, 1)); // a segment of no length
    Check(*dot, {{5, 5, true}, {6, 5, false}});
    TRef<TMapObject> none(Line({}, 1));
    Check(*none, {{0, 0, false}});
    // Extents of 2000000000 have products far beyond 32 bits, so this line checks the width of the
    // arithmetic.
    TRef<TMapObject> far(Line({{-1000000000, -1000000000}, {1000000000, 1000000000}}, 1));
    Check(*far, {{0, 0, true}, {0, 1000, false}});
}

TEST_F(HitTest, ComplexIconsOnlyOnTheirPicturesFigures)
{
    TRef<TMapObject> o(new TMapObject(nullptr, Defs.get(), okComplexIcon, nullptr));
    TMapMarks* pictures = o->get_PictList();
    pictures->get_Items(pictures->Add())->AddFigure(mfRectangle, 0, 0, 10, 10, 0, 0, 0, 0, 0, -1, 1);
    o->SetPos(100, 100);
    Check(*o, {{105, 105, false}}); // no picture selected
    o->set_Color(0);
    // Colour 0 has a high byte of 0, which selects picture 0. The figure leaves out its far edge,
    // unlike the boxes of rasters and icons.
    Check(*o, {{105, 105, true}, {100, 100, true}, {110, 110, false}, {111, 105, false}});
    TRef<TMapObject> unknown(new TMapObject(nullptr, Defs.get(), 9, nullptr));
    Check(*unknown, {{0, 0, false}});
}

TEST_F(HitTest, LayerFindsTheTopmostObject)
{
    TRef<TMapObjects> layer(new TMapObjects(nullptr, nullptr));
    EXPECT_EQ(layer->FindObject(0, 0), -1);
    for (int i = 0; i < 3; ++i) {
        TMapObject* o = layer->get_MapObject(layer->Add(okRaster));
        o->SetMaskSize(10, 10);
        o->SetPos(i * 5, 0);
    }
    // The boxes span x 0 to 10, 5 to 15 and 10 to 20. Where they overlap, the highest index wins:
    // 7 lies in the first two, 10 in all three.
    EXPECT_EQ(layer->FindObject(7, 5), 1);
    EXPECT_EQ(layer->FindObject(10, 5), 2);
    EXPECT_EQ(layer->FindObject(2, 5), 0);
    EXPECT_EQ(layer->FindObject(50, 5), -1);
}

} // namespace
