/*
 * Keeps one network node's position, links and object binding, and saves and restores them as a
 * tagged record. Flags, colours and the link count are reached through Data(), which picks either
 * the communication's shared array or the node's own copy, so code here must not touch FOwnData
 * directly. Each change to the number of links is mirrored into that data. A move stores the new
 * point first and then searches the layers again, dropping the binding if the search finds
 * something else. Tracing starts here but runs in TMapCommTrace, and Recolour passes colours on to
 * the bound object.
 */
#include "trelvane/model/network/MapCommNode.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RecordFraming.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommRecordIO.h"
#include "trelvane/model/network/MapCommTrace.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"

namespace {
// X, Y, flags, two binding indices, the reserved word, two colours and the link count make nine
// 4-byte words; two links give a body of 36 + 2 * 16 = 68 bytes.
constexpr uint32_t NodeFixedBody = 36; // nine words and the link count
constexpr uint32_t LinkRecordSize = 16;
} // namespace

TMapCommNode::TMapCommNode(int32_t x, int32_t y, TMapCommLevels* levels, TMapComm* comm, IMapCommPage* page)
    : FX(x), FY(y), FLevels(levels), FComm(comm), FPage(page)
{}

// An index of 0 or more requires FComm to be set, since it is followed without a check.
TMapCommNodeData& TMapCommNode::Data() { return FDataIndex >= 0 ? FComm->FNodeData[size_t(FDataIndex)] : FOwnData; }

const TMapCommNodeData& TMapCommNode::Data() const
{
    return FDataIndex >= 0 ? FComm->FNodeData[size_t(FDataIndex)] : FOwnData;
}

// The copy must come before the index is reset, because the index is what finds the shared entry.
// A node that already keeps its own data is left alone.
void TMapCommNode::DetachData()
{
    if (FDataIndex < 0) return;
    FOwnData = FComm->FNodeData[size_t(FDataIndex)];
    FDataIndex = -1;
}

// The count is duplicated so it can be read beside the flags without visiting the node; every
// method that resizes FLinks has to call this.
void TMapCommNode::SyncLinkCount() { Data().LinkCount = static_cast<uint32_t>(FLinks.size()); }

void TMapCommNode::SetX(int32_t x)
{
    FX = x;
    KeepBindingIfSame();
}

void TMapCommNode::SetY(int32_t y)
{
    FY = y;
    KeepBindingIfSame();
}

void TMapCommNode::SetPos(int32_t x, int32_t y)
{
    FX = x;
    FY = y;
    KeepBindingIfSame();
}

TMapCommLink* TMapCommNode::GetLink(int i) { return i >= 0 && i < LinksCount() ? &FLinks[size_t(i)] : nullptr; }

const TMapCommLink* TMapCommNode::GetLink(int i) const
{
    return i >= 0 && i < LinksCount() ? &FLinks[size_t(i)] : nullptr;
}

void TMapCommNode::AddLink(int32_t level, int32_t comm, int32_t node, int32_t condition)
{
    FLinks.push_back({level, comm, node, condition});
    SyncLinkCount();
}

// Later links move down one place: after deleting link 1 of three, the former link 2 answers to 1.
void TMapCommNode::DeleteLink(int i)
{
    if (i < 0 || i >= LinksCount()) return;
    FLinks.erase(FLinks.begin() + i);
    SyncLinkCount();
}

void TMapCommNode::ClearLinks()
{
    FLinks.clear();
    SyncLinkCount();
}

TMapCommNode* TMapCommNode::LinkTarget(int i) const
{
    const TMapCommLink* link = GetLink(i);
    return link && FLevels ? FLevels->LinkTarget(*link) : nullptr;
}

// Either index at -1 means unbound, so both are tested before the page is asked for the layer.
TMapObject* TMapCommNode::MapObject() const
{
    if (!FPage || FBinding.Layer == -1 || FBinding.Object == -1) return nullptr;
    TMapObjects* layer = FPage->Layer(FBinding.Layer);
    return layer ? layer->get_MapObject(FBinding.Object) : nullptr;
}

