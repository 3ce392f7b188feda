/*
 * Keeps a list of levels and the indexes that point into it in step. An edit adjusts the links
 * while the old numbering still holds, then changes the vector, and refreshes the layers window
 * last. Link upkeep is handed down to every level, whereas object bindings are rewritten here,
 * node by node. Each level is detached before the list gives up its reference, since another
 * holder may keep it alive. Reading builds a complete new list before the old one is released.
 */
#include "trelvane/model/network/MapCommLevels.h"

#include <algorithm>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/RecordFraming.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommNode.h"
#include "trelvane/model/network/MapCommRecordIO.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/params/Params.h"

namespace {

// Every node of every communication of every level.
template <class Visit> void ForEachNode(const std::vector<TMapComms*>& levels, Visit visit)
{
    // The visitor gets each node by reference and edits its binding in place. It must not add or
    // remove nodes, communications or levels, since that would disturb the running loops.
    for (TMapComms* level : levels)
        for (int c = 0; c < level->get_Count(); ++c) {
            TMapComm* comm = level->CommObject(c);
            for (int k = 0; k < comm->NodesCount(); ++k) visit(*comm->Node(k));
        }
}

} // namespace

TMapCommLevels::TMapCommLevels(TMapMarks* commMarks, IMapCommPage* page) : FCommMarks(commMarks), FPage(page) {}

TMapCommLevels::~TMapCommLevels()
{
    // Nothing is renumbered on the way out: every level goes.
    ReleaseLevels();
}

void TMapCommLevels::ReleaseLevels()
{
    // FCurrentIndex is not touched here. While the list is empty, Layer answers null for whatever
    // it holds.
    for (TMapComms* level : FLevels) {
        level->DetachOwner();
        level->Release();
    }
    FLevels.clear();
}

void TMapCommLevels::DetachOwner()
{
    FPage = nullptr;
    FCommMarks = nullptr;
    FLayersEdit = nullptr;
    // The levels stay in this list and keep it as their owner; only their page goes.
    for (TMapComms* level : FLevels) level->SetOwners(this, nullptr);
}

void TMapCommLevels::SwapContents(TMapCommLevels& other)
{
    // The current index travels with the levels it refers to. Page, icon library and layers window
    // stay with their list, so each level must then be told its new list and that list's page. No
    // reference counts change.
    std::swap(FLevels, other.FLevels);
    std::swap(FCurrentIndex, other.FCurrentIndex);
    for (TMapComms* level : FLevels) level->SetOwners(this, FPage);
    for (TMapComms* level : other.FLevels) level->SetOwners(&other, other.FPage);
}

// Link lookups and the current level come through here, so a stale index, or -1 for no current
// level, ends as null and not as an access outside the vector.
TMapComms* TMapCommLevels::Layer(int i) const { return i >= 0 && i < get_Count() ? FLevels[size_t(i)] : nullptr; }

int TMapCommLevels::IndexOfLevel(const TMapComms* level) const
{
    auto it = std::find(FLevels.begin(), FLevels.end(), level);
    return it == FLevels.end() ? -1 : int(it - FLevels.begin());
}

TMapComms* TMapCommLevels::CurrentLevel() const { return Layer(FCurrentIndex); }

void TMapCommLevels::Refresh()
{
    if (FLayersEdit) FLayersEdit->RefreshLevels(*this);
}

int TMapCommLevels::Add()
{
    // The list keeps the reference the new level is created with. No link needs shifting, because
    // a level added at the end moves no existing index.
    FLevels.push_back(new TMapComms(this, FPage));
    Refresh();
    return get_Count() - 1;
}

void TMapCommLevels::Insert(int i)
{
    // An index equal to the count is accepted and appends.
    if (i < 0 || i > get_Count()) throw EListError("List index out of bounds (" + IntToStr(i) + ")");
    // With three levels, Insert(1) turns links to levels 1 and 2 into links to 2 and 3, and links
    // to 0 stay. Doing this before the insertion means the vector still has the numbering the
    // links use.
    ShiftLevelRefs(i, +1);
    FLevels.insert(FLevels.begin() + i, new TMapComms(this, FPage));
    Refresh();
}

