/*
 * Feeds form descriptions to the parser and checks the controls it builds and the error text it
 * returns. ParseFormText reports a bad description in its result, and controls built before the
 * error stay in the window. Object values such as fonts and item lists travel inside a description
 * as hex digits, so helpers here write the same byte layout that FontFromHex reads. The last test
 * goes through TMapForm, whose clicks come back as events naming the form and the handler.
 */
#include <gtest/gtest.h>

#include "platform/gdi/Font.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/core/Forms.h"
#include "tests/model/document/AutomationHost.h"
#include "trelvane/scripting/DesignerControls.h"
#include "trelvane/scripting/FormParser.h"
#include "trelvane/scripting/MapForms.h"

namespace {

// The messages are kept in UTF-8 and pass through A before the comparison, because the parser
// answers in the ANSI code page.
const char* const NoForm = "Ошибка: Не найдено ключевое слово FORM";
const char* const BadComponent = "Ошибка: Неправильный формат описания кампонента: ";
const char* const Unknown = "Ошибка: Неизвестное ключевое слово ";
const char* const End = "Ошибка: Неожиданное окончание описания формы.";
const char* const BadParams = "Ошибка: Некорректное описание параметров: ";

AnsiString A(const std::string& utf8) { return Utf8ToAnsi(utf8); }

// The high half of a byte comes first, so 0x1F becomes "1F".
std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// The layout is the name's length, its bytes, then colour, size and style, four bytes for each
// number. "Arial" makes 4 + 5 + 12 = 21 bytes, or 42 hex digits.
std::vector<uint8_t> FontBytes(const std::string& name, uint32_t color, int32_t size, uint32_t style)
{
    std::vector<uint8_t> b;
    auto put = [&](uint32_t v) {
        // Low byte first: a size of 14 is written as 0E 00 00 00.
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    put(uint32_t(name.size()));
    b.insert(b.end(), name.begin(), name.end());
    put(color);
    put(uint32_t(size));
    put(style);
    return b;
}

} // namespace

TEST(FormParser, DescriptionsAndTheirErrors)
{
    // The value has no quotes. The error quotes the text from the value on and cuts it after 32
    // characters, at "...xyz012345".
    const std::string longName = "TZQBUTTON(Caption=abcdefghijklmnopqrstuvwxyz0123456789)";
    struct Case {
        std::string code;
        std::string error; // UTF-8
        // Nested controls belong to their container and are not counted here.
        int top;           // controls owned by the window
    };
    // Keywords are matched by case, so "form" and "TZQLabel" fail, while property names such as
    // "caption" are not. FORM may run on into more letters, as in "FORMS". Rows with both an error
    // and a count above 0 show that a control already created is kept, even when its own
    // parameters are the bad part.
    const Case cases[] = {
        {"FORM", "", 0},
        {"  FORM x { }", "", 0},
        {"form {TZQBUTTON()}", NoForm, 0},
        {"x FORM {}", NoForm, 0},
        {"FORMS {TZQBUTTON(Caption=\"a\")}", "", 1},
        {"FORM {TZQLabel()}", std::string(Unknown) + "TZQLabel", 0},
        {"FORM {TZQLABEL (caption=\"Hi\") TZQEDIT()}", "", 2},
        {"FORM {TZQBUTTON(Caption=\"a\")", End, 1},
        {"FORM {TZQBUTTON(Caption=\"a\"", End, 1},
        {"FORM {" + longName + "}", std::string(BadParams) + "abcdefghijklmnopqrstuvwxyz012345 ...", 1},
        {"FORM {TZQBUTTON(Caption)}", std::string(BadParams) + "Caption)} ...", 1},
        {"FORM {TZQBUTTON(Caption=\"open)}", std::string(BadParams) + "open)} ...", 1},
        {"FORM {TZQBUTTON()} TZQEDIT()}", "", 2},
        {"FORM {TZQBUTTON()} trailing words here that run on past thirty-two",
         std::string(BadComponent) + "trailing words here that run on  ... ", 1},
        {"FORM {TZQBUTTON(){", "", 1},
        {"FORM {TZQGROUPBOX(Name=\"G\"){TZQBUTTON(Name=\"B\")}}", "", 1},
        {"FORM {TZQLABEL(Name=\"L\"){TZQBUTTON(Name=\"B\")}}", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A new window for each row, so the count starts from zero.
        TForm window(nullptr);
        AnsiString error = ParseFormText(c.code, &window, false, nullptr);
        EXPECT_EQ(error, A(c.error));
        EXPECT_EQ(window.ComponentCount(), c.top);
    }
}

TEST(FormParser, NestingPlacesAndPropertiesApply)
{
    TForm window(nullptr);
    AnsiString error = ParseFormText("FORM {TZQGROUPBOX(Name=\"G\" caption=\"Box\"){TZQBUTTON(Name=\"B\")}"
                                     " TZQLABEL(Name=\"L\"){TZQEDIT(Name=\"E\")}}",
                                     &window, false, nullptr);
    EXPECT_EQ(error, "");
    ASSERT_EQ(window.ComponentCount(), 2);
    // Components follow the order of the description, the group first and the label second.
    auto* group = dynamic_cast<TZQGroupBox*>(window.Components(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Caption(), "Box");
    // The button is owned by the group, which is why the window counts two components and not
    // three.
    ASSERT_EQ(group->ComponentCount(), 1);
    auto* button = dynamic_cast<TZQButton*>(group->Components(0));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Parent(), group);
    // A label cannot hold controls: its nested edit is its own but sits in the window.
    auto* label = dynamic_cast<TZQLabel*>(window.Components(1));
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->ComponentCount(), 1);
    EXPECT_EQ(dynamic_cast<TControl*>(label->Components(0))->Parent(), &window);

    // Deep nesting ends the parse instead of the stack.
    std::string deep = "FORM {";
    // None of the 200 groups is closed. The parser has to come back with its ordinary end-of-text
    // error.
    for (int i = 0; i < 200; ++i) deep += "TZQGROUPBOX(){";
    TForm other(nullptr);
    EXPECT_EQ(ParseFormText(deep, &other, false, nullptr), A(End));
}

TEST(FormParser, HexValues)
{
    EXPECT_EQ(HexToInt("1f"), 0x1Fu);
    // One bad digit makes the whole value 0; the part before it is not used.
    EXPECT_EQ(HexToInt("0G"), 0u);
    EXPECT_EQ(HexToInt("123456789"), 0x23456789u); // wraps
    TMemoryStream s;
    // Five digits make two whole bytes, and the odd last digit is dropped.
    HexToStream(s, "41420");
    EXPECT_EQ(s.Data(), (std::vector<uint8_t>{0x41, 0x42}));

    TFont font;
    // Set beforehand to show that the style bits read from hex are added to the font's style and
    // do not replace it.
    font.SetStyle(fsUnderline);
    // In the style, 12 is 8 for bold plus 4 for italic. The extra 0x100 must have no effect.
    FontFromHex(font, Hex(FontBytes("Arial", 0x0000FF, 14, 12 | 0x100)));
    EXPECT_EQ(font.Name(), "Arial");
    EXPECT_EQ(font.Color(), TColor(0x0000FF));
    EXPECT_EQ(font.Size(), 14);
    EXPECT_EQ(font.Style(), fsBold | fsItalic | fsUnderline); // added to what it had

    // A name longer than the value: the read error, the font as it was.
    std::vector<uint8_t> bad = FontBytes("Arial", 0, 9, 0);
    // With the first and last length bytes changed, 05 00 00 00 becomes FF 00 00 7F, a length of
    // 0x7F0000FF against 21 bytes of data.
    bad[0] = 0xFF;
    bad[3] = 0x7F;
    EXPECT_THROW(FontFromHex(font, Hex(bad)), EReadError);
    EXPECT_EQ(font.Name(), "Arial");
    EXPECT_EQ(font.Size(), 14);
}

TEST(FormParser, ObjectValuesAndClicks)
{
    TOwned<TMapForms> forms(new TMapForms);
    std::vector<std::string> events;
    forms->OnEvent = [&](TObject*, const AnsiString& form, const AnsiString& handler) {
        events.push_back(form + "/" + handler);
    };
    TMapForm* form = forms->Get(forms->Add("Dlg", 2));
    // Covers three line endings: CR LF after a, a lone CR after b and a lone LF after c. The
    // closing LF ends the third line without starting a fourth, so the count is 3.
    std::string items = Hex({'a', '\r', '\n', 'b', '\r', 'c', '\n'});
    form->SetCode("FORM {TZQLISTBOX(Items=\"" + items + "\" Font=\"" + Hex(FontBytes("Tahoma", 0, 11, 8)) +
                  "\") TZQBUTTON(onClick=\"OnOk\") TZQBUTTON(Caption=\"quiet\")}");
    TForm window(nullptr);
    EXPECT_EQ(form->ParseForm(&window, false), "");
    ASSERT_EQ(window.ComponentCount(), 3);
    auto* list = dynamic_cast<TZQListBox*>(window.Components(0));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Items().Count(), 3);
    EXPECT_EQ(list->Items().Strings(2), "c");
    EXPECT_EQ(list->Font().Name(), "Tahoma");
    EXPECT_TRUE(list->Font().HasStyle(fsBold));
    auto* ok = dynamic_cast<TControl*>(window.Components(1));
    auto* quiet = dynamic_cast<TControl*>(window.Components(2));
    // The handler is called directly, so the test needs no shown window and no mouse.
    ok->OnClick(ok);
    quiet->OnClick(quiet); // an empty onClick reports nothing
    EXPECT_EQ(events, std::vector<std::string>{"Dlg/OnOk"});
}
