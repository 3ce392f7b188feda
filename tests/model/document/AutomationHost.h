#pragma once
// A host's side of the automation interface for tests: calls by name through
// GetIDsOfNames and Invoke only, VARIANTs the test owns (texts freed, references
// released), and the result code, argument-error place and out slots of each call.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ole/OleTypes.h"
#include "platform/rtl/AnsiString.h"
#include "trelvane/model/core/CountedRef.h"
#include "trelvane/model/core/VariantRoutines.h"

// A VARIANT owned by the test.
class TVar {
public:
    TVar() { V.vt = VT_EMPTY; }
    TVar(int32_t v) { VariantSetInt(&V, v); }
    TVar(double v) { VariantSetDouble(&V, v); }
    // A text (UTF-8 in the source) as the host's BSTR.
    TVar(const char* utf8)
    {
        std::u16string w = AnsiToWide(Utf8ToAnsi(utf8));
        V.vt = VT_BSTR;
        V.bstrVal = SysAllocStringLen(w.data(), UINT(w.size()));
    }
    // An object with a reference of the variant's own.
    TVar(IDispatch* d)
    {
        if (d) d->AddRef();
        VariantSetDispatch(&V, d);
    }
    // A text as wide characters, also ones outside the ANSI code page.
    static TVar Wide(const std::u16string& w)
    {
        TVar t;
        t.V.vt = VT_BSTR;
        t.V.bstrVal = SysAllocStringLen(w.data(), UINT(w.size()));
        return t;
    }
    static TVar Bool(int16_t v)
    {
        TVar t;
        t.V.vt = VT_BOOL;
        t.V.boolVal = v;
        return t;
    }
    static TVar Null()
    {
        TVar t;
        t.V.vt = VT_NULL;
        return t;
    }
    static TVar OfType(VARTYPE vt, int64_t bits = 0)
    {
        TVar t;
        t.V.vt = vt;
        t.V.llVal = bits;
        return t;
    }
    TVar(TVar&& o) noexcept : V(o.V) { o.V.vt = VT_EMPTY; }
    TVar& operator=(TVar&& o) noexcept
    {
        if (this != &o) {
            Free();
            V = o.V;
            o.V.vt = VT_EMPTY;
        }
        return *this;
    }
    TVar(const TVar&) = delete;
    TVar& operator=(const TVar&) = delete;
    ~TVar() { Free(); }

    VARTYPE Type() const { return V.vt; }
    int32_t Int() const
    {
        EXPECT_EQ(V.vt, VT_I4);
        return V.vt == VT_I4 ? V.lVal : -12345678;
    }
    double Double() const
    {
        EXPECT_EQ(V.vt, VT_R8);
        return V.vt == VT_R8 ? V.dblVal : -12345678;
    }
    int16_t Bool() const
    {
        EXPECT_EQ(V.vt, VT_BOOL);
        return V.boolVal;
    }
    std::string Text() const
    {
        EXPECT_EQ(V.vt, VT_BSTR);
        return V.vt == VT_BSTR ? AnsiToUtf8(BstrToAnsi(V.bstrVal)) : "<not a text>";
    }
    IDispatch* Obj() const { return V.vt == VT_DISPATCH ? V.pdispVal : nullptr; }
    // The object with a reference of the caller's own.
    TOwned<IDispatch> Ref() const
    {
        IDispatch* d = Obj();
        if (d) d->AddRef();
        return TOwned<IDispatch>(d);
    }
    void Free()
    {
        if (V.vt == VT_BSTR && V.bstrVal)
            SysFreeString(V.bstrVal);
        else if ((V.vt == VT_DISPATCH || V.vt == VT_UNKNOWN) && V.punkVal)
            V.punkVal->Release();
        V.vt = VT_EMPTY;
    }

    VARIANT V;
};

struct THostCall {
    HRESULT Hr = S_OK;
    TVar Result;
    UINT ArgErr = 999;
    std::vector<TVar> Slots; // the arguments after the call, in the script's order
};

inline DISPID DispIdOf(IDispatch* d, const char* name)
{
    std::u16string w = AnsiToWide(name);
    LPOLESTR names[1] = {w.data()};
    DISPID id = 12345;
    EXPECT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    return id;
}

// One call by DISPID; script-order arguments go into rgvarg reversed.
inline THostCall InvokeId(IDispatch* d, DISPID id, WORD flags, std::vector<TVar> args, bool wantResult = true)
{
    THostCall c;
    std::vector<VARIANT> rg;
    std::vector<BSTR> texts;
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
        rg.push_back(it->V);
        if (it->V.vt == VT_BSTR) texts.push_back(it->V.bstrVal);
        it->V.vt = VT_EMPTY;
    }
    DISPPARAMS p{rg.empty() ? nullptr : rg.data(), nullptr, UINT(rg.size()), 0};
    c.Hr = d->Invoke(id, IID_NULL, 0, flags, &p, wantResult ? &c.Result.V : nullptr, nullptr, &c.ArgErr);
    // The host's texts are its own to free, also where a member dropped them.
    for (BSTR t : texts) {
        bool kept = false;
        for (VARIANT& v : rg) kept = kept || (v.vt == VT_BSTR && v.bstrVal == t);
        if (!kept) SysFreeString(t);
    }
    for (auto it = rg.rbegin(); it != rg.rend(); ++it) {
        TVar slot;
        slot.V = *it;
        c.Slots.push_back(std::move(slot));
    }
    return c;
}

inline THostCall Invoke(IDispatch* d, const char* name, WORD flags, std::vector<TVar> args = {}, bool wantResult = true)
{
    return InvokeId(d, DispIdOf(d, name), flags, std::move(args), wantResult);
}

template <class... A> std::vector<TVar> Args(A&&... a)
{
    // Sized once: no reallocation of move-only values.
    std::vector<TVar> v(sizeof...(A));
    size_t k = 0;
    ((v[k++] = TVar(std::forward<A>(a))), ...);
    (void)k;
    return v;
}

// The three forms as a script writes them; each expects S_OK.
template <class... A> TVar Get(IDispatch* d, const char* name, A&&... a)
{
    THostCall c = Invoke(d, name, DISPATCH_PROPERTYGET, Args(std::forward<A>(a)...));
    EXPECT_EQ(c.Hr, S_OK) << name;
    return std::move(c.Result);
}

template <class... A> TVar Put(IDispatch* d, const char* name, A&&... a)
{
    THostCall c = Invoke(d, name, DISPATCH_PROPERTYPUT, Args(std::forward<A>(a)...));
    EXPECT_EQ(c.Hr, S_OK) << name;
    return std::move(c.Result);
}

template <class... A> TVar Call(IDispatch* d, const char* name, A&&... a)
{
    THostCall c = Invoke(d, name, DISPATCH_METHOD, Args(std::forward<A>(a)...));
    EXPECT_EQ(c.Hr, S_OK) << name;
    return std::move(c.Result);
}

// An object member read as a reference of the test's own.
template <class... A> TOwned<IDispatch> GetObj(IDispatch* d, const char* name, A&&... a)
{
    TVar v = Get(d, name, std::forward<A>(a)...);
    EXPECT_EQ(v.Type(), VT_DISPATCH) << name;
    return v.Ref();
}

// Member name of a record result.
inline TVar Field(IDispatch* record, const char* name) { return Get(record, name); }
