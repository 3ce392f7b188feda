#pragma once
// One communication: a utility line drawn through its nodes (a polyline), or a point
// symbol drawn with an icon of the communication icon library at its first node. It
// owns its nodes, saved states and parameter values, and keeps its box, colour,
// width, fill icon, caption placement and one-way flag.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Streams.h"
#include "trelvane/model/core/BoxGrid.h"
#include "trelvane/model/core/DispatchFrame.h"
#include "trelvane/model/network/MapCommLinks.h"
#include "trelvane/model/network/MapCommNode.h"

class TParams;
class TObjectParam;
class TMapMark;
class TMapMarks;
class TMapComms;
class TMapCommStatus;
class TDeviceContext;

// Caption placement, stored as is (8 bytes).
struct TMapCommCaption {
    uint32_t Color = 0;
    // Polyline: the caption sits on the segment from this node to the next. Point
    // symbol: 0 horizontal, any other value vertical.
    uint16_t Node = 0;
    // Bits 0-1 along the segment, bits 2-3 across it.
    uint8_t Alignment = 0;
    uint8_t Size = 16;

    bool operator==(const TMapCommCaption&) const = default;
};

// The conditions of the links that one move took away, so that the same pair of
// nodes linked again at the new point keeps its AND or OR. Placing nodes anew for
// any other reason (auto-connection switched on) makes every link NOP: such a
// memory is made with keeps false and remembers nothing.
class TMapCommLinkMemory {
public:
    explicit TMapCommLinkMemory(bool keeps = true) : FKeeps(keeps) {}
    void Remember(const TMapCommNode* from, const TMapCommNode* to, int32_t condition)
    {
        if (FKeeps) FConditions[{from, to}] = condition;
    }
    // The condition the pair had, NOP for a pair that was not linked.
    int32_t Condition(const TMapCommNode* from, const TMapCommNode* to) const
    {
        auto it = FConditions.find({from, to});
        return it == FConditions.end() ? ccNop : it->second;
    }

private:
    bool FKeeps;
    std::map<std::pair<const TMapCommNode*, const TMapCommNode*>, int32_t> FConditions;
};

class TMapComm : public TDispatchObject {
public:
    // schema: the level's communication definitions (the communication keeps a
    // counted reference, so its values never outlive it). Any pointer may be null.
    TMapComm(TParams* schema, TMapCommLevels* levels, TMapComms* level, IMapCommPage* page);

    // --- nodes ---
    int NodesCount() const { return static_cast<int>(FNodes.size()); }
    // Node i (no new reference), null out of range.
    TMapCommNode* Node(int i) const;
    int IndexOfNode(const TMapCommNode* node) const;
    // Nothing when i is out of range.
    void GetNodeCoord(int i, int32_t& x, int32_t& y) const;
    // Appends and places a node (it may auto-connect or merge into its neighbour),
    // drops the saved states; answers the index it was appended at.
    int AddNode(int32_t x, int32_t y);
    // Links into nodes from i on are shifted first; answers i, -1 outside 0..count.
    int InsertNode(int i, int32_t x, int32_t y);
    // Links into the node are removed and links into later nodes shifted; the saved
    // states are dropped. Ignored out of range.
    void DeleteNode(int i);
    // Removes every link to and from the node, moves it, merges it into an equal
    // neighbour or auto-connects it at its new point. Ignored out of range.
    void SetNodePos(int i, int32_t x, int32_t y);
    // The same, keeping the conditions of pairs that memory saw unlinked earlier in
    // the same operation.
    void SetNodePos(int i, int32_t x, int32_t y, TMapCommLinkMemory& memory);
    // Moves every node; with drag the connecting nodes of linked polylines of the
    // same level follow.
    void Move(int32_t dx, int32_t dy, bool drag);
    void UpdateBox();

    // --- box, look and references ---
    int32_t BoxX() const { return FBoxX; }
    int32_t BoxY() const { return FBoxY; }
    int32_t get_HSize() const { return FHSize; }
    int32_t get_VSize() const { return FVSize; }
    uint32_t Color = 0xFFFFFF;
    int32_t get_Width() const { return FWidth; }
    // Keeps the low byte.
    void set_Width(int32_t width) { FWidth = width & 0xFF; }
    int32_t get_MarkIndex() const { return FMarkIndex; }
    // A mark of the library keeps the saved states; anything else makes a polyline
    // (-1) and drops them. The box follows.
    void set_MarkIndex(int32_t index);
    int32_t get_FillMarkIndex() const { return FFillMarkIndex; }
    // -1 unless it names a mark of the library.
    void set_FillMarkIndex(int32_t index);
    bool IsPolyline() const { return FMarkIndex < 0; }
    bool GetOneWay() const { return (FFlags & 1) != 0; }
    void SetOneWay(bool on) { FFlags = on ? (FFlags | 1u) : (FFlags & ~1u); }
    uint32_t& FlagsWord() { return FFlags; }
    int32_t Reserved0 = 0; // stored first in the block
    int32_t Reserved1 = 0; // stored before the flags
    TMapCommCaption& CaptionInfo() { return FCaption; }
    const TMapCommCaption& CaptionInfo() const { return FCaption; }
    // "level/communication" in decimal, -1 for an index not found.
    AnsiString TextID() const;
    // The value of parameter 2.
    AnsiString Caption() const;
    uint8_t Selected = 0;

    // The communication icon library, null without one; the mark MarkIndex names.
    TMapMarks* CommMarks() const;
    TMapMark* Mark() const;

