// Communications and levels: placing nodes, auto-connection, renumbering of links,
// moves, clones, icon indices, hit tests and the communication, level and levels
// blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommNode.h"
#include "trelvane/model/network/MapCommStatus.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/params/Params.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Links = std::vector<TMapCommLink>;
using Points = std::vector<std::pair<int32_t, int32_t>>;

// Little-endian and without a bounds check, so at + 3 must lie inside b. The bytes 01 02 00 00
// give 0x0201.
uint32_t U32At(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

void SetU32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// The written bytes of an object, starting from an empty stream. The tests compare two such
// records to show that two objects, or one object before and after a call, hold the same saved
// content.
template <class T> Bytes Record(const T& item)
{
    TMemoryStream s;
    item.WriteToStream(s, 0);
    return s.Data();
}

// A level list of a page without layers, with a library of two marks: 0 a 10 x 6
// rectangle, 1 a 4 x 4 square at (2, 2) (drawing size 8 x 8).
class Network : public ::testing::Test {
protected:
    // Marks is declared before Levels, so it is already set when the initialiser of Levels passes
    // it on.
    Network() : Marks(new TMapMarks()), Levels(new TMapCommLevels(Marks, nullptr))
    {
        Marks->get_Items(Marks->Add())->AddFigure(mfRectangle, 0, 0, 10, 6, 0, 0, 0, 0, 0, -1, 1);
        Marks->get_Items(Marks->Add())->AddFigure(mfRectangle, 2, 2, 6, 6, 0, 0, 0, 0, 0, -1, 1);
    }
    ~Network() override
    {
        // Reverse order of creation: the level list was built on the marks, so it is released
        // before them.
        Levels->Release();
        Marks->Release();
    }
    // Grows the list until index i exists, so Level(3) on an empty list makes four levels.
    TMapComms* Level(int i)
    {
        while (Levels->get_Count() <= i) Levels->Add();
        return Levels->Layer(i);
    }
    // Nodes go in one at a time through AddNode, so merging and auto-connection act on each of
    // them just as they do for single additions.
    TMapComm* Line(int level, const Points& points)
    {
        TMapComms* l = Level(level);
        TMapComm* c = l->CommObject(l->Add());
        for (const auto& p : points) c->AddNode(p.first, p.second);
        return c;
    }
    // A point symbol: the mark is set first, so its anchor never links.
    TMapComm* Symbol(int level, int mark, const Points& points)
    {
        TMapComms* l = Level(level);
        TMapComm* c = l->CommObject(l->Add());
        c->set_MarkIndex(mark);
        for (const auto& p : points) c->AddNode(p.first, p.second);
        return c;
    }
    static Links LinksOf(const TMapComm* c, int k) { return c->Node(k)->Links(); }
    // Orders by level, communication and node and leaves the condition out. It serves checks where
    // the order in which links were made does not matter.
    static Links Sorted(Links links)
    {
        std::sort(links.begin(), links.end(), [](const TMapCommLink& a, const TMapCommLink& b) {
            return std::tie(a.Level, a.Comm, a.Node) < std::tie(b.Level, b.Comm, b.Node);
        });
        return links;
    }
    static Points PointsOf(const TMapComm* c)
    {
        Points p;
        for (int k = 0; k < c->NodesCount(); ++k) p.push_back({c->Node(k)->get_X(), c->Node(k)->get_Y()});
        return p;
    }
    TMapMarks* Marks;
    TMapCommLevels* Levels;
};

// --- placing nodes ---

TEST_F(Network, NewCommunicationAndLevel)
{
    TMapComm* c = Line(0, {});
    EXPECT_EQ(c->Color, 0xFFFFFFu);
    EXPECT_EQ(c->get_Width(), 1);
    EXPECT_EQ(c->get_MarkIndex(), -1);
    EXPECT_EQ(c->get_FillMarkIndex(), -1);
    EXPECT_EQ(c->CaptionInfo(), TMapCommCaption());
    EXPECT_EQ(c->get_Params()->get_Count(), 3);
    EXPECT_EQ(Level(0)->get_LevelDefs()->Item(1)->Name(), "LevelName");
    EXPECT_EQ(Level(0)->get_CommDefs()->Item(2)->Name(), "Caption");
    EXPECT_TRUE(Level(0)->get_AutoConnect());
    Line(0, {});
    // The third communication of level 0, counted from zero: level index, then communication
    // index.
    EXPECT_EQ(Line(0, {})->TextID(), "0/2");
    c->set_Width(257);
    EXPECT_EQ(c->get_Width(), 1);
}

TEST_F(Network, AddingANodeOnItsNeighbourMerges)
{
    TMapComm* c = Line(0, {{0, 0}, {10, 0}});
    // The result is the position asked for even though the node was merged away: 2, while the line
    // still has only nodes 0 and 1. It is therefore no proof that a node with that index exists.
    EXPECT_EQ(c->AddNode(10, 0), 2);
    EXPECT_EQ(PointsOf(c), (Points{{0, 0}, {10, 0}}));
    // Position 1 would follow node 0, which already lies at (0, 0), so this merges with the left
    // neighbour.
    EXPECT_EQ(c->InsertNode(1, 0, 0), 1);
    EXPECT_EQ(PointsOf(c), (Points{{0, 0}, {10, 0}}));
    // With two nodes the append position is 2; 3 and -1 lie outside the range and are answered
    // with -1.
    EXPECT_EQ(c->InsertNode(3, 5, 5), -1);
    EXPECT_EQ(c->InsertNode(-1, 5, 5), -1);
    // A point symbol's nodes do not merge.
    TMapComm* s = Symbol(0, 0, {{50, 50}, {50, 50}});
    EXPECT_EQ(s->NodesCount(), 2);
}

TEST_F(Network, AutoConnectLinksBothWaysExceptSymbolAnchors)
{
    TMapComm* a = Line(0, {{0, 0}, {10, 0}});
    TMapComm* b = Line(1, {{10, 0}, {10, 10}});
    // A link reads as level, communication, node, condition. Node 1 of a names level 1,
    // communication 0, node 0, and the node of b names a in return.
    EXPECT_EQ(LinksOf(a, 1), (Links{{1, 0, 0, ccNop}}));
    EXPECT_EQ(LinksOf(b, 0), (Links{{0, 0, 1, ccNop}}));

    // Node 0 of a point symbol is its anchor: nothing links to it, nor from it.
    TMapComm* s = Symbol(0, 0, {{0, 0}, {10, 10}});
    EXPECT_TRUE(LinksOf(s, 0).empty());
    EXPECT_TRUE(LinksOf(a, 0).empty());
    // The second node of the symbol does link: it shares (10, 10) with node 1 of b.
    EXPECT_EQ(LinksOf(s, 1), (Links{{1, 0, 1, ccNop}}));
    // Its node 1 lands on both the symbol's anchor and node 0 of a; the link goes to a alone.
    Line(1, {{30, 30}, {0, 0}});
    EXPECT_EQ(LinksOf(a, 0), (Links{{1, 1, 1, ccNop}}));

    // Only the placing level's flag counts.
    Level(1)->SetAutoConnect(false);
    TMapComm* c = Line(0, {{10, 10}, {20, 20}});
    // Node 1 of s and node 1 of b both lie at (10, 10). The one of b is linked although its level
    // is switched off, because c is placed on level 0, which is still on.
    EXPECT_EQ(LinksOf(c, 0), (Links{{0, 1, 1, ccNop}, {1, 0, 1, ccNop}}));
    Level(0)->SetAutoConnect(false);
    TMapComm* d = Line(0, {{10, 10}});
    EXPECT_TRUE(LinksOf(d, 0).empty());
}

TEST_F(Network, MovingANodeAwayUnlinksBothSides)
{
    TMapComm* a = Line(0, {{0, 0}, {10, 0}});
    TMapComm* b = Line(1, {{10, 0}, {10, 10}});
    // Nothing lies at (40, 0), so the old pair is dissolved at both ends, also in b, which was not
    // touched itself.
    a->SetNodePos(1, 40, 0);
    EXPECT_TRUE(LinksOf(a, 1).empty());
    EXPECT_TRUE(LinksOf(b, 0).empty());
    // The new position is that of node 1 of b, so the moved node is linked again, now to another
    // partner.
    a->SetNodePos(1, 10, 10);
    EXPECT_EQ(LinksOf(b, 1), (Links{{0, 0, 1, ccNop}}));
}

TEST_F(Network, PlacingANodeOnTheSamePartnersKeepsConditions)
{
    TMapComm* a = Line(0, {{0, 0}, {10, 0}});
    TMapComm* b = Line(1, {{10, 0}, {10, 10}});
    a->Node(1)->GetLink(0)->Condition = ccAnd;
    b->Node(0)->GetLink(0)->Condition = ccOr;
    // Setting the same position runs the placing again and finds the same partner. Each end keeps
    // its own condition: AND in a, OR in b.
    a->SetNodePos(1, 10, 0);
    EXPECT_EQ(LinksOf(a, 1), (Links{{1, 0, 0, ccAnd}}));
    EXPECT_EQ(LinksOf(b, 0), (Links{{0, 0, 1, ccOr}}));
}

// --- renumbering ---

TEST_F(Network, NodeInsertAndDeleteRenumberLinks)
{
    TMapComm* a = Line(0, {{0, 0}, {10, 0}, {20, 0}});
    // The node lies apart from a, so auto-connection adds nothing and the two links below, set by
    // hand, are its only ones.
    TMapComm* b = Line(0, {{100, 100}});
    b->Node(0)->AddLink(0, 0, 2, ccAnd);
    b->Node(0)->AddLink(0, 0, 1, ccOr);
    // The new node takes index 2: the link to 2 now names 3, while the link to 1 lies before the
    // insertion and stays.
    a->InsertNode(2, 15, 0);
    EXPECT_EQ(LinksOf(b, 0), (Links{{0, 0, 3, ccAnd}, {0, 0, 1, ccOr}}));
    // The link to the deleted node 1 goes away, and the one to 3 moves down to 2.
    a->DeleteNode(1);
    EXPECT_EQ(LinksOf(b, 0), (Links{{0, 0, 2, ccAnd}}));
    // An index past the last node is ignored without an error.
    a->DeleteNode(7);
    EXPECT_EQ(a->NodesCount(), 3);
}

TEST_F(Network, CaptionNodeStaysOnItsSegmentAndInsideTheNodes)
{
    TMapComm* a = Line(0, {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}});
    // The number follows its segment: inserting before it makes 2 into 3, and deleting node 0
    // brings it back to 2.
    a->CaptionInfo().Node = 2;
    a->InsertNode(1, 5, 0);
    EXPECT_EQ(a->CaptionInfo().Node, 3);
    a->DeleteNode(0);
    EXPECT_EQ(a->CaptionInfo().Node, 2);
    a->DeleteNode(5 - 1);
    // Three nodes are left, so the segments are 0 and 1, and the caption number 2 is pulled back
    // to 1.
    a->DeleteNode(3);
    EXPECT_EQ(a->NodesCount(), 3);
    EXPECT_EQ(a->CaptionInfo().Node, 1);
    a->DeleteNode(0);
    // Down to a single node, which has no segment at all; the number stops at 0 and does not go
    // negative.
    a->DeleteNode(0);
    EXPECT_EQ(a->CaptionInfo().Node, 0);
    // A point symbol's number is an orientation and stays.
    TMapComm* s = Symbol(0, 0, {{0, 50}, {5, 50}});
    s->CaptionInfo().Node = 1;
    s->DeleteNode(1);
    EXPECT_EQ(s->CaptionInfo().Node, 1);
}

