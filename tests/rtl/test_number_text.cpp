/*
 * Tables of texts drive the integer and decimal parsers, each row saying whether the text is
 * accepted and with what value. The Try functions report failure by their result, while StrToInt
 * and StrToFloat throw EConvertError. The last test goes the other way, from doubles to text.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"

TEST(NumberText, StrictIntegers)
{
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    // Hex fills all 32 bits, so $FFFFFFFF is -1, while decimal 2147483648 is out of range and
    // $100000000 needs a 33rd bit.
    const Case cases[] = {
        {"12", true, 12},
        {" -7 ", true, -7},
        {"+3", true, 3},
        {"$1F", true, 31},
        {"0x10", true, 16},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"", false, 0},
        {"1.5", false, 0},
        {"12a", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"$100000000", false, 0},
    };
    for (const Case& c : cases) {
        // No row expects 12345, so a parser that succeeds without storing a value is noticed.
        int32_t v = 12345;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_THROW(StrToInt("x"), EConvertError);
    EXPECT_EQ(StrToIntDef("x", 4), 4);
}

TEST(NumberText, DecimalsTakeTheCommaAndTheDot)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Either separator works, but only once, and hex is refused here though the integer parser
    // takes it.
    const Case cases[] = {
        {"0,0", true, 0.0}, {"1.25", true, 1.25}, {"-3,5", true, -3.5}, {"1e3", true, 1000}, {"2,5E-2", true, 0.025},
        {"7", true, 7},     {"1,2,3", false, 0},  {"inf", false, 0},    {"nan", false, 0},   {"0x10", false, 0},
        {"", false, 0},     {"1e", false, 0},     {"1e999", false, 0},  {".", false, 0},
    };
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(TryStrToFloat(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_THROW(StrToFloat("abc"), EConvertError);
}

TEST(NumberText, GeneralDecimalText)
{
    // The separator is global, so it is put back at the end for other tests.
    char saved = DecimalSeparator;
    DecimalSeparator = ',';
    EXPECT_EQ(FloatToStr(2.5), "2,5");
    EXPECT_EQ(FloatToStr(100.0), "100");
    // The sum is about 0.30000000000000004; rounding to 15 digits drops the tail.
    EXPECT_EQ(FloatToStr(0.1 + 0.2), "0,3"); // 15 significant digits
    EXPECT_EQ(FloatToStr(1e20), "1E20");
    EXPECT_EQ(FloatToStr(1.5e-7), "1,5E-7");
    EXPECT_EQ(FloatToStr(-0.0), "0");
    DecimalSeparator = saved;
}
