/*
 * Keeps the ordered communications of one level together with what depends on their order: links
 * that name a communication by level and position, and a box grid whose entries carry order
 * numbers. Insert and Delete correct the links through the owning list before they change the
 * order here. New communications are built on the level's shared definitions and entered in the
 * grid; removal takes them out of the grid before their reference is given up. Reading a block
 * builds a full replacement first and then exchanges it for the present contents.
 */
#include "trelvane/model/network/MapComms.h"

#include "trelvane/model/core/ModelOptions.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/RecordFraming.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommNode.h"
#include "trelvane/model/network/MapCommRecordIO.h"
#include "trelvane/model/network/MapCommStatus.h"
#include "trelvane/model/params/Params.h"

namespace {

// A definition that already has the ID keeps its name and type, so this can run on definitions
// just read from a block.
void AddMissing(TParams* defs, int32_t id, const char* name)
{
    if (!defs->FindById(id)) defs->Add(id, name, ptString);
}

// The definitions come first because EnsureValues fills in values for the definitions present at
// that moment.
void EnsureLevelDefaults(TParams* defs, TObjectParam* values)
{
    AddMissing(defs, LevelKeyParamId, "LevelKey");
    AddMissing(defs, LevelNameParamId, "LevelName");
    values->EnsureValues();
}

void EnsureCommDefaults(TParams* defs)
{
    AddMissing(defs, CommKeyParamId, "ObjectKey");
    AddMissing(defs, CommNameParamId, "ObjectName");
    AddMissing(defs, CommCaptionParamId, "Caption");
}

[[noreturn]] void BadIndex(int i) { throw EListError("List index out of bounds (" + IntToStr(i) + ")"); }

} // namespace

TMapComms::TMapComms(TMapCommLevels* levels, IMapCommPage* page) : FLevels(levels), FPage(page)
{
    FLevelDefs = new TParams();
    FLevelValues = new TObjectParam(FLevelDefs);
    FCommDefs = new TParams();
    EnsureLevelParams();
    EnsureCommSchema();
}

TMapComms::~TMapComms()
{
    // Nothing is renumbered on the way out: the level is gone as a whole.
    ReleaseComms();
    // The communications are gone by now, so nothing in the level still follows FCommDefs; the
    // level's values likewise go before their definitions.
    FCommDefs->Release();
    FLevelValues->Release();
    FLevelDefs->Release();
}

void TMapComms::ReleaseComms()
{
    for (TMapComm* c : FComms) {
        // The grid slot is read from the communication, so this must precede Release, which may
        // free it. Another holder may keep the communication alive, hence the detaching from this
        // level.
        Unindex(c);
        c->DetachOwner();
        c->Release();
    }
    FComms.clear();
}

// A new entry gets the highest order number so far, which is right for appending. Numbers may have
// gaps: deleting the middle of 0, 1, 2 leaves 0, 2, and the next one added gets 3, still in level
// order.
void TMapComms::Index(TMapComm* comm) { comm->SetGrid(&FGrid, FGrid.Add(comm, comm->GridBox(), FNextOrder++)); }

void TMapComms::Unindex(TMapComm* comm)
{
    FGrid.Remove(comm->GridSlot());
    comm->SetGrid(nullptr, -1);
}

// Numbers the grid entries 0 to count - 1 in list order. Inserting at 1 into a level numbered 0,
// 1, 2 first gives 0, 3, 1, 2, and queries would answer the new communication last without this.
void TMapComms::Reorder()
{
    FNextOrder = 0;
    for (TMapComm* c : FComms) FGrid.SetOrder(c->GridSlot(), FNextOrder++);
}

std::vector<TMapComm*> TMapComms::CommsIn(int64_t left, int64_t top, int64_t right, int64_t bottom) const
{
    return FGrid.Query(TBoxGrid<TMapComm>::TBox{left, top, right, bottom});
}

bool TMapComms::NarrowQuery(int64_t left, int64_t top, int64_t right, int64_t bottom) const
{
    return FGrid.Narrow(TBoxGrid<TMapComm>::TBox{left, top, right, bottom});
}

