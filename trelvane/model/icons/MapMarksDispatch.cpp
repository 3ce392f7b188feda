// The automation members of an icon library.
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/model/icons/MapMarks.h"

namespace {

// The values are positions in Table, so the two must be changed together.
enum { mCount, mItems, mAdd, mDelete, mInsert };

const TDispMember Table[] = {
    {"Count", dkGet, 0}, {"Items", dkGet, 1}, {"Add", dkMethod, 0}, {"Delete", dkMethod, 1}, {"Insert", dkMethod, 1},
};

} // namespace

std::span<const TDispMember> TMapMarks::Members() const { return Table; }

HRESULT TMapMarks::InvokeMember(int index, TInvokeForm, TInvokeArgs& args, VARIANT* result)
{
    if (index == mCount) {
        VariantSetInt(result, get_Count());
        return S_OK;
    }
    if (index == mAdd) {
        VariantSetInt(result, Add());
        return S_OK;
    }
    // Count and Add were answered above because they take no argument; the remaining members share
    // this one index conversion.
    int32_t i;
    if (!args.Int(0, i)) return args.TypeMismatch();
    switch (index) {
    case mItems: VariantSetObject(result, get_Items(i)); return S_OK;
    case mDelete: Delete(i); break;
    case mInsert:
        Insert(i); // nothing outside 0..count
        break;
    }
    // Reached by Delete and Insert, which answer no value; the index that Insert returns is
    // dropped.
    VariantClearValue(result);
    return S_OK;
}
