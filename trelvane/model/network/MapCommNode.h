#pragma once
// One node of a communication: a point in page units with the flags that drive the
// network trace, the two colours the trace hands on, an optional binding to the map
// object under it and its links to nodes of other communications. Every reference
// is an index, kept right by the renumbering of nodes, communications, levels,
// layers and objects.
#include <cstdint>
#include <vector>

#include "platform/rtl/Streams.h"
#include "trelvane/model/core/DispatchFrame.h"
#include "trelvane/model/network/MapCommLinks.h"

class TMapComm;
class TMapObject;
class TMapCommTrace;

// What the trace reads and writes of a node. A communication keeps these of all its
// nodes side by side, so that a trace over a large network streams through them
// instead of visiting every node object; a node outside a communication keeps its
// own.
struct TMapCommNodeData {
    uint32_t Flags = cnNewNodeFlags;
    uint32_t ActiveColor = 0xFFFFFF;
    uint32_t PassiveColor = 0;
    uint32_t LinkCount = 0;
    uint64_t TraceStamp = 0; // the trace whose work list holds the node
};

class TMapCommNode : public TDispatchObject {
public:
    // levels, comm and page may be null (a node on its own, or the document's level
    // library, which has no page).
    TMapCommNode(int32_t x, int32_t y, TMapCommLevels* levels, TMapComm* comm, IMapCommPage* page);

    int32_t get_X() const { return FX; }
    int32_t get_Y() const { return FY; }
    // Store the coordinate, then keep the binding only while the node still lies on
    // the same object: moving never binds.
    void SetX(int32_t x);
    void SetY(int32_t y);
    // Both at once, with one check of the binding at the final point (a diagonal move
    // must not unbind at the corner it never visits).
    void SetPos(int32_t x, int32_t y);

    uint32_t& Flags() { return Data().Flags; }
    uint32_t Flags() const { return Data().Flags; }
    TMapCommBinding& BoundObject() { return FBinding; }
    const TMapCommBinding& BoundObject() const { return FBinding; }
    int32_t Reserved = 0; // stored and read back unchanged
    // COLORREF in the low 24 bits, a mask in the top byte.
    uint32_t& ActiveColor() { return Data().ActiveColor; }
    uint32_t ActiveColor() const { return Data().ActiveColor; }
    uint32_t& PassiveColor() { return Data().PassiveColor; }
    uint32_t PassiveColor() const { return Data().PassiveColor; }

    int LinksCount() const { return static_cast<int>(FLinks.size()); }
    // Link i, null out of range. The pointer lasts until links are added or removed.
    TMapCommLink* GetLink(int i);
    const TMapCommLink* GetLink(int i) const;
    const std::vector<TMapCommLink>& Links() const { return FLinks; }
    void AddLink(int32_t level, int32_t comm, int32_t node, int32_t condition);
    // Ignored out of range.
    void DeleteLink(int i);
    void ClearLinks();
    // The node that link i names on the page, null when the link or any of its
    // indices names nothing (a damaged file): such a link is never followed.
    TMapCommNode* LinkTarget(int i) const;

    // The bound map object, null when unbound, without a page or out of range.
    TMapObject* MapObject() const;
    // With flag 0x10: the topmost object at the node's point, searched from the top
    // layer down, becomes the binding; otherwise (or when none is found) unbound.
    void FindMapObject();

    // Link maintenance (the communication, level and level list apply these to all
    // their nodes).
    void DeleteLinksToLevel(int32_t level);
    void DeleteLinksToComm(int32_t level, int32_t comm);
    void DeleteLinksToNode(int32_t level, int32_t comm, int32_t node);
    void ShiftLevelRefs(int32_t firstLevel, int32_t delta);
    void ShiftCommRefs(int32_t level, int32_t firstComm, int32_t delta);
    void ShiftNodeRefs(int32_t level, int32_t comm, int32_t firstNode, int32_t delta);

    // The trace from this node alone (nothing unless it is a source); the level list
    // runs every source in one pass (TMapCommLevels::BuildModel).
    void Trace();
    // Colour hand-over from node from (or from none): a source keeps its colours; a
    // node that colours its object recolours it by its reached flag.
    void Recolour(const TMapCommNode* from);

    // Node block 0x110001: body 36 + 16 x link count. Writers answer 8 + body.
    // Readers answer the position behind the block; another tag is skipped with the
    // node unchanged. A block whose link count runs past it, or that runs past the
    // data or the limit, raises EReadError and changes nothing.
    int64_t WriteToStream(TStream& stream, int64_t start) const;
    int64_t ReadFromStream(TStream& stream, int64_t start);
    int64_t ReadFromStream(TStream& stream, int64_t start, int64_t limit);
    int64_t ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset);

    TMapCommLevels* get_Levels() const { return FLevels; }
    TMapComm* get_Comm() const { return FComm; }
    IMapCommPage* get_Page() const { return FPage; }
    void SetOwners(TMapCommLevels* levels, TMapComm* comm, IMapCommPage* page);
    // Forgets the owners: the node left its communication while a script holds it.
    void DetachOwner() { SetOwners(nullptr, nullptr, nullptr); }

protected:
    ~TMapCommNode() override = default;
    // Automation: MapCommNodeDispatch.cpp.
    std::span<const TDispMember> Members() const override;
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override;

private:
    friend class TMapCommTrace;
    friend class TMapComm;
    TMapCommNodeData& Data();
    const TMapCommNodeData& Data() const;
    // Takes the trace data back from the communication's array.
    void DetachData();
    void SyncLinkCount();
    // The object part of a recolouring (flag 0x10 and a bound object).
    void RecolourObject();
    // The binding a search at the node's point would give.
    TMapCommBinding SearchObject() const;
    void KeepBindingIfSame();

    std::vector<TMapCommLink> FLinks;
    int32_t FX;
    int32_t FY;
    TMapCommLevels* FLevels;
    TMapComm* FComm;
    IMapCommPage* FPage;
    TMapCommBinding FBinding;
    // Position of the node's data in its communication's array, -1 while the node
    // keeps its own.
    int32_t FDataIndex = -1;
    TMapCommNodeData FOwnData;
};
