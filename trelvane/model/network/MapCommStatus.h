#pragma once
// The saved states of one communication: named configurations of which nodes are
// sources, colour their objects and conduct, and which icon a point symbol shows.
// A state holds one flags word per node, so it is dropped whenever the node count
// changes (the communication sees to that).
#include <cstdint>
#include <vector>

#include "platform/rtl/Streams.h"
#include "trelvane/model/core/DispatchFrame.h"

class TMapComm;

// One saved state: stored as the mark index and the nodes' flags words (4 + 4n bytes).
struct TMapCommState {
    int32_t MarkIndex = -1;
    std::vector<uint32_t> Flags; // one word per node, whole as saved

    bool operator==(const TMapCommState&) const = default;
};

class TMapCommStatus : public TDispatchObject {
public:
    explicit TMapCommStatus(TMapComm* comm);

    int get_Count() const { return static_cast<int>(FStates.size()); }
    // State i, null out of range.
    const TMapCommState* State(int i) const;
    const std::vector<TMapCommState>& States() const { return FStates; }
    // The first state whose words agree with every node's flags in the bits 0x20,
    // 0x08 and 0x10; -1 for none. The mark index is not compared.
    int CurrentState() const;
    // Not forced: an agreeing state only takes the current mark index. Forced, or
    // when none agrees: a new state of the current flags. Answers its index.
    int AddState(bool forced);
    void DeleteState(int i);
    void Clear() { FStates.clear(); }
    // The communication takes the state's mark index (a polyline when it names no
    // mark) and each node the state's bits 0x20, 0x08, 0x10. Does not trace.
    void ApplyState(int i);
    // -1 when i names no state.
    int32_t StateMarkIndex(int i) const;
    void SetStateMarkIndex(int i, int32_t mark);
    // The renumbering of the communication icon library.
    void ShiftMarkIndices(int32_t first, int32_t delta);
    void SwapMarkIndices(int32_t a, int32_t b);

    // States block 0x140001: count, then count records of 4 + 4n bytes, n the
    // communication's node count. Readers answer the position behind the block; a
    // count that runs past the block, or a block past the data or the limit, raises
    // EReadError and changes nothing.
    int64_t WriteToStream(TStream& stream, int64_t start) const;
    int64_t ReadFromStream(TStream& stream, int64_t start);
    int64_t ReadFromStream(TStream& stream, int64_t start, int64_t limit);
    int64_t ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset);
    // The states of a block for a communication of nodeCount nodes (empty for another
    // tag); answers the position behind it. The communication's reader uses it before
    // its new nodes are in place.
    static int64_t ParseStates(const uint8_t* buffer, int64_t size, int64_t offset, int nodeCount,
                               std::vector<TMapCommState>& states);
    void SetStates(std::vector<TMapCommState> states) { FStates = std::move(states); }

    TMapComm* get_Comm() const { return FComm; }
    void DetachOwner() { FComm = nullptr; }

protected:
    ~TMapCommStatus() override = default;
    // Automation: Count, CurrentState, MarkIndex (MapCommStatusDispatch.cpp).
    std::span<const TDispMember> Members() const override;
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override;

private:
    bool Agrees(const TMapCommState& state) const;
    std::vector<TMapCommState> FStates;
    TMapComm* FComm;
};