void TMapComms::SetOwners(TMapCommLevels* levels, IMapCommPage* page)
{
    FLevels = levels;
    FPage = page;
    // The communications keep this level as their owner even when the list and page are null.
    for (TMapComm* c : FComms) c->SetOwners(levels, this, page);
}

TMapComm* TMapComms::CommObject(int i) const { return i >= 0 && i < get_Count() ? FComms[size_t(i)] : nullptr; }

int TMapComms::IndexOf(const TMapComm* comm) const
{
    auto it = std::find(FComms.begin(), FComms.end(), comm);
    return it == FComms.end() ? -1 : int(it - FComms.begin());
}

// Is -1 for a level without a list; Insert and Delete then skip the link corrections.
int32_t TMapComms::OwnIndex() const { return FLevels ? FLevels->IndexOfLevel(this) : -1; }

void TMapComms::GetCommIndex(const TMapComm* comm, int32_t& level, int32_t& index) const
{
    level = OwnIndex();
    index = IndexOf(comm);
}

// The reference of the new object passes to the caller, which puts it in FComms without counting
// another. The grid entry is also left to the caller.
TMapComm* TMapComms::NewComm()
{
    auto* comm = new TMapComm(FCommDefs, FLevels, this, FPage);
    comm->EnsureParams();
    return comm;
}

int TMapComms::Add()
{
    FComms.push_back(NewComm());
    Index(FComms.back());
    return get_Count() - 1;
}

void TMapComms::Insert(int i)
{
    if (i < 0 || i > get_Count()) BadIndex(i);
    int32_t level = OwnIndex();
    // With three communications, inserting at 1 turns links to 1 and 2 into links to 2 and 3,
    // while links to 0 stay.
    if (level >= 0) FLevels->ShiftCommRefs(level, i, +1);
    FComms.insert(FComms.begin() + i, NewComm());
    Index(FComms[size_t(i)]);
    Reorder();
}

void TMapComms::Delete(int i)
{
    if (i < 0 || i >= get_Count()) return;
    int32_t level = OwnIndex();
    if (level >= 0) {
        // Links to the communication must go before the shift: shifted first, links to i + 1 would
        // become links to i and be deleted as well. Deleting 1 of four leaves former links to 2
        // and 3 naming 1 and 2.
        FLevels->DeleteLinksToComm(level, i);
        FLevels->ShiftCommRefs(level, i + 1, -1);
    }
    TMapComm* comm = FComms[size_t(i)];
    FComms.erase(FComms.begin() + i);
    Unindex(comm);
    comm->DetachOwner();
    comm->Release();
}

int TMapComms::Clone(TMapComm* source, int32_t x, int32_t y)
{
    int i = Add();
    CopyInto(FComms[size_t(i)], source, x, y);
    return i;
}

// The source is held by pointer, so it stays the right one even when the insertion moves its index
// in this level.
void TMapComms::InsertClone(int i, TMapComm* source, int32_t x, int32_t y)
{
    Insert(i);
    CopyInto(FComms[size_t(i)], source, x, y);
}

// Fills a freshly added communication; a null source leaves it empty. The source is not just read:
// its saved states are applied to it one after another so that their flags can be copied.
void TMapComms::CopyInto(TMapComm* target, TMapComm* source, int32_t x, int32_t y)
{
    if (!source) return;
    // The points first: the source may lie in this level and see the copy's nodes.
    std::vector<std::pair<int32_t, int32_t>> points;
    for (int k = 0; k < source->NodesCount(); ++k) {
        const TMapCommNode* n = source->Node(k);
        // Moves each node by the distance from the source's box corner to x, y: a node at 130 in a
        // box starting at 100, copied to 500, lands at 530. The 64-bit steps keep the subtraction
        // from overflowing.
        points.push_back(
            {int32_t(int64_t(n->get_X()) - source->BoxX() + x), int32_t(int64_t(n->get_Y()) - source->BoxY() + y)});
    }
    for (const auto& p : points) target->AddNode(p.first, p.second);
    target->Color = source->Color;
    target->set_Width(source->get_Width());
    // Replaces only the cnStateFlags bits and leaves the target's other bits alone. The smaller
    // node count bounds the loop in case the two differ.
    auto copyFlags = [&] {
        int n = std::min(target->NodesCount(), source->NodesCount());
        for (int k = 0; k < n; ++k) {
            uint32_t& f = target->Node(k)->Flags();
            f = (f & ~cnStateFlags) | (source->Node(k)->Flags() & cnStateFlags);
        }
    };
    TMapCommStatus* states = source->get_State();
    if (states->get_Count() == 0) {
        target->set_MarkIndex(source->get_MarkIndex());
        copyFlags();
        return;
    }
    // Must be asked before the loop, since ApplyState changes the very flags that CurrentState
    // compares.
    int current = states->CurrentState();
    for (int s = 0; s < states->get_Count(); ++s) {
        states->ApplyState(s);
        // As applying a state does: a polyline's -1 must not drop the states the copy
        // has saved so far.
        target->ApplyMarkIndex(source->get_MarkIndex());
        copyFlags();
        target->AddState();
    }
    target->SetStatus(current);
    source->SetStatus(current);
}

