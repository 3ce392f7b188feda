// The network trace: conditions across levels, sources, loops, one-way lines,
// recolouring of nodes and bound objects, and the trace compared on random networks
// with a plain transcription that searches its work list linearly.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommNode.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"

namespace {

// A page of layers holding raster boxes (hit on their whole box, colour in 24 bits).
struct TBoxPage : IMapCommPage {
    std::vector<TMapObjects*> Layers;
    ~TBoxPage()
    {
        for (TMapObjects* l : Layers) l->Release();
    }
    int LayerCount() const override { return int(Layers.size()); }
    TMapObjects* Layer(int i) const override { return i >= 0 && i < LayerCount() ? Layers[size_t(i)] : nullptr; }
    // All boxes share layer 0, which is made on the first call, since the trace tests need no
    // overlap between layers.
    TMapObject* AddBox(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        if (Layers.empty()) Layers.push_back(new TMapObjects(nullptr, nullptr));
        TMapObject* o = Layers[0]->get_MapObject(Layers[0]->Add(okRaster));
        o->SetMaskSize(w, h);
        o->SetPos(x, y);
        return o;
    }
};

// Levels without auto-connection: the tests make their links themselves.
class Trace : public ::testing::Test {
protected:
    Trace() : Levels(new TMapCommLevels(nullptr, &Page)) {}
    ~Trace() override { Levels->Release(); }
    // Creates the levels up to i on demand and switches auto-connection off before any node
    // exists, so a trace meets no links but those a test added.
    TMapComms* Level(int i)
    {
        while (Levels->get_Count() <= i) Levels->Layer(Levels->Add())->SetAutoConnect(false);
        return Levels->Layer(i);
    }
    // A polyline of n nodes on row y.
    TMapComm* Line(int level, int n, int32_t y)
    {
        TMapComms* l = Level(level);
        // A polyline's index is its place in the order of Line calls on that level. Tests that
        // write link targets as plain numbers depend on this order, so inserting a call in front
        // of another redirects their links.
        TMapComm* c = l->CommObject(l->Add());
        for (int k = 0; k < n; ++k) c->AddNode(k * 10, y);
        return c;
    }
    // Adds the source bit with an OR so that the node keeps its other flags; losing cnConducts
    // would stop the trace at the source.
    TMapCommNode* Source(TMapComm* c, int k, uint32_t active, uint32_t passive)
    {
        TMapCommNode* n = c->Node(k);
        n->Flags() |= cnSource;
        n->ActiveColor() = active;
        n->PassiveColor() = passive;
        return n;
    }
    static bool Reached(const TMapComm* c, int k) { return (c->Node(k)->Flags() & cnReached) != 0; }
    static std::vector<bool> ReachedAll(const TMapComm* c)
    {
        std::vector<bool> r;
        for (int k = 0; k < c->NodesCount(); ++k) r.push_back(Reached(c, k));
        return r;
    }
    TBoxPage Page;
    // Some tests release this and put a new object in its place for each case; the destructor
    // releases whichever is current.
    TMapCommLevels* Levels;
};

// ccNop carries the trace within one level. ccOr carries it within a level or to a higher one.
// ccAnd never carries it, and an unknown condition such as 7 does nothing. Line A is reached to
// its end in each case, which shows that the refused link, not the line, stopped the trace.
TEST_F(Trace, ConditionsAcrossLevels)
{
    // A link from the end of line A (source at its start) to the start of line B.
    struct TCase {
        int32_t Condition;
        int LevelA, LevelB;
        bool Crossed;
    } cases[] = {
        {ccNop, 1, 1, true}, {ccNop, 1, 2, false}, {ccNop, 1, 0, false}, {ccOr, 1, 1, true},   {ccOr, 1, 2, true},
        {ccOr, 1, 0, false}, {ccAnd, 1, 1, false}, {ccAnd, 1, 0, false}, {ccAnd, 1, 2, false}, {7, 1, 1, false},
    };
    for (const TCase& t : cases) {
        // Polylines from the previous case would shift the indices and stay linked, so every case
        // gets empty levels.
        Levels->Release();
        Levels = new TMapCommLevels(nullptr, &Page);
        TMapComm* a = Line(t.LevelA, 2, 0);
        TMapComm* b = Line(t.LevelB, 2, 100);
        Source(a, 0, 0x010000FF, 0);
        // The index has to be looked up: b is polyline 1 when both lines share a level and
        // polyline 0 when it is alone on its own.
        a->Node(1)->AddLink(t.LevelB, Level(t.LevelB)->IndexOf(b), 0, t.Condition);
        Levels->BuildModel();
        EXPECT_TRUE(Reached(a, 1));
        EXPECT_EQ(Reached(b, 0), t.Crossed) << t.Condition << " " << t.LevelA << "->" << t.LevelB;
        EXPECT_EQ(Reached(b, 1), t.Crossed) << t.Condition << " " << t.LevelA << "->" << t.LevelB;
        if (t.Crossed) {
            // The two ways of arriving leave different marks: node 0 was entered through the link,
            // node 1 from its neighbour on the line. The source's colour survives both steps, top
            // byte included.
            EXPECT_EQ(b->Node(0)->Flags() & cnTraceFlags, cnReached | cnReachedOverLink);
            EXPECT_EQ(b->Node(1)->Flags() & cnTraceFlags, cnReached | cnReachedAlong);
            EXPECT_EQ(b->Node(1)->ActiveColor(), 0x010000FFu);
        }
    }
}

// Source a0 carries the ccAnd link, and a2 shows whether a0 passed the trace along its line. The
// link holds a0 back while its target, on the same or a lower level, is unreached. Since levels
// trace in ascending order, a source on level 0 has marked its node before level 1 starts.
TEST_F(Trace, AndLinksBlockConductionUntilTheirTargetIsReached)
{
    struct TCase {
        int LevelB;
        bool BIsSource;
        bool Conducts;
    } cases[] = {
        {1, false, false}, // target unreached on the same level: blocked
        {0, false, false}, // on a lower level: blocked
        {2, false, true},  // into a higher level the link does nothing
        {0, true, true},   // the lower level's source ran first: its node is reached
        {2, true, true},
    };
    for (const TCase& t : cases) {
        Levels->Release();
        Levels = new TMapCommLevels(nullptr, &Page);
        TMapComm* a = Line(1, 3, 0);
        TMapComm* b = Line(t.LevelB, 1, 100);
        Source(a, 0, 0xFF, 0);
        if (t.BIsSource) Source(b, 0, 0xFF00, 0);
        a->Node(0)->AddLink(t.LevelB, Level(t.LevelB)->IndexOf(b), 0, ccAnd);
        Levels->BuildModel();
        EXPECT_EQ(Reached(a, 2), t.Conducts) << t.LevelB << " " << t.BIsSource;
    }
}

// The first trace runs a0, a1, b0 and then along b. The second starts at c0, enters b at node 2
// and covers the whole line again, because a node reached by an earlier source is not skipped.
// Line a keeps its first colours, as no link leads back to it.
TEST_F(Trace, SourcesOnTwoLevelsTheLastColourWins)
{
    TMapComm* a = Line(0, 2, 0);
    TMapComm* b = Line(1, 3, 100);
    TMapComm* c = Line(1, 2, 200);
    TMapCommNode* s0 = Source(a, 0, 0xAA000011, 0x11000022);
    TMapCommNode* s1 = Source(c, 0, 0xBB000033, 0x22000044);
    a->Node(1)->AddLink(1, 0, 0, ccOr);  // level 0 into level 1: crossed
    c->Node(1)->AddLink(1, 0, 2, ccNop); // same level
    Levels->BuildModel();
    EXPECT_EQ(ReachedAll(b), (std::vector<bool>{true, true, true}));
    // Level 1's source traces after level 0's and hands its colours on last.
    EXPECT_EQ(b->Node(0)->ActiveColor(), 0xBB000033u);
    EXPECT_EQ(b->Node(0)->PassiveColor(), 0x22000044u);
    EXPECT_EQ(a->Node(1)->ActiveColor(), 0xAA000011u);
    // Sources keep their own colours and are never recoloured.
    EXPECT_EQ(s0->ActiveColor(), 0xAA000011u);
    EXPECT_EQ(s1->PassiveColor(), 0x22000044u);
    // A rebuild clears the trace flags first.
    s0->Flags() &= ~cnSource;
    s1->Flags() &= ~cnSource;
    Levels->BuildModel();
    EXPECT_EQ(ReachedAll(b), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(s0->Flags() & cnTraceFlags, 0u);
}

// The links form the ring a, b, c, a. From b1 the trace passes b2, c0, c2 and a0 and comes back to
// b0, which this trace has already visited, so it ends there. Node c1 linking to itself must not
// be queued a second time either.
TEST_F(Trace, LoopsEndAndReachEveryNode)
{
    TMapComm* a = Line(0, 3, 0);
    TMapComm* b = Line(0, 3, 100);
    TMapComm* c = Line(0, 3, 200);
    a->Node(2)->AddLink(0, 1, 0, ccNop);
    b->Node(2)->AddLink(0, 2, 0, ccOr);
    c->Node(2)->AddLink(0, 0, 0, ccNop);
    c->Node(1)->AddLink(0, 2, 1, ccOr); // a link to itself
    Source(b, 1, 0x5, 0);
    Levels->BuildModel();
    for (TMapComm* x : {a, b, c}) EXPECT_EQ(ReachedAll(x), (std::vector<bool>{true, true, true}));
}

TEST_F(Trace, OneWayLinesAndNodesThatDoNotConduct)
{
    TMapComm* feed = Line(0, 1, 100);
    TMapComm* line = Line(0, 5, 0);
    line->SetOneWay(true);
    Source(feed, 0, 0x7, 0);
    // The target is polyline 1, node 2. On a one-way line the trace runs from the entry towards
    // higher indices, so nodes 0 and 1 stay dark.
    feed->Node(0)->AddLink(0, 1, 2, ccNop);
    Levels->BuildModel();
    EXPECT_EQ(ReachedAll(line), (std::vector<bool>{false, false, true, true, true}));

    line->SetOneWay(false);
    // A node that does not conduct is left out but does not cut the line: node 0 behind it is
    // still reached from node 2.
    line->Node(1)->Flags() &= ~cnConducts;
    Levels->BuildModel();
    EXPECT_EQ(ReachedAll(line), (std::vector<bool>{true, false, true, true, true}));
    // A one-way line entered twice: the second, earlier entry adds the part before.
    line->SetOneWay(true);
    line->Node(1)->Flags() |= cnConducts;
    // Both links leave the same node, so nodes 2 and 1 are entered in that order before either
    // passes the trace along. Node 0 lies before both entries and stays unreached.
    feed->Node(0)->AddLink(0, 1, 1, ccNop);
    Levels->BuildModel();
    EXPECT_EQ(ReachedAll(line), (std::vector<bool>{false, true, true, true, true}));
}

// The boxes lie around rows 0 and 100, so node 1 of each line, at x = 10, is inside its box. Only
// line a has a source: its object shows the active colour handed down, and the other shows its own
// node's passive colour.
TEST_F(Trace, BoundObjectsTakeTheActiveOrPassiveColour)
{
    TMapObject* lit = Page.AddBox(0, -5, 30, 10);
    TMapObject* dark = Page.AddBox(0, 95, 30, 10);
    lit->set_Color(0x000000);
    dark->set_Color(0x000000);
    TMapComm* a = Line(0, 3, 0);
    TMapComm* b = Line(0, 2, 100);
    Source(a, 0, 0x0100AA00, 0x02000055);
    for (TMapComm* c : {a, b}) {
        TMapCommNode* n = c->Node(1);
        // Has to come before FindMapObject, which binds nothing without this flag.
        n->Flags() |= cnColorsObject;
        n->FindMapObject();
        // A different passive colour from the source's makes it visible that the trace hands on
        // both colours, not just the active one.
        n->PassiveColor() = 0x00123456;
    }
    ASSERT_EQ(a->Node(1)->MapObject(), lit);
    ASSERT_EQ(b->Node(1)->MapObject(), dark);
    Levels->BuildModel();
    // A raster object keeps a zero top byte, so only the colour shows.
    EXPECT_EQ(lit->get_Color(), 0x0000AA00u);
    EXPECT_EQ(dark->get_Color(), 0x00123456u);
    EXPECT_EQ(a->Node(1)->PassiveColor(), 0x02000055u);

    // Without sources every bound object shows its node's passive colour.
    a->Node(0)->Flags() &= ~cnSource;
    Levels->BuildModel();
    // Resetting the trace clears flags but not colours. Node a1 still has the passive colour
    // 0x02000055 from the first build, so the object shows 0x55 and not 0x123456.
    EXPECT_EQ(lit->get_Color(), 0x00000055u);
    EXPECT_EQ(a->Node(1)->Flags() & cnTraceFlags, 0u);
}

// The targets are a missing node, a missing level and a missing polyline. The ccAnd link matters
// most: an unreached target on this level would block node 0, but one that cannot be resolved must
// not, so node 1 is still reached.
TEST_F(Trace, DanglingLinksAreNotFollowed)
{
    TMapComm* a = Line(0, 2, 0);
    Source(a, 0, 0x1, 0);
    a->Node(0)->AddLink(0, 0, 9, ccNop);
    a->Node(0)->AddLink(3, 0, 0, ccOr);
    a->Node(0)->AddLink(0, 5, 0, ccAnd);
    Levels->BuildModel();
    EXPECT_EQ(ReachedAll(a), (std::vector<bool>{true, true}));
}

// Trace is called directly, without BuildModel and its reset. From the last node the trace also
// runs backwards, since the line is not one-way.
TEST_F(Trace, OneNodeTracesAlone)
{
    TMapComm* a = Line(0, 3, 0);
    TMapCommNode* s = Source(a, 2, 0x9, 0);
    a->Node(0)->Trace(); // not a source
    EXPECT_FALSE(Reached(a, 1));
    s->Trace();
    EXPECT_EQ(ReachedAll(a), (std::vector<bool>{true, true, true}));
}

// --- against a plain transcription ---

struct TSnapshot {
    // These are the three node values that a build can change, so comparing them compares the
    // outcome of two builds.
    uint32_t Flags, Active, Passive;
    bool operator==(const TSnapshot&) const = default;
};

// Nodes are listed by level, polyline and index. Two networks of the same shape therefore line up
// entry by entry.
std::vector<TSnapshot> Snapshot(const TMapCommLevels& levels)
{
    std::vector<TSnapshot> s;
    for (int l = 0; l < levels.get_Count(); ++l)
        for (int c = 0; c < levels.Layer(l)->get_Count(); ++c) {
            const TMapComm* comm = levels.Layer(l)->CommObject(c);
            for (int k = 0; k < comm->NodesCount(); ++k) {
                const TMapCommNode* n = comm->Node(k);
                s.push_back({n->Flags(), n->ActiveColor(), n->PassiveColor()});
            }
        }
    return s;
}

// The trace step by step with a work list searched from its start.
void PlainBuild(TMapCommLevels& levels)
{
    // Every level is reset before the first source runs. Flags set by one source must last for the
    // later ones, because ccAnd links ask whether their target has been reached.
    for (int l = 0; l < levels.get_Count(); ++l) levels.Layer(l)->ResetTraces();
    // Sources run by ascending level, then polyline, then node. The order is part of the result:
    // it decides whose colours come last and which ccAnd targets are already reached.
    for (int l = 0; l < levels.get_Count(); ++l)
        for (int c = 0; c < levels.Layer(l)->get_Count(); ++c) {
            TMapComm* comm = levels.Layer(l)->CommObject(c);
            for (int k = 0; k < comm->NodesCount(); ++k) {
                TMapCommNode* s = comm->Node(k);
                if (!(s->Flags() & cnSource)) continue;
                s->Flags() |= cnReached;
                // Each source gets its own list, while cnReached stays set from one source to the
                // next. Nodes can thus be visited and recoloured again by a later source, but once
                // per source.
                std::vector<TMapCommNode*> list{s};
                auto listed = [&](TMapCommNode* n) { return std::find(list.begin(), list.end(), n) != list.end(); };
                // Loops by index because the body appends to the list: the size has to be read
                // anew each time, and a push_back may move the elements and invalidate iterators.
                for (size_t i = 0; i < list.size(); ++i) {
                    TMapCommNode* n = list[i];
                    if (!(n->Flags() & cnReached)) continue;
                    int32_t nl, nc, ni;
                    n->get_Comm()->NodeIndices(n, nl, nc, ni);
                    bool blocked = false;
                    for (int j = 0; j < n->LinksCount(); ++j) {
                        TMapCommLink link = *n->GetLink(j);
                        // Used below without a null check, so every link in the network must lead
                        // to an existing node. RandomNetwork guarantees that by drawing targets
                        // from what it has built.
                        TMapCommNode* t = levels.LinkTarget(link);
                        if (link.Condition == ccNop && link.Level == nl) {
                            // A listed target is left alone here, while the ccOr branch recolours
                            // it again and merely avoids queuing it twice. This difference shows
                            // in the final colours.
                            if (listed(t)) continue;
                            t->Flags() |= cnReached | cnReachedOverLink;
                            t->Recolour(n);
                            list.push_back(t);
                        } else if (link.Condition == ccAnd && link.Level <= nl) {
                            // Tests the flag as it stands at this link, so the order of links
                            // counts. A ccAnd link followed by a ccOr link to the same unreached
                            // target blocks; the other way round it does not. The remaining links
                            // are followed even after a block.
                            if (!(t->Flags() & cnReached)) blocked = true;
                        } else if (link.Condition == ccOr && link.Level >= nl) {
                            t->Flags() |= cnReached | cnReachedOverLink;
                            t->Recolour(n);
                            if (!listed(t)) list.push_back(t);
                        }
                    }
                    // Comes after the links on purpose: a node that is blocked or does not conduct
                    // still passes the trace over its links, just not along its own line.
                    if (!(n->Flags() & cnConducts) || blocked) continue;
                    TMapComm* own = n->get_Comm();
                    // A one-way line is walked from the node's own index, any other from 0.
                    // Entered at node 2 of 5, that gives 3 and 4, or 0, 1, 3 and 4.
                    for (int m = own->GetOneWay() ? ni : 0; m < own->NodesCount(); ++m) {
                        TMapCommNode* mm = own->Node(m);
                        if (mm == n || !(mm->Flags() & cnConducts) || listed(mm)) continue;
                        mm->Flags() |= cnReached | cnReachedAlong;
                        mm->Recolour(n);
                        list.push_back(mm);
                    }
                }
            }
        }
}

// The same seed has to give the same network twice, so all choices come from one generator in a
// fixed order. Adding or moving a draw changes the networks behind every seed.
void RandomNetwork(TMapCommLevels& levels, unsigned seed)
{
    std::mt19937 rng(seed);
    // Takes the generator's output modulo 100 directly, because the standard distributions may
    // give different values in different library implementations.
    auto chance = [&](int percent) { return int(rng() % 100) < percent; };
    const int levelCount = 1 + int(rng() % 3);
    for (int l = 0; l < levelCount; ++l) levels.Layer(levels.Add())->SetAutoConnect(false);
    for (int l = 0; l < levelCount; ++l) {
        TMapComms* level = levels.Layer(l);
        int comms = 1 + int(rng() % 6);
        for (int c = 0; c < comms; ++c) {
            TMapComm* comm = level->CommObject(level->Add());
            // About 15 in 100 polylines get 20 to 59 nodes, the others 1 to 6. Long lines give the
            // work list enough entries for searching it to matter.
            int nodes = chance(15) ? 20 + int(rng() % 40) : 1 + int(rng() % 6);
            // Each polyline has its own row: level 1, polyline 2 lies at y = 120. With at most six
            // polylines per level, rows do not collide.
            for (int k = 0; k < nodes; ++k) comm->AddNode(k * 10, (l * 10 + c) * 10);
            comm->SetOneWay(chance(30));
            for (int k = 0; k < nodes; ++k) {
                TMapCommNode* n = comm->Node(k);
                // Assigns the flags outright instead of adding to them, which replaces whatever a
                // new node starts with.
                n->Flags() = (chance(80) ? cnConducts : 0) | (chance(6) ? cnSource : 0) | (chance(20) ? cnBlocked : 0);
                n->ActiveColor() = rng();
                n->PassiveColor() = rng();
            }
        }
    }
    // Links need a second pass because a target can be on any level, including one that the first
    // pass had not filled yet.
    for (int l = 0; l < levelCount; ++l)
        for (int c = 0; c < levels.Layer(l)->get_Count(); ++c) {
            TMapComm* comm = levels.Layer(l)->CommObject(c);
            for (int k = 0; k < comm->NodesCount(); ++k) {
                int links = int(rng() % 3);
                for (int j = 0; j < links; ++j) {
                    int tl = int(rng() % unsigned(levelCount));
                    TMapComms* target = levels.Layer(tl);
                    // Neither modulus can be zero, as every level has at least one polyline and
                    // every polyline at least one node. The unsigned cast keeps the arithmetic in
                    // one signedness.
                    int tc = int(rng() % unsigned(target->get_Count()));
                    int tn = int(rng() % unsigned(target->CommObject(tc)->NodesCount()));
                    comm->Node(k)->AddLink(tl, tc, tn, int32_t(rng() % 3));
                }
            }
        }
}

TEST(TraceAgainstPlainTranscription, RandomNetworksGiveTheSameFlagsAndColours)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        TMapCommLevels* fast = new TMapCommLevels(nullptr, nullptr);
        TMapCommLevels* plain = new TMapCommLevels(nullptr, nullptr);
        RandomNetwork(*fast, seed);
        RandomNetwork(*plain, seed);
        // Confirms that both networks start with equal flags and colours; otherwise a difference
        // after the build would say nothing about the trace.
        ASSERT_EQ(Snapshot(*fast), Snapshot(*plain));
        fast->BuildModel();
        PlainBuild(*plain);
        EXPECT_EQ(Snapshot(*fast), Snapshot(*plain)) << "seed " << seed;
        // A second build gives the same again: nothing carries over but the colours.
        fast->BuildModel();
        PlainBuild(*plain);
        EXPECT_EQ(Snapshot(*fast), Snapshot(*plain)) << "seed " << seed << ", second build";
        fast->Release();
        plain->Release();
    }
}

} // namespace
