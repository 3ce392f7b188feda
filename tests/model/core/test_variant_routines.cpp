/*
 * Pins down how the model's VARIANT helpers clear, print, convert and copy. Tables pair a type tag
 * with chosen payload bits, so known and unknown types run through the same checks. The copy tests
 * follow ownership: a text or interface pointer copied into a second variant must stay usable
 * after the first lets go. Texts are freed with VariantFreeOwned, interface references are dropped
 * through VariantClearValue and counted on a real model object.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/rtl/NumberText.h"
#include "trelvane/model/core/MapStructure.h"
#include "trelvane/model/core/VariantRoutines.h"

namespace {

// Fills all 64 bits whatever the type, so a narrow type sees just its low bytes: Make(VT_I2,
// 0xFFFE) reads as -2. The tag is not checked, which lets 99 through.
VARIANT Make(VARTYPE vt, uint64_t bits)
{
    VARIANT v{};
    v.vt = vt;
    v.ullVal = bits;
    return v;
}

VARIANT Real(double d)
{
    VARIANT v{};
    v.vt = VT_R8;
    v.dblVal = d;
    return v;
}

} // namespace

TEST(VariantRoutines, ClearLeavesNullAndKeepsTheOldBits)
{
    VARIANT v;
    VariantSetInt(&v, 42);
    // For an integer the clear changes the tag alone. An interface pointer is nulled as well, as
    // the dispatch test below expects.
    VariantClearValue(&v);
    EXPECT_EQ(v.vt, VT_NULL);
    EXPECT_EQ(v.lVal, 42);
    VariantSetEmpty(&v);
    EXPECT_EQ(v.vt, VT_EMPTY);
    VariantSetBool(&v, 1);
    EXPECT_EQ(v.vt, VT_BOOL);
    EXPECT_EQ(v.boolVal, 1); // the model's byte, not OLE's -1
    // Null pointers are ignored everywhere.
    VariantSetInt(nullptr, 1);
    VariantClearValue(nullptr);
    VariantCopyValue(nullptr, v);
}

TEST(VariantRoutines, TextOfEachType)
{
    // The text of a real depends on this global. EXPECT carries on after a failure, so the restore
    // at the end is still reached.
    char saved = DecimalSeparator;
    DecimalSeparator = '.';
    struct Case {
        VARIANT v;
        const char* text;
    };
    // Sign does not follow the tag throughout: VT_I1 0xFF prints as 255, yet VT_UI4 0xFFFFFFFF
    // prints as -1.
    const Case cases[] = {
        {Make(VT_EMPTY, 0), "null"},
        {Make(VT_NULL, 0), "null"},
        {Make(VT_BOOL, 1), "true"},
        {Make(VT_BOOL, 0), "false"},
        {Make(VT_BOOL, 0xFFFF), "true"},
        {Make(VT_I1, 0xFF), "255"},
        {Make(VT_UI1, 200), "200"},
        {Make(VT_I2, 0xFFFE), "-2"},
        {Make(VT_UI2, 0xFFFF), "65535"},
        {Make(VT_I4, 0xFFFFFFFF), "-1"},
        {Make(VT_UI4, 0xFFFFFFFF), "-1"},
        {Make(VT_UINT, 0x80000000), "-2147483648"},
        {Make(VT_I8, 0xFFFFFFFFFFFFFFFF), "-1"},
        {Make(VT_UI8, 0x100000000), "4294967296"},
        {Real(2.5), "2.5"},
        {Make(VT_CY, 5), "[object]"},
        {Make(VT_DISPATCH, 0), "[object]"},
        {Make(VT_ERROR, 0), "[object]"},
        {Make(VT_DECIMAL, 0), "[object]"},
        {Make(99, 0), "[object]"},
    };
    for (const Case& c : cases) EXPECT_EQ(VariantToText(c.v), c.text) << "vt " << c.v.vt;
    VARIANT d{};
    d.vt = VT_DATE;
    d.date = 45000.5; // 15.03.2023 noon
    EXPECT_EQ(VariantToText(d), "15.03.2023 12:00:00");
    // Day 0 is 30.12.1899, so 2.0 is 01.01.1900; a value without a fraction prints no time.
    d.date = 2.0;
    EXPECT_EQ(VariantToText(d), "01.01.1900");
    DecimalSeparator = saved;
}

TEST(VariantRoutines, NumberConversionsByType)
{
    struct Case {
        VARIANT v;
        bool intOk;
        int32_t i;
        bool dblOk;
        double d;
        bool byteOk;
        uint8_t b;
    };
    // Integers narrow by keeping their low bits: VT_I8 0x1FFFFFFFF gives int -1 and byte 0xFF,
    // while the double keeps 8589934591. A real is truncated towards zero first, so -2.7 gives -2
    // and byte 0xFE. VT_BOOL converts to a byte but to neither number.
    const Case cases[] = {
        {Make(VT_I1, 0xFF), true, 255, true, 255, true, 255},
        {Make(VT_I2, 0xFFFF), true, -1, true, -1, true, 0xFF},
        {Make(VT_UI2, 0xFFFF), true, -1, true, -1, true, 0xFF},
        {Make(VT_I4, 0x12345678), true, 0x12345678, true, 0x12345678, true, 0x78},
        {Make(VT_UI4, 0xFFFFFFFF), true, -1, true, -1, true, 0xFF},
        {Make(VT_I8, 0x1FFFFFFFF), true, -1, true, 8589934591.0, true, 0xFF},
        {Real(-2.7), true, -2, true, -2.7, true, 0xFE},
        {Make(VT_BOOL, 0xFFFF), false, 0, false, 0, true, 255},
        {Make(VT_EMPTY, 0), false, 0, false, 0, false, 0},
        {Make(VT_NULL, 0), false, 0, false, 0, false, 0},
        {Make(VT_UI1, 5), false, 0, false, 0, false, 0},
        {Make(VT_CY, 5), false, 0, false, 0, false, 0},
        {Make(VT_DATE, 5), false, 0, false, 0, false, 0},
        {Make(30, 5), false, 0, false, 0, false, 0},
    };
    for (const Case& c : cases) {
        // Start values that appear in no row: a refused conversion must leave its output
        // untouched.
        int32_t i = 777;
        double d = 777;
        uint8_t b = 77;
        EXPECT_EQ(VariantToInt(c.v, i), c.intOk) << "vt " << c.v.vt;
        EXPECT_EQ(i, c.intOk ? c.i : 777) << "vt " << c.v.vt;
        EXPECT_EQ(VariantToDouble(c.v, d), c.dblOk) << "vt " << c.v.vt;
        EXPECT_DOUBLE_EQ(d, c.dblOk ? c.d : 777) << "vt " << c.v.vt;
        EXPECT_EQ(VariantToByte(c.v, b), c.byteOk) << "vt " << c.v.vt;
        EXPECT_EQ(b, c.byteOk ? c.b : 77) << "vt " << c.v.vt;
    }
    // A text made of digits is never a number.
    VARIANT s{};
    VariantSetText(&s, "5");
    int32_t i = 0;
    EXPECT_FALSE(VariantToInt(s, i));
    VariantFreeOwned(&s);
    // Out-of-range reals stay defined.
    EXPECT_TRUE(VariantToInt(Real(1e300), i));
    EXPECT_EQ(i, INT32_MAX);
}

TEST(VariantRoutines, CopyRules)
{
    VARIANT dst{};
    VariantCopyValue(&dst, Make(VT_UINT, 9));
    EXPECT_EQ(dst.vt, VT_UI4);
    EXPECT_EQ(dst.ulVal, 9u);

    VARIANT src{};
    VariantSetText(&src, Utf8ToAnsi("Слой 1"));
    VariantCopyValue(&dst, src);
    ASSERT_EQ(dst.vt, VT_BSTR);
    EXPECT_NE(dst.bstrVal, src.bstrVal); // a deep copy
    EXPECT_EQ(VariantToText(dst), Utf8ToAnsi("Слой 1"));
    VariantFreeOwned(&src);
    EXPECT_EQ(VariantToText(dst), Utf8ToAnsi("Слой 1")); // still valid after the source is gone
    VariantFreeOwned(&dst);

    VARIANT cy = Make(VT_CY, 0x0102030405060708);
    // A reserved field is set so that the byte comparison also proves the copy of what lies
    // outside tag and value.
    cy.wReserved1 = 3;
    VariantCopyValue(&dst, cy);
    EXPECT_EQ(std::memcmp(&dst, &cy, sizeof(VARIANT)), 0); // copied unchanged
}

TEST(VariantRoutines, DispatchAndUnknownCopiesHoldTheirOwnReference)
{
    auto* obj = new TMapStructure;
    VARIANT src{};
    VariantSetDispatch(&src, obj); // takes over the creation reference
    VARIANT copy{};
    VariantCopyValue(&copy, src);
    EXPECT_EQ(obj->RefCount(), 2);
    EXPECT_EQ(copy.pdispVal, static_cast<IDispatch*>(obj));

    VARIANT unk{};
    unk.vt = VT_UNKNOWN;
    // A borrowed pointer without AddRef, so the count stays 2 and this variant must not be
    // cleared. Its copy does count, which makes 3.
    unk.punkVal = obj;
    VARIANT unkCopy{};
    VariantCopyValue(&unkCopy, unk);
    EXPECT_EQ(obj->RefCount(), 3);
    VariantClearValue(&unkCopy);
    EXPECT_EQ(obj->RefCount(), 2);
    VariantClearValue(&src);
    EXPECT_EQ(src.vt, VT_NULL);
    EXPECT_EQ(src.pdispVal, nullptr);
    EXPECT_EQ(obj->RefCount(), 1);
    VariantClearValue(&copy); // the last reference: the object goes (ASan checks)

    VARIANT nullDisp = Make(VT_DISPATCH, 0);
    VariantCopyValue(&copy, nullDisp);
    EXPECT_EQ(copy.vt, VT_DISPATCH);
    EXPECT_EQ(copy.pdispVal, nullptr);
}
