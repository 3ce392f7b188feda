/*
 * Edits the node list of one communication and keeps in step whatever depends on node numbers: the
 * parallel trace data, links held across the page, the caption's segment, the saved states and the
 * box. Links name their target by level, communication and node index, so insertion and deletion
 * renumber them through the page's levels. Adding, inserting and moving nodes all end in
 * SetNodePos, which unlinks a node, moves it, and then merges or links it again. Reading a block
 * parses into temporaries first and swaps them in only once everything has been read.
 */
#include "trelvane/model/network/MapComm.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/RecordFraming.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommNode.h"
#include "trelvane/model/network/MapCommRecordIO.h"
#include "trelvane/model/network/MapCommStatus.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/params/Params.h"

namespace {

bool At(const TMapCommNode* n, int32_t x, int32_t y) { return n->get_X() == x && n->get_Y() == y; }

// Bytes of the fixed fields before the node blocks, by block version.
uint32_t FixedBody(uint32_t tag)
{
    // The fields common to all versions take 28 bytes: Reserved0, colour and width at 4 each, the
    // caption at 8, the mark index and the node count at 4 each. The second version adds the fill
    // index (32), the current one Reserved1 and the flags (40). A field added to the block must be
    // added here too, or the length check in ReadFromBuffer lets a short block through.
    switch (tag) {
    case CommRecordTagV1: return 28;
    case CommRecordTagV2: return 32;
    default: return 40;
    }
}

} // namespace

// The owner pointers are borrowed, while the schema gets a counted reference before the parameter
// values are built on it. A new communication has no nodes and mark index -1, so it starts as a
// polyline.
TMapComm::TMapComm(TParams* schema, TMapCommLevels* levels, TMapComms* level, IMapCommPage* page)
    : FLevels(levels), FLevel(level), FPage(page), FSchema(schema)
{
    if (FSchema) FSchema->AddRef();
    FStatus = new TMapCommStatus(this);
    FValues = new TObjectParam(FSchema);
}

TMapComm::~TMapComm()
{
    // Leaves the grid first, while the slot still belongs to this object; otherwise the grid would
    // keep a pointer to freed memory.
    if (FGrid) FGrid->Remove(FGridSlot);
    // Nothing is renumbered on the way out: the communication is gone as a whole.
    ReleaseNodes();
    FValues->Release();
    // The status is counted and may have another holder, so it is told to forget this owner before
    // the reference here goes.
    FStatus->DetachOwner();
    FStatus->Release();
    // Released last, after the values that were built on it.
    if (FSchema) FSchema->Release();
}

void TMapComm::ReleaseNodes()
{
    for (TMapCommNode* n : FNodes) {
        // Someone else may hold a reference to the node. Detaching keeps such a node from pointing
        // back at a communication that no longer has it.
        n->DetachOwner();
        n->Release();
    }
    FNodes.clear();
    FNodeData.clear();
}

void TMapComm::NumberData(int from)
{
    // Only nodes from the changed position on need a new number; a negative start counts as 0.
    // Each insertion into or removal from FNodes has to be followed by this, because FDataIndex is
    // the node's place in FNodeData as well.
    for (size_t k = size_t(std::max(from, 0)); k < FNodes.size(); ++k) FNodes[k]->FDataIndex = int32_t(k);
}

void TMapComm::SetOwners(TMapCommLevels* levels, TMapComms* level, IMapCommPage* page)
{
    FLevels = levels;
    FLevel = level;
    FPage = page;
    for (TMapCommNode* n : FNodes) n->SetOwners(levels, this, page);
}

// --- nodes ---

TMapCommNode* TMapComm::Node(int i) const { return i >= 0 && i < NodesCount() ? FNodes[size_t(i)] : nullptr; }

// The node's stored number answers at once when the list confirms it. The search covers a number
// that does not match, and a null or foreign node ends up as -1.
int TMapComm::IndexOfNode(const TMapCommNode* node) const
{
    if (node && node->FComm == this && node->FDataIndex >= 0 && node->FDataIndex < NodesCount() &&
        FNodes[size_t(node->FDataIndex)] == node)
        return node->FDataIndex;
    auto it = std::find(FNodes.begin(), FNodes.end(), node);
    return it == FNodes.end() ? -1 : int(it - FNodes.begin());
}