TEST_F(Network, CommunicationInsertAndDeleteRenumberLinks)
{
    Line(0, {});
    Line(0, {});
    Line(0, {});
    TMapComm* holder = Line(1, {{500, 500}});
    TMapCommNode* n = holder->Node(0);
    n->AddLink(0, 1, 0, ccNop);
    n->AddLink(0, 2, 0, ccAnd);
    // This link names level 1, so the changes to level 0 below must leave it alone.
    n->AddLink(1, 2, 0, ccOr);
    // Communications 1 and 2 of level 0 move up to 2 and 3, and the links follow them with their
    // conditions.
    Level(0)->Insert(0);
    EXPECT_EQ(n->Links(), (Links{{0, 2, 0, ccNop}, {0, 3, 0, ccAnd}, {1, 2, 0, ccOr}}));
    // The link to the deleted communication 2 disappears, and the link to 3 becomes a link to 2.
    Level(0)->Delete(2);
    EXPECT_EQ(n->Links(), (Links{{0, 2, 0, ccAnd}, {1, 2, 0, ccOr}}));
    // With three communications, positions 0 to 3 can be inserted at; 4 and -1 throw, and the
    // links and the count stay as they were.
    EXPECT_THROW(Level(0)->Insert(4), EListError);
    EXPECT_THROW(Level(0)->Insert(-1), EListError);
    EXPECT_EQ(n->Links(), (Links{{0, 2, 0, ccAnd}, {1, 2, 0, ccOr}}));
    EXPECT_EQ(Level(0)->get_Count(), 3);
    // Unlike Insert, Delete passes over an index out of range without an exception.
    Level(0)->Delete(3);
    EXPECT_EQ(Level(0)->get_Count(), 3);
}

