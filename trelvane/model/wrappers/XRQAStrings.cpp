/*
 * Answers a script's calls on a string list. The member table gives the names, and DoInvoke
 * switches on their positions, which serve as DISPIDs because the base is 0. The slot helpers turn
 * raw arguments into checked values. A null list, an unknown DISPID or an unusable argument still
 * gives S_OK.
 */
#include "trelvane/model/wrappers/XRQAStrings.h"

#include "trelvane/model/core/VariantRoutines.h"

namespace {

// The order is tied to DoInvoke's case numbers: with another name in third place, case 2 would
// clear the list for that name.
constexpr TDispMember StringsMembers[] = {
    {"Count", dkGet, 0},  {"String", dkGetPut, 1},  {"Clear", dkMethod, 0},
    {"Add", dkMethod, 1}, {"IndexOf", dkMethod, 1},
};

VARIANT* Slot(DISPPARAMS* params, UINT i)
{
    if (!params || !params->rgvarg || i >= params->cArgs) return nullptr;
    return &params->rgvarg[i];
}

bool SlotInt(DISPPARAMS* params, UINT i, int32_t& out)
{
    VARIANT* v = Slot(params, i);
    return v && VariantToInt(*v, out);
}

bool SlotText(DISPPARAMS* params, UINT i, AnsiString& out)
{
    VARIANT* v = Slot(params, i);
    if (!v || v->vt != VT_BSTR) return false;
    out = BstrToAnsi(v->bstrVal);
    return true;
}

} // namespace

std::span<const TDispMember> TXRQAStrings::Members() const { return StringsMembers; }

HRESULT TXRQAStrings::DoInvoke(DISPID dispIdMember, WORD, DISPPARAMS* pDispParams, VARIANT* pVarResult, UINT*)
{
    // Neither the flags nor the count decide the form. An argument that is missing or
    // of the wrong type changes nothing and reads as VT_NULL.
    if (pVarResult) VariantClearValue(pVarResult);
    if (!FStrings) return S_OK;
    int32_t i = 0;
    AnsiString text;
    switch (dispIdMember) {
    case 0:
        if (pVarResult) VariantSetInt(pVarResult, FStrings->Count());
        break;
    case 1:
        // DISPPARAMS holds arguments last first: a read has its index in slot 0, while a write has
        // the text in slot 0 and the index in slot 1.
        if (pVarResult) {
            if (SlotInt(pDispParams, 0, i) && i >= 0 && i < FStrings->Count())
                VariantSetText(pVarResult, FStrings->Get(i));
        } else if (SlotInt(pDispParams, 1, i) && SlotText(pDispParams, 0, text) && i >= 0 && i < FStrings->Count()) {
            FStrings->Put(i, text);
        }
        break;
    case 2: FStrings->Clear(); break;
    case 3:
        if (SlotText(pDispParams, 0, text)) {
            int index = FStrings->Add(text);
            if (pVarResult) VariantSetInt(pVarResult, index);
        }
        break;
    case 4:
        if (pVarResult && SlotText(pDispParams, 0, text)) VariantSetInt(pVarResult, FStrings->IndexOf(text));
        break;
    default: break;
    }
    return S_OK;
}