// Out of range, x and y keep the values the caller gave them.
void TMapComm::GetNodeCoord(int i, int32_t& x, int32_t& y) const
{
    if (const TMapCommNode* n = Node(i)) {
        x = n->get_X();
        y = n->get_Y();
    }
}

// Both outputs are set even when the answer is false, so callers such as TextID and NodeIndices
// can use them without checking it.
bool TMapComm::OwnIndices(int32_t& level, int32_t& comm) const
{
    level = FLevels && FLevel ? FLevels->IndexOfLevel(FLevel) : -1;
    comm = FLevel ? FLevel->IndexOf(this) : -1;
    return level >= 0 && comm >= 0;
}

void TMapComm::NodeIndices(const TMapCommNode* node, int32_t& level, int32_t& comm, int32_t& index) const
{
    OwnIndices(level, comm);
    index = IndexOfNode(node);
}

int TMapComm::AddNode(int32_t x, int32_t y)
{
    int i = NodesCount();
    auto* node = new TMapCommNode(x, y, FLevels, this, FPage);
    FNodes.push_back(node);
    // FNodeData must gain its element at the same index as FNodes.
    FNodeData.push_back(node->FOwnData);
    NumberData(i);
    UpdateBox();
    // Placing may remove the node again. On a polyline of 3 nodes, a point equal to node 2 merges
    // away, and the answer 3 then equals the count instead of naming a node.
    SetNodePos(i, x, y);
    // A saved state holds one word per node: it cannot outlive a change of the count.
    FStatus->Clear();
    return i;
}

int TMapComm::InsertNode(int i, int32_t x, int32_t y)
{
    if (i < 0 || i > NodesCount()) return -1;
    int32_t level, comm;
    // Shifted while the old numbering still holds: on an insertion at 2, a link to node 3 becomes
    // a link to node 4, the same node as before. A communication outside the levels has no address
    // that links could name, so nothing is shifted.
    if (OwnIndices(level, comm)) FLevels->ShiftNodeRefs(level, comm, i, +1);
    auto* node = new TMapCommNode(x, y, FLevels, this, FPage);
    FNodes.insert(FNodes.begin() + i, node);
    FNodeData.insert(FNodeData.begin() + i, node->FOwnData);
    NumberData(i);
    AdjustCaptionNode(i, +1);
    UpdateBox();
    SetNodePos(i, x, y);
    FStatus->Clear();
    return i;
}

void TMapComm::DeleteNode(int i)
{
    if (i < 0 || i >= NodesCount()) return;
    int32_t level, comm;
    if (OwnIndices(level, comm)) {
        // Deletion comes before the shift. The other way round, links to node i + 1 would already
        // read i and be deleted with those of the removed node.
        FLevels->DeleteLinksToNode(level, comm, i);
        FLevels->ShiftNodeRefs(level, comm, i + 1, -1);
    }
    TMapCommNode* n = FNodes[size_t(i)];
    // The list's reference is still held here, so the node can be detached and taken out of both
    // arrays before Release possibly frees it.
    n->DetachOwner();
    FNodes.erase(FNodes.begin() + i);
    FNodeData.erase(FNodeData.begin() + i);
    NumberData(i);
    n->Release();
    AdjustCaptionNode(i, -1);
    UpdateBox();
    FStatus->Clear();
}

void TMapComm::AdjustCaptionNode(int first, int delta)
{
    // On a point symbol the number is an orientation, not a node.
    if (!IsPolyline()) return;
    // An insertion at or before the caption's node pushes it up: caption 3 with an insertion at 3
    // becomes 4. Caption 2 stays at 2 and keeps the first half of the segment just split. On a
    // deletion, caption 2 becomes 1 whether node 1 or node 2 goes, while caption 0 stays 0.
    int n = FCaption.Node;
    if (delta > 0 && n >= first) ++n;
    // Deleting node i joins segments i - 1 and i; the first segment of all is lost.
    if (delta < 0 && (n > first || (n == first && first > 0))) --n;
    FCaption.Node = static_cast<uint16_t>(std::clamp(n, 0, 0xFFFF));
    ClampCaptionNode();
}

void TMapComm::ClampCaptionNode()
{
    if (!IsPolyline()) return;
    // The caption names the node that starts its segment, so 5 nodes allow 0 to 3. With fewer than
    // two nodes the limit is 0.
    int last = std::max(0, NodesCount() - 2);
    if (FCaption.Node > last) FCaption.Node = static_cast<uint16_t>(std::min(last, 0xFFFF));
}

