/*
 * Remembers named positions of a communication as snapshots, each holding a mark index and one
 * flag word per node. Snapshots are matched to nodes by position, and only the bits in
 * cnStateFlags count when comparing or applying them. AddState captures the nodes, CurrentState
 * finds the snapshot they now match, and ApplyState writes one back. The stored block does not
 * carry the node count, so the communication must have its nodes before its states are read.
 */
#include "trelvane/model/network/MapCommStatus.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RecordFraming.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLinks.h"
#include "trelvane/model/network/MapCommNode.h"
#include "trelvane/model/network/MapCommRecordIO.h"

TMapCommStatus::TMapCommStatus(TMapComm* comm) : FComm(comm) {}

// The pointer leads into FStates and lasts only until states are added, removed or read anew.
const TMapCommState* TMapCommStatus::State(int i) const
{
    return i >= 0 && i < get_Count() ? &FStates[size_t(i)] : nullptr;
}

// The exclusive or leaves the bits that differ, and the mask drops those that are not part of a
// state. The mark index is not compared. Without nodes, a state with no flags agrees.
bool TMapCommStatus::Agrees(const TMapCommState& state) const
{
    int n = FComm ? FComm->NodesCount() : 0;
    if (static_cast<int>(state.Flags.size()) != n) return false;
    for (int k = 0; k < n; ++k)
        if ((state.Flags[size_t(k)] ^ FComm->Node(k)->Flags()) & cnStateFlags) return false;
    return true;
}

// With several equal states the first one wins.
int TMapCommStatus::CurrentState() const
{
    for (int i = 0; i < get_Count(); ++i)
        if (Agrees(FStates[size_t(i)])) return i;
    return -1;
}

// Unless forced, a state that already agrees is reused and only its mark is updated; forcing may
// store a duplicate. The answer is the position of the state used. Whole flag words are saved,
// though only the state bits are compared or applied later.
int TMapCommStatus::AddState(bool forced)
{
    int32_t mark = FComm ? FComm->get_MarkIndex() : -1;
    if (!forced) {
        int current = CurrentState();
        if (current >= 0) {
            FStates[size_t(current)].MarkIndex = mark;
            return current;
        }
    }
    TMapCommState state;
    state.MarkIndex = mark;
    int n = FComm ? FComm->NodesCount() : 0;
    state.Flags.reserve(size_t(n));
    for (int k = 0; k < n; ++k) state.Flags.push_back(FComm->Node(k)->Flags());
    FStates.push_back(std::move(state));
    return get_Count() - 1;
}

void TMapCommStatus::DeleteState(int i)
{
    if (i >= 0 && i < get_Count()) FStates.erase(FStates.begin() + i);
}

void TMapCommStatus::ApplyState(int i)
{
    if (i < 0 || i >= get_Count() || !FComm) return;
    // A copy: the communication's own renumbering must not pull the state away.
    TMapCommState state = FStates[size_t(i)];
    FComm->ApplyMarkIndex(state.MarkIndex);
    // Counted after the mark is applied. The smaller size bounds the loop, so nodes beyond a short
    // state keep their flags.
    int n = std::min(FComm->NodesCount(), static_cast<int>(state.Flags.size()));
    for (int k = 0; k < n; ++k) {
        uint32_t& flags = FComm->Node(k)->Flags();
        // Bits outside the mask stay with the node: for a mask of 0x03, flags 0x12 and a saved
        // 0x21 give 0x11.
        flags = (flags & ~cnStateFlags) | (state.Flags[size_t(k)] & cnStateFlags);
    }
}

int32_t TMapCommStatus::StateMarkIndex(int i) const
{
    const TMapCommState* s = State(i);
    return s ? s->MarkIndex : -1;
}

void TMapCommStatus::SetStateMarkIndex(int i, int32_t mark)
{
    if (i >= 0 && i < get_Count()) FStates[size_t(i)].MarkIndex = mark;
}

// With first 3 and delta 1, mark 3 becomes 4 and mark 2 stays; an unset mark of -1 is untouched as
// long as first is not negative.
void TMapCommStatus::ShiftMarkIndices(int32_t first, int32_t delta)
{
    for (TMapCommState& s : FStates)
        if (s.MarkIndex >= first) s.MarkIndex += delta;
}

void TMapCommStatus::SwapMarkIndices(int32_t a, int32_t b)
{
    for (TMapCommState& s : FStates) {
        if (s.MarkIndex == a)
            s.MarkIndex = b;
        else if (s.MarkIndex == b)
            s.MarkIndex = a;
    }
}

// --- records ---

int64_t TMapCommStatus::WriteToStream(TStream& stream, int64_t start) const
{
    // Every state holds one word per node; a short one is padded with zeros so the
    // block always matches the node count its reader will assume.
    size_t n = FComm ? size_t(FComm->NodesCount()) : 0;
    TRecordWriter w(stream, start, CommStatesRecordTag);
    stream.WriteU32(static_cast<uint32_t>(FStates.size()));
    for (const TMapCommState& s : FStates) {
        stream.WriteI32(s.MarkIndex);
        // Flags beyond the node count are not written. Two states of three nodes take a body of 4
        // + 2 * (4 + 3 * 4) = 36 bytes.
        for (size_t k = 0; k < n; ++k) stream.WriteU32(k < s.Flags.size() ? s.Flags[k] : 0);
    }
    return w.Finish();
}

int64_t TMapCommStatus::ReadFromStream(TStream& stream, int64_t start)
{
    return ReadFromStream(stream, start, stream.Size());
}

int64_t TMapCommStatus::ReadFromStream(TStream& stream, int64_t start, int64_t limit)
{
    return MapCommIO::ReadStreamRecord(stream, start, limit,
                                       [&](const uint8_t* b, int64_t n) { ReadFromBuffer(b, n, 0); });
}

// Parsing fills a local list first, so an exception leaves the present states in place. A block
// with another tag yields an empty list, which replaces them.
int64_t TMapCommStatus::ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset)
{
    std::vector<TMapCommState> states;
    int64_t end = ParseStates(buffer, size, offset, FComm ? FComm->NodesCount() : 0, states);
    FStates = std::move(states);
    return end;
}

int64_t TMapCommStatus::ParseStates(const uint8_t* buffer, int64_t size, int64_t offset, int nodeCount,
                                    std::vector<TMapCommState>& states)
{
    TRecordHeader h = MapCommIO::BufferHeader(buffer, size, offset);
    states.clear();
    if (h.Tag != CommStatesRecordTag) return h.End;
    if (h.Length < 4) throw EReadError("States block too short");
    TBufferReader r(buffer, h.End, h.BodyStart);
    uint32_t count = r.U32();
    // At least 4 even without nodes, so the division below is never by zero. For three nodes it is
    // 16, and a 36-byte body admits (36 - 4) / 16 = 2 states; the check precedes the allocation
    // sized by the count.
    const int64_t record = 4 + 4 * int64_t(nodeCount);
    if (int64_t(count) > (int64_t(h.Length) - 4) / record) throw EReadError("State count past its block");
    std::vector<TMapCommState> read(count);
    for (TMapCommState& s : read) {
        s.MarkIndex = r.I32();
        s.Flags.resize(size_t(nodeCount));
        for (uint32_t& f : s.Flags) f = r.U32();
    }
    states = std::move(read);
    return h.End;
}
