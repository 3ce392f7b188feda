// Communication nodes (links, bindings, node block) and saved states (states block).
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Exceptions.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommNode.h"
#include "trelvane/model/network/MapCommStatus.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the value least significant byte first: 0x00990001 becomes 01 00 99 00. Blocks built by
// hand thus have the byte order that U32At reads back.
void PutU32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// The caller must make sure four bytes exist from this offset, as nothing is checked here.
// Widening each byte to uint32_t before the shift keeps the top byte out of the sign bit of an
// int.
uint32_t U32At(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// A page of layers holding raster boxes (a raster object is hit on its whole box).
struct TBoxPage : IMapCommPage {
    std::vector<TMapObjects*> Layers;
    // The page holds the reference each layer got from new and gives it back here.
    ~TBoxPage()
    {
        for (TMapObjects* l : Layers) l->Release();
    }
    int LayerCount() const override { return int(Layers.size()); }
    // An index outside the page, such as the -1 of an unbound node, gives nullptr instead of
    // reading past the vector.
    TMapObjects* Layer(int i) const override { return i >= 0 && i < LayerCount() ? Layers[size_t(i)] : nullptr; }
    // Layers are created up to the wanted index, so AddBox(1, ...) on an empty page makes layers 0
    // and 1. The result is borrowed from its layer; callers do not release it.
    TMapObject* AddBox(int layer, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        while (LayerCount() <= layer) Layers.push_back(new TMapObjects(nullptr, nullptr));
        TMapObjects* l = Layers[size_t(layer)];
        TMapObject* o = l->get_MapObject(l->Add(okRaster));
        o->SetMaskSize(w, h);
        o->SetPos(x, y);
        return o;
    }
};

// Takes over the reference from new and releases it at the end of the scope, also when a failed
// ASSERT leaves the test early. Keep one holder per node, since each holder's destructor calls
// Release.
struct TNodeRef {
    TMapCommNode* P;
    explicit TNodeRef(TMapCommNode* p) : P(p) {}
    ~TNodeRef() { P->Release(); }
    TMapCommNode* operator->() const { return P; }
};

// The written block serves as the node's value in comparisons: equal bytes mean that the stored
// fields and the links, in their order, are equal.
Bytes NodeBytes(const TMapCommNode& n)
{
    TMemoryStream s;
    n.WriteToStream(s, 0);
    return s.Data();
}

// A node without links writes 44 bytes: 8 for tag and length, then 36 for nine 32-bit fields. The
// length field counts the body alone. y lies at offset 12, and -3 comes back through the cast to a
// signed type.
TEST(CommNode, NewNodeAndItsBlock)
{
    TNodeRef n(new TMapCommNode(7, -3, nullptr, nullptr, nullptr));
    EXPECT_EQ(n->Flags(), 0x60u);
    EXPECT_EQ(n->BoundObject(), (TMapCommBinding{-1, -1}));
    EXPECT_EQ(n->ActiveColor(), 0xFFFFFFu);
    EXPECT_EQ(n->PassiveColor(), 0u);
    EXPECT_EQ(n->LinksCount(), 0);
    EXPECT_EQ(n->GetLink(0), nullptr);
    EXPECT_EQ(n->MapObject(), nullptr);
    Bytes b = NodeBytes(*n.P);
    ASSERT_EQ(b.size(), 44u);
    EXPECT_EQ(U32At(b, 0), CommNodeRecordTag);
    EXPECT_EQ(U32At(b, 4), 36u);
    EXPECT_EQ(int32_t(U32At(b, 12)), -3);
}

// Each link adds 16 bytes, so two links give a body of 36 + 2 * 16 = 68 and a block of 76. The
// fields get distinct nonzero values, so one that the reader drops or mixes up shows in the byte
// comparison.
TEST(CommNode, BlockRoundTripReplacesLinks)
{
    TNodeRef a(new TMapCommNode(1, 2, nullptr, nullptr, nullptr));
    a->Flags() = 0x1234ABCD;
    a->BoundObject() = {2, 9};
    a->Reserved = 77;
    a->ActiveColor() = 0x11223344;
    a->PassiveColor() = 0x55667788;
    a->AddLink(1, 2, 3, ccAnd);
    a->AddLink(0, 5, 6, ccOr);
    Bytes b = NodeBytes(*a.P);
    EXPECT_EQ(U32At(b, 4), 68u);

    TNodeRef c(new TMapCommNode(0, 0, nullptr, nullptr, nullptr));
    // Three links are put in beforehand, so a reader that appended to them would end with five
    // instead of two.
    for (int i = 0; i < 3; ++i) c->AddLink(9, 9, i, ccNop);
    TMemoryStream s(b);
    EXPECT_EQ(c->ReadFromStream(s, 0), 76);
    EXPECT_EQ(s.Position(), 76);
    EXPECT_EQ(NodeBytes(*c.P), b);
    ASSERT_EQ(c->LinksCount(), 2);
    EXPECT_EQ(*c->GetLink(1), (TMapCommLink{0, 5, 6, ccOr}));

    // The memory image reads the same bytes at an offset.
    Bytes image(5, 0xEE);
    image.insert(image.end(), b.begin(), b.end());
    TNodeRef d(new TMapCommNode(0, 0, nullptr, nullptr, nullptr));
    // The result is the offset just after the block, not its size: 5 + 76 = 81.
    EXPECT_EQ(d->ReadFromBuffer(image.data(), int64_t(image.size()), 5), 81);
    EXPECT_EQ(NodeBytes(*d.P), b);
}

// A reader has to check the whole block before it touches the node. The node starts with a link of
// its own so that a reader which clears the links first and fails afterwards is noticed.
TEST(CommNode, DamagedBlocksChangeNothing)
{
    TNodeRef n(new TMapCommNode(4, 5, nullptr, nullptr, nullptr));
    n->AddLink(1, 1, 1, ccOr);
    const Bytes before = NodeBytes(*n.P);
    // The stated length, the link count and the real number of body bytes are chosen separately,
    // so that they can contradict each other. Tag, length, eight zero fields and the count make 44
    // bytes; the resize then pads with zeros up to 8 + bodyBytes.
    auto block = [](uint32_t length, uint32_t links, size_t bodyBytes) {
        Bytes b;
        PutU32(b, CommNodeRecordTag);
        PutU32(b, length);
        for (int i = 0; i < 8; ++i) PutU32(b, 0);
        PutU32(b, links);
        b.resize(8 + bodyBytes, 0);
        return b;
    };
    // Two links need 32 bytes after the fixed fields, but the first body leaves 16. In the second
    // case 0x10000000 * 16 is 2^32, which wraps to 0 in 32 bits, so a size check done in that
    // width would pass. The third states 20 bytes where the fixed fields take 36. The last states
    // 100 bytes where 52 follow the header.
    struct TCase {
        const char* What;
        Bytes Data;
    } cases[] = {
        {"link count past the block", block(36 + 16, 2, 36 + 16)},
        {"huge link count", block(36, 0x10000000u, 36)},
        {"block shorter than its fixed fields", block(20, 0, 36)},
        {"length past the data", block(36 + 16 * 4, 4, 36 + 16)},
    };
    for (const TCase& c : cases) {
        TMemoryStream s(c.Data);
        EXPECT_THROW(n->ReadFromStream(s, 0), EReadError) << c.What;
        EXPECT_THROW(n->ReadFromBuffer(c.Data.data(), int64_t(c.Data.size()), 0), EReadError) << c.What;
        EXPECT_EQ(NodeBytes(*n.P), before) << c.What;
    }
    // Another tag is skipped by its length.
    Bytes other;
    // The foreign block is 8 header bytes and 4 body bytes, hence the result 12. A node keeps its
    // contents here, whereas the states block further down empties its list in the same situation.
    PutU32(other, 0x00990001);
    PutU32(other, 4);
    PutU32(other, 0);
    EXPECT_EQ(n->ReadFromBuffer(other.data(), int64_t(other.size()), 0), 12);
    EXPECT_EQ(NodeBytes(*n.P), before);
}

// Every case starts from the same four links, written as level, polyline, node and condition. They
// differ in one part at a time, so a change that ignores the level or the polyline hits a link it
// should leave. ShiftNodeRefs(1, 2, 3, -1), for example, turns node 5 of polyline 2 on level 1
// into 4, while node 2 lies below the start index 3 and stays.
TEST(CommNode, LinkMaintenance)
{
    struct TCase {
        const char* What;
        // A plain function pointer is enough because the lambdas capture nothing; the node is
        // handed in, which lets each case run on a fresh one.
        void (*Apply)(TMapCommNode&);
        std::vector<TMapCommLink> After;
    } cases[] = {
        {"shift node refs",
         [](TMapCommNode& n) { n.ShiftNodeRefs(1, 2, 3, -1); },
         {{1, 2, 4, 0}, {1, 2, 2, 0}, {1, 3, 5, 0}, {0, 2, 5, 0}}},
        {"shift comm refs",
         [](TMapCommNode& n) { n.ShiftCommRefs(1, 3, 2); },
         {{1, 2, 5, 0}, {1, 2, 2, 0}, {1, 5, 5, 0}, {0, 2, 5, 0}}},
        {"shift level refs",
         [](TMapCommNode& n) { n.ShiftLevelRefs(1, 1); },
         {{2, 2, 5, 0}, {2, 2, 2, 0}, {2, 3, 5, 0}, {0, 2, 5, 0}}},
        {"delete links to node",
         [](TMapCommNode& n) { n.DeleteLinksToNode(1, 2, 5); },
         {{1, 2, 2, 0}, {1, 3, 5, 0}, {0, 2, 5, 0}}},
        {"delete links to comm", [](TMapCommNode& n) { n.DeleteLinksToComm(1, 2); }, {{1, 3, 5, 0}, {0, 2, 5, 0}}},
        {"delete links to level", [](TMapCommNode& n) { n.DeleteLinksToLevel(1); }, {{0, 2, 5, 0}}},
        {"delete link out of range",
         [](TMapCommNode& n) { n.DeleteLink(4); },
         {{1, 2, 5, 0}, {1, 2, 2, 0}, {1, 3, 5, 0}, {0, 2, 5, 0}}},
    };
    for (const TCase& c : cases) {
        TNodeRef n(new TMapCommNode(0, 0, nullptr, nullptr, nullptr));
        n->AddLink(1, 2, 5, 0);
        n->AddLink(1, 2, 2, 0);
        n->AddLink(1, 3, 5, 0);
        n->AddLink(0, 2, 5, 0);
        c.Apply(*n.P);
        // Comparing the vectors also checks that the remaining links keep their order.
        // DeleteLink(4) is one past the last of four links and must do nothing.
        EXPECT_EQ(n->Links(), c.After) << c.What;
    }
}

// One node of a communication on a page with boxes: A (layer 0) covers 0..30, B
// (layer 1, on top) covers 15..25 x 0..5.
class CommNodeBinding : public ::testing::Test {
protected:
    CommNodeBinding() : Levels(new TMapCommLevels(nullptr, &Page))
    {
        Page.AddBox(0, 0, 0, 30, 30);
        Page.AddBox(1, 15, 0, 10, 5);
        TMapComms* level = Levels->Layer(Levels->Add());
        Comm = level->CommObject(level->Add());
        Comm->AddNode(2, 20);
        Node = Comm->Node(0);
        // FindMapObject binds only with this flag set; without it the searches in the tests below
        // would leave the node unbound.
        Node->Flags() |= cnColorsObject;
    }
    ~CommNodeBinding() override { Levels->Release(); }
    // Declared before Levels, so the page exists when its address is passed on, and it is
    // destroyed after the destructor has released Levels.
    TBoxPage Page;
    TMapCommLevels* Levels;
    TMapComm* Comm;
    TMapCommNode* Node;
};

// The node starts at (2, 20), which only A covers. (20, 2) lies in both boxes, and there the
// higher layer wins.
TEST_F(CommNodeBinding, FindMapObjectTakesTheTopmostObject)
{
    Node->FindMapObject();
    EXPECT_EQ(Node->BoundObject(), (TMapCommBinding{0, 0}));
    EXPECT_EQ(Node->MapObject(), Page.Layers[0]->get_MapObject(0));
    Node->SetPos(20, 2);
    Node->FindMapObject();
    EXPECT_EQ(Node->BoundObject(), (TMapCommBinding{1, 0}));
    // Without flag 0x10 the search clears the binding.
    Node->Flags() &= ~cnColorsObject;
    Node->FindMapObject();
    EXPECT_EQ(Node->BoundObject(), (TMapCommBinding{-1, -1}));
}

TEST_F(CommNodeBinding, MovingKeepsABindingOnlyOnTheSameObject)
{
    Node->FindMapObject();
    Node->SetX(5); // still on A
    EXPECT_EQ(Node->BoundObject(), (TMapCommBinding{0, 0}));
    Node->SetY(40); // empty ground
    EXPECT_EQ(Node->BoundObject(), (TMapCommBinding{-1, -1}));
    Node->SetY(20); // back onto A: moving never binds
    EXPECT_EQ(Node->BoundObject(), (TMapCommBinding{-1, -1}));

    // From (5, 2) to (20, 20) coordinate by coordinate the node would visit (20, 2) on
    // B and lose its binding; placing it checks the final point only.
    Node->FindMapObject();
    Node->SetPos(5, 2);
    EXPECT_EQ(Node->BoundObject(), (TMapCommBinding{0, 0}));
    Comm->SetNodePos(0, 20, 20);
    EXPECT_EQ(Node->BoundObject(), (TMapCommBinding{0, 0}));
    Node->SetPos(5, 2);
    // (20, 2) is still inside A, yet B is the topmost object there, so the binding to A is
    // dropped. Being inside the bound object is not enough to keep it.
    Node->SetX(20);
    EXPECT_EQ(Node->BoundObject(), (TMapCommBinding{-1, -1}));
}

// Renumbering works on the index pair alone, so the binding {1, 3} can be set by hand although the
// page has no object 3 on layer 1.
TEST_F(CommNodeBinding, BindingsFollowLayerAndObjectRenumbering)
{
    Node->BoundObject() = {1, 3};
    struct TCase {
        const char* What;
        // The layer calls read as old index, new index, shift, last and first shifted index.
        // Moving layer 1 up is (1, 2, -1, 2, 2): 1 becomes 2, and layer 2 moves down to 1. A new
        // index of -1 unbinds, and that clears the object index as well.
        void (*Apply)(TMapCommLevels&);
        // The object calls name the layer first, then old index, new index, last, first and shift.
        // Deleting object 1 shifts 2..9 by -1, so the bound 3 becomes 2. UnbindObjectRefs takes a
        // count: 4 covers objects 0..3, 3 stops before the bound one.
        TMapCommBinding After;
    } cases[] = {
        // count 4 layers: insert at 1, delete 1, delete 2, move 1 up, move 1 down
        {"insert layer 1", [](TMapCommLevels& l) { l.RenumberLayerRefs(-1, -1, +1, 3, 1); }, {2, 3}},
        {"delete layer 1", [](TMapCommLevels& l) { l.RenumberLayerRefs(1, -1, -1, 3, 2); }, {-1, -1}},
        {"delete layer 0", [](TMapCommLevels& l) { l.RenumberLayerRefs(0, -1, -1, 3, 1); }, {0, 3}},
        {"move layer 1 up", [](TMapCommLevels& l) { l.RenumberLayerRefs(1, 2, -1, 2, 2); }, {2, 3}},
        {"move layer 0 up", [](TMapCommLevels& l) { l.RenumberLayerRefs(0, 1, -1, 1, 1); }, {0, 3}},
        {"delete object 3", [](TMapCommLevels& l) { l.RenumberObjectRefs(1, 3, -1, 9, 4, -1); }, {-1, -1}},
        {"delete object 1", [](TMapCommLevels& l) { l.RenumberObjectRefs(1, 1, -1, 9, 2, -1); }, {1, 2}},
        {"other layer's objects", [](TMapCommLevels& l) { l.RenumberObjectRefs(0, 3, -1, 9, 4, -1); }, {1, 3}},
        {"unbind the first four", [](TMapCommLevels& l) { l.UnbindObjectRefs(1, 4); }, {-1, -1}},
        {"unbind the first three", [](TMapCommLevels& l) { l.UnbindObjectRefs(1, 3); }, {1, 3}},
    };
    for (const TCase& c : cases) {
        // The cases share one node, so each has to start again from the same binding.
        Node->BoundObject() = {1, 3};
        c.Apply(*Levels);
        EXPECT_EQ(Node->BoundObject(), c.After) << c.What;
    }
}

// --- saved states ---

class CommStates : public ::testing::Test {
protected:
    CommStates() : Levels(new TMapCommLevels(nullptr, nullptr))
    {
        TMapComms* level = Levels->Layer(Levels->Add());
        Comm = level->CommObject(level->Add());
        for (int i = 0; i < 3; ++i) Comm->AddNode(i * 10, 0);
        States = Comm->get_State();
    }
    // Comm and States are borrowed from Levels, so this is the one release needed.
    ~CommStates() override { Levels->Release(); }
    // Returns a reference so that tests can set and clear bits in place.
    uint32_t& Flags(int k) { return Comm->Node(k)->Flags(); }
    Bytes StatesBytes() const
    {
        TMemoryStream s;
        States->WriteToStream(s, 0);
        return s.Data();
    }
    TMapCommLevels* Levels;
    TMapComm* Comm;
    TMapCommStatus* States;
};

TEST_F(CommStates, SavingRecognisingAndApplying)
{
    // With nothing saved no state matches, and the mark lookup accepts the resulting -1 and
    // answers -1 itself.
    EXPECT_EQ(States->CurrentState(), -1);
    EXPECT_EQ(States->StateMarkIndex(States->CurrentState()), -1);
    Flags(0) |= cnSource;
    EXPECT_EQ(Comm->AddState(), 0);
    // The same configuration again keeps one state; a trace bit does not count.
    Flags(1) |= cnReached;
    EXPECT_EQ(Comm->AddState(), 0);
    EXPECT_EQ(States->get_Count(), 1);
    // The argument true forces a second copy of an equal configuration. Two states now match, and
    // CurrentState reports the lower index.
    EXPECT_EQ(States->AddState(true), 1);
    EXPECT_EQ(States->CurrentState(), 0);

    Flags(0) &= ~cnSource;
    Flags(2) &= ~cnConducts;
    EXPECT_EQ(States->CurrentState(), -1);
    EXPECT_EQ(Comm->AddState(), 2);
    Flags(1) |= cnBlocked | cnReachedAlong;
    Comm->SetStatus(0);
    EXPECT_EQ(Flags(0) & cnStateFlags, cnSource | cnConducts);
    EXPECT_EQ(Flags(2) & cnStateFlags, cnConducts);
    // Bits outside 0x38 stay as they were.
    EXPECT_EQ(Flags(1) & (cnBlocked | cnReachedAlong | cnReached), cnBlocked | cnReachedAlong | cnReached);
    // Applying a polyline's state keeps every state and MarkIndex -1.
    EXPECT_EQ(States->get_Count(), 3);
    EXPECT_EQ(Comm->get_MarkIndex(), -1);
    // Index 7 is past the three saved states and is ignored.
    States->ApplyState(7); // nothing
    States->DeleteState(1);
    EXPECT_EQ(States->get_Count(), 2);
}

TEST_F(CommStates, MarkIndicesShiftAndSwap)
{
    Comm->AddState();
    States->SetStateMarkIndex(0, 2);
    States->AddState(true);
    States->SetStateMarkIndex(1, 5);
    // Marks from 3 upwards move down by one: 5 becomes 4 and 2 stays. The swap afterwards
    // exchanges the values 4 and 2 wherever states hold them.
    States->ShiftMarkIndices(3, -1);
    EXPECT_EQ(States->StateMarkIndex(0), 2);
    EXPECT_EQ(States->StateMarkIndex(1), 4);
    States->SwapMarkIndices(4, 2);
    EXPECT_EQ(States->StateMarkIndex(0), 4);
    EXPECT_EQ(States->StateMarkIndex(1), 2);
    // There are two states, so index 2 is past the end and reads as -1.
    EXPECT_EQ(States->StateMarkIndex(2), -1);
}

TEST_F(CommStates, BlockRoundTripAndDamage)
{
    Flags(1) |= cnSource | 0x80000000u;
    Comm->AddState();
    Flags(1) &= ~cnSource;
    Comm->AddState();
    Bytes b = StatesBytes();
    // The body is a 4-byte count and two states of 16 bytes: 4 + 32 = 36. State 0 starts at offset
    // 12, and node 1's flags are found at 20. The whole flag word is stored, bit 31 included,
    // although applying a state changes just the bits of 0x38.
    ASSERT_EQ(b.size(), 8u + 36u);
    EXPECT_EQ(U32At(b, 4), 36u);
    EXPECT_EQ(U32At(b, 8), 2u);
    EXPECT_EQ(U32At(b, 20), 0x80000000u | cnSource | cnConducts | cnBlocked);

    // Emptied first, so that what is compared afterwards can only come from the block.
    States->Clear();
    TMemoryStream s(b);
    EXPECT_EQ(States->ReadFromStream(s, 0), 44);
    EXPECT_EQ(StatesBytes(), b);

    const Bytes kept = StatesBytes();
    // Three states of 16 bytes do not fit a body of 36.
    Bytes damaged = b;
    damaged[8] = 3;
    TMemoryStream d(damaged);
    EXPECT_THROW(States->ReadFromStream(d, 0), EReadError);
    Bytes huge = b;
    // Sets the count to 0x40000002. Times 16 that is 0x400000020, whose low 32 bits are 32,
    // exactly the room in this body, so the size must be checked without wrapping.
    huge[11] = 0x40;
    EXPECT_THROW(States->ReadFromBuffer(huge.data(), int64_t(huge.size()), 0), EReadError);
    EXPECT_EQ(StatesBytes(), kept);

    // Another tag: the states are dropped and the block skipped.
    Bytes other = b;
    // Changes one byte of the tag and leaves the length alone, which is why the skip still ends at
    // 8 + 36 = 44.
    other[2] = 0x15;
    EXPECT_EQ(States->ReadFromBuffer(other.data(), int64_t(other.size()), 0), 44);
    EXPECT_EQ(States->get_Count(), 0);
}

} // namespace
