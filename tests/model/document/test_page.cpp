/*
 * Exercises a map page and the page list through a real document: creation defaults, view scaling
 * and wrapping, layer edits, binary records and the choice of the current page. Communication
 * nodes hold (layer, object) index pairs, so several tests check that the pairs follow when layers
 * or objects are deleted, inserted or moved. The record tests write to a memory stream, then read
 * it back into another page and compare bytes, or alter single fields and expect the read to
 * throw.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RecordFraming.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommNode.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"
#include "trelvane/model/render/MapBackground.h"

namespace {

struct Fixture {
    TMapDocument* doc = new TMapDocument;
    TMapPage* page;
    Fixture()
    {
        doc->Pages()->AddPage();
        page = doc->Pages()->Page(0);
    }
    ~Fixture() { doc->Release(); }

    // A communication whose nodes are bound to the given (layer, object) pairs.
    TMapComm* CommBoundTo(std::vector<TMapCommBinding> bindings)
    {
        TMapCommLevels* levels = page->Communications();
        if (levels->get_Count() == 0) levels->Add();
        TMapComms* level = levels->Layer(0);
        // Off before the first node goes in, so that the bindings compared later are the ones
        // assigned below.
        level->SetAutoConnect(false);
        TMapComm* c = level->CommObject(level->Add());
        for (size_t k = 0; k < bindings.size(); ++k) {
            int n = c->AddNode(int32_t(k) * 1000, 0);
            c->Node(n)->BoundObject() = bindings[k];
        }
        return c;
    }
};

std::vector<TMapCommBinding> Bindings(TMapComm* c)
{
    std::vector<TMapCommBinding> out;
    for (int k = 0; k < c->NodesCount(); ++k) out.push_back(c->Node(k)->BoundObject());
    return out;
}

// Stands in for the layers window, so a test can count refreshes and see which page was passed
// last.
class LayersWindowSpy : public IMapLayersWindow {
public:
    int calls = 0;
    TMapPage* last = nullptr;
    void SetMapPage(TMapPage* page) override
    {
        ++calls;
        last = page;
    }
};

} // namespace

TEST(MapPage, Defaults)
{
    Fixture f;
    TMapPage* p = f.page;
    EXPECT_EQ(p->Radius, 637103200);
    EXPECT_EQ(p->Discret, 100);
    // Floats between 2^30 and 2^31 are 128 apart, so pi * 637103200, about 2001518733, becomes
    // 2001518720.
    EXPECT_EQ(p->HalfCircumference, 2001518720); // the product goes through single precision
    EXPECT_EQ(p->get_Scale(), 100);
    EXPECT_EQ(p->GridStep, 100);
    EXPECT_EQ(p->GridStyle, 258u);
    EXPECT_EQ(p->get_BGColor(), 0x7F7F7Fu);
    EXPECT_EQ(p->CurrentLayerIndex, -1);
    EXPECT_EQ(p->get_Params()->ValueText(PageNameParamId), "New page");
    EXPECT_EQ(p->PageDefs()->get_Count(), 4);

    // A radius whose half circumference does not fit 32 bits falls back.
    f.doc->Pages()->Add(900000000, 7);
    TMapPage* big = f.doc->Pages()->Page(1);
    // pi * 900000000 is about 2827433388, above the limit of 2147483647. Both arguments are
    // replaced, so the discreteness of 7 is lost as well.
    EXPECT_EQ(big->Radius, 6300000);
    EXPECT_EQ(big->Discret, 100);
}

TEST(MapPage, ScaleAndViewSize)
{
    Fixture f;
    f.page->SetView(nullptr, 0, 0, 800, 600);
    f.page->set_Scale(200);
    EXPECT_EQ(f.page->ViewWidth, 400);
    EXPECT_EQ(f.page->ViewHeight, 300);
    f.page->set_Scale(0);
    EXPECT_EQ(f.page->get_Scale(), 100);
    EXPECT_EQ(f.page->ViewWidth, 800);
    f.page->set_Scale(33);
    EXPECT_EQ(f.page->ViewWidth, 2424);
}

// Y wraps by H and, at the equator, X by 2H. With H = 2001518720, a Y of 1000759370 becomes
// -1000759350, and an X of H + 5 becomes H + 5 - 2H = 5 - H.
TEST(MapPage, ViewOriginIsBandedByOnePeriod)
{
    Fixture f;
    TMapPage* p = f.page;
    int32_t H = p->HalfCircumference;
    p->SetViewCoord(0, H / 2 + 10);
    EXPECT_EQ(p->ViewY, H / 2 + 10 - H);
    p->SetViewCoord(0, -(H / 2) - 10);
    EXPECT_EQ(p->ViewY, -(H / 2) - 10 + H);
    p->SetViewCoord(H + 5, 0); // at the equator w = H
    EXPECT_EQ(p->ViewX, 5 - H);
    p->SetViewCoord(123, -456);
    EXPECT_EQ(p->ViewX, 123);
    EXPECT_EQ(p->ViewY, -456);
}

TEST(MapPage, LayerOperationsRenumberNodeBindings)
{
    Fixture f;
    TMapPage* p = f.page;
    for (int i = 0; i < 4; ++i) p->AddLayer();
    TMapComm* c = f.CommBoundTo({{0, 1}, {1, 2}, {2, 3}, {3, 4}, {-1, -1}});

    // The node on layer 2 becomes (-1, -1) and the one on layer 3 drops to 2; object indexes stay
    // as they are.
    p->DeleteLayer(2);
    EXPECT_EQ(Bindings(c), (std::vector<TMapCommBinding>{{0, 1}, {1, 2}, {-1, -1}, {2, 4}, {-1, -1}}));
    p->InsertLayer(1);
    EXPECT_EQ(Bindings(c), (std::vector<TMapCommBinding>{{0, 1}, {2, 2}, {-1, -1}, {3, 4}, {-1, -1}}));
    // A move swaps two neighbours and returns the layer's new index, so nodes on both layers have
    // to be renumbered.
    EXPECT_EQ(p->MoveLayerUp(0), 1);
    EXPECT_EQ(Bindings(c), (std::vector<TMapCommBinding>{{1, 1}, {2, 2}, {-1, -1}, {3, 4}, {-1, -1}}));
    EXPECT_EQ(p->MoveLayerDown(2), 1);
    EXPECT_EQ(Bindings(c), (std::vector<TMapCommBinding>{{2, 1}, {1, 2}, {-1, -1}, {3, 4}, {-1, -1}}));
    EXPECT_EQ(p->MoveLayerUp(3), 3); // the top layer stays
    EXPECT_EQ(p->MoveLayerDown(0), 0);
    // A refused insert must leave the layer count and the bindings as they were; bindings shifted
    // ahead of the throw would show up below.
    EXPECT_THROW(p->InsertLayer(9), EListError);
    EXPECT_EQ(p->LayerCount(), 4);
    EXPECT_EQ(Bindings(c), (std::vector<TMapCommBinding>{{2, 1}, {1, 2}, {-1, -1}, {3, 4}, {-1, -1}}));
}

TEST(MapPage, DeletingObjectsOfALayerRenumbersItsNodes)
{
    Fixture f;
    TMapPage* p = f.page;
    p->AddLayer();
    p->AddLayer();
    for (int i = 0; i < 5; ++i) p->Layer(1)->Add(1);
    TMapComm* c = f.CommBoundTo({{1, 2}, {1, 3}, {1, 4}, {0, 3}});
    // The node on object 2 loses its binding, and those on 3 and 4 shift to 2 and 3. The pair (0,
    // 3) stays, because layer 0 is not the one edited.
    p->Layer(1)->Delete(2);
    EXPECT_EQ(Bindings(c), (std::vector<TMapCommBinding>{{-1, -1}, {1, 2}, {1, 3}, {0, 3}}));
}

TEST(MapPage, CurrentLayerPastTheEnd)
{
    Fixture f;
    TMapPage* p = f.page;
    p->AddLayer();
    p->AddLayer();
    p->CurrentLayerIndex = 1;
    p->DeleteLayer(1);
    // Deleting a layer does not adjust the index, so callers must expect a null current layer.
    EXPECT_EQ(p->CurrentLayerIndex, 1);
    EXPECT_EQ(p->CurrentLayer(), nullptr);
    EXPECT_EQ(p->ObjectAt(0, 0), nullptr);
    EXPECT_EQ(p->Layer(-1), nullptr);
    p->DeleteLayer(7); // ignored
    EXPECT_EQ(p->LayerCount(), 1);
}

TEST(MapPage, SizeIncludesCommunicationsAndTheOriginWithoutObjects)
{
    Fixture f;
    TMapComm* c = f.CommBoundTo({});
    c->AddNode(10, 10);
    c->AddNode(20, 20);
    int32_t l, t, w, h;
    f.page->GetSize(l, t, w, h);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(t, 0);
    EXPECT_GE(w, 20);
    EXPECT_GE(h, 20);
}

TEST(MapPage, RecordRoundTripAndVersionOne)
{
    Fixture f;
    TMapPage* p = f.page;
    p->OriginLatitude = 55.5f;
    p->OriginLongitude = 37.25f;
    for (int i = 0; i < 3; ++i) p->Layer(p->AddLayer())->Add(1);
    TMemoryStream m;
    int64_t size = p->WriteToStream(m, 0);
    EXPECT_EQ(size, m.Size());

    f.doc->Pages()->AddPage();
    TMapPage* q = f.doc->Pages()->Page(1);
    EXPECT_EQ(q->ReadFromStream(m, 0), size);
    EXPECT_EQ(q->LayerCount(), 3);
    // Reading makes the last layer current: 3 layers give index 2.
    EXPECT_EQ(q->CurrentLayerIndex, 2);
    EXPECT_FLOAT_EQ(q->OriginLatitude, 55.5f);
    TMemoryStream again;
    q->WriteToStream(again, 0);
    EXPECT_EQ(again.Data(), m.Data());

    // Version 1: no origin fields.
    TMemoryStream v1;
    {
        TRecordWriter w(v1, 0, PageRecordTagV1);
        v1.WriteI32(637103200);
        v1.WriteI32(100);
        // The header takes 8 bytes and the two fields 4 each. The block writers take an offset and
        // return their size, so the position is counted by hand and set before the next raw write
        // and before Finish.
        int64_t pos = 16;
        pos += p->PageDefs()->WriteToStream(v1, pos);
        pos += p->get_Params()->WriteToStream(v1, pos);
        v1.SetPosition(pos);
        v1.WriteU32(0);
        pos += 4;
        TMapCommLevels* empty = new TMapCommLevels(nullptr, nullptr);
        pos += empty->WriteToStream(v1, pos);
        empty->Release();
        v1.SetPosition(pos);
        w.Finish();
    }
    f.doc->Pages()->AddPage();
    TMapPage* r = f.doc->Pages()->Page(2);
    r->OriginLatitude = 9;
    EXPECT_EQ(r->ReadFromStream(v1, 0), v1.Size());
    EXPECT_EQ(r->OriginLatitude, 9.0f); // untouched by a version 1 block
    EXPECT_EQ(r->CurrentLayerIndex, -1);
    TMemoryStream out;
    r->WriteToStream(out, 0);
    EXPECT_EQ(ReadRecordHeader(out, 0).Tag, PageRecordTag);
}

TEST(MapPage, DamagedRecordsAreRefused)
{
    Fixture f;
    TMapPage* p = f.page;
    TMemoryStream m;
    p->WriteToStream(m, 0);
    struct Case {
        const char* what;
        int64_t offset;
        uint32_t value;
    };
    const Case cases[] = {
        {"radius overflowing the half circumference", 8, 0x7FFFFFFF},
        {"zero discreteness", 12, 0},
        {"length past the end", 4, 0xFFFFFFF0},
    };
    for (const Case& c : cases) {
        // Each case starts from the intact bytes and damages one field: the length at 4, the
        // radius at 8 or the discreteness at 12.
        TMemoryStream bad(m.Data());
        bad.SetPosition(c.offset);
        bad.WriteU32(c.value);
        EXPECT_THROW(p->ReadFromStream(bad, 0), EReadError) << c.what;
    }
    EXPECT_NO_THROW(p->ReadFromStream(m, 0));
}

TEST(MapPages, CurrentPageRules)
{
    TMapDocument* doc = new TMapDocument;
    TMapPages* pages = doc->Pages();
    LayersWindowSpy spy;
    pages->SetLayersEdit(&spy);
    EXPECT_EQ(pages->AddPage(), 0);
    EXPECT_EQ(pages->AddPage(), 1);
    EXPECT_EQ(pages->AddPage(), 2);
    EXPECT_EQ(spy.last, pages->Page(2));
    TMapPage* third = pages->Page(2);
    pages->Delete(0);
    EXPECT_EQ(pages->get_CurrentPage(), 1); // the last page, not the neighbour
    EXPECT_EQ(pages->Page(1), third);
    pages->set_CurrentPage(2); // one past the end
    EXPECT_EQ(pages->get_CurrentPage(), 1);
    int before = spy.calls;
    pages->Page(0)->AddLayer(); // a page's layers window refreshes too
    // Page 0 is not the current page here, yet its edit reaches the window once.
    EXPECT_EQ(spy.calls, before + 1);
    pages->Delete(1);
    pages->Delete(0);
    EXPECT_EQ(pages->get_CurrentPage(), -1);
    // The window was handed over as a pointer to a local, so it is taken back before the document
    // is released.
    pages->SetLayersEdit(nullptr);
    doc->Release();
}

TEST(MapPages, BlocksOfLengthZeroAndOfAnotherTag)
{
    TMapDocument* doc = new TMapDocument;
    TMapPages* pages = doc->Pages();
    pages->AddPage();
    TMemoryStream empty;
    empty.WriteU32(PagesRecordTag);
    empty.WriteU32(0);
    // 8 is the header alone. The page added before is dropped even though the block brings none.
    EXPECT_EQ(pages->ReadFromStream(empty, 0), 8);
    EXPECT_EQ(pages->get_Count(), 0);
    EXPECT_EQ(pages->get_CurrentPage(), -1);
    pages->AddPage();
    TMemoryStream other;
    other.WriteU32(0x00123456);
    other.WriteU32(4);
    other.WriteU32(0);
    // 8 bytes of header and 4 of body are passed over, and the list ends up empty here too.
    EXPECT_EQ(pages->ReadFromStream(other, 0), 12);
    EXPECT_EQ(pages->get_Count(), 0);
    doc->Release();
}

TEST(MapBackground, WidthThenHeightOfAnEmptyPicture)
{
    TBMP bmp;
    // The height has not been set yet, so the width has to be kept while the picture still has no
    // area.
    bmp.SetWidth(40);
    bmp.SetHeight(30);
    EXPECT_EQ(bmp.Bitmap().Width(), 40);
    EXPECT_EQ(bmp.Bitmap().Height(), 30);
    EXPECT_TRUE(bmp.HasCanvas());
    bmp.SetWidth(0);
    EXPECT_FALSE(bmp.HasCanvas());
}
