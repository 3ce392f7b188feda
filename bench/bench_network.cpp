// Network tracing on seeded synthetic networks of 10 thousand and 1 million nodes,
// beside a plain breadth-first search over the same links from the same sources.
//
// A network is made of groups of three districts, one per level. A district is a
// tree of polylines (50 nodes, one trunk of 500) joined by NOP links both ways; the
// level-0 district has a source, each higher district is fed by an OR link from the
// district below, and some nodes carry AND links into the level below. A fifth of
// the lines conduct one way, one node in twenty does not conduct at all.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <queue>
#include <random>
#include <vector>

#include "platform/rtl/RecordFraming.h"
#include "platform/rtl/Streams.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommLinks.h"
#include "trelvane/model/network/MapCommNode.h"
#include "trelvane/model/network/MapComms.h"

namespace {

// With the line lengths used in MakePlan a full district has 9 * 50 + 500 = 950 nodes and a group
// of three has 2850. A target of 10 thousand gives three full groups and part of a fourth.
constexpr int LevelCount = 3;
constexpr int DistrictLines = 10;

struct TNodePlan {
    int32_t X = 0, Y = 0;
    uint32_t Flags = cnNewNodeFlags;
    uint32_t Active = 0xFFFFFF, Passive = 0;
    std::vector<TMapCommLink> Links;
};

struct TCommPlan {
    bool OneWay = false;
    std::vector<TNodePlan> Nodes;
};

struct TNetworkPlan {
    std::vector<TCommPlan> Levels[LevelCount];
    int64_t NodeCount = 0;
};

// Places are kept as indices, not pointers, because the vectors they lead into still grow while
// the plan is made.
struct TPlace {
    int32_t Level, Comm, Node;
};

// Adds groups until the node count equals the target exactly; the last line is shortened to fit,
// so the last group may be incomplete. The same target and seed give the same plan, provided the
// order of the random draws is not changed.
TNetworkPlan MakePlan(int64_t target, unsigned seed)
{
    TNetworkPlan net;
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // Stores the link on the node it starts from, so a two-way joint takes two calls. The start
    // must already exist in the plan.
    auto link = [&](const TPlace& from, const TPlace& to, int32_t condition) {
        net.Levels[from.Level][size_t(from.Comm)].Nodes[size_t(from.Node)].Links.push_back(
            {to.Level, to.Comm, to.Node, condition});
    };
    while (net.NodeCount < target) {
        // Level -1 means there is no feed yet. It is reset for each group, so a level-0 district
        // is never fed by the group before it.
        TPlace feed{-1, -1, -1};
        for (int l = 0; l < LevelCount && net.NodeCount < target; ++l) {
            std::vector<TCommPlan>& level = net.Levels[l];
            const int first = int(level.size());
            for (int j = 0; j < DistrictLines && net.NodeCount < target; ++j) {
                const bool trunk = j == DistrictLines / 2;
                // With 30 nodes left to the target, a line of 50 becomes one of 30 and the loops
                // then end.
                const int n = int(std::min<int64_t>(trunk ? 500 : 50, target - net.NodeCount));
                const int c = int(level.size());
                level.emplace_back();
                TCommPlan& comm = level.back();
                // The trunk is never one-way, and the test order means no random number is drawn
                // for it.
                comm.OneWay = !trunk && pick(5) == 0;
                comm.Nodes.resize(size_t(n));
                for (int k = 0; k < n; ++k) {
                    TNodePlan& node = comm.Nodes[size_t(k)];
                    node.X = int32_t(rng() % 100000);
                    node.Y = int32_t(rng() % 100000);
                    if (pick(20) == 0) node.Flags &= ~cnConducts;
                    node.Passive = rng() & 0xFFFFFF;
                }
                net.NodeCount += n;
                const TPlace start{l, c, 0};
                if (j == 0) {
                    // The first line of a level-0 district always gets a source. On the higher
                    // levels one district in ten has a source of its own besides its feed.
                    if (l == 0 || pick(10) == 0) {
                        TNodePlan& s = comm.Nodes[0];
                        s.Flags |= cnSource;
                        s.Active = rng();
                        s.Passive = rng();
                    }
                    if (feed.Level >= 0) link(feed, start, ccOr);
                } else {
                    // Picks an earlier line of the same district, from first to c - 1. Each new
                    // line hangs by its first node on one that is already there, so the district
                    // stays connected and forms a tree.
                    const int p = first + pick(c - first);
                    const TPlace junction{l, p, pick(int(level[size_t(p)].Nodes.size()))};
                    link(junction, start, ccNop);
                    link(start, junction, ccNop);
                }
                if (l > 0 && feed.Level >= 0 && pick(10) == 0) {
                    const std::vector<TCommPlan>& below = net.Levels[l - 1];
                    // Looks back at most nine lines from the feeding trunk and never below 0. With
                    // the trunk at 5 the choice is 0 to 5; with it at 15 it is 6 to 15, which can
                    // reach into the previous group's district.
                    const int bc = feed.Comm - pick(std::min(feed.Comm + 1, DistrictLines));
                    link({l, c, pick(n)}, {l - 1, bc, pick(int(below[size_t(bc)].Nodes.size()))}, ccAnd);
                }
            }
            // The next level's district is fed from the end of this one's trunk.
            const int trunk = std::min(first + DistrictLines / 2, int(level.size()) - 1);
            feed = {l, trunk, int(level[size_t(trunk)].Nodes.size()) - 1};
        }
    }
    return net;
}

// The model from the plan, through the communication reader (placing nodes one by one
// would search the page for every node).
TMapCommLevels* MakeLevels(const TNetworkPlan& net)
{
    auto* levels = new TMapCommLevels(nullptr, nullptr);
    TMemoryStream image;
    for (int l = 0; l < LevelCount; ++l) {
        TMapComms* level = levels->Layer(levels->Add());
        for (const TCommPlan& plan : net.Levels[l]) {
            // One buffer serves all lines, so it is emptied before each record.
            image.Clear();
            TRecordWriter w(image, 0, CommRecordTag);
            image.WriteI32(0);
            image.WriteU32(0xFFFFFF);
            image.WriteI32(1);
            image.WriteU32(0);
            image.WriteU32(16u << 24);
            image.WriteI32(-1);
            image.WriteI32(-1);
            image.WriteI32(0);
            image.WriteU32(plan.OneWay ? 1 : 0);
            image.WriteU32(uint32_t(plan.Nodes.size()));
            for (const TNodePlan& n : plan.Nodes) {
                TRecordWriter nw(image, image.Position(), CommNodeRecordTag);
                for (uint32_t v : {uint32_t(n.X), uint32_t(n.Y), n.Flags, 0xFFFFFFFFu, 0xFFFFFFFFu, 0u, n.Active,
                                   n.Passive, uint32_t(n.Links.size())})
                    image.WriteU32(v);
                for (const TMapCommLink& k : n.Links)
                    for (int32_t v : {k.Level, k.Comm, k.Node, k.Condition}) image.WriteI32(v);
                nw.Finish();
            }
            TRecordWriter sw(image, image.Position(), CommStatesRecordTag);
            image.WriteU32(0);
            sw.Finish();
            TRecordWriter vw(image, image.Position(), 0x00030001);
            vw.Finish();
            // The outer record is finished last because the node, state and closing records lie
            // inside it.
            w.Finish();
            level->CommObject(level->Add())->ReadFromBuffer(image.Memory(), image.Size(), 0);
        }
    }
    return levels;
}

// The same links as a plain graph: NOP links within a level, OR links upwards, and
// each conducting node to the next conducting one of its line (and back unless the
// line is one-way).
struct TPlainGraph {
    std::vector<std::vector<int32_t>> Next;
    std::vector<int32_t> Sources;
};

// Numbers the nodes in a first pass and adds the edges in a second, because an OR link leads to a
// higher level whose numbers must already be known. Three lines of 50 nodes start at 0, 50 and
// 100, so node 7 of the third is 107.
TPlainGraph MakeGraph(const TNetworkPlan& net)
{
    TPlainGraph g;
    std::vector<int32_t> first[LevelCount];
    int32_t id = 0;
    for (int l = 0; l < LevelCount; ++l)
        for (const TCommPlan& c : net.Levels[l]) {
            first[l].push_back(id);
            id += int32_t(c.Nodes.size());
        }
    g.Next.resize(size_t(id));
    for (int l = 0; l < LevelCount; ++l)
        for (size_t c = 0; c < net.Levels[l].size(); ++c) {
            const TCommPlan& comm = net.Levels[l][c];
            int32_t previous = -1;
            for (size_t k = 0; k < comm.Nodes.size(); ++k) {
                const TNodePlan& n = comm.Nodes[k];
                const int32_t self = first[l][c] + int32_t(k);
                if (n.Flags & cnSource) g.Sources.push_back(self);
                for (const TMapCommLink& link : n.Links)
                    if ((link.Condition == ccNop && link.Level == l) || (link.Condition == ccOr && link.Level >= l))
                        g.Next[size_t(self)].push_back(first[link.Level][size_t(link.Comm)] + link.Node);
                // A node that does not conduct keeps its links and its place among the sources but
                // is left out of the chain. As previous stays unchanged, its neighbours are joined
                // directly: if node 5 does not conduct, 4 leads to 6.
                if (!(n.Flags & cnConducts)) continue;
                if (previous >= 0) {
                    g.Next[size_t(previous)].push_back(self);
                    if (!comm.OneWay) g.Next[size_t(self)].push_back(previous);
                }
                previous = self;
            }
        }
    return g;
}

struct TNetwork {
    TNetworkPlan Plan;
    TMapCommLevels* Levels = nullptr;
    TPlainGraph Graph;
    ~TNetwork()
    {
        if (Levels) Levels->Release();
    }
};

// Each size is built once and kept, so the model and the plain search work on the same network,
// and repeated calls by the library do not build it again. The returned reference stays valid when
// other sizes are added.
TNetwork& Network(int64_t nodes)
{
    static std::map<int64_t, std::unique_ptr<TNetwork>> cache;
    std::unique_ptr<TNetwork>& n = cache[nodes];
    if (!n) {
        n = std::make_unique<TNetwork>();
        n->Plan = MakePlan(nodes, 20240607u);
        n->Levels = MakeLevels(n->Plan);
        n->Graph = MakeGraph(n->Plan);
    }
    return *n;
}

void BM_BuildModel(benchmark::State& state)
{
    TNetwork& net = Network(state.range(0));
    for (auto _ : state) {
        net.Levels->BuildModel();
        benchmark::ClobberMemory();
    }
    // Counted after the timed loop, from the flags left by the last trace. It shows how much of
    // the network was reached.
    int64_t reached = 0;
    for (int l = 0; l < net.Levels->get_Count(); ++l)
        for (int c = 0; c < net.Levels->Layer(l)->get_Count(); ++c) {
            const TMapComm* comm = net.Levels->Layer(l)->CommObject(c);
            for (int k = 0; k < comm->NodesCount(); ++k) reached += (comm->Node(k)->Flags() & cnReached) ? 1 : 0;
        }
    state.counters["nodes"] = double(net.Plan.NodeCount);
    state.counters["sources"] = double(net.Graph.Sources.size());
    state.counters["reached"] = double(reached);
}

void BM_PlainBfs(benchmark::State& state)
{
    TNetwork& net = Network(state.range(0));
    const TPlainGraph& g = net.Graph;
    // Holds the number of the last search that met each node. Every source takes a new stamp, so
    // the array need not be cleared between searches, which would cost a full pass over the nodes
    // per source.
    std::vector<uint32_t> seen(g.Next.size(), 0);
    uint32_t stamp = 0;
    int64_t visits = 0;
    for (auto _ : state) {
        // Reset per iteration, so the counter reports a single round over all sources. A node
        // reached from three sources counts three times.
        visits = 0;
        for (int32_t s : g.Sources) {
            ++stamp;
            std::queue<int32_t> queue;
            queue.push(s);
            seen[size_t(s)] = stamp;
            while (!queue.empty()) {
                int32_t v = queue.front();
                queue.pop();
                ++visits;
                for (int32_t w : g.Next[size_t(v)])
                    if (seen[size_t(w)] != stamp) {
                        // Marked when queued, not when taken out, so a node with several incoming
                        // links enters the queue once per search.
                        seen[size_t(w)] = stamp;
                        queue.push(w);
                    }
            }
        }
        benchmark::DoNotOptimize(visits);
    }
    state.counters["nodes"] = double(net.Plan.NodeCount);
    state.counters["visits"] = double(visits);
}

} // namespace

// Each size is built on its first use, before the timed loop, and the plain search below then
// finds it in the cache.
BENCHMARK(BM_BuildModel)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBfs)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
