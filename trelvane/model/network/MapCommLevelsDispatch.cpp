// The automation members of a page's communication levels.
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"

namespace {

// Same order as Table, which gives the index that InvokeMember switches on.
enum { mCount, mLayer, mAdd, mBuildModel, mDelete, mInsert };

const TDispMember Table[] = {
    {"Count", dkGet, 0},         {"Layer", dkGet, 1},     {"Add", dkMethod, 0},
    {"BuildModel", dkMethod, 0}, {"Delete", dkMethod, 1}, {"Insert", dkMethod, 1},
};

} // namespace

std::span<const TDispMember> TMapCommLevels::Members() const { return Table; }

HRESULT TMapCommLevels::InvokeMember(int index, TInvokeForm, TInvokeArgs& args, VARIANT* result)
{
    // Members without an argument are finished here, before argument 0 is read.
    switch (index) {
    case mCount: VariantSetInt(result, get_Count()); return S_OK;
    // The script gets the index of the new level.
    case mAdd: VariantSetInt(result, Add()); return S_OK;
    case mBuildModel:
        BuildModel();
        VariantClearValue(result);
        return S_OK;
    }
    int32_t i;
    // The three members left each take one level index. Out of range, Layer answers null and
    // Delete does nothing, so only Insert raises an error.
    if (!args.Int(0, i)) return args.TypeMismatch();
    switch (index) {
    case mLayer: VariantSetObject(result, Layer(i)); return S_OK;
    case mDelete: Delete(i); break;
    case mInsert:
        Insert(i); // the list's index error outside 0..count, before any link moves
        break;
    }
    VariantClearValue(result);
    return S_OK;
}