void TMapComms::ClearSelection()
{
    for (TMapComm* c : FComms) c->Selected = 0;
}

void TMapComms::SetAutoConnect(bool on)
{
    FAutoConnect = on ? 1 : 0;
    if (!on) {
        for (TMapComm* c : FComms)
            for (int k = 0; k < c->NodesCount(); ++k) c->Node(k)->ClearLinks();
        return;
    }
    // Every node is linked anew by auto-connection, so every new link is NOP: the
    // conditions that a move keeps are not kept here.
    TMapCommLinkMemory memory(false);
    for (TMapComm* c : FComms) {
        // The index advances only when the node count is unchanged. If placing node 2 of five
        // removes a node and leaves four, slot 2 may hold the former node 3, which still has to be
        // placed, so the slot is taken again.
        for (int k = 0; k < c->NodesCount();) {
            int before = c->NodesCount();
            TMapCommNode* n = c->Node(k);
            c->SetNodePos(k, n->get_X(), n->get_Y(), memory);
            if (c->NodesCount() == before) ++k;
        }
    }
}

// This and the five methods after it change only links held by this level's nodes. Links from
// other levels may name the same target, which is why Insert and Delete go through the owning list
// instead.
void TMapComms::DeleteLinksToLevel(int32_t level)
{
    for (TMapComm* c : FComms) c->DeleteLinksToLevel(level);
}

void TMapComms::DeleteLinksToComm(int32_t level, int32_t comm)
{
    for (TMapComm* c : FComms) c->DeleteLinksToComm(level, comm);
}

void TMapComms::DeleteLinksToNode(int32_t level, int32_t comm, int32_t node)
{
    for (TMapComm* c : FComms) c->DeleteLinksToNode(level, comm, node);
}

void TMapComms::ShiftLevelRefs(int32_t firstLevel, int32_t delta)
{
    for (TMapComm* c : FComms) c->ShiftLevelRefs(firstLevel, delta);
}

void TMapComms::ShiftCommRefs(int32_t level, int32_t firstComm, int32_t delta)
{
    for (TMapComm* c : FComms) c->ShiftCommRefs(level, firstComm, delta);
}

void TMapComms::ShiftNodeRefs(int32_t level, int32_t comm, int32_t firstNode, int32_t delta)
{
    for (TMapComm* c : FComms) c->ShiftNodeRefs(level, comm, firstNode, delta);
}

void TMapComms::ResetTraces()
{
    for (TMapComm* c : FComms) c->ResetTrace();
}

TMapComm* TMapComms::CommAtNode(int32_t x, int32_t y) const
{
    if (!Visible) return nullptr;
    for (TMapComm* c : FComms)
        if (c->NodeAt(x, y) >= 0) return c;
    return nullptr;
}

TMapComm* TMapComms::CommAt(int32_t x, int32_t y) const
{
    if (!Visible) return nullptr;
    // The hit test lies in the box.
    if (ModelOptions().BoxGrids) {
        // The query answers in level order, so the first hit is the one the full walk below would
        // find.
        for (TMapComm* c : CommsIn(x, y, x, y))
            if (c->HitTest(x, y)) return c;
        return nullptr;
    }
    for (TMapComm* c : FComms)
        if (c->HitTest(x, y)) return c;
    return nullptr;
}

