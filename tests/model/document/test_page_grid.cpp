// The box grids of layers and levels against the plain walk: after random edits of
// every kind that changes a box or the order, painting and the hit tests give the
// same pixels and answers with the grids as without them.
#include <gtest/gtest.h>

#include <QImage>
#include <random>
#include <vector>

#include "tests/model/document/test_page_paint_support.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"

namespace {

// Grids are off for the life of an instance. The destructor sets the option to true rather than to
// its earlier value, so scopes must not be nested.
struct TGridOff {
    TGridOff() { ModelOptions().BoxGrids = false; }
    ~TGridOff() { ModelOptions().BoxGrids = true; }
};

// A page filled and edited from one generator with a fixed seed, so a failing round can be run
// again. Each draw shifts all later ones: adding or removing a draw changes the whole sequence of
// edits after it.
class TRandomPage {
public:
    TRandomPage() : Rng(11)
    {
        Doc = new TMapDocument;
        Page = Doc->Pages()->Page(Doc->Pages()->AddPage());
        Doc->Pages()->set_CurrentPage(0);
        Page->SetGridStep(0);
        Layer = Page->Layer(Page->AddLayer());
        Page->CurrentLayerIndex = 0;
        // The icon is made before the objects and the mark before the communications, because Add
        // and AddComm hand out mark index 0.
        TMapObject* icon = Doc->MapMarks()->get_MapObject(Doc->MapMarks()->Add(okRaster));
        icon->SetMaskSize(30, 20);
        for (int i = 0; i < 20; ++i) icon->SetPixel(i, i, true);
        for (int i = 0; i < 400; ++i) Add(int(Layer->get_Count()));
        TMapMark* mark = Doc->CommMarks()->get_Items(Doc->CommMarks()->Add());
        mark->AddFigure(mfRectangle, 0, 0, 40, 30, 0, 0, 0, 0, 0, 0xFF, 1);
        Level = Page->Communications()->Layer(Page->Communications()->Add());
        Page->Communications()->SetCurrentLevelIndex(0);
        for (int i = 0; i < 150; ++i) AddComm(Level->get_Count());
    }
    ~TRandomPage() { Doc->Release(); }

    // From -1000 to 4999, so content lies on both sides of the origin.
    int32_t Coord() { return int32_t(Rng() % 6000) - 1000; }
    void Add(int at)
    {
        const int kind = int(Rng() % 3);
        // An index inside the layer inserts there half of the time; otherwise the object goes in
        // by an add call and the index is replaced by the one returned.
        if (at < Layer->get_Count() && Rng() % 2) {
            Layer->Insert(at, kind);
        } else {
            at = kind == okRaster ? Layer->AddRasterObject() : Layer->Add(kind);
        }
        TMapObject* o = Layer->get_MapObject(at);
        const int32_t x = Coord(), y = Coord();
        if (kind == okRaster) {
            o->SetMaskSize(10 + int(Rng() % 700), 10 + int(Rng() % 60));
            // Pixels are drawn from 0 to 59 whatever the mask size, so some can fall outside: (59,
            // 59) on a 10 by 10 mask, for instance.
            for (int k = 0; k < 40; ++k) o->SetPixel(int(Rng() % 60), int(Rng() % 60), true);
            o->SetPos(x, y);
        } else if (kind == okLine) {
            const int tops = 1 + int(Rng() % 5);
            for (int k = 0; k < tops; ++k) o->AddTop(x + int32_t(Rng() % 900), y + int32_t(Rng() % 900));
            o->LineWidth() = uint8_t(Rng() % 4);
        } else {
            o->set_MarkIndex(Rng() % 3 == 0 ? -1 : 0);
            o->SetPos(x, y);
        }
        o->set_Color(Rng() & 0xFFFFFF);
        o->Selected = uint8_t(Rng() % 5 == 0);
    }
    void AddComm(int at)
    {
        if (at < Level->get_Count() && Rng() % 2)
            Level->Insert(at);
        else
            at = Level->Add();
        TMapComm* c = Level->CommObject(at);
        int32_t x = Coord(), y = Coord();
        const int nodes = 1 + int(Rng() % 4);
        // x and y advance inside the call, so the nodes form a chain, each 0 to 399 further in x
        // and -200 to 199 in y from the one before.
        for (int k = 0; k < nodes; ++k) c->AddNode(x += int32_t(Rng() % 400), y += int32_t(Rng() % 400) - 200);
        if (Rng() % 4 == 0) c->set_MarkIndex(0);
        c->Color = Rng() & 0xFFFFFF;
        c->Selected = uint8_t(Rng() % 4 == 0);
    }
    void EditComm()
    {
        const int n = Level->get_Count();
        // The modulo needs n above 0. The level starts with 150 communications, and deleting and
        // adding are equally likely.
        TMapComm* c = Level->CommObject(int(Rng() % uint32_t(n)));
        switch (Rng() % 6) {
        case 0: c->Move(int32_t(Rng() % 1001) - 500, int32_t(Rng() % 1001) - 500, Rng() % 2); break;
        // Node indexes are drawn without looking at the node count, so out of range ones come up
        // too, such as 3 on a communication with one node.
        case 1: c->SetNodePos(int(Rng() % 4), Coord(), Coord()); break;
        case 2: c->InsertNode(int(Rng() % 3), Coord(), Coord()); break;
        case 3: c->DeleteNode(int(Rng() % 4)); break;
        case 4: Level->Delete(int(Rng() % uint32_t(n))); break;
        case 5: AddComm(int(Rng() % uint32_t(n))); break;
        }
    }
    // One edit that may change a box or the order.
    void Edit()
    {
        if (Rng() % 4 == 0) {
            EditComm();
            return;
        }
        const int n = Layer->get_Count();
        TMapObject* o = Layer->get_MapObject(int(Rng() % uint32_t(n)));
        // Apart from case 10 the edit is drawn without regard to the object's type, so a top may
        // be added to a raster object.
        switch (Rng() % 11) {
        case 0: o->Move(int32_t(Rng() % 2001) - 1000, int32_t(Rng() % 2001) - 1000); break;
        case 1: o->SetPos(Coord(), Coord()); break;
        case 2: o->AddTop(Coord(), Coord()); break;
        case 3: o->DeleteTop(int(Rng() % 4)); break;
        case 4: o->SetTopCoord(int(Rng() % 4), Coord(), Coord()); break;
        case 5: o->ResizeMask(int(Rng() % 900), int(Rng() % 900)); break;
        case 6: o->set_MarkIndex(int(Rng() % 2) - 1); break;
        case 7: Layer->Delete(int(Rng() % uint32_t(n))); break;
        case 8: Add(int(Rng() % uint32_t(n))); break;
        case 9:
            if (Rng() % 2)
                Layer->SendToBack(int(Rng() % uint32_t(n)));
            else
                Layer->BringToFront(int(Rng() % uint32_t(n)));
            break;
        case 10: {
            // A record read over another object of the layer.
            TMapObject* from = Layer->get_MapObject(int(Rng() % uint32_t(n)));
            if (from->get_Type() != o->get_Type()) break;
            std::vector<uint8_t> image(size_t(from->WriteToBuffer(nullptr, 0)));
            from->WriteToBuffer(image.data(), 0);
            o->ReadFromBuffer(image.data(), int64_t(image.size()), 0);
            o->Move(int32_t(Rng() % 101) - 50, 0);
            break;
        }
        }
    }

