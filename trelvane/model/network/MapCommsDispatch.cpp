// The automation members of one communication level.
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/params/Params.h"

namespace {

enum { mCommObject, mCount, mParams, mVisible, mAdd, mClone, mDelete, mInsert };

const TDispMember Table[] = {
    {"CommObject", dkGet, 1}, {"Count", dkGet, 0},    {"Params", dkGet, 0},    {"Visible", dkGetPut, 0},
    {"Add", dkMethod, 0},     {"Clone", dkMethod, 4}, {"Delete", dkMethod, 1}, {"Insert", dkMethod, 1},
};

} // namespace

std::span<const TDispMember> TMapComms::Members() const { return Table; }

HRESULT TMapComms::InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result)
{
    switch (index) {
    case mCount: VariantSetInt(result, get_Count()); return S_OK;
    case mParams: VariantSetObject(result, FLevelValues); return S_OK;
    case mVisible:
        return FlagProperty(
            form, args, result, [&] { return Visible; }, [&](uint8_t v) { Visible = v; });
    case mAdd: VariantSetInt(result, Add()); return S_OK;
    case mClone:
        // Takes four arguments and does nothing; the model's clone is not reachable.
        VariantClearValue(result);
        return S_OK;
    }
    int32_t i;
    if (!args.Int(0, i)) return args.TypeMismatch();
    switch (index) {
    case mCommObject: VariantSetObject(result, CommObject(i)); return S_OK;
    case mDelete: Delete(i); break;
    case mInsert:
        Insert(i); // the list's index error outside 0..count, before any link moves
        break;
    }
    VariantClearValue(result);
    return S_OK;
}
