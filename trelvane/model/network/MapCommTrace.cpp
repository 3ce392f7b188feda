#include "trelvane/model/network/MapCommTrace.h"

#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommNode.h"
#include "trelvane/model/network/MapComms.h"

namespace {
// Stamps never repeat within a process, so a node or communication stamped by an
// earlier trace never reads as part of a later one.
uint64_t LastTraceStamp = 0;
} // namespace

inline bool TMapCommTrace::Listed(const TMapCommNodeData& data) const { return data.TraceStamp == FStamp; }

inline void TMapCommTrace::Append(TMapComm* comm, int32_t level, int32_t index, TMapCommNodeData& data)
{
    data.TraceStamp = FStamp;
    FList.push_back({comm, level, index});
}

inline TMapCommNodeData* TMapCommTrace::Target(const TMapCommLink& link, TMapComm*& comm) const
{
    const std::vector<TMapComms*>& levels = FLevels.FLevels;
    if (link.Level < 0 || size_t(link.Level) >= levels.size()) return nullptr;
    const std::vector<TMapComm*>& comms = levels[size_t(link.Level)]->FComms;
    if (link.Comm < 0 || size_t(link.Comm) >= comms.size()) return nullptr;
    TMapComm* c = comms[size_t(link.Comm)];
    if (link.Node < 0 || size_t(link.Node) >= c->FNodeData.size()) return nullptr;
    comm = c;
    return &c->FNodeData[size_t(link.Node)];
}

// The colour hand-over of TMapCommNode::Recolour on the trace data.
inline void TMapCommTrace::Recolour(TMapComm* comm, int32_t index, TMapCommNodeData& data, const TMapCommNodeData& from)
{
    if (data.Flags & cnSource) return;
    data.ActiveColor = from.ActiveColor;
    data.PassiveColor = from.PassiveColor;
    if (data.Flags & cnColorsObject) comm->FNodes[size_t(index)]->RecolourObject();
}

void TMapCommTrace::Run(TMapComm* comm, int32_t level, int32_t index)
{
    TMapCommNodeData& source = comm->FNodeData[size_t(index)];
    if (!(source.Flags & cnSource)) return;
    FStamp = ++LastTraceStamp;
    FList.clear();
    source.Flags |= cnReached;
    Append(comm, level, index, source);
    // Entries appended meanwhile are taken too, until the end of the list.
    for (size_t i = 0; i < FList.size(); ++i) {
        // Entries are mostly runs of one communication's nodes: asking a few ahead
        // keeps memory reads in flight on a network larger than the caches.
        if (i + 4 < FList.size()) {
            const TItem& ahead = FList[i + 4];
            __builtin_prefetch(ahead.Comm->FNodeData.data() + ahead.Index);
        }
        Step(TItem(FList[i]));
    }
}

void TMapCommTrace::Step(const TItem& item)
{
    TMapComm* c = item.Comm;
    // The arrays do not move while a trace runs: nothing adds or removes nodes.
    TMapCommNodeData& n = c->FNodeData[size_t(item.Index)];
    if (!(n.Flags & cnReached)) return;
    const int32_t level = item.Level;
    bool blocked = false;
    if (n.LinkCount) {
        for (const TMapCommLink& link : c->FNodes[size_t(item.Index)]->FLinks) {
            const bool nop = link.Condition == ccNop && link.Level == level;
            const bool andLink = !nop && link.Condition == ccAnd && link.Level <= level;
            const bool orLink = !nop && !andLink && link.Condition == ccOr && link.Level >= level;
            if (!nop && !andLink && !orLink) continue;
            // A link that names nothing (a damaged file) is never followed.
            TMapComm* tc = nullptr;
            TMapCommNodeData* t = Target(link, tc);
            if (!t) continue;
            if (nop) {
                if (Listed(*t)) continue;
                t->Flags |= cnReached | cnReachedOverLink;
                Recolour(tc, link.Node, *t, n);
                Append(tc, link.Level, link.Node, *t);
            } else if (andLink) {
                // The target's state at this moment counts.
                if (!(t->Flags & cnReached)) blocked = true;
            } else {
                t->Flags |= cnReached | cnReachedOverLink;
                Recolour(tc, link.Node, *t, n);
                if (!Listed(*t)) Append(tc, link.Level, link.Node, *t);
            }
        }
    }
    if (!(n.Flags & cnConducts) || blocked) return;
    const int count = c->NodesCount();
    const int start = c->GetOneWay() ? item.Index : 0;
    // Once this trace has conducted along the communication from some node on, every
    // conducting node from there to the end is listed; a later pass only needs the
    // part before it.
    const int covered = c->FCoverStamp == FStamp ? c->FCoveredFrom : count;
    TMapCommNodeData* data = c->FNodeData.data();
    for (int k = start; k < covered; ++k) {
        TMapCommNodeData& m = data[k];
        if (k == item.Index || !(m.Flags & cnConducts) || Listed(m)) continue;
        m.Flags |= cnReached | cnReachedAlong;
        Recolour(c, k, m, n);
        Append(c, level, k, m);
    }
    if (start < covered) {
        c->FCoverStamp = FStamp;
        c->FCoveredFrom = start;
    }
}

void TMapCommTrace::Build()
{
    // One pass resets every node and notes the sources in trace order; the reset
    // does not touch the source flags, so the order is that of a second pass.
    std::vector<TItem> sources;
    const std::vector<TMapComms*>& levels = FLevels.FLevels;
    for (size_t l = 0; l < levels.size(); ++l) {
        const std::vector<TMapComm*>& comms = levels[l]->FComms;
        for (size_t c = 0; c < comms.size(); ++c) {
            TMapComm* comm = comms[c];
            // The next communication's array lies elsewhere on the heap.
            if (c + 1 < comms.size()) __builtin_prefetch(comms[c + 1]->FNodeData.data());
            if (c + 2 < comms.size()) __builtin_prefetch(comms[c + 2]);
            TMapCommNodeData* data = comm->FNodeData.data();
            const size_t count = comm->FNodeData.size();
            for (size_t k = 0; k < count; ++k) {
                TMapCommNodeData& d = data[k];
                if (d.Flags & cnTraceFlags) d.Flags &= ~cnTraceFlags;
                if (d.Flags & cnSource) sources.push_back({comm, int32_t(l), int32_t(k)});
                // Recolouring from none only changes a bound object.
                else if (d.Flags & cnColorsObject)
                    comm->FNodes[k]->RecolourObject();
            }
        }
    }
    for (const TItem& s : sources) Run(s.Comm, s.Level, s.Index);
}

void TMapCommLevels::BuildModel()
{
    TMapCommTrace trace(*this);
    trace.Build();
}