void TMapCommLevels::Delete(int i)
{
    if (i < 0 || i >= get_Count()) return;
    // Links to the level must go before later ones are shifted. For Delete(1), links to 1 are
    // removed and then those to 2 become 1; in the reverse order the shifted links would be taken
    // for links to the deleted level and lost.
    DeleteLinksToLevel(i);
    ShiftLevelRefs(i + 1, -1);
    TMapComms* level = FLevels[size_t(i)];
    FLevels.erase(FLevels.begin() + i);
    level->DetachOwner();
    level->Release();
    // The current index keeps naming the level it named; the level itself gone, none.
    if (FCurrentIndex == i)
        FCurrentIndex = -1;
    else if (FCurrentIndex > i)
        --FCurrentIndex;
    Refresh();
}

TMapComm* TMapCommLevels::CommAt(int32_t level, int32_t comm) const
{
    TMapComms* l = Layer(level);
    return l ? l->CommObject(comm) : nullptr;
}

TMapCommNode* TMapCommLevels::LinkTarget(const TMapCommLink& link) const
{
    // Each step may answer null, so a link whose level, communication or node is gone gives null.
    TMapComm* c = CommAt(link.Level, link.Comm);
    return c ? c->Node(link.Node) : nullptr;
}

TMapComms* TMapCommLevels::LevelAtNode(int32_t x, int32_t y) const
{
    TMapComms* level = CurrentLevel();
    return level && level->CommAtNode(x, y) ? level : nullptr;
}

TMapComms* TMapCommLevels::LevelAtLine(int32_t x, int32_t y) const
{
    TMapComms* level = CurrentLevel();
    return level && level->CommAt(x, y) ? level : nullptr;
}

// --- link maintenance ---

void TMapCommLevels::DeleteLinksToLevel(int32_t level)
{
    // A link may sit in any level, including the one it points into, so this and the five methods
    // below ask every level and not just the one named.
    for (TMapComms* l : FLevels) l->DeleteLinksToLevel(level);
}

void TMapCommLevels::DeleteLinksToComm(int32_t level, int32_t comm)
{
    for (TMapComms* l : FLevels) l->DeleteLinksToComm(level, comm);
}

void TMapCommLevels::DeleteLinksToNode(int32_t level, int32_t comm, int32_t node)
{
    for (TMapComms* l : FLevels) l->DeleteLinksToNode(level, comm, node);
}

void TMapCommLevels::ShiftLevelRefs(int32_t firstLevel, int32_t delta)
{
    for (TMapComms* l : FLevels) l->ShiftLevelRefs(firstLevel, delta);
}

void TMapCommLevels::ShiftCommRefs(int32_t level, int32_t firstComm, int32_t delta)
{
    for (TMapComms* l : FLevels) l->ShiftCommRefs(level, firstComm, delta);
}

void TMapCommLevels::ShiftNodeRefs(int32_t level, int32_t comm, int32_t firstNode, int32_t delta)
{
    for (TMapComms* l : FLevels) l->ShiftNodeRefs(level, comm, firstNode, delta);
}

// --- bindings ---

void TMapCommLevels::RenumberLayerRefs(int32_t match, int32_t replacement, int32_t delta, int32_t high, int32_t low)
{
    // The match is tested first, so that layer is never shifted as well. Moving layer 1 to place 3
    // takes match 1, replacement 3, delta -1, high 3, low 2: bindings to 1 become 3, 2 becomes 1
    // and 3 becomes 2. Note that high comes before low.
    ForEachNode(FLevels, [&](TMapCommNode& n) {
        TMapCommBinding& b = n.BoundObject();
        if (b.Layer == match) {
            b.Layer = replacement;
            // Both halves become -1 together, which equals a default binding; a half-cleared one
            // would not compare as unbound.
            if (replacement == -1) b.Object = -1;
        } else if (low <= b.Layer && b.Layer <= high) {
            b.Layer += delta;
        }
    });
}