// Reads the current FX and FY, so callers set the point first. A missing layer is skipped, and a
// page with no layers ends the loop at once and gives the unbound value.
TMapCommBinding TMapCommNode::SearchObject() const
{
    if (!(Flags() & cnColorsObject) || !FPage) return {};
    for (int l = FPage->LayerCount() - 1; l >= 0; --l) {
        TMapObjects* layer = FPage->Layer(l);
        if (!layer) continue;
        int o = layer->FindObject(FX, FY);
        if (o >= 0) return {l, o};
    }
    return {};
}

void TMapCommNode::FindMapObject() { FBinding = SearchObject(); }

// Without the object-colouring flag or a page the search gives the unbound value, so a move then
// clears any binding the node had.
void TMapCommNode::KeepBindingIfSame()
{
    if (!(SearchObject() == FBinding)) FBinding = {};
}

// --- link maintenance ---

void TMapCommNode::DeleteLinksToLevel(int32_t level)
{
    std::erase_if(FLinks, [&](const TMapCommLink& k) { return k.Level == level; });
    SyncLinkCount();
}

void TMapCommNode::DeleteLinksToComm(int32_t level, int32_t comm)
{
    std::erase_if(FLinks, [&](const TMapCommLink& k) { return k.Level == level && k.Comm == comm; });
    SyncLinkCount();
}

void TMapCommNode::DeleteLinksToNode(int32_t level, int32_t comm, int32_t node)
{
    std::erase_if(FLinks, [&](const TMapCommLink& k) { return k.Level == level && k.Comm == comm && k.Node == node; });
    SyncLinkCount();
}

// After level 2 is removed, a call with 3 and -1 turns links to level 3 into links to level 2.
// Links to the removed level have to be deleted first, or they would name its successor. The
// number of links stays the same, so no count is synced.
void TMapCommNode::ShiftLevelRefs(int32_t firstLevel, int32_t delta)
{
    for (TMapCommLink& k : FLinks)
        if (k.Level >= firstLevel) k.Level += delta;
}

void TMapCommNode::ShiftCommRefs(int32_t level, int32_t firstComm, int32_t delta)
{
    for (TMapCommLink& k : FLinks)
        if (k.Level == level && k.Comm >= firstComm) k.Comm += delta;
}

void TMapCommNode::ShiftNodeRefs(int32_t level, int32_t comm, int32_t firstNode, int32_t delta)
{
    for (TMapCommLink& k : FLinks)
        if (k.Level == level && k.Comm == comm && k.Node >= firstNode) k.Node += delta;
}

// --- tracing ---

void TMapCommNode::Trace()
{
    if (!(Flags() & cnSource) || !FLevels || !FComm) return;
    int32_t level, comm, index;
    // The node asks its communication for its position instead of storing it; a negative index
    // means it has no place in the level list and nothing is traced.
    FComm->NodeIndices(this, level, comm, index);
    if (level < 0 || comm < 0 || index < 0) return;
    TMapCommTrace trace(*FLevels);
    trace.Run(FComm, level, index);
}

void TMapCommNode::Recolour(const TMapCommNode* from)
{
    TMapCommNodeData& d = Data();
    // Tested before any colour is copied, so a source neither takes colours nor recolours its
    // object here. Without a from node the present colours stay, but the object is still
    // recoloured.
    if (d.Flags & cnSource) return;
    if (from) {
        d.ActiveColor = from->ActiveColor();
        d.PassiveColor = from->PassiveColor();
    }
    if (d.Flags & cnColorsObject) RecolourObject();
}

