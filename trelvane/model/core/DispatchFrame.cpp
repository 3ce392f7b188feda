/*
 * Carries a script's call from a member name to the C++ code that serves it. GetIDsOfNames turns
 * the name into a DISPID through LookupName; Invoke then takes that number to DoInvoke, which
 * finds the member, matches the call's form and passes a TInvokeArgs to InvokeMember. Both steps
 * index the same Members() list, so its order must not change while a caller keeps a DISPID.
 */
#include "trelvane/model/core/DispatchFrame.h"

#include <cstring>

#include "trelvane/model/core/VariantRoutines.h"

// --- TInvokeArgs ---

VARIANT* TInvokeArgs::Arg(UINT i) const
{
    if (!FParams || !FParams->rgvarg || i >= FParams->cArgs) return nullptr;
    // COM stores arguments last to first: with cArgs 3, Arg(0) is rgvarg[2] and Arg(2) is
    // rgvarg[0].
    return &FParams->rgvarg[FParams->cArgs - 1 - i];
}

bool TInvokeArgs::Int(UINT i, int32_t& out) const
{
    VARIANT* v = Arg(i);
    return v && VariantToInt(*v, out);
}

bool TInvokeArgs::Double(UINT i, double& out) const
{
    VARIANT* v = Arg(i);
    return v && VariantToDouble(*v, out);
}

bool TInvokeArgs::Float(UINT i, float& out) const
{
    double d;
    // A failed conversion leaves out untouched, so callers must test the answer before using it.
    if (!Double(i, d)) return false;
    out = static_cast<float>(d);
    return true;
}

bool TInvokeArgs::Byte(UINT i, uint8_t& out) const
{
    VARIANT* v = Arg(i);
    return v && VariantToByte(*v, out);
}

bool TInvokeArgs::IsText(UINT i) const
{
    VARIANT* v = Arg(i);
    return v && v->vt == VT_BSTR;
}

bool TInvokeArgs::Text(UINT i, AnsiString& out) const
{
    if (!IsText(i)) return false;
    out = BstrToAnsi(Arg(i)->bstrVal);
    return true;
}

HRESULT TInvokeArgs::TypeMismatch() const
{
    if (FArgErr) *FArgErr = Count();
    return DISP_E_TYPEMISMATCH;
}

HRESULT TInvokeArgs::BadParamCount() const
{
    if (FArgErr) *FArgErr = Count();
    return DISP_E_BADPARAMCOUNT;
}

// --- TDispatchObject ---

HRESULT TDispatchObject::QueryInterface(const IID& riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    if (riid == IID_IDispatch || riid == IID_IUnknown) {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG TDispatchObject::AddRef() { return static_cast<ULONG>(++FRefCount); }

ULONG TDispatchObject::Release()
{
    // The count starts at 1 for the creator. The local copy matters because FRefCount is gone
    // after the delete.
    int32_t n = --FRefCount;
    if (n == 0) {
        delete this;
        return 0;
    }
    return static_cast<ULONG>(n);
}

HRESULT TDispatchObject::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo) *pctinfo = 0;
    return S_OK;
}

HRESULT TDispatchObject::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo) *ppTInfo = nullptr;
    return S_OK;
}

AnsiString OleNameToAnsi(const OLECHAR* name)
{
    if (!name) return AnsiString();
    size_t n = 0;
    while (name[n]) ++n;
    return WideToAnsi(std::u16string_view(name, n));
}

DISPID TDispatchObject::LookupName(const AnsiString& name) const
{
    auto members = Members();
    // The first match wins, so a duplicate name further down can't be reached by name. With base
    // 1, the third entry gets DISPID 3.
    for (size_t i = 0; i < members.size(); ++i)
        if (name == members[i].Name) return static_cast<DISPID>(i) + DispIdBase();
    return DISPID_UNKNOWN;
}

HRESULT TDispatchObject::GetIDsOfNames(const IID&, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId)
{
    // Only the first name is looked up; named arguments are not supported.
    if (!rgszNames || !rgDispId || cNames == 0) return S_OK;
    try {
        rgDispId[0] = LookupName(OleNameToAnsi(rgszNames[0]));
    } catch (...) {
        // The call still answers S_OK; only this value tells the caller that the lookup failed.
        rgDispId[0] = DISPID_UNKNOWN;
    }
    return S_OK;
}

void TDispatchObject::UnknownMemberResult(VARIANT* result) { VariantSetInt(result, 0); }

HRESULT TDispatchObject::InvokeMember(int, TInvokeForm, TInvokeArgs&, VARIANT*) { return S_OK; }

HRESULT TDispatchObject::DoInvoke(DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                  UINT* puArgErr)
{
    TInvokeArgs args(pDispParams, puArgErr);
    auto members = Members();
    // Widened to 64 bits so the subtraction can't overflow. With base 1, DISPID_UNKNOWN (-1)
    // becomes -2 and takes the unknown-member path.
    int64_t index = int64_t(dispIdMember) - DispIdBase();
    if (index < 0 || index >= static_cast<int64_t>(members.size())) {
        if (pVarResult) UnknownMemberResult(pVarResult);
        return S_OK;
    }
    const TDispMember& m = members[static_cast<size_t>(index)];
    UINT count = args.Count();
    TInvokeForm form;
    // The argument count separates the forms even when wFlags has several bits set. For a dkGetPut
    // member with Args 1, one argument reads and two write, the second being the value.
    if ((m.Kind & dkGet) && count == m.Args && (wFlags & DISPATCH_PROPERTYGET))
        form = ifGet;
    else if ((m.Kind & dkPut) && count == UINT(m.Args) + 1 && (wFlags & DISPATCH_PROPERTYPUT))
        form = ifPut;
    else if ((m.Kind & dkMethod) && count == m.Args && (wFlags & DISPATCH_METHOD))
        form = ifMethod;
    else
        return args.BadParamCount();
    return InvokeMember(static_cast<int>(index), form, args, pVarResult);
}

HRESULT TDispatchObject::Invoke(DISPID dispIdMember, const IID&, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                VARIANT* pVarResult, EXCEPINFO*, UINT* puArgErr)
{
    // Errors of the platform that a member reaches (list indices, conversions,
    // files) end the call here with DISP_E_EXCEPTION. The call holds a reference, so
    // a host that lets the object go from inside it (a load message box) does not
    // free it under the member.
    AddRef();
    HRESULT hr;
    try {
        hr = DoInvoke(dispIdMember, wFlags, pDispParams, pVarResult, puArgErr);
    } catch (...) {
        hr = DISP_E_EXCEPTION;
    }
    // This may delete the object, so hr is a local and no member is touched afterwards.
    Release();
    return hr;
}

void VariantSetObject(VARIANT* result, IDispatch* object)
{
    // Tested before QueryInterface, whose new reference would otherwise have no holder to release
    // it.
    if (!result) return;
    void* p = nullptr;
    if (object && object->QueryInterface(IID_IDispatch, &p) == S_OK)
        VariantSetDispatch(result, static_cast<IDispatch*>(p));
    else
        VariantClearValue(result);
}
