// The layer: object list operations with the renumbering of communication
// references, its schemas and its search.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "tests/model/objects/test_object_fakes.h"

namespace {

using TNode = TFakeLevels::TNode;
using TCall = TFakeLevels::TCall;

// Exercises a map layer through a fake page whose levels log each renumbering call and apply it to
// a list of nodes. Fixture tests fill a layer, bind nodes to its objects by index, run one or more
// operations, then compare object order, nodes and logged calls. Because a node stores only an
// index, an operation that moves objects must renumber the nodes in step with them. Later tests
// outside the fixture run two equal layers side by side, or copy objects from one layer to
// another.
struct Layer : ::testing::Test {
    // Declared before the layers so that it is destroyed after them: both hold its address while
    // they are being released.
    TFakePage Page;
    TRef<TMapObjects> Other{new TMapObjects(nullptr, &Page)};
    TRef<TMapObjects> L{new TMapObjects(nullptr, &Page)};

    Layer()
    {
        // The page holds plain pointers and takes no reference. Index 1 rather than 0 makes a call
        // that names the wrong layer show up in the log and in the nodes.
        Page.Layers = {Other.get(), L.get()}; // the layer under test is layer 1
    }

    // Five raster objects told apart by their X.
    void Fill(int n = 5)
    {
        // Add returns the index of the new object. X then stays with the object while its index
        // changes, so it serves as its identity.
        for (int i = 0; i < n; ++i) L->get_MapObject(L->Add(okRaster))->SetPos(i, 0);
    }
    std::vector<int32_t> Order() const
    {
        std::vector<int32_t> xs;
        for (int i = 0; i < L->get_Count(); ++i) xs.push_back(L->get_MapObject(i)->get_X());
        return xs;
    }
    // One node bound to each object of the layer, and one bound to layer 0.
    void BindNodes()
    {
        // After Fill, node i is bound to the object with X equal to i, so a node's place in the
        // list tells which object it must keep naming.
        for (int i = 0; i < L->get_Count(); ++i) Page.Levels.Nodes.push_back({1, i});
        Page.Levels.Nodes.push_back({0, 2});
    }
    std::vector<TNode>& Nodes() { return Page.Levels.Nodes; }
};

TEST_F(Layer, NewLayerDefaults)
{
    EXPECT_EQ(L->get_Count(), 0);
    EXPECT_EQ(L->Visible, 1);
    EXPECT_EQ(L->get_Params()->ValueTextByName("LayerName"), "New layer");
    TParams* defs = L->get_ObjectDefs();
    ASSERT_EQ(defs->get_Count(), 4);
    const char* names[] = {"ObjectKey", "ObjectName", "Caption", "Owner"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(defs->Item(i)->ID(), i);
        EXPECT_EQ(defs->Item(i)->Name(), names[i]);
        EXPECT_EQ(defs->Item(i)->TypeCode(), ptString);
    }
    EXPECT_EQ(L->get_LayerDefs()->get_Count(), 2);
    TMapObject* o = L->get_MapObject(L->Add(okIcon));
    ASSERT_EQ(o->get_Params()->get_Count(), 4);
    // The values are asked for by ID, which works with 0 to 3 because the default definitions
    // carry exactly those IDs.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(o->get_Params()->ValueText(i), "");
    EXPECT_EQ(o->get_Page(), &Page);
}

TEST_F(Layer, AddAndInsertOnlyKnownKinds)
{
    EXPECT_EQ(L->Add(7), -1);
    EXPECT_EQ(L->Add(-1), -1);
    EXPECT_EQ(L->get_Count(), 0);
    EXPECT_EQ(L->Add(okLine), 0);
    EXPECT_EQ(L->AddRasterObject(), 1);
    EXPECT_EQ(L->get_MapObject(1)->get_MapMarks(), nullptr);
    BindNodes();
    std::vector<TNode> before = Nodes();
    // An unknown kind gives false, while a place outside 0..count throws; 3 is one past the valid
    // end of a layer of two. Either must be detected before renumbering, or the nodes would shift
    // with no object inserted.
    EXPECT_FALSE(L->Insert(0, 7));
    EXPECT_THROW(L->Insert(3, okLine), EListError);
    EXPECT_THROW(L->Insert(-1, okLine), EListError);
    EXPECT_EQ(L->get_Count(), 2);
    EXPECT_TRUE(Page.Levels.Calls.empty()); // nothing renumbered before the failures
    EXPECT_EQ(Nodes(), before);
    EXPECT_TRUE(L->Insert(2, okComplexIcon)); // count is a valid place
    EXPECT_EQ(L->get_MapObject(2)->get_Type(), okComplexIcon);
}

TEST_F(Layer, RenumberingCallsOfEachOperation)
{
    Fill();
    L->Delete(2);
    L->Insert(1, okLine);
    L->SendToBack(3);
    L->BringToFront(1);
    // Fields are layer, match, delta, high, low, replacement. A node equal to match takes the
    // replacement; others within low..high move by delta. Sending 3 to the back turns 3 into 0 and
    // shifts 0..2 up by one. Bringing 1 to the front of five turns 1 into 4 and shifts 2..4 down,
    // so back is index 0 and front is the last index.
    EXPECT_EQ(Page.Levels.Calls, (std::vector<TCall>{
                                     {1, 2, -1, 4, 3, -1},  // delete 2 of 5
                                     {1, -1, +1, 3, 1, -1}, // insert at 1 of 4
                                     {1, 3, +1, 2, 0, 0},   // send 3 to the back
                                     {1, 1, -1, 4, 2, 4},   // bring 1 to the front of 5
                                 }));
}

TEST_F(Layer, ReferencesFollowTheirObjects)
{
    Fill();
    BindNodes();
    // Deleting object 2 of 5 unbinds its node and moves those of 3 and 4 to 2 and 3.
    L->Delete(2);
    EXPECT_EQ(Order(), (std::vector<int32_t>{0, 1, 3, 4}));
    EXPECT_EQ(Nodes(), (std::vector<TNode>{{1, 0}, {1, 1}, {-1, -1}, {1, 2}, {1, 3}, {0, 2}}));

    // After every move each bound node still names the object it was bound to.
    auto check = [&] {
        for (const TNode& n : Nodes())
            if (n.Layer == 1) {
                // The object inserted below gets Y 1, so a bound node that slipped onto it would
                // fail here.
                EXPECT_EQ(L->get_MapObject(n.Object)->get_Y(), 0);
            }
        std::vector<int32_t> bound;
        // Only the first five nodes came from this layer's objects. The third was unbound by the
        // deletion, which leaves X values 0, 1, 3, 4 in node order, whatever the object order is.
        for (size_t i = 0; i < 5; ++i)
            if (Nodes()[i].Layer == 1) bound.push_back(L->get_MapObject(Nodes()[i].Object)->get_X());
        EXPECT_EQ(bound, (std::vector<int32_t>{0, 1, 3, 4}));
    };
    // Index 3 holds the object with X 4, so it moves ahead of 0, 1 and 3. The next move takes it
    // back to the end.
    L->SendToBack(3);
    EXPECT_EQ(Order(), (std::vector<int32_t>{4, 0, 1, 3}));
    check();
    L->BringToFront(0);
    EXPECT_EQ(Order(), (std::vector<int32_t>{0, 1, 3, 4}));
    check();
    L->Insert(0, okRaster);
    L->get_MapObject(0)->SetPos(99, 1);
    check();
    // Index 1 now holds X 0, as the insertion pushed it up by one. The order becomes 99, 1, 3, 4,
    // 0, and the first node must go from 1 to 4.
    L->BringToFront(1);
    check();
    EXPECT_EQ(Nodes().back(), (TNode{0, 2})); // nodes of another layer are untouched
}

TEST_F(Layer, OutOfRangeMovesDoNothing)
{
    Fill(3);
    // The unary plus turns each lambda into a plain function pointer; without it every lambda has
    // its own type and the list has no common one. SendToBack(0) and BringToFront(2) name objects
    // already in place, the other four an index outside 0..2.
    for (auto op : {+[](TMapObjects& l) { l.SendToBack(0); }, +[](TMapObjects& l) { l.SendToBack(3); },
                    +[](TMapObjects& l) { l.BringToFront(2); }, +[](TMapObjects& l) { l.BringToFront(-1); },
                    +[](TMapObjects& l) { l.Delete(3); }, +[](TMapObjects& l) { l.Delete(-1); }})
        op(*L);
    EXPECT_EQ(Order(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(Page.Levels.Calls.empty());
    EXPECT_EQ(L->get_MapObject(3), nullptr);
    EXPECT_EQ(L->get_MapObject(-1), nullptr);
    EXPECT_EQ(L->IndexOf(L->get_MapObject(2)), 2);
    EXPECT_EQ(L->IndexOf(nullptr), -1);
}

TEST_F(Layer, NoPageOrNoLevelsRenumberNothing)
{
    Page.HasLevels = false;
    Fill(3);
    L->Delete(0);
    Page.HasLevels = true;
    // IndexOfLayer now gives -1 for this layer although the levels exist. The deletion must still
    // happen, but with no layer number there is nothing to renumber.
    Page.Layers = {Other.get()}; // the layer has left its page
    L->Delete(0);
    EXPECT_TRUE(Page.Levels.Calls.empty());
    TRef<TMapObjects> icons(new TMapObjects(nullptr, nullptr));
    icons->Add(okRaster);
    icons->Add(okRaster);
    icons->SendToBack(1);
    icons->Delete(0);
    EXPECT_EQ(icons->get_Count(), 1);
}

TEST_F(Layer, DeletedObjectsLeaveTheDrawnList)
{
    Fill(3);
    for (int i = 0; i < 3; ++i) L->DrawnList().push_back(L->get_MapObject(i));
    // Taken before the deletions, since this object's index drops from 2 to 0.
    TMapObject* kept = L->get_MapObject(2);
    L->Delete(1);
    L->Delete(0);
    EXPECT_EQ(L->DrawnList(), (std::vector<TMapObject*>{kept}));
}

TEST_F(Layer, ScriptReferencesOutliveTheLayer)
{
    Fill(2);
    TMapObject* o = L->get_MapObject(1);
    o->AddRef();
    L->Delete(1);
    // The layer gave up its own reference on deletion, so just the one added above remains and the
    // object is still alive.
    EXPECT_EQ(o->RefCount(), 1);
    o->get_Params()->SetValueText(ObjectCaptionParamId, "still here");
    o->Release();

    // A layer released while on its page asks nothing of it on the way out.
    Page.Levels.Calls.clear();
    // Held by a plain pointer because the release has to come while the page still lists the
    // layer; the entry is popped straight afterwards.
    auto* gone = new TMapObjects(nullptr, &Page);
    Page.Layers.push_back(gone);
    gone->Add(okLine);
    gone->Add(okLine);
    gone->Release();
    Page.Layers.pop_back();
    EXPECT_TRUE(Page.Levels.Calls.empty());
    EXPECT_EQ(Page.Levels.UnbindCalls, 0);

    auto* layer = new TMapObjects(nullptr, &Page);
    layer->Add(okLine);
    TMapObject* held = layer->get_MapObject(0);
    held->AddRef();
    layer->DetachOwner();
    layer->Release();
    EXPECT_EQ(held->get_Page(), nullptr);
    // The layer is already released here, so the write works only if the object itself keeps what
    // its parameters need.
    held->get_Params()->SetValueText(ObjectCaptionParamId, "x");
    held->Release();
}

TEST_F(Layer, FindByGuidAndSelection)
{
    Fill(3);
    L->DeclareParam(ObjectGuidParamId, "GUID", ptString);
    EXPECT_EQ(L->FindByGuid(""), 0);
    L->get_MapObject(1)->get_Params()->SetValueText(ObjectGuidParamId, "{A}");
    L->get_MapObject(2)->get_Params()->SetValueText(ObjectGuidParamId, "{A}");
    // Two objects share this GUID, and the lowest index wins. The next check shows that letter
    // case counts.
    EXPECT_EQ(L->FindByGuid("{A}"), 1);
    EXPECT_EQ(L->FindByGuid("{a}"), -1);
    for (int i = 0; i < 3; ++i) L->get_MapObject(i)->Selected = 1;
    L->ClearSelection();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(L->get_MapObject(i)->Selected, 0);
}

TEST_F(Layer, KindFromTag)
{
    EXPECT_EQ(TMapObjects::KindFromTag(0x40001), okRaster);
    EXPECT_EQ(TMapObjects::KindFromTag(0x40002), okLine);
    EXPECT_EQ(TMapObjects::KindFromTag(0x40003), okIcon);
    EXPECT_EQ(TMapObjects::KindFromTag(0x40004), okComplexIcon);
    // Only the low half of the tag picks the kind: 0x90004 gives the same result as 0x40004. A low
    // half outside 1..4, such as 5, falls back to raster.
    EXPECT_EQ(TMapObjects::KindFromTag(0x90004), okComplexIcon);
    EXPECT_EQ(TMapObjects::KindFromTag(0x40005), okRaster);
}

// --- schemas ---

TEST_F(Layer, UserParameters)
{
    Fill(2);
    TParams* defs = L->get_ObjectDefs();
    // The first and third IDs of the user range are taken: the second is next.
    defs->Add(100000, "First", ptInteger);
    defs->Add(100002, "Third", ptInteger);
    EXPECT_TRUE(L->AddParamDef("Depth", ptDecimal));
    // The lowest free ID is taken, not one past the highest, which would have been 100003.
    EXPECT_EQ(defs->FindById(100001)->Name(), "Depth");
    // Adding a definition also gives a value to objects that already exist, so schema and objects
    // stay in step.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(L->get_MapObject(i)->get_Params()->HasValue(100001));
    EXPECT_FALSE(L->AddParamDef("Depth", ptInteger)); // a taken name
    EXPECT_FALSE(L->AddParamDef("", ptInteger));
    EXPECT_FALSE(L->AddParamDef("Bad", 9));

    EXPECT_FALSE(L->DeleteParamDef("Caption")); // a default
    EXPECT_FALSE(L->DeleteParamDef("Missing"));
    EXPECT_FALSE(L->DeleteParamDef(""));
    L->DeclareParam(ObjectGuidParamId, "GUID", ptString);
    // Declared through DeclareParam rather than AddParamDef, this parameter is as protected from
    // deletion as the defaults.
    EXPECT_FALSE(L->DeleteParamDef("GUID"));
    EXPECT_TRUE(L->DeleteParamDef("Depth"));
    EXPECT_EQ(defs->FindById(100001), nullptr);
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(L->get_MapObject(i)->get_Params()->HasValue(100001));

    // A new object gets a value for every definition, user ones included.
    TMapObject* o = L->get_MapObject(L->Add(okLine));
    // Seven by now: four defaults, First, Third and GUID.
    EXPECT_EQ(o->get_Params()->get_Count(), defs->get_Count());
}

TEST_F(Layer, DeclareParamKeepsValues)
{
    Fill(2);
    L->DeclareParam(ObjectGuidParamId, "GUID", ptString);
    L->get_MapObject(0)->get_Params()->SetValueText(ObjectGuidParamId, "{X}");
    L->DeclareParam(ObjectGuidParamId, "GUID", ptString); // already there: nothing
    EXPECT_EQ(L->get_MapObject(0)->get_Params()->ValueText(ObjectGuidParamId), "{X}");
    // Four defaults plus GUID; a second declaration that added the value again would make six.
    EXPECT_EQ(L->get_MapObject(0)->get_Params()->get_Count(), 5);
}

} // namespace

// The selection operations in one pass give what the commands' loops of single
// operations give: the same order, the same node bindings (a stale index past the
// layer stays), and the drawn list keeps no deleted object.
TEST(LayerSelection, BatchFormsEqualTheLoopsOfSingleOperations)
{
    // Covers no selection, separate objects, the first, one at the end, all eight, and mixes of
    // runs and gaps.
    const std::vector<int> selections[] = {{},           {2, 5},         {0}, {7}, {0, 1, 2, 3, 4, 5, 6, 7},
                                           {0, 3, 4, 7}, {0, 1, 2, 4, 6}};
    enum { Delete, Back, Front };
    for (int op : {Delete, Back, Front})
        for (const auto& selected : selections) {
            SCOPED_TRACE(testing::Message() << "operation " << op << ", " << selected.size() << " selected");
            // Each layer gets a page of its own, so both are layer 0 and their nodes can be
            // compared directly.
            TFakePage pages[2];
            TRef<TMapObjects> layers[2] = {TRef<TMapObjects>(new TMapObjects(nullptr, &pages[0])),
                                           TRef<TMapObjects>(new TMapObjects(nullptr, &pages[1]))};
            for (int k = 0; k < 2; ++k) {
                pages[k].Layers = {layers[k].get()};
                for (int i = 0; i < 8; ++i) {
                    TMapObject* o = layers[k]->get_MapObject(layers[k]->Add(okRaster));
                    o->SetPos(i, 0);
                    o->Selected = std::count(selected.begin(), selected.end(), i) ? 1 : 0;
                    layers[k]->DrawnList().push_back(o);
                    pages[k].Levels.Nodes.push_back({0, i});
                }
                pages[k].Levels.Nodes.push_back({0, 8});  // stale
                pages[k].Levels.Nodes.push_back({1, 3});  // another layer
                pages[k].Levels.Nodes.push_back({0, -1}); // unbound object
            }
            TMapObjects& loop = *layers[0];
            TMapObjects& batch = *layers[1];
            if (op == Delete) {
                // The index advances only when nothing was deleted, because a deletion brings the
                // next object to the same index.
                for (int i = 0; i < loop.get_Count();)
                    if (loop.get_MapObject(i)->Selected)
                        loop.Delete(i);
                    else
                        ++i;
                EXPECT_EQ(batch.DeleteSelected(), int(selected.size()));
            } else if (op == Back) {
                // Moving object i to 0 shifts just those before it, so i + 1 is still the next
                // unvisited one. Selected objects end up reversed: with 2 and 5 selected the order
                // is 5, 2, 0, 1, 3, 4, 6, 7.
                for (int i = 0; i < loop.get_Count(); ++i)
                    if (loop.get_MapObject(i)->Selected) loop.SendToBack(i);
                batch.SendSelectedToBack();
            } else {
                // Pointers are collected first because each move changes later indexes. Here the
                // selected objects keep their relative order: 2 and 5 end as 0, 1, 3, 4, 6, 7, 2,
                // 5.
                std::vector<TMapObject*> chosen;
                for (int i = 0; i < loop.get_Count(); ++i)
                    if (loop.get_MapObject(i)->Selected) chosen.push_back(loop.get_MapObject(i));
                for (TMapObject* o : chosen) loop.BringToFront(loop.IndexOf(o));
                batch.BringSelectedToFront();
            }
            // Must stop the test on a mismatch, since the loop below uses one count to index both
            // layers.
            ASSERT_EQ(loop.get_Count(), batch.get_Count());
            for (int i = 0; i < loop.get_Count(); ++i)
                EXPECT_EQ(loop.get_MapObject(i)->get_X(), batch.get_MapObject(i)->get_X()) << i;
            // Compares the resulting bindings and not the logged calls, which leaves the batch
            // form free to renumber in a single pass.
            EXPECT_EQ(pages[0].Levels.Nodes, pages[1].Levels.Nodes);
            EXPECT_EQ(batch.DrawnList().size(), size_t(batch.get_Count()));
            // The box grid answers the same objects in the same order.
            std::vector<TMapObject*> listed;
            for (int i = 0; i < batch.get_Count(); ++i) listed.push_back(batch.get_MapObject(i));
            EXPECT_EQ(batch.ObjectsIn(-1000, -1000, 1000, 1000), listed);
        }
}

TEST(LayerSelection, CopiesAppendedThroughTheirRecordsAreIndexed)
{
    TFakePage page;
    TRef<TMapObjects> from(new TMapObjects(nullptr, &page));
    TRef<TMapObjects> to(new TMapObjects(nullptr, &page));
    page.Layers = {from.get(), to.get()};
    TMapObject* line = from->get_MapObject(from->Add(okLine));
    line->AddTop(5, 5);
    line->AddTop(25, 45);
    line->get_Params()->SetValueText(ObjectCaptionParamId, "kept");
    TMapObject* raster = from->get_MapObject(from->Add(okRaster));
    raster->SetMaskSize(3, 3);
    raster->SetPos(100, 100);
    to->Add(okRaster);
    // The result is the index of the first copy, not the number copied: one object was there
    // before and two are added.
    EXPECT_EQ(to->AppendCopies({line, raster}), 1);
    ASSERT_EQ(to->get_Count(), 3);
    EXPECT_EQ(to->get_MapObject(1)->Tops(), line->Tops());
    EXPECT_EQ(to->get_MapObject(1)->Caption(), "kept");
    EXPECT_EQ(to->ObjectsIn(90, 90, 110, 110), (std::vector<TMapObject*>{to->get_MapObject(2)}));
    // Neither vertex, (5, 5) or (25, 45), lies in this square, so the line has to be found by its
    // extent and not by its points.
    EXPECT_EQ(to->ObjectsIn(10, 10, 20, 20), (std::vector<TMapObject*>{to->get_MapObject(1)}));
}
