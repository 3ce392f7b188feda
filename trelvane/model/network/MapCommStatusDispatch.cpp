// The automation members of a communication's saved states.
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/model/network/MapCommStatus.h"

namespace {

// The enumerators number the rows of Table, so a member added or moved in one has to be added or
// moved in the other.
enum { mCount, mCurrentState, mMarkIndex };

const TDispMember Table[] = {{"Count", dkGet, 0}, {"CurrentState", dkGet, 0}, {"MarkIndex", dkGet, 0}};

} // namespace

std::span<const TDispMember> TMapCommStatus::Members() const { return Table; }

HRESULT TMapCommStatus::InvokeMember(int index, TInvokeForm, TInvokeArgs&, VARIANT* result)
{
    if (!result) return S_OK;
    switch (index) {
    case mCount: VariantSetInt(result, get_Count()); break;
    case mCurrentState: VariantSetInt(result, CurrentState()); break;
    // With no agreeing state CurrentState is -1, and StateMarkIndex answers -1 for that too.
    case mMarkIndex: VariantSetInt(result, StateMarkIndex(CurrentState())); break;
    }
    return S_OK;
}
