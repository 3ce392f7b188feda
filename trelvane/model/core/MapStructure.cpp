/*
 * Keeps a record as two parallel lists, names and heap-allocated VARIANTs, in which a member's
 * position is also its DISPID. LookupName turns a script's name into that position, and DoInvoke
 * reads or writes the value there through GetMember. The record owns the values and their strings
 * until its destructor frees them.
 */
#include "trelvane/model/core/MapStructure.h"

#include "trelvane/model/core/VariantRoutines.h"

TMapStructure::~TMapStructure()
{
    for (VARIANT* v : FValues) {
        VariantFreeOwned(v);
        delete v;
    }
}

int TMapStructure::AddMember(const AnsiString& name)
{
    if (FNames.IndexOf(name) >= 0) return -1;
    auto* v = new VARIANT{};
    VariantSetEmpty(v);
    FValues.push_back(v);
    return FNames.Add(name);
}

VARIANT* TMapStructure::GetMember(int i)
{
    if (i < 0 || i >= static_cast<int>(FValues.size())) return nullptr;
    return FValues[static_cast<size_t>(i)];
}

DISPID TMapStructure::LookupName(const AnsiString& name) const { return FNames.IndexOf(name); }

HRESULT TMapStructure::DoInvoke(DISPID dispIdMember, WORD, DISPPARAMS* pDispParams, VARIANT* pVarResult, UINT*)
{
    // The presence of a result decides: read the member, or write the first argument.
    VARIANT* member = GetMember(dispIdMember);
    if (pVarResult) {
        if (member)
            VariantCopyValue(pVarResult, *member);
        else
            VariantClearValue(pVarResult);
        return S_OK;
    }
    if (member && pDispParams && pDispParams->cArgs > 0 && pDispParams->rgvarg) {
        // Clearing inside VariantCopyValue would drop the member's old string unfreed, and the
        // record owns that string, so it is freed first.
        VariantFreeOwned(member);
        VariantCopyValue(member, pDispParams->rgvarg[0]);
    }
    return S_OK;
}

TMapStructure* NewRecord(std::initializer_list<const char*> names)
{
    auto* record = new TMapStructure;
    for (const char* name : names) record->AddMember(name);
    return record;
}