void TMapComm::SetNodePos(int i, int32_t x, int32_t y)
{
    // A fresh memory carries link conditions over this one placement only; Move shares one over
    // all its placements.
    TMapCommLinkMemory memory;
    SetNodePos(i, x, y, memory);
}

void TMapComm::SetNodePos(int i, int32_t x, int32_t y, TMapCommLinkMemory& memory)
{
    if (i < 0 || i >= NodesCount()) return;
    TMapCommNode* node = FNodes[size_t(i)];
    int32_t level, comm;
    bool placed = OwnIndices(level, comm);

    // 1. Every link to the node on the page, and the node's own links, go; their
    // conditions are kept for the same pairs linked again below.
    if (placed) {
        // Nodes store only their outgoing links, so finding those that point here means going
        // through every node of the page, this communication's own included.
        for (int l = 0; l < FLevels->get_Count(); ++l) {
            TMapComms* lv = FLevels->Layer(l);
            for (int c = 0; c < lv->get_Count(); ++c) {
                TMapComm* other = lv->CommObject(c);
                for (TMapCommNode* s : other->FNodes) {
                    // Runs backwards so that deleting link k does not disturb the indices still to
                    // be visited.
                    for (int k = s->LinksCount() - 1; k >= 0; --k) {
                        const TMapCommLink* link = s->GetLink(k);
                        if (link->Level == level && link->Comm == comm && link->Node == i) {
                            memory.Remember(s, node, link->Condition);
                            s->DeleteLink(k);
                        }
                    }
                }
            }
        }
        for (int k = 0; k < node->LinksCount(); ++k)
            if (TMapCommNode* target = node->LinkTarget(k)) memory.Remember(node, target, node->GetLink(k)->Condition);
    }
    // Done even without a place in the levels, where there was nothing to remember.
    node->ClearLinks();

    // 2. The node re-checks its binding at the new point.
    node->SetPos(x, y);
    UpdateBox();

    // 3. A polyline node placed on a neighbour merges into it.
    if (IsPolyline()) {
        // Only the direct neighbours count. A node on any other node of the same polyline, as in a
        // closed ring, stays and may be linked below.
        if ((i >= 1 && At(FNodes[size_t(i - 1)], x, y)) || (i < NodesCount() - 1 && At(FNodes[size_t(i + 1)], x, y))) {
            DeleteNode(i);
            // DeleteNode may have freed the node and has renumbered the rest, so neither node nor
            // i may be used any more.
            return;
        }
    }

    // 4, 5. Auto-connection with every other node at exactly this point; node 0 of a
    // point symbol is its anchor and never links.
    if (!placed || !FLevel->get_AutoConnect()) return;
    if (!IsPolyline() && i == 0) return;
    for (int l = 0; l < FLevels->get_Count(); ++l) {
        TMapComms* lv = FLevels->Layer(l);
        for (int c = 0; c < lv->get_Count(); ++c) {
            TMapComm* other = lv->CommObject(c);
            for (int j = 0; j < other->NodesCount(); ++j) {
                TMapCommNode* m = other->FNodes[size_t(j)];
                // Only the node itself is skipped, so two nodes of one communication at the same
                // point are linked as well.
                if (m == node || !At(m, x, y)) continue;
                if (!other->IsPolyline() && j == 0) continue;
                // Links are made in pairs, one for each direction, each with the condition that
                // direction had before. Step 1 removed the old ones, so no pair is doubled.
                node->AddLink(l, c, j, memory.Condition(node, m));
                m->AddLink(level, comm, i, memory.Condition(m, node));
            }
        }
    }
}

