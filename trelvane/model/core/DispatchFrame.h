#pragma once
// The common IDispatch implementation of every automation class: reference counting,
// name lookup in an ordered member list (DISPID = position), matching the call's form
// against the member's kind, argument conversion and the result codes. No exception
// leaves Invoke.
#include <cstdint>
#include <span>

#include "platform/ole/OleTypes.h"
#include "platform/rtl/AnsiString.h"
#include "trelvane/model/core/VariantRoutines.h"

enum TDispMemberKind : uint8_t {
    dkGet = 1,    // property get
    dkPut = 2,    // property put
    dkGetPut = 3, // property with both forms; get is tried first
    dkMethod = 4,
};

// One entry of a class's member list. Args is the index count of a property
// (0 plain, 1 for Items(i)) or the exact argument count of a method.
struct TDispMember {
    const char* Name;
    uint8_t Kind;
    uint8_t Args;
};

enum TInvokeForm { ifGet, ifPut, ifMethod };

// The arguments of one call in the script's order: Arg(0) is the script's first
// argument (rgvarg[cArgs-1]). For a put, the index comes first and the value last.
class TInvokeArgs {
public:
    TInvokeArgs(DISPPARAMS* params, UINT* argErr) : FParams(params), FArgErr(argErr) {}
    UINT Count() const { return FParams ? FParams->cArgs : 0; }
    // Null when i is outside the arguments.
    VARIANT* Arg(UINT i) const;
    // The value of a put (rgvarg[0]).
    VARIANT* Value() const { return Count() && FParams->rgvarg ? &FParams->rgvarg[0] : nullptr; }
    bool ValueInt(int32_t& out) const { return Count() && Int(Count() - 1, out); }
    bool ValueByte(uint8_t& out) const { return Count() && Byte(Count() - 1, out); }
    bool Int(UINT i, int32_t& out) const;
    bool Double(UINT i, double& out) const;
    bool Float(UINT i, float& out) const;
    bool Byte(UINT i, uint8_t& out) const;
    // A text argument must be VT_BSTR exactly.
    bool Text(UINT i, AnsiString& out) const;
    bool IsText(UINT i) const;
    // Writes cArgs to the argument-error place (when given) and answers the code.
    HRESULT TypeMismatch() const;
    HRESULT BadParamCount() const;

private:
    DISPPARAMS* FParams;
    UINT* FArgErr;
};

class TDispatchObject : public IDispatch {
public:
    TDispatchObject() = default;
    TDispatchObject(const TDispatchObject&) = delete;
    TDispatchObject& operator=(const TDispatchObject&) = delete;

    HRESULT QueryInterface(const IID& riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(const IID& riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, const IID& riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    int32_t RefCount() const { return FRefCount; }

protected:
    virtual ~TDispatchObject() = default;

    // The class's member list; DISPIDs count from DispIdBase().
    virtual std::span<const TDispMember> Members() const { return {}; }
    virtual DISPID DispIdBase() const { return 1; }
    // DISPID position of a single-byte name, or DISPID_UNKNOWN. Default: the member
    // list, compared byte for byte (case-sensitive).
    virtual DISPID LookupName(const AnsiString& name) const;
    // A DISPID outside the list: the model classes answer the integer 0.
    virtual void UnknownMemberResult(VARIANT* result);
    // Called once the form matched; index is the 0-based position in Members().
    virtual HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result);
    // The unguarded call: finds the member and matches the form. Classes with
    // run-time members replace it; Invoke wraps it so nothing escapes.
    virtual HRESULT DoInvoke(DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                             UINT* puArgErr);

private:
    int32_t FRefCount = 1;
};

// A get/put property of the model: a put whose value does not convert keeps the
// property; both forms answer the value read back (when a result place is given).
template <class Get, class Set>
HRESULT IntProperty(TInvokeForm form, TInvokeArgs& args, VARIANT* result, Get get, Set set)
{
    int32_t v;
    if (form == ifPut && args.ValueInt(v)) set(v);
    VariantSetInt(result, static_cast<int32_t>(get()));
    return S_OK;
}

// A flag property: VT_BOOL of the stored byte; a put stores the byte VariantToByte gives.
template <class Get, class Set>
HRESULT FlagProperty(TInvokeForm form, TInvokeArgs& args, VARIANT* result, Get get, Set set)
{
    uint8_t v;
    if (form == ifPut && args.ValueByte(v)) set(v);
    VariantSetBool(result, static_cast<uint8_t>(get()));
    return S_OK;
}

// A single-byte text of a wide name from GetIDsOfNames.
AnsiString OleNameToAnsi(const OLECHAR* name);

// Hands an object to a result: a new reference through QueryInterface, or VT_NULL.
void VariantSetObject(VARIANT* result, IDispatch* object);