void TMapCommNode::RecolourObject()
{
    TMapObject* object = MapObject();
    if (!object) return;
    const TMapCommNodeData& d = Data();
    // The top byte of the node colours is a mask on the object's top byte: a reached
    // node sets the bits of its active mask, an unreached one keeps those of its
    // passive mask (for a complex icon that byte picks the picture).
    uint32_t color = object->get_Color();
    // With object colour 0x01FFFFFF and active colour 0x020000FF, a reached node gives 0x030000FF.
    // With object colour 0x03FFFFFF and passive colour 0x0100FF00, an unreached one gives
    // 0x0100FF00.
    if (d.Flags & cnReached)
        color = (color & 0xFF000000u) | d.ActiveColor;
    else
        color = (color & d.PassiveColor & 0xFF000000u) | (d.PassiveColor & 0x00FFFFFFu);
    object->set_Color(color);
}

// --- records ---

int64_t TMapCommNode::WriteToStream(TStream& stream, int64_t start) const
{
    TRecordWriter w(stream, start, CommNodeRecordTag);
    stream.WriteI32(FX);
    stream.WriteI32(FY);
    const TMapCommNodeData& d = Data();
    stream.WriteU32(d.Flags);
    stream.WriteI32(FBinding.Layer);
    stream.WriteI32(FBinding.Object);
    stream.WriteI32(Reserved);
    stream.WriteU32(d.ActiveColor);
    stream.WriteU32(d.PassiveColor);
    // Taken from the list itself, so the count always matches the links written after it.
    stream.WriteU32(static_cast<uint32_t>(FLinks.size()));
    for (const TMapCommLink& k : FLinks) {
        stream.WriteI32(k.Level);
        stream.WriteI32(k.Comm);
        stream.WriteI32(k.Node);
        stream.WriteI32(k.Condition);
    }
    return w.Finish();
}

int64_t TMapCommNode::ReadFromStream(TStream& stream, int64_t start)
{
    return ReadFromStream(stream, start, stream.Size());
}

int64_t TMapCommNode::ReadFromStream(TStream& stream, int64_t start, int64_t limit)
{
    return MapCommIO::ReadStreamRecord(stream, start, limit,
                                       [&](const uint8_t* b, int64_t n) { ReadFromBuffer(b, n, 0); });
}

int64_t TMapCommNode::ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset)
{
    TRecordHeader h = MapCommIO::BufferHeader(buffer, size, offset);
    if (h.Tag != CommNodeRecordTag) return h.End;
    if (h.Length < NodeFixedBody) throw EReadError("Node block too short");
    TBufferReader r(buffer, h.End, h.BodyStart);
    // Everything is parsed into locals and stored only at the end, so an exception on the way
    // leaves the node as it was. Dividing the room left, rather than multiplying the count, avoids
    // a 32-bit wrap: a body of 68 bytes admits (68 - 36) / 16 = 2 links.
    int32_t x = r.I32(), y = r.I32();
    uint32_t flags = r.U32();
    TMapCommBinding binding;
    binding.Layer = r.I32();
    binding.Object = r.I32();
    int32_t reserved = r.I32();
    uint32_t active = r.U32(), passive = r.U32();
    uint32_t count = r.U32();
    // The count must fit the block before anything is allocated from it.
    if (count > (h.Length - NodeFixedBody) / LinkRecordSize) throw EReadError("Node link count past its block");
    std::vector<TMapCommLink> links(count);
    for (TMapCommLink& k : links) {
        k.Level = r.I32();
        k.Comm = r.I32();
        k.Node = r.I32();
        k.Condition = r.I32();
    }
    FX = x;
    FY = y;
    FBinding = binding;
    Reserved = reserved;
    FLinks = std::move(links);
    TMapCommNodeData& d = Data();
    d.Flags = flags;
    d.ActiveColor = active;
    d.PassiveColor = passive;
    d.LinkCount = count;
    return h.End;
}

void TMapCommNode::SetOwners(TMapCommLevels* levels, TMapComm* comm, IMapCommPage* page)
{
    // The data stays with the node when it leaves its communication.
    if (comm != FComm) DetachData();
    FLevels = levels;
    FComm = comm;
    FPage = page;
}
