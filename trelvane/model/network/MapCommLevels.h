#pragma once
// The ordered communication levels of one page, or, without a page, the document's
// level library whose levels serve as templates. The list keeps every link index
// right when levels change, renumbers the nodes' object bindings when the page's
// layers and objects change, and runs the network trace.
#include <cstdint>
#include <vector>

#include "platform/rtl/Streams.h"
#include "trelvane/model/core/DispatchFrame.h"
#include "trelvane/model/network/MapCommLinks.h"
#include "trelvane/model/objects/MapObjectLinks.h"

class TMapMarks;
class TMapComms;
class TMapComm;
class TMapCommNode;
class TDeviceContext;

class TMapCommLevels : public TDispatchObject, public IMapObjectRefs {
public:
    // commMarks: the document's communication icon library (not owned); page null
    // for the document's library.
    TMapCommLevels(TMapMarks* commMarks, IMapCommPage* page);

    int get_Count() const { return static_cast<int>(FLevels.size()); }
    // Level i (no new reference), null out of range.
    TMapComms* Layer(int i) const;
    int IndexOfLevel(const TMapComms* level) const;
    TMapMarks* GetCommMarks() const { return FCommMarks; }
    IMapCommPage* get_Page() const { return FPage; }

    // The current level, null when the index names none.
    TMapComms* CurrentLevel() const;
    int32_t CurrentLevelIndex() const { return FCurrentIndex; }
    void SetCurrentLevelIndex(int32_t index) { FCurrentIndex = index; }

    IMapCommLayersEdit* get_LayersEdit() const { return FLayersEdit; }
    void SetLayersEdit(IMapCommLayersEdit* edit) { FLayersEdit = edit; }

    // Index of a new last level.
    int Add();
    // Links into levels from i on are shifted first. An index outside 0..count
    // raises EListError before anything changes.
    void Insert(int i);
    // Links into the level are removed, links into later levels shifted. The current
    // index follows its level; it becomes -1 when its level is the one deleted.
    // Ignored out of range.
    void Delete(int i);

    // The network trace: every node's trace flags cleared and colours reset, then a
    // trace from every source in level, communication and node order.
    void BuildModel();
    // The communication, level and node named by a link, null when any index names
    // nothing.
    TMapComm* CommAt(int32_t level, int32_t comm) const;
    TMapCommNode* LinkTarget(const TMapCommLink& link) const;

    // Draws the visible, not suppressed levels in order.
    void Paint(TDeviceContext& dc, int32_t x0, int32_t y0, int32_t widthPx, int32_t heightPx, int32_t zoom) const;
    // The same at a fractional zoom: printing draws the levels at the zoom of the
    // objects, so that both line up on paper.
    void PaintAtZoom(TDeviceContext& dc, int32_t x0, int32_t y0, int32_t widthPx, int32_t heightPx, float zoom) const;
    // The current level when a communication of it has a node handle at, or is hit
    // at, the point; null otherwise.
    TMapComms* LevelAtNode(int32_t x, int32_t y) const;
    TMapComms* LevelAtLine(int32_t x, int32_t y) const;

    // Link maintenance through every level.
    void DeleteLinksToLevel(int32_t level);
    void DeleteLinksToComm(int32_t level, int32_t comm);
    void DeleteLinksToNode(int32_t level, int32_t comm, int32_t node);
    void ShiftLevelRefs(int32_t firstLevel, int32_t delta);
    void ShiftCommRefs(int32_t level, int32_t firstComm, int32_t delta);
    void ShiftNodeRefs(int32_t level, int32_t comm, int32_t firstNode, int32_t delta);

    // The renumbering of the nodes' bindings when the page's layers change: a bound
    // layer equal to match becomes replacement (unbound for -1); otherwise one in
    // low..high moves by delta.
    void RenumberLayerRefs(int32_t match, int32_t replacement, int32_t delta, int32_t high, int32_t low);
    // The same within one layer's objects (the layer's own operations call it).
    void RenumberObjectRefs(int32_t layer, int32_t match, int32_t delta, int32_t high, int32_t low,
                            int32_t replacement) override;
    void UnbindObjectRefs(int32_t layer, int32_t count) override;
    void RemapObjectRefs(int32_t layer, const std::vector<int32_t>& newIndex) override;

    // Levels block 0x100001: the level blocks back to back. The reader answers the
    // position behind the block (another tag is skipped with the levels deleted); a
    // damaged block raises EReadError and changes nothing. The current level index
    // is left as it was.
    int64_t WriteToStream(TStream& stream, int64_t start) const;
    int64_t ReadFromStream(TStream& stream, int64_t start);
    int64_t ReadFromStream(TStream& stream, int64_t start, int64_t limit);
    int64_t ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset);

    // Forgets the page and the icon library (and the levels theirs): their owner is
    // going while scripts may still hold the list.
    void DetachOwner();
    // The document's communication icon library the levels draw with (null: none).
    void SetCommMarks(TMapMarks* commMarks) { FCommMarks = commMarks; }
    // Exchanges the levels of two lists (a document taking over the level library it
    // read); the levels learn their new list.
    void SwapContents(TMapCommLevels& other);

protected:
    ~TMapCommLevels() override;
    // Automation: Count, Layer, Add, BuildModel, Delete, Insert (MapCommLevelsDispatch.cpp).
    std::span<const TDispMember> Members() const override;
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override;

private:
    friend class TMapCommTrace;
    void Refresh();
    void ReleaseLevels();

    std::vector<TMapComms*> FLevels; // one counted reference each
    IMapCommLayersEdit* FLayersEdit = nullptr;
    TMapMarks* FCommMarks;
    IMapCommPage* FPage;
    int32_t FCurrentIndex = -1;
};

// Adds the level a library starts with, named "Base Library"; answers its index.
int AddBaseLibraryLevel(TMapCommLevels& library);
