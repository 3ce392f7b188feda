// Parameter forms answered in the test mode: the values land at their offsets, a form not
// confirmed leaves the block alone, and a form reaching outside its block is refused.
#include <cstring>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/dazazazuzev/ParamForm.h"
#include "platform/dazazazuzev/TestAnswers.h"
#include "tests/dazazazuzev/ProgramForms.h"

namespace {

using testing::HasSubstr;

// Mirrors the block the new page description addresses by offset: the numbers at 0, 4, 8 and 12,
// the texts at 16, 272 and 528. The scripts use these offsets, so fields may not be moved or
// resized on their own.
struct NewPageParams {
    int32_t Surface = 0;
    int32_t Discreteness = 100;
    int32_t UseRadius = 0;
    int32_t Radius = 6371000;
    char Name[256] = "New page";
    char Latitude[256] = "0,0";
    char Longitude[256] = "0,0";
};
// Catches padding or a resized field, but not two fields of equal size that have changed places.
static_assert(sizeof(NewPageParams) == 784);

// MapTitle starts at 12 and ends at 268, so BlockWidth lies at 276, BackBlack at 284, SquareSize
// at 296 and MinTextScale at 304, the offsets used in the script below.
struct ExportSettings {
    int32_t WriteMapList = 0, SearchLayer = 0, Fixed = 5;
    char MapTitle[256] = "New map";
    int32_t BlockX = -500, BlockY = 200, BlockWidth = 2000, BlockHeight = 700;
    int32_t BackBlack = 0, BackGrey = 1, BackWhite = 0;
    int32_t SquareSize = 1000, Overlap = 0, MinTextScale = 100;
};
static_assert(sizeof(ExportSettings) == 308);

// Takes the block by reference so that an array keeps its type: for char[256] the default size is
// 256 and not that of a pointer.
template <class T>
int32_t RunForm(const AnsiString& description, T& block, TDialogTestMode& test, int64_t size = sizeof(T))
{
    return RunParamDialog("form", description.c_str(), &block, size, 300, 300, &test);
}

// Uses EXPECT because gtest's fatal assertions cannot be used in a function that returns a value.
// A rejected script is reported here, and the test goes on with no answers.
TDialogTestMode Answers(const AnsiString& script)
{
    TDialogTestMode t;
    AnsiString error;
    EXPECT_TRUE(t.SetScript(script, &error)) << error;
    return t;
}

TEST(ParamForm, AnsweredNewPageFormLeavesTheEnteredValues)
{
    NewPageParams p;
    // Fields may be answered in any order, as 4 after 12 shows. A text value runs to the end of
    // its line, so the blank before the line break is stored too.
    auto test = Answers(Utf8ToAnsi("set 0 2\n"
                                   "set 8 1\n"
                                   "set 12 7000000\n"
                                   "set 4 0\n" // below the minimum 1
                                   "set 16 Моя страница \n"
                                   "set 272 59,95\n"
                                   "press 1\n"));
    EXPECT_EQ(RunForm(NewPageDescription(), p, test), 1);
    EXPECT_EQ(p.Surface, 2);
    EXPECT_EQ(p.UseRadius, 1);
    EXPECT_EQ(p.Radius, 7000000);
    EXPECT_EQ(p.Discreteness, 1);
    EXPECT_EQ(AnsiString(p.Name), Utf8ToAnsi("Моя страница "));
    EXPECT_STREQ(p.Latitude, "59,95");
    EXPECT_STREQ(p.Longitude, "0,0"); // untouched fields keep their preset
    // The second "form" is the title that RunForm passes; the size and the result follow it.
    EXPECT_THAT(test.LogText(), HasSubstr("form|form|300x300|1"));
    EXPECT_THAT(test.LogText(), testing::Not(HasSubstr("error")));
}

TEST(ParamForm, AnsweredExportFormLimitsNumbersAndExcludesRadioButtons)
{
    ExportSettings s;
    // Most fields are left out on purpose, to show that numbers the script does not mention come
    // back as they went in.
    auto test = Answers("set 4 2\n"
                        "set 0 1\n"
                        "set 12 Metro\n"
                        "set 276 -2100000000\n" // below -2000000000
                        "set 284 1\n"           // black: grey goes off
                        "set 296 9999\n"        // above 5000
                        "set 304 50\n"
                        "press 1\n");
    EXPECT_EQ(RunForm(ExportDescription({"a", "b", "c"}), s, test), 1);
    EXPECT_EQ(s.SearchLayer, 2);
    EXPECT_EQ(s.WriteMapList, 1);
    EXPECT_EQ(s.Fixed, 5);
    EXPECT_STREQ(s.MapTitle, "Metro");
    EXPECT_EQ(s.BlockX, -500);
    EXPECT_EQ(s.BlockY, 200);
    EXPECT_EQ(s.BlockWidth, -2000000000);
    EXPECT_EQ(s.BlockHeight, 700);
    EXPECT_EQ(s.BackBlack, 1);
    // Grey was preset to 1 and is not in the script; choosing black cleared it, so the buttons of
    // the group are written back together.
    EXPECT_EQ(s.BackGrey, 0);
    EXPECT_EQ(s.BackWhite, 0);
    EXPECT_EQ(s.SquareSize, 5000);
    EXPECT_EQ(s.Overlap, 0);
    EXPECT_EQ(s.MinTextScale, 50);
}

TEST(ParamForm, OnlyResultOneStoresTheBlock)
{
    // A single edit at offset 0, filling the whole 256-byte block, with codes 1 and 2 on its two
    // buttons.
    const AnsiString scale = Utf8ToAnsi("{OKBUTTON(1,70,60,70,20,0,Ok) LABEL(10,20,0,0,0,Коэффициент: ) "
                                        "EDIT(0,100,20,0,0,0,0) CANCELBUTTON(2,150,60,70,20,0,Cancel) }");
    struct Case {
        const char* Script;
        int32_t Result;
        const char* Text;
    };
    // Every script but the last enters the same text, so only the way the form is closed decides
    // whether it is stored.
    const Case cases[] = {
        {"set 0 2,5\npress 1\n", 1, "2,5"},
        {"set 0 2,5\npress 2\n", 2, ""}, // cancel
        {"set 0 2,5\nclose\n", 0, ""},   // closed without a button
        {"set 0 2,5\npress 7\n", 0, ""}, // no such button: closed
        {"", 0, ""},                     // no answer left: closed, nothing shown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Script);
        char block[256] = "";
        auto test = Answers(c.Script);
        EXPECT_EQ(RunForm(scale, block, test), c.Result);
        EXPECT_STREQ(block, c.Text);
    }
    // The about box's only button is a cancel button with code 1.
    std::vector<unsigned char> about(kAboutBlockSize, 0x7F);
    // The picture header must be made valid: with the 0x7F filling as its sides the picture would
    // reach far past the block and the form would be refused.
    int32_t side[2] = {100, 200};
    std::memcpy(about.data(), side, 8);
    auto copy = about;
    auto test = Answers("press 1\n");
    EXPECT_EQ(RunParamDialog("about", AboutDescription().c_str(), about.data(), kAboutBlockSize, 350, 250, &test), 1);
    // Even with result 1 the block is unchanged byte for byte, as this form has no input fields to
    // store.
    EXPECT_EQ(about, copy);
}

TEST(ParamForm, TextFieldsStayInsideTheir256Bytes)
{
    // After stands directly behind Name as a guard: a text written one byte too long would change
    // its first byte.
    struct LayerParamBlock {
        char Key[256];
        char Name[256];
        char After[8];
    } b;
    std::memset(&b, 'z', sizeof b); // neither field terminated
    // Of the 300 characters 255 are kept, leaving the last byte of the field for the terminator.
    auto test = Answers("set 0 " + std::string(300, 'k') + "\npress 1\n");
    EXPECT_EQ(RunForm(LayerDescription(), b, test), 1);
    EXPECT_EQ(AnsiString(b.Key), std::string(255, 'k'));
    // The unterminated preset was read as 255 bytes and written back terminated.
    EXPECT_EQ(AnsiString(b.Name), std::string(255, 'z'));
    // Compared with an explicit length, because these bytes hold no terminator.
    EXPECT_EQ(std::string(b.After, 8), std::string(8, 'z'));
}

TEST(ParamForm, FieldsOutsideTheBlockAreRefusedBeforeAnythingIsShown)
{
    // Size is what the call claims, not what is allocated: the buffer below has 512 bytes in every
    // case, and -1 stands for an unknown size.
    struct Case {
        const char* Name;
        AnsiString Description;
        int64_t Size;
        bool Refused;
    };
    // The picture starts at offset 8 with two 32-bit sides. For 2 x 2 the 24 bytes are this 8-byte
    // header and 16 for the four pixels, so the block must reach 32.
    const AnsiString picture = "{IMAGE(8,0,0,10,10,0) OKBUTTON(1,0,0,10,10,0,Ok)}";
    // The cases come in pairs around the exact limit. A number takes 4 bytes, so one at 508 ends
    // at 512 and fits, while the check box at 510 would end at 514, group box or not.
    const Case cases[] = {
        {"text field ends past the block", LayerDescription(), 511, true},
        {"text fields fit", LayerDescription(), 512, false},
        {"number ends past the block", "{NUMBOX(508,0,0,0,0,0,0,0,9) OKBUTTON(1,0,0,10,10,0,Ok)}", 511, true},
        {"number fits", "{NUMBOX(508,0,0,0,0,0,0,0,9) OKBUTTON(1,0,0,10,10,0,Ok)}", 512, false},
        {"inside a group box", "{GROUPBOX(0,0,9,9,0,0,) {CHECKBOX(510,0,0,0,0,0,c)} OKBUTTON(1,0,0,10,10,0,Ok)}", 512,
         true},
        {"a block of no size", "{RADIOBUTTON(0,0,0,0,0,0,r) OKBUTTON(1,0,0,10,10,0,Ok)}", 0, true},
        {"picture data past the block (2 x 2 needs 24 bytes)", picture, 8 + 23, true},
        {"picture fits", picture, 8 + 24, false},
        {"picture header past the block", picture, 8 + 7, true},
        {"unknown size, fields unchecked", LayerDescription(), -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<unsigned char> block(512, 0xAB);
        const int32_t side[2] = {2, 2};
        std::memcpy(block.data() + 8, side, 8);
        auto copy = block;
        // One script serves all the forms. An answer for an offset the form lacks does not keep
        // the press from being carried out.
        auto test = Answers("set 0 x\nset 508 5\npress 1\n");
        int32_t r = RunParamDialog("t", c.Description.c_str(), block.data(), c.Size, 300, 120, &test);
        if (c.Refused) {
            EXPECT_EQ(r, -1);
            // Comparing the whole block shows that a refused form has written nothing, not even to
            // fields that lie inside the stated size.
            EXPECT_EQ(block, copy);
            EXPECT_THAT(test.LogText(), HasSubstr("refused|t|"));
        } else {
            EXPECT_EQ(r, 1);
            EXPECT_THAT(test.LogText(), HasSubstr("form|t|"));
        }
    }
    // Impossible picture sizes are refused even when the block's size is unknown.
    std::vector<unsigned char> block(64, 0);
    // One side below zero and one just over the limit. With size -1 there is no block end to
    // compare with, so the sides themselves must be checked.
    for (int32_t side : {-1, kDialogMaxImageSide + 1}) {
        int32_t header[2] = {side, 1};
        std::memcpy(block.data() + 8, header, 8);
        auto test = Answers("press 1\n");
        EXPECT_EQ(RunParamDialog("t", picture.c_str(), block.data(), -1, 300, 120, &test), -1) << side;
    }
    // Damaged descriptions and a missing description are refused the same way.
    auto test = Answers("press 1\n");
    EXPECT_EQ(RunParamDialog("t", "{EDIT(0,1,1,1,0,0,0", block.data(), 64, 300, 120, &test), -1);
    EXPECT_EQ(RunParamDialog("t", nullptr, block.data(), 64, 300, 120, &test), -1);
    // The text is 19 characters long, 6 up to the parenthesis and 13 of arguments, so the fault is
    // placed at its end, where the closing parenthesis was expected.
    EXPECT_THAT(test.LogText(), HasSubstr("refused|t|position 19"));
}

TEST(ParamForm, MalformedAnswerScriptsAreReported)
{
    // In turn: an offset that is not a number, a press without a code, an unknown word, and a set
    // that no press or close follows.
    for (const char* script : {"set x 1\npress 1\n", "press\n", "push 1\n", "set 0 1\n"}) {
        TDialogTestMode t;
        AnsiString error;
        EXPECT_FALSE(t.SetScript(script, &error)) << script;
        EXPECT_FALSE(error.empty());
        TDialogAnswer a;
        // The first script has a good press line after the bad one, and still nothing is kept: a
        // script is taken whole or not at all.
        EXPECT_FALSE(t.Next(a)); // no answers: nothing would wait
    }
}

} // namespace
