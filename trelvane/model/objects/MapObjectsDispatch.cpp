// The automation members of a layer (and of the document's icon collection).
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

enum { mCount, mMapObject, mParams, mVisible, mAdd, mDelete, mInsert, mFindObject };

const TDispMember Table[] = {
    {"Count", dkGet, 0},  {"MapObject", dkGet, 1}, {"Params", dkGet, 0},    {"Visible", dkGetPut, 0},
    {"Add", dkMethod, 1}, {"Delete", dkMethod, 1}, {"Insert", dkMethod, 2}, {"FindObject", dkMethod, 2},
};

} // namespace

std::span<const TDispMember> TMapObjects::Members() const { return Table; }

HRESULT TMapObjects::InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result)
{
    switch (index) {
    case mCount: VariantSetInt(result, get_Count()); return S_OK;
    case mParams: VariantSetObject(result, FLayerValues); return S_OK;
    case mVisible:
        // The flag is the low byte of the word.
        return FlagProperty(
            form, args, result, [&] { return static_cast<uint8_t>(Visible & 0xFF); },
            [&](uint8_t v) { Visible = static_cast<int32_t>((uint32_t(Visible) & ~0xFFu) | v); });
    }
    int32_t a[2] = {0, 0};
    for (UINT i = 0; i < args.Count(); ++i)
        if (!args.Int(i, a[i])) return args.TypeMismatch();
    switch (index) {
    case mMapObject: VariantSetObject(result, get_MapObject(a[0])); return S_OK;
    case mAdd:
        // -1 for a kind outside 0..3: nothing is added.
        VariantSetInt(result, Add(a[0]));
        return S_OK;
    case mDelete: Delete(a[0]); break;
    case mInsert:
        // An index outside 0..count raises the list's index error; another kind than
        // 0..3 inserts nothing (such an object would never be saved).
        Insert(a[0], a[1]);
        break;
    case mFindObject:
        if (result) VariantSetObject(result, get_MapObject(FindObject(a[0], a[1])));
        return S_OK;
    }
    VariantClearValue(result);
    return S_OK;
}