void TMapCommLevels::RenumberObjectRefs(int32_t layer, int32_t match, int32_t delta, int32_t high, int32_t low,
                                        int32_t replacement)
{
    // Works as RenumberLayerRefs does, but within one layer, and here replacement is the last
    // argument, not the second.
    ForEachNode(FLevels, [&](TMapCommNode& n) {
        TMapCommBinding& b = n.BoundObject();
        if (b.Layer != layer) return;
        if (b.Object == match) {
            b.Object = replacement;
            if (replacement == -1) b.Layer = -1;
        } else if (low <= b.Object && b.Object <= high) {
            b.Object += delta;
        }
    });
}

void TMapCommLevels::UnbindObjectRefs(int32_t layer, int32_t count)
{
    ForEachNode(FLevels, [&](TMapCommNode& n) {
        TMapCommBinding& b = n.BoundObject();
        // With count 3, bindings to objects 0, 1 and 2 are cleared, and one to object 3 stays.
        if (b.Layer == layer && b.Object >= 0 && b.Object < count) b = TMapCommBinding();
    });
}

void TMapCommLevels::RemapObjectRefs(int32_t layer, const std::vector<int32_t>& newIndex)
{
    const auto size = static_cast<int64_t>(newIndex.size());
    ForEachNode(FLevels, [&](TMapCommNode& n) {
        TMapCommBinding& b = n.BoundObject();
        // newIndex is looked up by old index and holds the new one, or -1 for an object that is
        // gone. With {1, -1, 0}, object 0 becomes 1, object 1 is unbound and object 2 becomes 0.
        // Indexes beyond the table are left as they are.
        if (b.Layer != layer || b.Object < 0 || b.Object >= size) return;
        b.Object = newIndex[size_t(b.Object)];
        if (b.Object == -1) b.Layer = -1;
    });
}

// --- records ---

int64_t TMapCommLevels::WriteToStream(TStream& stream, int64_t start) const
{
    TRecordWriter w(stream, start, CommLevelsRecordTag);
    // Taken after the writer is set up, so the first level starts where the stream then stands.
    // Each level answers its size, which gives the start of the next.
    int64_t pos = stream.Position();
    for (const TMapComms* level : FLevels) pos += level->WriteToStream(stream, pos);
    return w.Finish();
}

int64_t TMapCommLevels::ReadFromStream(TStream& stream, int64_t start)
{
    return ReadFromStream(stream, start, stream.Size());
}

int64_t TMapCommLevels::ReadFromStream(TStream& stream, int64_t start, int64_t limit)
{
    return MapCommIO::ReadStreamRecord(stream, start, limit,
                                       [&](const uint8_t* b, int64_t n) { ReadFromBuffer(b, n, 0); });
}

int64_t TMapCommLevels::ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset)
{
    TRecordHeader h = MapCommIO::BufferHeader(buffer, size, offset);
    TOwnedList<TMapComms> levels;
    levels.SetDrop([](TMapComms* level) { level->DetachOwner(); });
    if (h.Tag == CommLevelsRecordTag) {
        // Everything is read aside first, so a damaged block changes nothing.
        int64_t pos = h.BodyStart;
        while (pos < h.End) {
            // The level joins the owning list before it is read, so if its block raises an error
            // it is detached and dropped with those read earlier.
            levels.Add(new TMapComms(this, FPage));
            // The limit is the end of this block, not of the buffer, so a level cannot read into
            // whatever follows.
            pos = levels.Items().back()->ReadFromBuffer(buffer, h.End, pos);
        }
    }
    // Nothing from here on parses data, so the old levels are given up only once the new ones are
    // complete.
    ReleaseLevels();
    FLevels = levels.Take();
    Refresh();
    return h.End;
}

int AddBaseLibraryLevel(TMapCommLevels& library)
{
    int index = library.Add();
    library.Layer(index)->get_Params()->SetValueText(LevelNameParamId, "Base Library");
    return index;
}