TEST_F(Network, LevelInsertAndDeleteRenumberLinksAndTheCurrentLevel)
{
    // Asking for level 3 also creates levels 0 to 2, which the links below name.
    TMapComm* holder = Line(3, {{500, 500}});
    TMapCommNode* n = holder->Node(0);
    n->AddLink(0, 0, 0, ccNop);
    n->AddLink(1, 0, 0, ccAnd);
    n->AddLink(2, 0, 0, ccOr);
    // The link into level 0 goes with it; those into 1 and 2 move down. The insertion at 1 then
    // moves the second of them up again, from 1 to 2.
    Levels->Delete(0);
    EXPECT_EQ(n->Links(), (Links{{0, 0, 0, ccAnd}, {1, 0, 0, ccOr}}));
    Levels->Insert(1);
    EXPECT_EQ(n->Links(), (Links{{0, 0, 0, ccAnd}, {2, 0, 0, ccOr}}));
    EXPECT_THROW(Levels->Insert(9), EListError);
    EXPECT_EQ(Levels->get_Count(), 4);

    // In turn: a level before the current one is deleted and the index drops by one; the current
    // one is deleted and none is left current; a later one is deleted; none was current; the index
    // to delete is out of range. The third case removes the level that holds n, so the checks on n
    // come before the loop.
    struct TCase {
        int32_t Current, Deleted, After;
    } cases[] = {{3, 1, 2}, {1, 1, -1}, {0, 1, 0}, {-1, 0, -1}, {2, 9, 2}};
    for (const TCase& c : cases) {
        while (Levels->get_Count() < 4) Levels->Add();
        Levels->SetCurrentLevelIndex(c.Current);
        // Taken before the deletion, because the number may change while the same level object has
        // to stay current.
        TMapComms* current = Levels->CurrentLevel();
        Levels->Delete(c.Deleted);
        EXPECT_EQ(Levels->CurrentLevelIndex(), c.After) << c.Current << " " << c.Deleted;
        if (c.After >= 0) {
            EXPECT_EQ(Levels->CurrentLevel(), current);
        }
    }
    // An index beyond the list can be set; it then simply yields no level.
    Levels->SetCurrentLevelIndex(40);
    EXPECT_EQ(Levels->CurrentLevel(), nullptr);
}

// --- moves ---

TEST_F(Network, DragCarriesLinkedPolylinesOfTheSameLevelOnly)
{
    // At (10, 0) node 1 of a meets b on the same level and c on another one. At (0, 0) node 0 of a
    // meets the second node of the symbol.
    TMapComm* a = Line(0, {{0, 0}, {10, 0}});
    TMapComm* b = Line(0, {{10, 0}, {10, 10}});
    TMapComm* s = Symbol(0, 0, {{100, 100}, {0, 0}});
    TMapComm* c = Line(1, {{10, 0}, {20, 0}});
    ASSERT_EQ(LinksOf(a, 1).size(), 2u);
    a->Node(1)->GetLink(0)->Condition = ccAnd;
    b->Node(0)->GetLink(0)->Condition = ccOr;

    // Only the linked node of b follows, from (10, 0) to (15, 5). Its other end stays, so b is
    // stretched and not shifted as a whole.
    a->Move(5, 5, true);
    EXPECT_EQ(PointsOf(a), (Points{{5, 5}, {15, 5}}));
    EXPECT_EQ(PointsOf(b), (Points{{15, 5}, {10, 10}}));
    EXPECT_EQ(PointsOf(s), (Points{{100, 100}, {0, 0}}));
    EXPECT_EQ(PointsOf(c), (Points{{10, 0}, {20, 0}}));
    // The junction that moved along keeps its conditions; the others are gone.
    EXPECT_EQ(LinksOf(a, 1), (Links{{0, 1, 0, ccAnd}}));
    EXPECT_EQ(LinksOf(b, 0), (Links{{0, 0, 1, ccOr}}));
    EXPECT_TRUE(LinksOf(a, 0).empty());
    EXPECT_TRUE(LinksOf(s, 1).empty());
    EXPECT_TRUE(LinksOf(c, 0).empty());

    // Without drag nothing follows.
    a->Move(0, 10, false);
    EXPECT_EQ(PointsOf(b), (Points{{15, 5}, {10, 10}}));
    EXPECT_TRUE(LinksOf(b, 0).empty());
}

