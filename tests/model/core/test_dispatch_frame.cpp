/*
 * Drives a small automation class through IDispatch the way a script engine would, to pin down
 * what the shared TDispatchObject base does around a member call. The base looks names up in the
 * table from Members(), checks the call's form and argument count, and then hands over to
 * InvokeMember with a zero-based index. TProbe's fields count, adds and items let the tests see
 * whether a refused call left traces. Objects start with one reference and are freed by Release,
 * so the tests have to balance every reference they take or are given.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "trelvane/model/core/DispatchFrame.h"
#include "trelvane/model/core/VariantRoutines.h"

namespace {

// A small automation class: a readable and writable Count, an indexed Items, a
// method Add(a, b), a method that throws, and a collection of elements.
class TProbe : public TDispatchObject {
public:
    int32_t count = 3;
    int adds = 0;
    // Holds one reference to each element, given back in the destructor.
    std::vector<TProbe*> items;

    ~TProbe() override
    {
        for (auto* p : items) p->Release();
    }

protected:
    // The order of the entries fixes the DISPIDs: an id is the position plus one, so Count is 1
    // and Name is 5. The last number is the count of arguments a read or a method call takes; a
    // put brings its value on top of that. Reordering the table breaks both the switch below and
    // the ids written into the tests.
    std::span<const TDispMember> Members() const override
    {
        // Static, because the returned span merely points at the array and is used after this
        // function has returned.
        static const TDispMember members[] = {
            {"Count", dkGetPut, 0}, {"Items", dkGet, 1}, {"Add", dkMethod, 2},
            {"Fail", dkMethod, 0},  {"Name", dkPut, 0},
        };
        return members;
    }

    // Runs after the base has matched form and argument count, so the cases check argument types
    // but not how many there are.
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override
    {
        switch (index) {
        case 0:
            if (form == ifGet) {
                VariantSetInt(result, count);
                return S_OK;
            } else {
                int32_t v;
                // Converted into a local first, so a value of the wrong type leaves count as it
                // was.
                if (!args.Int(0, v)) return args.TypeMismatch();
                count = v;
                return S_OK;
            }
        case 1: {
            int32_t i;
            if (!args.Int(0, i)) return args.TypeMismatch();
            // An index out of range gives a null object, which the caller receives as VT_NULL and
            // not as an error.
            VariantSetObject(result, i >= 0 && i < (int)items.size() ? items[i] : nullptr);
            return S_OK;
        }
        case 2: {
            int32_t a, b;
            // Both arguments are read before adds changes, so a refused call leaves no trace.
            if (!args.Int(0, a) || !args.Int(1, b)) return args.TypeMismatch();
            ++adds;
            VariantSetInt(result, a * 10 + b); // shows the argument order
            return S_OK;
        }
        // Thrown on purpose: the base has to catch it and answer DISP_E_EXCEPTION.
        case 3: throw std::runtime_error("list index out of bounds");
        case 4: {
            AnsiString s;
            if (!args.Text(0, s)) return args.TypeMismatch();
            return S_OK;
        }
        }
        return S_OK;
    }
};

// Looks up a single name. The odd starting id shows that the call writes an answer for unknown
// names too, since it returns S_OK either way.
DISPID IdOf(IDispatch* d, const char16_t* name)
{
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    DISPID id = 12345;
    EXPECT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    return id;
}

// What one Invoke call gave back. The caller owns whatever result holds, such as a reference to an
// object.
struct Call {
    HRESULT hr;
    VARIANT result;
    UINT argErr;
};

// Script-order arguments; they go into rgvarg reversed.
Call Invoke(IDispatch* d, DISPID id, WORD flags, std::vector<VARIANT> args, bool wantResult = true)
{
    // Automation passes arguments last first. The VARIANTs are copied bit by bit, so a text stays
    // owned by the caller, who frees it once.
    std::vector<VARIANT> rg(args.rbegin(), args.rend());
    DISPPARAMS p{rg.empty() ? nullptr : rg.data(), nullptr, static_cast<UINT>(rg.size()), 0};
    Call c{};
    c.result.vt = VT_EMPTY;
    // A mark no test expects as a real answer, so an untouched error place can be told from a
    // written one.
    c.argErr = 999;
    c.hr = d->Invoke(id, IID_NULL, 0, flags, &p, wantResult ? &c.result : nullptr, nullptr, &c.argErr);
    return c;
}

VARIANT Int(int32_t v)
{
    VARIANT x{};
    VariantSetInt(&x, v);
    return x;
}

} // namespace

TEST(DispatchFrame, QueryInterfaceAndReferenceCounting)
{
    auto* p = new TProbe;
    EXPECT_EQ(p->RefCount(), 1);
    // A non-null start value would expose a call that forgets to set the pointer.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(p->QueryInterface(IID_IDispatch, &out), S_OK);
    EXPECT_EQ(out, static_cast<IDispatch*>(p));
    EXPECT_EQ(p->QueryInterface(IID_IUnknown, &out), S_OK);
    // One reference from creation and one from each of the two successful queries.
    EXPECT_EQ(p->RefCount(), 3);
    GUID other = CreateGuid();
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(p->QueryInterface(other, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(p->AddRef(), 4u);
    EXPECT_EQ(p->Release(), 3u);
    UINT n = 7;
    EXPECT_EQ(p->GetTypeInfoCount(&n), S_OK);
    // No type information is offered: the count is 0, and GetTypeInfo succeeds with a null
    // pointer.
    EXPECT_EQ(n, 0u);
    ITypeInfo* ti = reinterpret_cast<ITypeInfo*>(1);
    EXPECT_EQ(p->GetTypeInfo(0, 0, &ti), S_OK);
    EXPECT_EQ(ti, nullptr);
    // The failed query added nothing, so exactly three releases are due.
    p->Release();
    p->Release();
    EXPECT_EQ(p->Release(), 0u); // destroyed here (ASan would see a double free or leak)
}

TEST(DispatchFrame, NamesAreCaseSensitiveAndOnlyTheFirstIsLookedUp)
{
    auto* p = new TProbe;
    EXPECT_EQ(IdOf(p, u"Count"), 1);
    EXPECT_EQ(IdOf(p, u"Add"), 3);
    EXPECT_EQ(IdOf(p, u"count"), DISPID_UNKNOWN);
    EXPECT_EQ(IdOf(p, u"Nothing"), DISPID_UNKNOWN);
    LPOLESTR names[3] = {const_cast<LPOLESTR>(u"Items"), const_cast<LPOLESTR>(u"Count"), const_cast<LPOLESTR>(u"Add")};
    // The marks in places 1 and 2 must survive: the further names would be those of arguments, and
    // they are left alone.
    DISPID ids[3] = {100, 100, 100};
    EXPECT_EQ(p->GetIDsOfNames(IID_NULL, names, 3, 0, ids), S_OK);
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(ids[1], 100);
    EXPECT_EQ(ids[2], 100);
    p->Release();
}

TEST(DispatchFrame, FormsAreMatchedAgainstTheMemberKind)
{
    auto* p = new TProbe;
    struct Case {
        const char* what;
        DISPID id;
        WORD flags;
        std::vector<VARIANT> args;
        HRESULT hr;
    };
    // Ids 1, 2, 3 and 5 are Count, Items, Add and Name. A form the member does not support is
    // reported as a wrong parameter count, the same as too few or too many arguments.
    const Case cases[] = {
        {"get", 1, DISPATCH_PROPERTYGET, {}, S_OK},
        {"method|get reaches the get", 1, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, S_OK},
        {"method alone does not", 1, DISPATCH_METHOD, {}, DISP_E_BADPARAMCOUNT},
        {"get with an argument", 1, DISPATCH_PROPERTYGET, {Int(1)}, DISP_E_BADPARAMCOUNT},
        {"put without a value", 1, DISPATCH_PROPERTYPUT, {}, DISP_E_BADPARAMCOUNT},
        {"indexed get without index", 2, DISPATCH_PROPERTYGET, {}, DISP_E_BADPARAMCOUNT},
        {"method with too few", 3, DISPATCH_METHOD, {Int(1)}, DISP_E_BADPARAMCOUNT},
        {"method with too many", 3, DISPATCH_METHOD, {Int(1), Int(2), Int(3)}, DISP_E_BADPARAMCOUNT},
        {"method as get", 3, DISPATCH_PROPERTYGET, {Int(1), Int(2)}, DISP_E_BADPARAMCOUNT},
        {"put-only read", 5, DISPATCH_PROPERTYGET, {}, DISP_E_BADPARAMCOUNT},
    };
    for (const Case& c : cases) {
        Call r = Invoke(p, c.id, c.flags, c.args);
        EXPECT_EQ(r.hr, c.hr) << c.what;
        if (c.hr == DISP_E_BADPARAMCOUNT) {
            // The error place receives the number of arguments passed: 0 for a put without a
            // value, 3 for Add with three.
            EXPECT_EQ(r.argErr, c.args.size()) << c.what;
            EXPECT_EQ(r.result.vt, VT_EMPTY) << c.what; // nothing else happened
        }
    }
    EXPECT_EQ(p->adds, 0);
    p->Release();
}

TEST(DispatchFrame, ArgumentsResultsAndUnknownMembers)
{
    auto* p = new TProbe;
    Call add = Invoke(p, 3, DISPATCH_METHOD, {Int(4), Int(7)});
    EXPECT_EQ(add.hr, S_OK);
    // 4 * 10 + 7 = 47; with the arguments swapped it would be 74.
    EXPECT_EQ(add.result.lVal, 47); // the script's first argument is rgvarg[cArgs-1]
    EXPECT_EQ(add.argErr, 999u);    // untouched on success

    Call put = Invoke(p, 1, DISPATCH_PROPERTYPUT, {Int(9)}, false);
    EXPECT_EQ(put.hr, S_OK);
    EXPECT_EQ(p->count, 9);

    VARIANT text{};
    VariantSetText(&text, "12");
    Call bad = Invoke(p, 1, DISPATCH_PROPERTYPUT, {text}, false);
    EXPECT_EQ(bad.hr, DISP_E_TYPEMISMATCH); // digits in a text are not converted
    EXPECT_EQ(bad.argErr, 1u);
    EXPECT_EQ(p->count, 9);
    // The first argument converts and the second does not, so the call fails halfway through
    // reading.
    Call mixed = Invoke(p, 3, DISPATCH_METHOD, {Int(1), text});
    EXPECT_EQ(mixed.hr, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(mixed.argErr, 2u); // cArgs, not the offending argument's index
    EXPECT_EQ(p->adds, 1);       // a rejected call changed nothing
    VariantFreeOwned(&text);

    // A script may drop the value of a read, so a null result place must not fail the call.
    Call noResult = Invoke(p, 1, DISPATCH_PROPERTYGET, {}, false);
    EXPECT_EQ(noResult.hr, S_OK);

    // These lie outside the ids 1 to 5. Such a call succeeds and yields the integer 0, so a script
    // that uses an unknown member goes on running.
    for (DISPID id : {DISPID_UNKNOWN, 0, 6, 1000}) {
        Call u = Invoke(p, id, DISPATCH_METHOD, {});
        EXPECT_EQ(u.hr, S_OK) << id;
        EXPECT_EQ(u.result.vt, VT_I4) << id;
        EXPECT_EQ(u.result.lVal, 0) << id;
    }
    // A null argument-error place and null parameters are tolerated.
    DISPPARAMS empty{nullptr, nullptr, 0, 0};
    EXPECT_EQ(p->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, &empty, nullptr, nullptr, nullptr), S_OK);
    // Null parameters count as no arguments: enough for Count, but Items lacks its index.
    EXPECT_EQ(p->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(p->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, nullptr, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    p->Release();
}

TEST(DispatchFrame, NoErrorLeavesInvoke)
{
    auto* p = new TProbe;
    Call r = Invoke(p, 4, DISPATCH_METHOD, {});
    EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
    p->Release();
}

TEST(DispatchFrame, AnElementOutlivesItsCollection)
{
    auto* list = new TProbe;
    list->items.push_back(new TProbe); // the collection keeps the creation reference
    // The result carries a reference of its own, which makes two: the collection's and the
    // caller's.
    Call got = Invoke(list, 2, DISPATCH_PROPERTYGET, {Int(0)});
    ASSERT_EQ(got.hr, S_OK);
    ASSERT_EQ(got.result.vt, VT_DISPATCH);
    IDispatch* element = got.result.pdispVal;
    Call missing = Invoke(list, 2, DISPATCH_PROPERTYGET, {Int(5)});
    EXPECT_EQ(missing.result.vt, VT_NULL);
    list->Release(); // releases its reference to the element
    Call count = Invoke(element, 1, DISPATCH_PROPERTYGET, {});
    EXPECT_EQ(count.result.lVal, 3); // still alive
    // The collection's reference went with it, so this release is the last one and destroys the
    // element.
    EXPECT_EQ(element->Release(), 0u);
}
