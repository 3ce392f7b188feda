/*
 * These tests pin down how a parameter schema and the typed values attached to it behave in
 * memory. A TParams holds the definitions in ID order, while a TObjectParam built on that schema
 * holds its values in the order they were added, so the two are linked by ID and not by position.
 * The first tests cover definitions alone. The Typed fixture then drives one value of each type
 * through its text and automation forms, and the last group covers access by name, duplicates,
 * deletion and copying. Objects are reference counted, so each test lets go of the references it
 * holds.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "trelvane/model/core/MapStructure.h"
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/model/params/Params.h"
#include "trelvane/model/wrappers/XRQABitmap.h"

namespace {

// Holds the creation reference of an automation object for one test.
template <class T> struct Owned {
    T* p;
    // Takes over the reference the object was created with, so there is no AddRef here; the
    // destructor gives up that one reference.
    explicit Owned(T* obj) : p(obj) {}
    ~Owned()
    {
        if (p) p->Release();
    }
    // A copy would hold the same pointer without a reference of its own, and the object would be
    // released twice.
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
    T* get() const { return p; }
};

// A schema with one definition of every type and an owner with a value for each.
struct Typed : ::testing::Test {
    // Declared before values because the values are constructed from this pointer; members are
    // destroyed in reverse order, so the values are also released first.
    Owned<TParams> schema{new TParams};
    Owned<TObjectParam> values{new TObjectParam(schema.get())};
    void SetUp() override
    {
        schema->Add(1, "Int", ptInteger);
        schema->Add(2, "Dec", ptDecimal);
        schema->Add(3, "Str", ptString);
        schema->Add(4, "Col", ptColor);
        schema->Add(5, "Pic", ptPicture);
        // AddValue answers the index of the new value, so ID 1 lands at index 0 and ID 5 at index
        // 4.
        for (int id = 1; id <= 5; ++id) ASSERT_EQ(values->AddValue(id, ""), id - 1);
    }
    // Only for an ID that has a value: the looked-up pointer is dereferenced without a check.
    const TParamValue& V(int id) { return *values->Value(values->IndexOfValue(id)); }
};

VARIANT Int(int32_t n)
{
    VARIANT v{};
    VariantSetInt(&v, n);
    return v;
}
VARIANT Dbl(double d)
{
    VARIANT v{};
    VariantSetDouble(&v, d);
    return v;
}
VARIANT Null()
{
    VARIANT v{};
    // A zeroed VARIANT is VT_EMPTY, so the null type has to be set explicitly.
    v.vt = VT_NULL;
    return v;
}

} // namespace

TEST(Params, AddKeepsAscendingIdsAndRefusesDuplicates)
{
    Owned<TParams> s(new TParams);
    // Add answers the position it inserted at: 5 goes to 0, 1 goes in front of it at 0, and 3
    // lands between them at 1.
    EXPECT_EQ(s->Add(5, "five", ptInteger), 0);
    EXPECT_EQ(s->Add(1, "one", ptInteger), 0);
    EXPECT_EQ(s->Add(3, "three", ptInteger), 1);
    EXPECT_EQ(s->Add(3, "again", ptString), -1);
    ASSERT_EQ(s->get_Count(), 3);
    EXPECT_EQ(s->Item(0)->ID(), 1);
    EXPECT_EQ(s->Item(1)->ID(), 3);
    EXPECT_EQ(s->Item(2)->ID(), 5);
    EXPECT_EQ(s->Item(1)->Name(), "three");
    EXPECT_EQ(s->Item(3), nullptr);
    EXPECT_EQ(s->Item(-1), nullptr);
    EXPECT_EQ(s->FindById(5)->Name(), "five");
    EXPECT_EQ(s->FindById(4), nullptr);
    // Names are compared exactly.
    EXPECT_EQ(s->IndexOfName("three"), 1);
    EXPECT_EQ(s->IndexOfName("Three"), -1);
    // Delete takes a position, not an ID: position 0 holds ID 1 here.
    s->Delete(0);
    s->Delete(7); // ignored
    EXPECT_EQ(s->get_Count(), 2);
    EXPECT_EQ(s->FindById(1), nullptr);
}

TEST(Params, DefaultsFindByPositionAndOthersBySearch)
{
    Owned<TParams> s(new TParams);
    for (int id = 0; id < 4; ++id) s->Add(id, "d" + IntToStr(id), ptString);
    s->Add(ParamIdGuid, ParamNameGuid, ptString);
    s->Add(ParamIdUserFirst, "user", ptInteger);
    for (int id = 0; id < 4; ++id) EXPECT_EQ(s->FindById(id), s->Item(id));
    // Added after the GUID definition but placed before it, since its ID is the lower one; the
    // GUID moves to position 5.
    EXPECT_EQ(s->IndexOfId(ParamIdUserFirst), 4);
    EXPECT_EQ(s->IndexOfId(ParamIdGuid), 5);
    // A definition kept by a script outlives its removal from the schema.
    TParam* kept = s->Item(5);
    // Item hands out the pointer without a reference for the caller, so one is taken before Delete
    // makes the schema drop its own.
    kept->AddRef();
    s->Delete(5);
    EXPECT_EQ(kept->Name(), "GUID");
    kept->Release();
}

TEST(Params, FirstFreeUserId)
{
    Owned<TParams> s(new TParams);
    EXPECT_EQ(s->FirstFreeUserId(), 100000);
    s->Add(0, "Key", ptString);
    s->Add(ParamIdGuid, "GUID", ptString);
    EXPECT_EQ(s->FirstFreeUserId(), 100000);
    s->Add(100000, "a", ptInteger);
    s->Add(100001, "b", ptInteger);
    s->Add(100003, "c", ptInteger);
    // The lowest gap is used, not the highest ID plus one: 100000, 100001 and 100003 are taken,
    // which leaves 100002.
    EXPECT_EQ(s->FirstFreeUserId(), 100002);
    // Fills the whole user range; the three IDs already present are refused as duplicates, which
    // does no harm here.
    for (int32_t id = 100000; id < ParamIdUserEnd; ++id) s->Add(id, "", ptInteger);
    EXPECT_EQ(s->FirstFreeUserId(), -1);
    EXPECT_TRUE(IsUserParamId(199998));
    EXPECT_FALSE(IsUserParamId(199999));
    // Deletable reaches further than the user range: 999999 may be deleted although user IDs end
    // at 199998.
    EXPECT_TRUE(IsDeletableParamId(999999));
    EXPECT_FALSE(IsDeletableParamId(ParamIdGuid));
    EXPECT_FALSE(IsDeletableParamId(3));
}

TEST(Params, DefinitionDefaultAndName)
{
    Owned<TParam> p(new TParam(7, Utf8ToAnsi("Ширина"), ptString, "abc"));
    EXPECT_EQ(p->get_Name(), Utf8ToAnsi("Ширина"));
    // The length counts the closing NUL, so "abc" gives 3 + 1 = 4, while an empty default has
    // length 0 and not 1.
    EXPECT_EQ(p->DefaultLength(), 4u);
    EXPECT_EQ(p->Flag(), 0);
    p->set_Default("");
    EXPECT_EQ(p->DefaultLength(), 0u);
    p->set_Name("W");
    EXPECT_EQ(p->get_Name(), "W");
}

TEST(Params, DefinitionsAnswerNoMembers)
{
    Owned<TParams> s(new TParams);
    s->Add(1, "Count", ptInteger);
    for (TDispatchObject* obj : {static_cast<TDispatchObject*>(s.get()), static_cast<TDispatchObject*>(s->Item(0))}) {
        const char16_t* name = u"Count";
        LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
        // Starts at a value other than DISPID_UNKNOWN, so the check below proves that the call
        // wrote it.
        DISPID id = 5;
        EXPECT_EQ(obj->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        EXPECT_EQ(id, DISPID_UNKNOWN);
        VARIANT r{};
        // The call succeeds with an integer 0 instead of failing; r starts as VT_EMPTY, so VT_I4
        // shows that the result was filled in.
        EXPECT_EQ(obj->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, &r, nullptr, nullptr), S_OK);
        EXPECT_EQ(r.vt, VT_I4);
        EXPECT_EQ(r.lVal, 0);
    }
}

TEST_F(Typed, NewValuesStartEmpty)
{
    EXPECT_EQ(V(1).Size, 4u);
    EXPECT_EQ(V(2).Size, 4u);
    EXPECT_EQ(V(3).Size, 1u); // the NUL alone
    EXPECT_EQ(V(4).Size, 4u);
    EXPECT_EQ(V(5).Size, 0u);
    EXPECT_EQ(V(3).TypeCode, uint32_t(ptString));
    EXPECT_EQ(values->ValueText(1), "0");
    EXPECT_EQ(values->ValueText(2), "0");
    EXPECT_EQ(values->ValueText(3), "");
    EXPECT_EQ(values->ValueText(5), "[BITMAP]");
    // An empty picture has no object to hand out and gives Null, although its text form is still
    // "[BITMAP]".
    EXPECT_EQ(values->GetValue(5).vt, VT_NULL);
    EXPECT_EQ(values->ValueText(9), "");
    EXPECT_EQ(values->Name(3), "Str");
    EXPECT_EQ(values->ValueType(5), ptPicture);
    EXPECT_EQ(values->Name(9), "");
    EXPECT_EQ(values->ValueType(9), 0);
    EXPECT_EQ(values->ID(4), 5);
    // ID takes a position, and 5 is one past the last. Unlike the lookups by ID above, which
    // answer an empty text or 0, it raises.
    EXPECT_THROW(values->ID(5), EListError);
    // No definition, or a type outside 1 to 5: nothing added.
    schema->Add(6, "Odd", 9);
    EXPECT_EQ(values->AddValue(6, ""), -1);
    EXPECT_EQ(values->AddValue(77, ""), -1);
    EXPECT_EQ(values->get_Count(), 5);
}

TEST_F(Typed, TextForms)
{
    struct Case {
        int id;
        const char* in;
        const char* out;
    };
    // "$10" is read as hexadecimal, giving 16. Decimals are kept as 32-bit floats, so 0.1 comes
    // back as the nearest float, 0.100000001490116, while 2.5 is exact. Both comma and point are
    // read as the decimal separator, but a point is written.
    const Case cases[] = {
        {1, "-42", "-42"},
        {1, "", "0"},
        {1, "$10", "16"},
        {4, "16777215", "16777215"},
        {2, "0.1", "0.100000001490116"},
        {2, "2.5", "2.5"},
        {2, "2,5", "2.5"},
        {2, "", "0"},
        {3, "abc", "abc"},
        {3, "", ""},
    };
    for (const Case& c : cases) {
        values->SetValueText(c.id, c.in);
        EXPECT_EQ(values->ValueText(c.id), c.out) << c.id << " " << c.in;
    }
    values->SetValueText(3, Utf8ToAnsi("Опора"));
    EXPECT_EQ(values->ValueText(3), Utf8ToAnsi("Опора"));
    // A picture is never set from text.
    values->SetValueText(5, "x");
    EXPECT_EQ(V(5).Size, 0u);
}

TEST_F(Typed, TextThatIsNoNumberRaisesAndKeepsTheValue)
{
    // Known starting values, so that the checks after the failed conversions can show nothing was
    // overwritten.
    values->SetValueText(1, "12");
    values->SetValueText(2, "1.5");
    EXPECT_THROW(values->SetValueText(1, "12a"), EConvertError);
    EXPECT_THROW(values->SetValueText(4, "red"), EConvertError);
    EXPECT_THROW(values->SetValueText(2, "1.5.2"), EConvertError);
    // Beyond what a 32-bit float holds.
    EXPECT_THROW(values->SetValueText(2, "1e300"), EConvertError);
    EXPECT_EQ(values->ValueText(1), "12");
    EXPECT_EQ(values->ValueText(2), "1.5");
    // A value whose text does not convert is not added at all.
    EXPECT_THROW(values->AddValue(1, "x"), EConvertError);
    EXPECT_EQ(values->get_Count(), 5);
}

TEST_F(Typed, StringBlockGrowsAndKeeps)
{
    values->SetValueText(3, "hello");
    // Size includes the NUL: "hello" takes 5 + 1 = 6 bytes, and "hi" later uses 3 of the same 6.
    EXPECT_EQ(V(3).Size, 6u);
    EXPECT_EQ(V(3).Capacity(), 6u);
    values->SetValueText(3, "hi");
    EXPECT_EQ(V(3).Size, 3u);
    EXPECT_EQ(V(3).Capacity(), 6u); // the longer block stays
    EXPECT_EQ(values->ValueText(3), "hi");
    values->SetValueText(3, "a much longer text");
    EXPECT_EQ(V(3).Size, 19u);
    EXPECT_EQ(values->ValueText(3), "a much longer text");
}

TEST_F(Typed, AutomationForms)
{
    values->SetValueText(1, "-7");
    values->SetValueText(2, "0.1");
    values->SetValueText(3, "text");
    VARIANT v = values->GetValue(1);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, -7);
    v = values->GetValue(2);
    EXPECT_EQ(v.vt, VT_R8);
    // The stored float is widened to a double, so the result equals double(0.1f) and not 0.1.
    EXPECT_EQ(v.dblVal, double(0.1f));
    v = values->GetValue(3);
    EXPECT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(VariantToText(v), "text");
    // The string in the VARIANT belongs to the caller and must be freed; the integer and double
    // before it own nothing.
    VariantFreeOwned(&v);
    EXPECT_EQ(values->GetValue(99).vt, VT_NULL);
}

TEST_F(Typed, SetFromAutomationTakesWhatConverts)
{
    values->SetValueText(1, "5");
    values->SetValueText(2, "5");
    values->SetValueText(3, "keep");
    // The cases below copy this VARIANT with its string pointer, so it is freed once, after the
    // loop.
    VARIANT text{};
    VariantSetText(&text, "9");
    struct Case {
        int id;
        VARIANT in;
        const char* out;
    };
    // The order matters, because a refused input leaves what the case before it stored: for ID 2,
    // Int(3) stores "3", the text and 1e300 both leave it, and Null then resets it to "0".
    const Case cases[] = {
        {1, text, "5"},       // a text is never a number
        {1, Dbl(-2.7), "-2"}, // truncated
        {1, Null(), "0"},     {4, Int(0xFF00), "65280"},
        {2, Int(3), "3"},     {2, text, "3"},
        {2, Dbl(1e300), "3"},                      // no 32-bit float holds it
        {2, Null(), "0"},     {3, Int(4), "keep"}, // only a string is taken
        {3, Null(), "keep"},  {3, text, "9"},
    };
    for (const Case& c : cases) {
        values->SetValue(c.id, c.in);
        EXPECT_EQ(values->ValueText(c.id), c.out) << c.id;
    }
    VariantFreeOwned(&text);
    values->SetValue(99, Int(1)); // no value: nothing
}

TEST_F(Typed, PictureThroughTheBitmapWrapper)
{
    Owned<TXRQABitmap> in(new TXRQABitmap(nullptr));
    in->Bitmap()->SetSize(3, 2);
    in->Bitmap()->Canvas().SetPixel(2, 1, 0x0000FF);
    VARIANT v{};
    v.vt = VT_DISPATCH;
    v.pdispVal = in.get();
    values->SetValue(5, v);
    // Still one reference: the value keeps the image as bytes, not the wrapper object.
    EXPECT_EQ(in->RefCount(), 1);
    const TParamValue& pic = V(5);
    // A BMP starts with a 14-byte file header and a 40-byte info header, so more than 54 bytes
    // means that pixel data follows.
    ASSERT_GT(pic.Size, 54u);
    EXPECT_EQ(std::memcmp(pic.Bytes(), "BM", 2), 0);
    EXPECT_EQ(values->ValueText(5), "[BITMAP]");

    VARIANT out = values->GetValue(5);
    ASSERT_EQ(out.vt, VT_DISPATCH);
    TXRQABitmap* wrapper = TXRQABitmap::FromDispatch(out.pdispVal);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_FALSE(wrapper->Borrowed());
    // GetValue decodes the bytes into a new wrapper whose only reference passes to the caller,
    // hence the Release further down.
    EXPECT_EQ(wrapper->RefCount(), 1);
    EXPECT_EQ(wrapper->Bitmap()->Width(), 3);
    EXPECT_EQ(wrapper->Bitmap()->Canvas().Pixel(2, 1), 0x0000FFu);
    EXPECT_EQ(wrapper->Bitmap()->Canvas().Pixel(0, 0), 0xFFFFFFu);
    out.pdispVal->Release();

    // Any other object, or another type, leaves the picture as it is.
    auto* other = new TMapStructure;
    v.pdispVal = other;
    values->SetValue(5, v);
    other->Release();
    values->SetValue(5, Int(1));
    EXPECT_EQ(V(5).Size, pic.Size);

    // A stored image that does not decode gives no picture.
    ASSERT_TRUE(values->SetPictureData(5, {'B', 'M', 1, 2, 3}));
    // SetPictureData accepted these bytes without decoding them; the failure shows only when the
    // picture is asked for.
    EXPECT_EQ(values->GetValue(5).vt, VT_NULL);
}

TEST(ParamValues, ByNameFindsTheDefinitionById)
{
    // The owners create their values in schema order; a definition declared later
    // with a lower ID stands before older ones in the schema but behind them in the
    // values. A write by its name must still reach its own value.
    Owned<TParams> schema(new TParams);
    for (int id = 0; id < 4; ++id) schema->Add(id, "d" + IntToStr(id), ptString);
    schema->Add(ParamIdGuid, "GUID", ptString);
    Owned<TObjectParam> values(new TObjectParam(schema.get()));
    // Answers how many values were added: one for each definition that had none.
    EXPECT_EQ(values->EnsureValues(), 5);
    values->SetValueText(ParamIdGuid, "{G}");
    int32_t id = schema->FirstFreeUserId();
    schema->Add(id, "Colour", ptString);
    // The new definition takes schema position 4, ahead of the GUID, but its value is appended at
    // position 5, behind the GUID's at 4. Using the schema position on the values would overwrite
    // "{G}".
    EXPECT_EQ(schema->IndexOfName("Colour"), 4);
    EXPECT_EQ(values->EnsureValues(), 1);
    values->SetValueTextByName("Colour", "red");
    EXPECT_EQ(values->ValueText(ParamIdGuid), "{G}");
    EXPECT_EQ(values->ValueText(id), "red");
    EXPECT_EQ(values->ValueTextByName("Colour"), "red");
    EXPECT_EQ(values->ValueTextByName("GUID"), "{G}");
    // Unknown names read empty and write nothing; names are exact.
    values->SetValueTextByName("colour", "blue");
    EXPECT_EQ(values->ValueTextByName("colour"), "");
    EXPECT_EQ(values->ValueText(id), "red");
}

TEST(ParamValues, EmptyNamedDefinitionGetsOneValue)
{
    Owned<TParams> schema(new TParams);
    schema->Add(0, "", ptString);
    schema->Add(1, "Name", ptString);
    Owned<TObjectParam> values(new TObjectParam(schema.get()));
    EXPECT_EQ(values->EnsureValues(), 2);
    values->SetValueText(0, "kept");
    // The value is recognised by its ID, so an empty name does not make it look missing and a
    // second call adds nothing.
    EXPECT_EQ(values->EnsureValues(), 0);
    EXPECT_EQ(values->get_Count(), 2);
    EXPECT_EQ(values->Name(0), "");
    // Name answers an empty text for an ID without a value too, so only HasValue tells the two
    // cases apart.
    EXPECT_TRUE(values->HasValue(0));
    EXPECT_EQ(values->ValueText(0), "kept");
}

TEST(ParamValues, DuplicateIdTakesItsOwnText)
{
    Owned<TParams> schema(new TParams);
    schema->Add(3, "S", ptString);
    Owned<TObjectParam> values(new TObjectParam(schema.get()));
    values->AddValue(3, "first");
    values->AddValue(3, "");
    // Lookup by ID finds the first of the two values; the second is reachable by position, and its
    // size of 1 is the NUL of its own empty text.
    EXPECT_EQ(values->ValueText(3), "first");
    EXPECT_EQ(values->Value(1)->Size, 1u);
    values->DeleteValue(0);
    values->DeleteValue(5); // ignored
    EXPECT_EQ(values->get_Count(), 1);
}

TEST(ParamValues, AssignCopiesTheValues)
{
    Owned<TParams> schema(new TParams);
    schema->Add(1, "I", ptInteger);
    schema->Add(2, "S", ptString);
    Owned<TObjectParam> a(new TObjectParam(schema.get()));
    Owned<TObjectParam> b(new TObjectParam(schema.get()));
    a->AddValue(1, "4");
    a->AddValue(2, "x");
    b->AddValue(2, "old");
    // Replaces what b held instead of adding to it: "old" is gone and the count is 2, not 3.
    b->Assign(*a);
    // Changing the source afterwards shows that b has its own copy of the text.
    a->SetValueText(2, "changed");
    EXPECT_EQ(b->get_Count(), 2);
    EXPECT_EQ(b->ValueText(1), "4");
    EXPECT_EQ(b->ValueText(2), "x");
}