    // The renumbering of the communication icon library.
    void ShiftMarkIndices(int32_t first, int32_t delta);
    void SwapMarkIndices(int32_t a, int32_t b);

    // --- saved states ---
    // Saves the current flags (not forced).
    int AddState();
    // Applies saved state i.
    void SetStatus(int i);
    TMapCommStatus* get_State() const { return FStatus; }
    // The mark index a state applies: named marks stay, anything else is -1; the
    // saved states are kept and the box follows.
    void ApplyMarkIndex(int32_t index);

    // --- tracing and link maintenance ---
    // Clears the trace flags of every node and recolours each from none.
    void ResetTrace();
    // Position of this communication in the page's levels and of the node in it,
    // -1 for what is not found.
    void NodeIndices(const TMapCommNode* node, int32_t& level, int32_t& comm, int32_t& index) const;
    void DeleteLinksToLevel(int32_t level);
    void DeleteLinksToComm(int32_t level, int32_t comm);
    void DeleteLinksToNode(int32_t level, int32_t comm, int32_t node);
    void ShiftLevelRefs(int32_t firstLevel, int32_t delta);
    void ShiftCommRefs(int32_t level, int32_t firstComm, int32_t delta);
    void ShiftNodeRefs(int32_t level, int32_t comm, int32_t firstNode, int32_t delta);

    // --- parameters ---
    TParams* get_Schema() const { return FSchema; }
    TObjectParam* get_Params() const { return FValues; }
    // A value for every definition of the schema that has none.
    void EnsureParams();

    // --- place in its level's grid (the level files it and keeps it in step) ---
    using TGrid = TBoxGrid<TMapComm>;
    // The box [x, x + HSize] x [y, y + VSize] that drawing culls by and the line hit
    // test lies in.
    TGrid::TBox GridBox() const { return TGrid::TBox{FBoxX, FBoxY, int64_t(FBoxX) + FHSize, int64_t(FBoxY) + FVSize}; }
    void SetGrid(TGrid* grid, int slot)
    {
        FGrid = grid;
        FGridSlot = slot;
    }
    int GridSlot() const { return FGridSlot; }

    // --- hit tests (map units) ---
    // First node whose handle holds the point; only a selected communication answers.
    int NodeAt(int32_t x, int32_t y) const;
    bool HitTest(int32_t x, int32_t y) const;

    // --- drawing and mobile record ---
    void Draw(TDeviceContext& dc, int32_t x0, int32_t y0, int32_t widthPx, int32_t heightPx, float zoom) const;
    // markIds: one entry per mark of the library, -1 for marks without an id yet.
    // Answers the bytes written, 0 when skipped.
    int64_t WriteMobile(TStream& file, int64_t start, std::vector<int32_t>& markIds, int32_t x0, int32_t y0,
                        int32_t squareWidth, int32_t squareHeight) const;

    // --- communication block 0x80003 (0x80001 and 0x80002 read too) ---
    // Readers answer the position behind the block; another tag is skipped with the
    // communication unchanged. A damaged block raises EReadError and changes nothing.
    // Reading replaces the nodes without touching the links that other
    // communications hold into this one (the reader restores the same numbering).
    int64_t WriteToStream(TStream& stream, int64_t start) const;
    int64_t ReadFromStream(TStream& stream, int64_t start);
    int64_t ReadFromStream(TStream& stream, int64_t start, int64_t limit);
    int64_t ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset);

    TMapCommLevels* get_Levels() const { return FLevels; }
    TMapComms* get_Level() const { return FLevel; }
    IMapCommPage* get_Page() const { return FPage; }
    // The owners, handed on to the nodes.
    void SetOwners(TMapCommLevels* levels, TMapComms* level, IMapCommPage* page);
    // Forgets the owners (and the nodes theirs): the communication left its level
    // while a script holds it.
    void DetachOwner() { SetOwners(nullptr, nullptr, nullptr); }

protected:
    ~TMapComm() override;
    // Automation: MapCommDispatch.cpp.
    std::span<const TDispMember> Members() const override;
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override;

private:
    friend class TMapCommTrace;
    friend class TMapCommNode;
    // Hands the nodes from index from on their places in the data array.
    void NumberData(int from);
    // This communication's level index and index in it, false when either is unknown.
    bool OwnIndices(int32_t& level, int32_t& comm) const;
    void ReleaseNodes();
    void AdjustCaptionNode(int first, int delta);
    void ClampCaptionNode();
    bool NamesMark(int32_t index) const;

    TMapCommLevels* FLevels;
    TMapComms* FLevel;
    IMapCommPage* FPage;
    int32_t FBoxX = 0;
    int32_t FBoxY = 0;
    int32_t FHSize = 0;
    int32_t FVSize = 0;
    int32_t FMarkIndex = -1;
    TMapCommStatus* FStatus = nullptr;
    std::vector<TMapCommNode*> FNodes;       // one counted reference each
    std::vector<TMapCommNodeData> FNodeData; // the nodes' trace data, in node order
    int32_t FWidth = 1;
    int32_t FFillMarkIndex = -1;
    uint32_t FFlags = 0;
    TMapCommCaption FCaption;
    TParams* FSchema = nullptr;
    TObjectParam* FValues = nullptr;
    TGrid* FGrid = nullptr;
    int FGridSlot = -1;
    void ComputeBox();
    uint64_t FCoverStamp = 0; // the trace that conducted along this communication
    int FCoveredFrom = 0;     // from this node on, that trace holds every conducting node
};
