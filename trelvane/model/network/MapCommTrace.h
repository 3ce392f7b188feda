#pragma once
// The network trace: a breadth-first walk from each source over the nodes that
// conduct along their communication and over the links with their conditions and
// the level order. Every node reached takes the colours of the node it was reached
// from. The work list lives for one source; membership is a stamp in the node's
// trace data, and each communication remembers how much of it the current trace
// already holds, so a long conducting line costs its length once, not once per node.
// The walk reads the nodes' trace data from their communications' arrays and visits
// a node object only for its links or its bound object.
#include <cstdint>
#include <vector>

class TMapCommLevels;
class TMapComm;
struct TMapCommLink;
struct TMapCommNodeData;

class TMapCommTrace {
public:
    explicit TMapCommTrace(TMapCommLevels& levels) : FLevels(levels) {}

    // The whole build: every node's trace flags cleared and colours reset, then a
    // trace from every source in level, communication and node order.
    void Build();
    // The trace from node index of comm, which is level `level` of the list; nothing
    // unless that node is a source.
    void Run(TMapComm* comm, int32_t level, int32_t index);

private:
    // A node in the work list by its place on the page.
    struct TItem {
        TMapComm* Comm;
        int32_t Level;
        int32_t Index;
    };
    void Step(const TItem& item);
    // The data of the node a link names, null (comm untouched) when any index names
    // nothing.
    TMapCommNodeData* Target(const TMapCommLink& link, TMapComm*& comm) const;
    void Append(TMapComm* comm, int32_t level, int32_t index, TMapCommNodeData& data);
    bool Listed(const TMapCommNodeData& data) const;
    static void Recolour(TMapComm* comm, int32_t index, TMapCommNodeData& data, const TMapCommNodeData& from);

    TMapCommLevels& FLevels;
    std::vector<TItem> FList;
    uint64_t FStamp = 0;
};