void TMapComm::Move(int32_t dx, int32_t dy, bool drag)
{
    // Shared by the followers and this communication's own nodes: a pair parted when the follower
    // moves is joined again only when the own node is placed, and finds its condition here.
    TMapCommLinkMemory memory;
    int32_t level, comm;
    if (drag && OwnIndices(level, comm)) {
        // The connecting nodes of linked polylines of the same level follow. The
        // targets are found before anything moves, each followed once; links into this
        // communication itself (a closed ring) are left to the move of its own nodes.
        struct TFollow {
            TMapCommNode* Node;
            int32_t X, Y;
        };
        std::vector<TFollow> follow;
        for (TMapCommNode* n : FNodes) {
            for (const TMapCommLink& link : n->Links()) {
                if (link.Level != level || link.Comm == comm) continue;
                TMapComm* target = FLevels->CommAt(link.Level, link.Comm);
                if (!target || !target->IsPolyline()) continue;
                TMapCommNode* t = target->Node(link.Node);
                if (!t || std::any_of(follow.begin(), follow.end(), [&](const TFollow& f) { return f.Node == t; }))
                    continue;
                // Placing one follower can merge away another one in the list; the reference keeps
                // that node valid until its turn.
                t->AddRef();
                // The follower goes to the new point of the node it is linked to, not to its own
                // position plus the offset. Adding in 64 bits avoids signed overflow before the
                // result is narrowed.
                follow.push_back({t, int32_t(int64_t(n->get_X()) + dx), int32_t(int64_t(n->get_Y()) + dy)});
            }
        }
        for (const TFollow& f : follow) {
            // A follower that was merged away in the meantime has been detached and has no
            // communication, so it is only released.
            if (TMapComm* owner = f.Node->get_Comm()) {
                int index = owner->IndexOfNode(f.Node);
                if (index >= 0) owner->SetNodePos(index, f.X, f.Y, memory);
            }
            f.Node->Release();
        }
    }
    // Every node moves first and is placed afterwards: placing them one by one would
    // merge a node into the neighbour that the move has not carried away yet.
    for (TMapCommNode* n : FNodes) n->SetPos(int32_t(int64_t(n->get_X()) + dx), int32_t(int64_t(n->get_Y()) + dy));
    UpdateBox();
    for (int k = 0; k < NodesCount();) {
        int before = NodesCount();
        TMapCommNode* n = FNodes[size_t(k)];
        SetNodePos(k, n->get_X(), n->get_Y(), memory);
        // After a merge the next node has slid into place k, so k stays. With 5 nodes and a merge
        // at 2, the former node 3 is placed next, again as number 2.
        if (NodesCount() == before) ++k;
    }
}

void TMapComm::UpdateBox()
{
    ComputeBox();
    // The grid files the communication by this box, so a box changed without telling it would
    // leave the communication in the wrong cells.
    if (FGrid) FGrid->Update(FGridSlot, GridBox());
}

void TMapComm::ComputeBox()
{
    FBoxX = FBoxY = FHSize = FVSize = 0;
    if (FNodes.empty()) return;
    if (!IsPolyline()) {
        // A symbol's box is its icon's size laid from node 0; its further nodes do not widen it.
        // If the mark cannot be found, all four values stay 0.
        if (TMapMark* mark = Mark()) {
            mark->GetSize(FHSize, FVSize);
            FBoxX = FNodes[0]->get_X();
            FBoxY = FNodes[0]->get_Y();
        }
        return;
    }
    int32_t minX = FNodes[0]->get_X(), maxX = minX, minY = FNodes[0]->get_Y(), maxY = minY;
    for (const TMapCommNode* n : FNodes) {
        minX = std::min(minX, n->get_X());
        maxX = std::max(maxX, n->get_X());
        minY = std::min(minY, n->get_Y());
        maxY = std::max(maxY, n->get_Y());
    }
    FBoxX = minX;
    FBoxY = minY;
    // Subtracting in 64 bits avoids signed overflow when the nodes lie far apart.
    FHSize = int32_t(int64_t(maxX) - minX);
    FVSize = int32_t(int64_t(maxY) - minY);
}

// --- look and references ---

TMapMarks* TMapComm::CommMarks() const { return FLevels ? FLevels->GetCommMarks() : nullptr; }

TMapMark* TMapComm::Mark() const
{
    TMapMarks* marks = CommMarks();
    return marks && FMarkIndex >= 0 ? marks->get_Items(FMarkIndex) : nullptr;
}

bool TMapComm::NamesMark(int32_t index) const
{
    // Without a library no index is valid, so the setters that ask here fall back to -1.
    TMapMarks* marks = CommMarks();
    return marks && index >= 0 && index < marks->get_Count();
}

void TMapComm::set_MarkIndex(int32_t index)
{
    if (NamesMark(index)) {
        FMarkIndex = index;
    } else {
        FMarkIndex = -1;
        FStatus->Clear();
    }
    UpdateBox();
}