bool TMapComms::AddParamDef(const AnsiString& name, int32_t type)
{
    return AddUserParamDef(*FCommDefs, FComms, name, type);
}

bool TMapComms::DeleteParamDef(const AnsiString& name) { return DeleteUserParamDef(*FCommDefs, FComms, name); }

void TMapComms::EnsureCommSchema() { EnsureCommDefaults(FCommDefs); }

void TMapComms::EnsureLevelParams() { EnsureLevelDefaults(FLevelDefs, FLevelValues); }

// --- records ---

int64_t TMapComms::WriteToStream(TStream& stream, int64_t start) const
{
    TRecordWriter w(stream, start, CommLevelRecordTag);
    stream.WriteU32((Visible ? 1u : 0u) | (Suppressed ? 2u : 0u));
    int64_t pos = stream.Position();
    // The write calls answer lengths, which are added up, whereas the read calls answer positions.
    // The order of the parts must match ReadFromBuffer, and definitions precede the values that
    // are built on them.
    pos += FLevelDefs->WriteToStream(stream, pos);
    pos += FLevelValues->WriteToStream(stream, pos);
    pos += FCommDefs->WriteToStream(stream, pos);
    for (const TMapComm* c : FComms) pos += c->WriteToStream(stream, pos);
    return w.Finish();
}

int64_t TMapComms::ReadFromStream(TStream& stream, int64_t start)
{
    return ReadFromStream(stream, start, stream.Size());
}

int64_t TMapComms::ReadFromStream(TStream& stream, int64_t start, int64_t limit)
{
    return MapCommIO::ReadStreamRecord(stream, start, limit,
                                       [&](const uint8_t* b, int64_t n) { ReadFromBuffer(b, n, 0); });
}

int64_t TMapComms::ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset)
{
    TRecordHeader h = MapCommIO::BufferHeader(buffer, size, offset);
    if (h.Tag != CommLevelRecordTag) {
        // For another tag only the communications go; the flags, definitions and level values
        // stay.
        ReleaseComms();
        return h.End;
    }
    if (h.Length < 4) throw EReadError("Level block too short");
    TBufferReader r(buffer, h.End, h.BodyStart);
    uint32_t flags = r.U32();
    int64_t pos = r.Position();

    // Everything is read aside first, so a damaged block changes nothing.
    TOwned<TParams> levelDefs(new TParams());
    pos = levelDefs->ReadFromBuffer(buffer, h.End, pos);
    TOwned<TObjectParam> levelValues(new TObjectParam(levelDefs.get()));
    pos = levelValues->ReadFromBuffer(buffer, h.End, pos);
    EnsureLevelDefaults(levelDefs.get(), levelValues.get());
    TOwned<TParams> commDefs(new TParams());
    pos = commDefs->ReadFromBuffer(buffer, h.End, pos);
    EnsureCommDefaults(commDefs.get());
    TOwnedList<TMapComm> comms;
    // If a later read raises, the communications read so far are dropped, and they must first
    // forget this level, which they were given as owner.
    comms.SetDrop([](TMapComm* c) { c->DetachOwner(); });
    // The block stores no count: communications follow one another until its end.
    while (pos < h.End) {
        // Built on the definitions just read, not on FCommDefs, which still serves the old
        // communications until the exchange below.
        comms.Add(new TMapComm(commDefs.get(), FLevels, this, FPage));
        comms.Items().back()->EnsureParams();
        pos = comms.Items().back()->ReadFromBuffer(buffer, h.End, pos);
    }

    // The old communications go without link fix-ups: links into this level name
    // the numbering that the block restores.
    ReleaseComms();
    FComms = comms.Take();
    // The new communications enter the grid only now, when their nodes are read and the old
    // entries are gone.
    for (TMapComm* c : FComms) Index(c);
    FCommDefs->Release();
    FCommDefs = commDefs.Take();
    FLevelValues->Release();
    FLevelValues = levelValues.Take();
    FLevelDefs->Release();
    FLevelDefs = levelDefs.Take();
    Visible = (flags & 1) ? 1 : 0;
    Suppressed = (flags & 2) ? 1 : 0;
    return h.End;
}
