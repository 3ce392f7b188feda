/*
 * Checks a structure whose members are added at run time and then reached by name or index, from
 * C++ or through IDispatch. AddMember hands out zero-based indexes that also serve as DISPIDs,
 * GetMember gives direct access to the stored VARIANT, and Invoke reads or writes it depending on
 * whether a result place is passed. The structure owns the texts and object references in its
 * members and frees them when its last reference goes.
 */
#include <gtest/gtest.h>

#include "trelvane/model/core/MapStructure.h"
#include "trelvane/model/core/VariantRoutines.h"

namespace {

DISPID IdOf(TMapStructure* s, const char16_t* name)
{
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    DISPID id = 77;
    EXPECT_EQ(s->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    return id;
}

} // namespace

TEST(MapStructure, MembersByNameIgnoringCase)
{
    auto* s = new TMapStructure;
    EXPECT_EQ(s->AddMember("X"), 0);
    EXPECT_EQ(s->AddMember("X"), -1);
    EXPECT_EQ(s->AddMember("x"), -1);
    // The refused duplicates used up no index, so Y follows X directly.
    EXPECT_EQ(s->AddMember("Y"), 1);
    EXPECT_EQ(s->GetMember(0)->vt, VT_EMPTY);
    EXPECT_EQ(s->GetMember(2), nullptr);
    EXPECT_EQ(s->GetMember(-1), nullptr);
    // The id is the index itself, with no offset of one, and -1 stands for an unknown name.
    EXPECT_EQ(IdOf(s, u"y"), 1);
    EXPECT_EQ(IdOf(s, u"Z"), -1);
    s->Release();
}

TEST(MapStructure, ResultDecidesBetweenReadAndWrite)
{
    auto* s = new TMapStructure;
    s->AddMember("X");
    s->AddMember("Y");
    VariantSetInt(s->GetMember(0), 10);
    VariantSetText(s->GetMember(1), "old"); // owned by the structure

    VARIANT result{};
    EXPECT_EQ(s->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(VariantToText(result), "old");
    // The text read is the caller's to free, and the member goes on holding its own.
    VariantFreeOwned(&result);

    VARIANT arg{};
    VariantSetText(&arg, "new");
    DISPPARAMS p{&arg, nullptr, 1, 0};
    // wFlags are not examined: no result means a write.
    EXPECT_EQ(s->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &p, nullptr, nullptr, nullptr), S_OK);
    // Freed before the member is checked, so the write must have made its own copy of the text.
    VariantFreeOwned(&arg);
    EXPECT_EQ(VariantToText(*s->GetMember(1)), "new");

    // Index 2 is past the last member: reading gives VT_NULL, and a write to an unknown index is
    // accepted and ignored.
    EXPECT_EQ(s->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_NULL);
    EXPECT_EQ(s->Invoke(-1, IID_NULL, 0, 0, &p, nullptr, nullptr, nullptr), S_OK);

    // A write without arguments changes nothing, even with a null rgvarg.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(s->Invoke(0, IID_NULL, 0, DISPATCH_PROPERTYPUT, &none, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(s->Invoke(0, IID_NULL, 0, DISPATCH_PROPERTYPUT, nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(s->GetMember(0)->lVal, 10);
    s->Release(); // frees the owned string (leak check)
}

TEST(MapStructure, HoldsAndReleasesObjectMembers)
{
    auto* inner = new TMapStructure;
    auto* outer = new TMapStructure;
    outer->AddMember("Child");
    // The member takes over a reference without adding one, so it is added here by hand; the count
    // of 2 below confirms it.
    inner->AddRef();
    VariantSetDispatch(outer->GetMember(0), inner);
    EXPECT_EQ(inner->RefCount(), 2);
    outer->Release();
    EXPECT_EQ(inner->RefCount(), 1);
    inner->Release();
}