void TMapComm::ApplyMarkIndex(int32_t index)
{
    // Unlike set_MarkIndex, this leaves the saved states alone even for -1, since the index comes
    // from one of them and the others must survive its use.
    FMarkIndex = NamesMark(index) ? index : -1;
    UpdateBox();
}

void TMapComm::set_FillMarkIndex(int32_t index) { FFillMarkIndex = NamesMark(index) ? index : -1; }

AnsiString TMapComm::TextID() const
{
    // A detached communication gives "-1/-1".
    int32_t level, comm;
    OwnIndices(level, comm);
    return IntToStr(level) + "/" + IntToStr(comm);
}

AnsiString TMapComm::Caption() const { return FValues->ValueText(CommCaptionParamId); }

void TMapComm::ShiftMarkIndices(int32_t first, int32_t delta)
{
    // With first 3 and delta 1, mark 3 becomes 4 and mark 2 stays; -1 is below any valid first
    // index and is left alone. The saved states hold mark indices too and have to shift along.
    if (FMarkIndex >= first) FMarkIndex += delta;
    if (FFillMarkIndex >= first) FFillMarkIndex += delta;
    FStatus->ShiftMarkIndices(first, delta);
}

void TMapComm::SwapMarkIndices(int32_t a, int32_t b)
{
    if (!NamesMark(a) || !NamesMark(b)) return;
    // The else keeps an index just changed from a to b from being turned back by the second test.
    if (FMarkIndex == a)
        FMarkIndex = b;
    else if (FMarkIndex == b)
        FMarkIndex = a;
    FStatus->SwapMarkIndices(a, b);
    if (FFillMarkIndex == a)
        FFillMarkIndex = b;
    else if (FFillMarkIndex == b)
        FFillMarkIndex = a;
}

int TMapComm::AddState() { return FStatus->AddState(false); }

void TMapComm::SetStatus(int i) { FStatus->ApplyState(i); }

// --- tracing and link maintenance ---

void TMapComm::ResetTrace()
{
    for (TMapCommNode* n : FNodes) {
        n->Flags() &= ~cnTraceFlags;
        n->Recolour(nullptr);
    }
}

// This and the following methods edit the links that this communication's nodes hold towards
// others. Links pointing into it sit in the other side's nodes, so a renumbering has to be passed
// to every communication of the page.
void TMapComm::DeleteLinksToLevel(int32_t level)
{
    for (TMapCommNode* n : FNodes) n->DeleteLinksToLevel(level);
}

void TMapComm::DeleteLinksToComm(int32_t level, int32_t comm)
{
    for (TMapCommNode* n : FNodes) n->DeleteLinksToComm(level, comm);
}

void TMapComm::DeleteLinksToNode(int32_t level, int32_t comm, int32_t node)
{
    for (TMapCommNode* n : FNodes) n->DeleteLinksToNode(level, comm, node);
}

void TMapComm::ShiftLevelRefs(int32_t firstLevel, int32_t delta)
{
    for (TMapCommNode* n : FNodes) n->ShiftLevelRefs(firstLevel, delta);
}

void TMapComm::ShiftCommRefs(int32_t level, int32_t firstComm, int32_t delta)
{
    for (TMapCommNode* n : FNodes) n->ShiftCommRefs(level, firstComm, delta);
}

void TMapComm::ShiftNodeRefs(int32_t level, int32_t comm, int32_t firstNode, int32_t delta)
{
    for (TMapCommNode* n : FNodes) n->ShiftNodeRefs(level, comm, firstNode, delta);
}

void TMapComm::EnsureParams() { FValues->EnsureValues(); }

// --- records ---

int64_t TMapComm::WriteToStream(TStream& stream, int64_t start) const
{
    // The order and sizes of the fields up to the node count must match ReadFromBuffer and the 40
    // bytes of FixedBody.
    TRecordWriter w(stream, start, CommRecordTag);
    stream.WriteI32(Reserved0);
    stream.WriteU32(Color);
    stream.WriteI32(FWidth);
    stream.WriteU32(FCaption.Color);
    stream.WriteU16(FCaption.Node);
    stream.WriteU8(FCaption.Alignment);
    stream.WriteU8(FCaption.Size);
    stream.WriteI32(FMarkIndex);
    stream.WriteI32(FFillMarkIndex);
    stream.WriteI32(Reserved1);
    stream.WriteU32(FFlags);
    stream.WriteU32(static_cast<uint32_t>(FNodes.size()));
    // The node blocks, the saved states and the parameter values follow back to back; each writer
    // answers its size, which gives the start of the next.
    int64_t pos = stream.Position();
    for (const TMapCommNode* n : FNodes) pos += n->WriteToStream(stream, pos);
    pos += FStatus->WriteToStream(stream, pos);
    FValues->WriteToStream(stream, pos);
    return w.Finish();
}