    std::mt19937 Rng;
    TMapDocument* Doc = nullptr;
    TMapPage* Page = nullptr;
    TMapObjects* Layer = nullptr;
    TMapComms* Level = nullptr;
};

QImage Render(TMapPage* page, bool grids)
{
    if (!grids) {
        // The image is built before this goes out of scope, so the whole render runs without
        // grids.
        TGridOff off;
        return page->RenderImage();
    }
    return page->RenderImage();
}

TEST(BoxGrids, PaintAndHitTestsMatchThePlainWalkAfterRandomEdits)
{
    TRandomPage r;
    // A generator of its own, so that changing the probes leaves the edits as they were.
    std::mt19937 probe(5);
    for (int round = 0; round < 12; ++round) {
        for (int e = 0; e < 60; ++e) r.Edit();
        // A view of part of the content at a zoom that changes every round.
        const int zooms[] = {25, 50, 100, 200};
        r.Page->set_Scale(zooms[round % 4]);
        // 320 by 240 pixels cover 1280 by 960 units at zoom 25 and 160 by 120 at zoom 200.
        r.Page->SetView(nullptr, 0, 0, 320, 240);
        r.Page->SetViewCoord(int32_t(probe() % 4000) - 1500, int32_t(probe() % 4000) - 1500);
        // One band, or several planned before they draw.
        ModelOptions().PaintBands = round % 2 ? 3 : 1;
        const QImage walked = Render(r.Page, false);
        // A copy, because the list is read again after the next render and would otherwise be
        // compared with itself.
        const std::vector<TMapObject*> walkedDrawn = r.Layer->DrawnList();
        const QImage looked = Render(r.Page, true);
        ASSERT_EQ(walked, looked) << "round " << round;
        ASSERT_EQ(walkedDrawn, r.Layer->DrawnList()) << "round " << round;
        for (int k = 0; k < 300; ++k) {
            // From -1500 to 5499, which is 500 past the range of Coord at either end, so the
            // outskirts are probed too.
            const int32_t x = int32_t(probe() % 7000) - 1500, y = int32_t(probe() % 7000) - 1500;
            // Both start at -1, so they agree when a miss leaves them untouched.
            int plainVertex = -1, gridVertex = -1;
            TMapObject* plainHit;
            TMapObject* plainTop;
            {
                // Grids are off for this block alone; the assertions after it run with them on.
                // They compare pointers, so where objects overlap the very same one must be found.
                TGridOff off;
                plainHit = r.Page->ObjectAt(x, y);
                plainTop = r.Page->TopAt(x, y, plainVertex);
            }
            ASSERT_EQ(r.Page->ObjectAt(x, y), plainHit) << x << ", " << y;
            ASSERT_EQ(r.Page->TopAt(x, y, gridVertex), plainTop) << x << ", " << y;
            ASSERT_EQ(gridVertex, plainVertex);
            TMapComm* plainLine;
            {
                TGridOff off;
                plainLine = r.Level->CommAt(x, y);
            }
            ASSERT_EQ(r.Level->CommAt(x, y), plainLine) << x << ", " << y;
        }
    }
    // The last round leaves 3 here, and the options are shared beyond this test.
    ModelOptions().PaintBands = 0;
}

} // namespace
