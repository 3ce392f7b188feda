/*
 * Exercises length-prefixed strings and GUID text through their public functions. The string test
 * covers embedded zeros and null arguments, and the GUID test sends random values to text and back
 * before trying malformed text.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/ole/OleTypes.h"

TEST(Bstr, LengthPrefixedAndZeroEnded)
{
    // Four units are passed explicitly because a scan for the terminator would stop after "ab".
    const char16_t text[] = u"ab\0c";
    BSTR s = SysAllocStringLen(text, 4);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 4u); // an embedded zero is part of the text
    EXPECT_EQ(s[4], 0);
    BSTR t = SysAllocString(u"xyz");
    EXPECT_EQ(SysStringLen(t), 3u);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    SysFreeString(s);
    SysFreeString(t);
    SysFreeString(nullptr);
}

TEST(Guid, RandomVersionFourWithUpperCaseBracedText)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        GUID g = CreateGuid();
        std::string t = GuidToString(g);
        ASSERT_EQ(t.size(), 38u);
        EXPECT_EQ(t[0], '{');
        // Index 15 starts the third group: brace, eight digits, dash, four digits, dash.
        EXPECT_EQ(t[15], '4');                                         // version nibble
        EXPECT_NE(std::string("89AB").find(t[20]), std::string::npos); // variant
        for (char c : t) EXPECT_FALSE(c >= 'a' && c <= 'f');
        GUID back;
        ASSERT_TRUE(StringToGuid(t, back));
        EXPECT_EQ(back, g);
        seen.insert(t);
    }
    EXPECT_EQ(seen.size(), 64u);
    GUID g;
    // The last group is one digit short here; below it has twelve characters but ends in a non-hex
    // G.
    EXPECT_FALSE(StringToGuid("{00020400-0000-0000-C000-00000000004}", g));
    EXPECT_FALSE(StringToGuid("{00020400-0000-0000-C000-00000000004G}", g));
    EXPECT_EQ(GuidToString(IID_IDispatch), "{00020400-0000-0000-C000-000000000046}");
}