int64_t TMapComm::ReadFromStream(TStream& stream, int64_t start)
{
    return ReadFromStream(stream, start, stream.Size());
}

int64_t TMapComm::ReadFromStream(TStream& stream, int64_t start, int64_t limit)
{
    return MapCommIO::ReadStreamRecord(stream, start, limit,
                                       [&](const uint8_t* b, int64_t n) { ReadFromBuffer(b, n, 0); });
}

int64_t TMapComm::ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset)
{
    TRecordHeader h = MapCommIO::BufferHeader(buffer, size, offset);
    // A block of another kind is stepped over by answering its end, with nothing here changed.
    if (h.Tag != CommRecordTag && h.Tag != CommRecordTagV2 && h.Tag != CommRecordTagV1) return h.End;
    if (h.Length < FixedBody(h.Tag)) throw EReadError("Communication block too short");
    TBufferReader r(buffer, h.End, h.BodyStart);
    int32_t reserved0 = r.I32();
    uint32_t color = r.U32();
    int32_t width = r.I32();
    TMapCommCaption caption;
    caption.Color = r.U32();
    caption.Node = r.U16();
    caption.Alignment = r.U8();
    caption.Size = r.U8();
    int32_t mark = r.I32();
    // Fields an older block lacks take their values from construction.
    int32_t fill = -1, reserved1 = 0;
    uint32_t flags = 0;
    if (h.Tag != CommRecordTagV1) fill = r.I32();
    if (h.Tag == CommRecordTag) {
        reserved1 = r.I32();
        flags = r.U32();
    }
    uint32_t count = r.U32();
    // Checked before the reserve below, so a damaged count cannot ask for a huge allocation: 80
    // bytes left allow at most 10 nodes.
    int64_t pos = r.Position();
    // Each node block takes at least its 8 header bytes.
    if (int64_t(count) > (h.End - pos) / 8) throw EReadError("Communication node count past its block");

    // Everything is read aside first, so a damaged block changes nothing.
    TOwnedList<TMapCommNode> nodes;
    std::vector<TMapCommState> states;
    TOwned<TObjectParam> values(new TObjectParam(FSchema));
    nodes.Items().reserve(count);
    for (uint32_t k = 0; k < count; ++k) {
        nodes.Add(new TMapCommNode(0, 0, FLevels, this, FPage));
        pos = nodes.Items().back()->ReadFromBuffer(buffer, h.End, pos);
    }
    // The states are parsed with the node count because each holds one word per node.
    pos = TMapCommStatus::ParseStates(buffer, h.End, pos, int(count), states);
    values->ReadFromBuffer(buffer, h.End, pos);

    // The old nodes go without link fix-ups: links of other communications into
    // this one name the numbering that the block restores.
    ReleaseNodes();
    FNodes = nodes.Take();
    FNodeData.reserve(FNodes.size());
    // Rebuilt in the order of the new nodes, then numbered, so that both arrays agree again.
    for (TMapCommNode* n : FNodes) FNodeData.push_back(n->FOwnData);
    NumberData(0);
    Reserved0 = reserved0;
    Color = color;
    FWidth = width;
    FCaption = caption;
    Reserved1 = reserved1;
    FFlags = flags;
    FStatus->Clear();
    // Icon indices from a file pass the same checks as any other.
    set_MarkIndex(mark);
    set_FillMarkIndex(fill);
    // Set after the mark index, because set_MarkIndex drops the saved states whenever the index
    // names no mark, as it does for every polyline.
    FStatus->SetStates(std::move(states));
    FValues->Release();
    FValues = values.Take();
    EnsureParams();
    // Needs the new mark index and nodes in place: the first tells a segment number from an
    // orientation, the second gives the limit.
    ClampCaptionNode();
    UpdateBox();
    return h.End;
}