TEST_F(Network, DraggingAClosedRingMovesItsClosingNodeOnce)
{
    // The first and last nodes coincide without being neighbours, so they do not merge but link to
    // each other inside the one communication.
    TMapComm* ring = Line(0, {{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    ASSERT_EQ(LinksOf(ring, 0), (Links{{0, 0, 3, ccNop}}));
    ring->Node(0)->GetLink(0)->Condition = ccOr;
    // Node 3 is both a node of the moved line and a linked partner of node 0. Shifted for both
    // reasons it would end at (10, 10) and not at (5, 5).
    ring->Move(5, 5, true);
    EXPECT_EQ(PointsOf(ring), (Points{{5, 5}, {15, 5}, {15, 15}, {5, 5}}));
    EXPECT_EQ(LinksOf(ring, 0), (Links{{0, 0, 3, ccOr}}));
    EXPECT_EQ(LinksOf(ring, 3), (Links{{0, 0, 0, ccNop}}));
    // The box follows the move: it starts at the smallest x, 5, and spans 15 - 5 = 10.
    EXPECT_EQ(ring->BoxX(), 5);
    EXPECT_EQ(ring->get_HSize(), 10);
}

TEST_F(Network, MovingByTheNodeSpacingKeepsEveryNode)
{
    TMapComm* a = Line(0, {{0, 0}, {10, 0}, {20, 0}});
    // Node 0 lands on the old position of node 1, and node 1 on that of node 2. The merging of
    // equal neighbours must not act on such a passing overlap, or nodes would be lost.
    a->Move(10, 0, false);
    EXPECT_EQ(PointsOf(a), (Points{{10, 0}, {20, 0}, {30, 0}}));
    // The same in the other direction, where the last node lands on the old position of the one
    // before it, and with drag on.
    a->Move(-10, 0, true);
    EXPECT_EQ(PointsOf(a), (Points{{0, 0}, {10, 0}, {20, 0}}));
}

TEST_F(Network, AutoConnectSwitch)
{
    TMapComm* a = Line(0, {{0, 0}, {10, 0}});
    TMapComm* b = Line(0, {{10, 0}, {10, 10}});
    // Three nodes meet at (10, 0): two on level 0 and this one on level 1, so each of them holds
    // two links.
    TMapComm* c = Line(1, {{10, 0}, {30, 0}});
    c->Node(0)->GetLink(0)->Condition = ccAnd; // c's link into a
    // Clears the links held by the nodes of level 0, which leaves those of c one-sided.
    Level(0)->SetAutoConnect(false);
    EXPECT_TRUE(LinksOf(a, 1).empty());
    EXPECT_TRUE(LinksOf(b, 0).empty());
    // Links of other levels into this one stay.
    EXPECT_EQ(LinksOf(c, 0).size(), 2u);
    // The shared position is found again and linked both ways. The node of c ends with two links
    // and not four, so the one-sided ones left over are not doubled.
    Level(0)->SetAutoConnect(true);
    EXPECT_EQ(Sorted(LinksOf(a, 1)), (Links{{0, 1, 0, ccNop}, {1, 0, 0, ccNop}}));
    EXPECT_EQ(Sorted(LinksOf(b, 0)), (Links{{0, 0, 1, ccNop}, {1, 0, 0, ccNop}}));
    // Every link is made anew by auto-connection, so all are NOP: also the one from
    // the other level that was AND (only a move keeps a condition).
    EXPECT_EQ(Sorted(LinksOf(c, 0)), (Links{{0, 0, 1, ccNop}, {0, 1, 0, ccNop}}));
    // Off and on once more with the AND on both ends of the pair.
    c->Node(0)->GetLink(0)->Condition = ccAnd;
    a->Node(1)->GetLink(1)->Condition = ccAnd;
    Level(0)->SetAutoConnect(false);
    Level(0)->SetAutoConnect(true);
    for (const TMapCommLink& link : LinksOf(c, 0)) EXPECT_EQ(link.Condition, ccNop);
    for (const TMapCommLink& link : LinksOf(a, 1)) EXPECT_EQ(link.Condition, ccNop);
}

// --- icons and saved states ---

TEST_F(Network, IconIndicesAreChecked)
{
    TMapComm* s = Symbol(0, 1, {{100, 50}});
    EXPECT_EQ(s->BoxX(), 100);
    EXPECT_EQ(s->BoxY(), 50);
    // The box starts at the anchor and takes the drawing size of the mark, 8 x 8, although the
    // square itself measures 4 x 4.
    EXPECT_EQ(s->get_HSize(), 8);
    EXPECT_EQ(s->get_VSize(), 8);
    s->AddState();
    // A change to another valid mark keeps the saved state; the index 9999 below turns into -1,
    // drops the states and empties the box.
    s->set_MarkIndex(0);
    EXPECT_EQ(s->get_State()->get_Count(), 1);
    EXPECT_EQ(s->get_HSize(), 10);
    s->set_MarkIndex(9999);
    EXPECT_EQ(s->get_MarkIndex(), -1);
    EXPECT_EQ(s->get_State()->get_Count(), 0);
    EXPECT_EQ(s->get_HSize(), 0);
    s->set_FillMarkIndex(1);
    EXPECT_EQ(s->get_FillMarkIndex(), 1);
    // The library holds marks 0 and 1, so 2 is the first invalid index. It resets the fill mark to
    // -1 and does not leave the old value 1.
    s->set_FillMarkIndex(2);
    EXPECT_EQ(s->get_FillMarkIndex(), -1);
    // Adding a node drops the saved states: each holds one word per node.
    s->AddState();
    s->AddNode(3, 3);
    EXPECT_EQ(s->get_State()->get_Count(), 0);
}

TEST_F(Network, IconRenumbering)
{
    TMapComm* s = Symbol(0, 1, {{0, 0}});
    s->set_FillMarkIndex(0);
    s->AddState();
    // Indices from 1 on grow by 2: the mark goes from 1 to 3, also in the saved state, while the
    // fill mark 0 stays. The library has only two marks, so renumbering does not apply the
    // setter's check.
    s->ShiftMarkIndices(1, 2);
    EXPECT_EQ(s->get_MarkIndex(), 3);
    EXPECT_EQ(s->get_FillMarkIndex(), 0);
    EXPECT_EQ(s->get_State()->StateMarkIndex(0), 3);
    // Takes 3 back to 1; the swap then turns the mark 1 into 0 and the fill mark 0 into 1, again
    // with the saved state.
    s->ShiftMarkIndices(3, -2);
    s->SwapMarkIndices(0, 1);
    EXPECT_EQ(s->get_MarkIndex(), 0);
    EXPECT_EQ(s->get_FillMarkIndex(), 1);
    EXPECT_EQ(s->get_State()->StateMarkIndex(0), 0);
    s->SwapMarkIndices(0, 5); // 5 names no mark
    EXPECT_EQ(s->get_MarkIndex(), 0);
}

TEST_F(Network, CloneCopiesNodesLookAndEveryState)
{
    TMapComm* src = Line(0, {{100, 100}, {110, 100}, {110, 120}});
    src->Color = 0x123456;
    src->set_Width(5);
    src->get_Params()->SetValueText(CommCaptionParamId, "not copied");
    src->Node(0)->Flags() |= cnSource;
    // The three states differ on purpose, one flag change before each save, so a copy that mixed
    // up or repeated states would show.
    src->AddState();
    src->Node(1)->Flags() &= ~cnConducts;
    src->AddState();
    src->Node(2)->Flags() |= cnColorsObject;
    src->AddState();
    src->SetStatus(1);

    // The target position is that of the first node: (100, 100) goes to (0, 0), and the other
    // nodes keep their distance from it.
    TMapComm* copy = Level(0)->CommObject(Level(0)->Clone(src, 0, 0));
    EXPECT_EQ(PointsOf(copy), (Points{{0, 0}, {10, 0}, {10, 20}}));
    EXPECT_EQ(copy->Color, 0x123456u);
    EXPECT_EQ(copy->get_Width(), 5);
    // The caption text is a parameter value and is not taken over, unlike colour and width.
    EXPECT_EQ(copy->Caption(), "");
    ASSERT_EQ(copy->get_State()->get_Count(), 3);
    for (int s = 0; s < 3; ++s)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(copy->get_State()->State(s)->Flags[size_t(k)] & cnStateFlags,
                      src->get_State()->State(s)->Flags[size_t(k)] & cnStateFlags);
    // The source still stands in state 1 after cloning, and the copy is left in the same one.
    EXPECT_EQ(src->get_State()->CurrentState(), 1);
    EXPECT_EQ(copy->get_State()->CurrentState(), 1);

    // With no state matching, the source ends in its last one.
    src->Node(1)->Flags() |= cnColorsObject;
    Level(0)->Clone(src, 0, 200);
    EXPECT_EQ(src->get_State()->CurrentState(), 2);

    // A point symbol's states carry their mark indices into the copy.
    TMapComm* sym = Symbol(0, 0, {{7, 7}});
    // State 0 is saved with mark 0 and state 1 with mark 1, so the two can be told apart in the
    // copy.
    sym->AddState();
    sym->set_MarkIndex(1);
    sym->Node(0)->Flags() |= cnSource;
    sym->AddState();
    // Inserted in front, so the copy becomes communication 0 and the earlier ones move up.
    Level(0)->InsertClone(0, sym, 50, 50);
    TMapComm* symCopy = Level(0)->CommObject(0);
    ASSERT_EQ(symCopy->get_State()->get_Count(), 2);
    EXPECT_EQ(symCopy->get_State()->StateMarkIndex(0), 0);
    EXPECT_EQ(symCopy->get_State()->StateMarkIndex(1), 1);
    EXPECT_EQ(symCopy->get_MarkIndex(), 1);
    EXPECT_EQ(PointsOf(symCopy), (Points{{50, 50}}));
}

// --- hit tests ---

TEST_F(Network, PolylineBandFollowsTheWidth)
{
    // Offsets 2, 3 and 4 lie 2.83, 4.24 and 5.66 from the axis. Width 10 reaches 4.24 but not
    // 5.66, and width 7 does not reach 4.24. Width 4 still reaches 2.83, more than half its width,
    // so narrow lines answer a little beyond their edge.
    struct TCase {
        int32_t Width, Off;
        bool Hit;
    } cases[] = {{10, 3, true}, {10, 4, false}, {4, 2, true}, {4, 3, false}, {7, 3, false}, {1, 0, true}};
    TMapComm* c = Line(0, {{0, 0}, {100, 100}});
    for (const TCase& t : cases) {
        c->set_Width(t.Width);
        // (50 - d, 50 + d) lies d * sqrt(2) from the axis.
        EXPECT_EQ(c->HitTest(50 - t.Off, 50 + t.Off), t.Hit) << t.Width << " " << t.Off;
        EXPECT_EQ(c->HitTest(50 + t.Off, 50 - t.Off), t.Hit) << t.Width << " " << t.Off;
    }
    EXPECT_FALSE(c->HitTest(-1, 0)); // outside the box
    // A single node forms no segment, so not even its own position is hit.
    EXPECT_FALSE(Line(0, {{5, 5}})->HitTest(5, 5));
}

TEST_F(Network, DegenerateShapesNeverHit)
{
    // A-B-A less B leaves two equal nodes in a row.
    TMapComm* a = Line(0, {{0, 0}, {10, 10}, {0, 0}});
    // Deleting does not merge the nodes that become neighbours, which leaves a segment of length
    // zero.
    a->DeleteNode(1);
    ASSERT_EQ(PointsOf(a), (Points{{0, 0}, {0, 0}}));
    EXPECT_FALSE(a->HitTest(0, 0));
    TMapComm* b = Line(0, {{20, 20}, {30, 20}, {20, 20}, {20, 30}});
    // The nodes are now (20, 20), (20, 20) and (20, 30). The empty segment must not keep the real
    // one after it from being hit.
    b->DeleteNode(1);
    EXPECT_TRUE(b->HitTest(20, 25));
    // A point symbol without nodes.
    TMapComm* s = Symbol(0, 0, {});
    // Without an anchor the mark has no place, although its 10 x 6 rectangle would cover (3, 3)
    // from the origin.
    EXPECT_FALSE(s->HitTest(0, 0));
    EXPECT_FALSE(s->HitTest(3, 3));
}

TEST_F(Network, SymbolsHandlesAndLevelsAnswerHitTests)
{
    TMapComm* s = Symbol(0, 0, {{100, 100}, {200, 200}});
    // Mark 0 is 10 wide and starts at the anchor, so x = 105 is inside and x = 111 just outside.
    EXPECT_TRUE(s->HitTest(105, 103));
    EXPECT_FALSE(s->HitTest(111, 103));
    EXPECT_EQ(s->NodeAt(200, 200), -1); // not selected
    s->Selected = 1;
    // A handle reaches 2 units from its node in x and y: (202, 198) still counts, (203, 200) does
    // not.
    EXPECT_EQ(s->NodeAt(202, 198), 1);
    EXPECT_EQ(s->NodeAt(203, 200), -1);

    EXPECT_EQ(Level(0)->CommAt(105, 103), s);
    EXPECT_EQ(Level(0)->CommAtNode(201, 201), s);
    EXPECT_EQ(Levels->LevelAtLine(105, 103), nullptr); // no current level
    Levels->SetCurrentLevelIndex(0);
    EXPECT_EQ(Levels->LevelAtLine(105, 103), Level(0));
    EXPECT_EQ(Levels->LevelAtNode(201, 201), Level(0));
    // The point lies on the mark but 5 units from the anchor, so no handle answers.
    EXPECT_EQ(Levels->LevelAtNode(105, 103), nullptr);
    // Suppressing a level leaves hit testing as it is; hiding it stops both the line and the node
    // test.
    Level(0)->Suppressed = 1;
    EXPECT_EQ(Level(0)->CommAt(105, 103), s);
    Level(0)->Visible = 0;
    EXPECT_EQ(Level(0)->CommAt(105, 103), nullptr);
    EXPECT_EQ(Level(0)->CommAtNode(201, 201), nullptr);
    EXPECT_EQ(Levels->LevelAtLine(105, 103), nullptr);
}

// --- records ---

TEST_F(Network, CommunicationBlockRoundTrip)
{
    TMapComm* a = Line(0, {{0, 0}, {10, 0}, {20, 5}});
    // Meets node 1 of a, so the record also carries a link.
    Line(1, {{10, 0}, {10, 10}});
    a->Color = 0x00ABCDEF;
    a->set_Width(12);
    a->set_FillMarkIndex(1);
    a->SetOneWay(true);
    a->Reserved0 = 5;
    a->CaptionInfo() = {0x0000FF, 1, 0x0D, 20};
    a->get_Params()->SetValueText(CommCaptionParamId, "Main");
    a->Node(2)->Flags() |= cnSource;
    a->AddState();
    Bytes b = Record(*a);
    EXPECT_EQ(U32At(b, 0), CommRecordTag);
    // The length at offset 4 does not count the eight bytes of tag and length.
    EXPECT_EQ(U32At(b, 4) + 8, b.size());

    TMapComm* copy = Line(0, {{1, 1}});
    TMemoryStream s(b);
    EXPECT_EQ(copy->ReadFromStream(s, 0), int64_t(b.size()));
    EXPECT_EQ(Record(*copy), b);
    EXPECT_EQ(copy->Caption(), "Main");
    EXPECT_EQ(copy->get_HSize(), 20);
    EXPECT_TRUE(copy->GetOneWay());
    // The copy has the same node positions as a on the same level, yet node 1 holds just the saved
    // link and none to a: reading restores links and does not auto-connect.
    EXPECT_EQ(copy->Node(1)->Links(), (Links{{1, 0, 0, ccNop}}));

    // The memory image reads the same.
    TMapComm* image = Line(0, {});
    EXPECT_EQ(image->ReadFromBuffer(b.data(), int64_t(b.size()), 0), int64_t(b.size()));
    EXPECT_EQ(Record(*image), b);
}

TEST_F(Network, OldCommunicationBlockReadsAndIsWrittenNew)
{
    TMapComm* a = Line(0, {{0, 0}, {10, 0}});
    a->Color = 0x42;
    Bytes v3 = Record(*a);
    // Version 1 lacks the fill icon, the reserved word and the flags (12 bytes).
    Bytes v1(v3.begin(), v3.begin() + 32);
    // Bytes 32 to 43 are left out; the length field below shrinks by the same 12.
    v1.insert(v1.end(), v3.begin() + 44, v3.end());
    SetU32(v1, 0, CommRecordTagV1);
    SetU32(v1, 4, U32At(v3, 4) - 12);
    TMapComm* b = Line(0, {});
    // Both fields are set to something else first, so the checks show that reading an old block
    // resets them and does not merely leave them alone.
    b->set_FillMarkIndex(1);
    b->SetOneWay(true);
    EXPECT_EQ(b->ReadFromBuffer(v1.data(), int64_t(v1.size()), 0), int64_t(v1.size()));
    EXPECT_EQ(b->get_FillMarkIndex(), -1);
    EXPECT_FALSE(b->GetOneWay());
    EXPECT_EQ(Record(*b), v3);
}

TEST_F(Network, RereadingACommunicationKeepsTheLinksIntoIt)
{
    TMapComm* a = Line(0, {{0, 0}, {10, 0}});
    TMapComm* b = Line(1, {{10, 0}, {10, 10}});
    b->Node(0)->GetLink(0)->Condition = ccOr;
    Bytes image = Record(*a);
    // Makes the line differ from its image, so the check on the positions proves that the nodes
    // were read back.
    a->SetNodePos(0, 3, 3);
    a->ReadFromBuffer(image.data(), int64_t(image.size()), 0);
    EXPECT_EQ(PointsOf(a), (Points{{0, 0}, {10, 0}}));
    // Reading replaces the nodes of a, but the link that b holds into it survives with its OR. A
    // deletion of the nodes would have removed it.
    EXPECT_EQ(LinksOf(b, 0), (Links{{0, 0, 1, ccOr}}));
    EXPECT_EQ(LinksOf(a, 1), (Links{{1, 0, 0, ccNop}}));
}

TEST_F(Network, RereadingALevelKeepsTheLinksOfOtherLevelsIntoIt)
{
    Line(0, {{0, 0}, {10, 0}});
    TMapComm* b = Line(1, {{10, 0}, {10, 10}});
    Bytes image = Record(*Level(0));
    Level(0)->Insert(0); // shifts b's link to (0, 1, 1)
    EXPECT_EQ(Level(0)->ReadFromBuffer(image.data(), int64_t(image.size()), 0), int64_t(image.size()));
    EXPECT_EQ(Level(0)->get_Count(), 1);
    // The level has one communication again, so this link now names one that does not exist. It is
    // kept as it stands and not repaired or dropped.
    EXPECT_EQ(LinksOf(b, 0), (Links{{0, 1, 1, ccNop}}));
    EXPECT_EQ(Record(*Level(0)), image);
}

TEST_F(Network, TheLayersWindowHearsOfLevelChanges)
{
    struct TWindow : IMapCommLayersEdit {
        int Calls = 0;
        void RefreshLevels(TMapCommLevels&) override { ++Calls; }
    } window;
    Levels->SetLayersEdit(&window);
    Levels->Add();
    Levels->Insert(0);
    Levels->Delete(1);
    // Index 5 does not exist, so nothing changes and the window is not called: Add, Insert and the
    // first Delete make three.
    Levels->Delete(5);
    EXPECT_EQ(window.Calls, 3);
    Bytes b = Record(*Levels);
    Levels->ReadFromBuffer(b.data(), int64_t(b.size()), 0);
    // Reading a whole block counts as a single change, whatever the number of levels in it.
    EXPECT_EQ(window.Calls, 4);
    // The window is a local of this test and is gone before the fixture releases the levels, so it
    // is detached here.
    Levels->SetLayersEdit(nullptr);
}

TEST_F(Network, CommunicationBlockFieldsAreCheckedAgainstTheData)
{
    TMapComm* a = Line(0, {{0, 0}, {10, 0}, {20, 0}});
    a->CaptionInfo().Node = 1;
    Bytes good = Record(*a);

    // An icon index from the file passes the setter: 99 names no mark.
    Bytes icons = good;
    SetU32(icons, 28, 99);
    SetU32(icons, 32, 77);
    TMapComm* b = Line(0, {});
    b->ReadFromBuffer(icons.data(), int64_t(icons.size()), 0);
    EXPECT_EQ(b->get_MarkIndex(), -1);
    EXPECT_EQ(b->get_FillMarkIndex(), -1);

    // A caption node past the last segment is brought onto it.
    Bytes caption = good;
    // Three nodes make segments 0 and 1, so 50 becomes 1.
    caption[24] = 50;
    b->ReadFromBuffer(caption.data(), int64_t(caption.size()), 0);
    EXPECT_EQ(b->CaptionInfo().Node, 1);

    const Bytes before = Record(*a);
    // Reads the same bytes from a stream and from memory. Both must throw, and the record of a
    // must stay equal, so a failed read may leave no half-applied fields behind.
    auto damaged = [&](const char* what, Bytes data) {
        TMemoryStream s(data);
        EXPECT_THROW(a->ReadFromStream(s, 0), EReadError) << what;
        EXPECT_THROW(a->ReadFromBuffer(data.data(), int64_t(data.size()), 0), EReadError) << what;
        EXPECT_EQ(Record(*a), before) << what;
    };
    Bytes count = good;
    SetU32(count, 44, 4);
    damaged("one node block more than there are", count);
    SetU32(count, 44, 0x7FFFFFFF);
    damaged("huge node count", count);
    Bytes links = good;
    SetU32(links, 48 + 40, 3); // the first node block claims three links
    damaged("node link count past its block", links);
    Bytes shortBody = good;
    // Length and data agree here, 8 + 20 = 28 bytes, but the block ends before the icon indices at
    // 28 and 32 and the node count at 44.
    SetU32(shortBody, 4, 20);
    shortBody.resize(28);
    damaged("fixed fields past the block", shortBody);
    // The length field still claims the full size, five bytes more than are there.
    Bytes truncated(good.begin(), good.end() - 5);
    damaged("block past the data", truncated);
    // The values block, last in the block, cut short.
    Bytes noValues = good;
    noValues.resize(good.size() - 9);
    // The length is corrected to the shortened data, so the outer block is consistent and the
    // error shows only inside the values block.
    SetU32(noValues, 4, uint32_t(noValues.size() - 8));
    damaged("values block cut short", noValues);
}

TEST_F(Network, LevelsBlockRoundTrip)
{
    TMapComm* a = Line(0, {{0, 0}, {10, 0}});
    Line(1, {{10, 0}, {10, 10}});
    Symbol(1, 1, {{50, 50}});
    a->get_State()->AddState(true);
    // A parameter defined on one level alone, so the block has to carry the definitions as well as
    // the values.
    Level(0)->AddParamDef("Pressure", ptDecimal);
    a->get_Params()->SetValueTextByName("Pressure", "2.5");
    Level(1)->get_Params()->SetValueText(LevelNameParamId, "Gas");
    Level(1)->Visible = 0;
    Level(0)->Suppressed = 1;
    Bytes b = Record(*Levels);
    EXPECT_EQ(U32At(b, 0), CommLevelsRecordTag);

    TMapCommLevels* copy = new TMapCommLevels(Marks, nullptr);
    copy->Add();
    // Names no level yet. The index still reads 5 after loading two levels, so reading leaves it
    // alone.
    copy->SetCurrentLevelIndex(5);
    TMemoryStream s(b);
    EXPECT_EQ(copy->ReadFromStream(s, 0), int64_t(b.size()));
    EXPECT_EQ(Record(*copy), b);
    EXPECT_EQ(copy->CurrentLevelIndex(), 5);
    ASSERT_EQ(copy->get_Count(), 2);
    EXPECT_EQ(copy->Layer(1)->Visible, 0);
    EXPECT_EQ(copy->Layer(0)->Suppressed, 1);
    EXPECT_EQ(copy->Layer(1)->get_Params()->ValueText(LevelNameParamId), "Gas");
    EXPECT_EQ(copy->Layer(1)->CommObject(1)->get_MarkIndex(), 1);
    // The link has to lead to a node of the copy itself: level 1, communication 0, node 0.
    EXPECT_EQ(copy->LinkTarget(copy->Layer(0)->CommObject(0)->Node(1)->Links()[0]),
              copy->Layer(1)->CommObject(0)->Node(0));
    copy->Release();
}

TEST_F(Network, DamagedLevelsBlockChangesNothing)
{
    Line(0, {{0, 0}, {10, 0}});
    Line(1, {{10, 0}, {10, 10}});
    Bytes good = Record(*Levels);
    TMapCommLevels* target = new TMapCommLevels(Marks, nullptr);
    target->Add();
    target->Layer(0)->Add();
    Bytes before = Record(*target);

    // The last node block of the last level claims more links than it holds.
    Bytes damaged = good;
    size_t at = 0;
    // Goes byte by byte, as the tag may start at any offset, and keeps the last match.
    for (size_t i = 0; i + 4 <= damaged.size(); ++i)
        if (U32At(damaged, i) == CommNodeRecordTag) at = i;
    ASSERT_GT(at, 0u);
    // The link count lies 40 bytes into a node block. The levels and nodes before it are intact,
    // so the error comes late, and the target must still be unchanged.
    SetU32(damaged, at + 40, 9);
    TMemoryStream s(damaged);
    EXPECT_THROW(target->ReadFromStream(s, 0), EReadError);
    EXPECT_EQ(Record(*target), before);
    // Another tag deletes the levels and is skipped.
    Bytes other = good;
    SetU32(other, 0, 0x00990001);
    // The whole block counts as consumed, so a caller can go on behind it.
    EXPECT_EQ(target->ReadFromBuffer(other.data(), int64_t(other.size()), 0), int64_t(other.size()));
    EXPECT_EQ(target->get_Count(), 0);
    target->Release();
}

TEST_F(Network, DanglingLinksFromAFileAreNeverFollowed)
{
    TMapComm* a = Line(0, {{0, 0}, {10, 0}});
    // The four links name a missing node, a missing communication, a missing level and negative
    // numbers. AddLink stores them unchecked; LinkTarget answers nullptr for each.
    a->Node(0)->AddLink(0, 0, 9, ccNop);
    a->Node(0)->AddLink(0, 7, 0, ccNop);
    a->Node(0)->AddLink(4, 0, 0, ccNop);
    a->Node(0)->AddLink(-1, -1, -1, ccNop);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a->Node(0)->LinkTarget(i), nullptr);
    // Moving and dragging pass over them.
    a->Move(1, 1, true);
    EXPECT_EQ(PointsOf(a), (Points{{1, 1}, {11, 1}}));
}

} // namespace
