/*
 * Checks byte strings in code page 1251 against UTF-8 and UTF-16, then the case rules and the
 * string list that build on them. Non-ASCII input goes through Utf8ToAnsi first, so most
 * expectations also rest on that conversion.
 */
#include <gtest/gtest.h>

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

TEST(AnsiString, EveryByteRoundTripsThroughUtf8AndUtf16)
{
    AnsiString all;
    // The loop includes the zero byte and 0x98, which code page 1251 leaves unassigned; both must
    // survive.
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
    EXPECT_EQ(WideToAnsi(AnsiToWide(all)), all);
}

TEST(AnsiString, CyrillicMapsToCodePage1251)
{
    AnsiString s = Utf8ToAnsi("Ошибка: ёЁ №");
    // Twelve characters give twelve bytes, although the Cyrillic letters take two each in UTF-8.
    ASSERT_EQ(s.size(), 12u);
    EXPECT_EQ(static_cast<unsigned char>(s[0]), 0xCE);  // О
    EXPECT_EQ(static_cast<unsigned char>(s[8]), 0xB8);  // ё
    EXPECT_EQ(static_cast<unsigned char>(s[9]), 0xA8);  // Ё
    EXPECT_EQ(static_cast<unsigned char>(s[11]), 0xB9); // №
    EXPECT_EQ(AnsiToUtf8(s), "Ошибка: ёЁ №");
}

TEST(AnsiString, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // The literal is split because "b" is a hex digit and would be read into the \xAD escape.
    EXPECT_EQ(Utf8ToAnsi("a\xE4\xB8\xAD"
                         "b"),
              "a?b");                               // a CJK character
    EXPECT_EQ(Utf8ToAnsi("\xF0\x9F\x98\x80"), "?"); // outside the BMP
    EXPECT_EQ(Utf8ToAnsi("\xC3"), "?");             // truncated sequence
    std::u16string pair = {0xD83D, 0xDE00};
    EXPECT_EQ(WideToAnsi(pair), "?");
}

TEST(AnsiString, CaseRulesCoverCyrillic)
{
    EXPECT_EQ(AnsiUpperCase(Utf8ToAnsi("привет ё abc")), Utf8ToAnsi("ПРИВЕТ Ё ABC"));
    EXPECT_EQ(AnsiLowerCase(Utf8ToAnsi("ПРИВЕТ Ё ABC")), Utf8ToAnsi("привет ё abc"));
    EXPECT_TRUE(AnsiSameText(Utf8ToAnsi("Слой"), Utf8ToAnsi("СЛОЙ")));
    EXPECT_FALSE(AnsiSameText("ab", "abc"));
    // By byte value 'a' (0x61) follows 'B' (0x42), so only a comparison that ignores case passes.
    EXPECT_LT(AnsiCompareText("a", "B"), 0);
}

TEST(StringList, IndexErrorsAndCaseInsensitiveLookup)
{
    TStringList l;
    l.Add("X");
    l.Add(Utf8ToAnsi("Имя"));
    EXPECT_EQ(l.IndexOf("x"), 0);
    EXPECT_EQ(l.IndexOf(Utf8ToAnsi("ИМЯ")), 1);
    EXPECT_EQ(l.IndexOf("z"), -1);
    EXPECT_THROW(l.Get(2), EListError);
    EXPECT_THROW(l.Delete(-1), EListError);
    EXPECT_THROW(l.Insert(3, "a"), EListError);
    // CR LF, a lone LF and a lone CR each end a line, and the final CR adds no empty fourth one.
    l.SetText("a\r\nb\nc\r");
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\n");
    l.Put(1, "x y");
    EXPECT_EQ(l.CommaText(), "a,\"x y\",c");
}
