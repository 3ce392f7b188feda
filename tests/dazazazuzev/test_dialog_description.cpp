// The description language: every form the editor builds reads, fits its block and shows;
// damaged descriptions are refused without harm; inserted names cannot add controls.
#include <cstring>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "platform/dazazazuzev/DialogDescription.h"
#include "platform/dazazazuzev/DialogText.h"
#include "platform/dazazazuzev/ParamForm.h"
#include "tests/dazazazuzev/ProgramForms.h"

namespace {

// Walks the tree depth first. The filter applies to an item itself and never to its children, so
// inputs inside a group box are counted even where the box is not. A group box with one check box
// beside a button gives 3 with inputsOnly off.
int CountItems(const std::vector<TDialogItem>& items, bool inputsOnly)
{
    int n = 0;
    for (const auto& item : items) n += (!inputsOnly || item.IsInput() ? 1 : 0) + CountItems(item.Children, inputsOnly);
    return n;
}

// Gives a form a zeroed block of exactly its stated size. The about box reads a picture from its
// block, so that block must begin with a believable width and height, each a 32-bit number.
std::vector<unsigned char> BlockFor(const TProgramForm& f)
{
    std::vector<unsigned char> block(size_t(f.BlockSize), 0);
    if (f.BlockSize == kAboutBlockSize) {
        int32_t w = 100, h = 200;
        std::memcpy(block.data(), &w, 4);
        std::memcpy(block.data() + 4, &h, 4);
    }
    return block;
}

// Takes each form along the path a real call follows: read the description, check it against the
// block, build the window, show it. The counts come from ProgramForms and catch an item that is
// dropped or read twice.
TEST(DialogDescription, EveryProgramFormReadsFitsItsBlockAndShows)
{
    for (const auto& f : ProgramForms()) {
        SCOPED_TRACE(f.Name);
        TDialogDescription d;
        TDialogError error;
        // Fatal on purpose: the later steps use d, which a failed read does not fill.
        ASSERT_TRUE(ParseDialogDescription(f.Description, d, &error)) << error.Message << " at " << error.Position;
        EXPECT_EQ(CountItems(d.Items, false), f.ItemCount);
        EXPECT_EQ(CountItems(d.Items, true), f.InputCount);

        auto block = BlockFor(f);
        // A form without fields has an empty block, and data() of an empty vector need not be
        // null, so null is passed explicitly.
        unsigned char* data = block.empty() ? nullptr : block.data();
        AnsiString why;
        EXPECT_TRUE(CheckDialogBlock(d, data, f.BlockSize, &why)) << why;

        // The form is given a pointer into block. Because block is declared first, it is destroyed
        // after the form.
        TParamForm form(f.Title, d, data, f.Width, f.Height);
        form.Dialog().show();
        // Lets Qt deliver the pending show and paint events, so that a fault in them appears under
        // this form's name.
        QApplication::processEvents();
        EXPECT_EQ(form.Dialog().windowTitle().toStdU16String(), AnsiToWide(f.Title));
        form.Dialog().hide();
    }
}

TEST(DialogDescription, ArgumentsLandInTheirFields)
{
    TDialogDescription d;
    ASSERT_TRUE(ParseDialogDescription(NewPageDescription(), d, nullptr));
    // Guards the fixed indexes below; with a shorter list they would read past the end of the
    // vector.
    ASSERT_EQ(d.Items.size(), 10u);
    const auto& label = d.Items[1];
    EXPECT_EQ(label.Keyword, TDialogKeyword::Label);
    EXPECT_EQ(label.Text, Utf8ToAnsi("Поверхность: ")); // the trailing blank belongs to the text
    const auto& combo = d.Items[2];
    EXPECT_EQ(combo.Offset, 0);
    EXPECT_EQ(combo.X, 100);
    EXPECT_EQ(combo.Items, (std::vector<AnsiString>{Utf8ToAnsi("Земля"), Utf8ToAnsi("Луна"), Utf8ToAnsi("Марс")}));
    EXPECT_EQ(d.Items[3].Text, Utf8ToAnsi("Радиус [м]: "));
    const auto& radius = d.Items[4];
    EXPECT_EQ(radius.Offset, 12);
    EXPECT_EQ(radius.Minimum, 1);
    EXPECT_EQ(radius.Maximum, 2000000000);
    const auto& group = d.Items[9];
    EXPECT_EQ(group.Keyword, TDialogKeyword::GroupBox);
    EXPECT_EQ(group.Text, Utf8ToAnsi("Смещение координат"));
    ASSERT_EQ(group.Children.size(), 6u);
    // Offsets count from the start of the whole block even inside a group box, while X counts from
    // the box.
    EXPECT_EQ(group.Children[1].Offset, 272);
    EXPECT_EQ(group.Children[1].X, 80);

    TDialogDescription about;
    ASSERT_TRUE(ParseDialogDescription(AboutDescription(), about, nullptr));
    // The keyword and the code are independent: this cancel button returns 1, the code other forms
    // give to Ok.
    EXPECT_EQ(about.Items[0].Keyword, TDialogKeyword::CancelButton);
    EXPECT_EQ(about.Items[0].Code, 1);
    EXPECT_EQ(about.Items[1].Text, ""); // a frame without a caption
    EXPECT_EQ(about.Items[1].Children[0].Keyword, TDialogKeyword::Image);
    const auto& title = about.Items[2];
    EXPECT_EQ(title.FontName, "Arial Black");
    EXPECT_EQ(title.FontSize, 30);
    EXPECT_EQ(title.FontStyle, "BOLD");
    EXPECT_EQ(title.Text, "Velmora");
    EXPECT_EQ(about.Items[3].Text, "Version 1.0 [Build 20080623]");

    TDialogDescription info;
    // A colon and square brackets pass through as plain text, and an empty last argument gives an
    // empty text, not an argument too few.
    ASSERT_TRUE(ParseDialogDescription(ParamInfoDescription("a: [b]", "7", ""), info, nullptr));
    EXPECT_EQ(info.Items[1].FontStyle, "");
    EXPECT_EQ(info.Items[2].Text, "a: [b]");
    EXPECT_EQ(info.Items[6].Text, "");
}

TEST(DialogDescription, GroupBoxContentsAreMeasuredFromTheBox)
{
    TDialogDescription d;
    ASSERT_TRUE(ParseDialogDescription(NewPageDescription(), d, nullptr));
    // 784 bytes hold four 32-bit numbers and three 256-byte texts: 16 + 768.
    std::vector<unsigned char> block(784, 0);
    TParamForm form("t", d, block.data(), 300, 300);
    // In dialog units of the form's font.
    TDialogUnits u = DialogUnitsOf(form.Dialog().font());
    // Controls are looked up by block offset. 272 is the second text field, 16 + 256, which lies
    // inside the group box.
    QWidget* latitude = form.Control(272);
    ASSERT_NE(latitude, nullptr);
    ASSERT_NE(qobject_cast<QGroupBox*>(latitude->parentWidget()), nullptr);
    // pos() is relative to the parent widget, so the description's 80 and 20 are compared without
    // adding the box's own 10 and 165.
    EXPECT_EQ(latitude->pos(), QPoint(u.Left(80), u.Top(20)));
    EXPECT_EQ(latitude->parentWidget()->geometry(), QRect(u.Left(10), u.Top(165), u.Width(10, 280), u.Height(165, 70)));
    EXPECT_EQ(form.Control(16)->parentWidget(), &form.Dialog());
    EXPECT_EQ(form.Control(16)->pos(), QPoint(u.Left(100), u.Top(10)));
}

TEST(DialogDescription, DamagedDescriptionsAreRefused)
{
    // The outer brace is itself a level, so kDialogMaxDepth boxes inside it go one level too far.
    // The braces are balanced, which leaves the depth as the only reason to refuse.
    std::string deep = "{";
    for (int i = 0; i < kDialogMaxDepth; ++i) deep += "GROUPBOX(0,0,10,10,0,0,g){";
    deep += std::string(size_t(kDialogMaxDepth), '}') + "}";
    const std::vector<std::string> damaged = {
        "",
        "   ",
        "LABEL(1,1,0,0,0,x)", // no braces
        "{",
        "}",
        "{LABEL(1,1,0,0,0,x}",     // the text runs off the end
        "{LABEL(1,1,0,0,0,x)",     // no closing brace
        "{LABEL(1,1,0,0,0,x)} {}", // text after the list
        "{LABEL(1,1,0,0,0)}",      // too few arguments
        "{LABEL(1,1,0,0)}",
        "{EDIT(0,1,2,3,0,0,0,9)}", // too many
        "{EDIT(0, 1,2,3,0,0,0)}",  // blank beside a separator
        "{EDIT(0,1,2,3,0,0,)}",    // empty number
        "{EDIT(0,1,2,3,0,0,+1)}",
        "{EDIT(0,1,2,3,0,0,1x)}",
        "{EDIT(99999999999,1,2,3,0,0,0)}", // beyond 32 bits
        "{EDIT(2147483648,1,2,3,0,0,0)}",
        "{EDIT(-4,1,2,3,0,0,0)}",        // offset before the block
        "{LABEL(1,1,-5,0,0,x)}",         // negative size
        "{LABEL(2000000000,1,0,0,0,x)}", // position Qt cannot add to
        "{NUMBOX(0,1,1,1,0,0,0,5,1)}",   // minimum above maximum
        "{FOO(1)}",
        "{label(1,1,0,0,0,x)}",
        "{(1,1,0,0,0,x)}",
        "{LABEL 1,1,0,0,0,x)}",
        "{LABELEX(1,1,0,0,Arial)}",
        "{LABELEX(1,1,0,0,Arial,0,8,BOLD)}",
        "{GROUPBOX(0,0,10,10,0,0,x)}", // a group box without its list
        "{GROUPBOX(0,0,10,10,0,0,x) {LABEL(1,1,0,0,0,y)}",
        "{GROUPBOX(0,0,10,10,0,0,x) LABEL(1,1,0,0,0,y)}",
        "{COMBOBOX(0,1,1,1,0,0,0,a,b}",
        deep,
    };
    for (const auto& text : damaged) {
        SCOPED_TRACE(text);
        TDialogDescription d;
        // One item is put in beforehand, so that a failed read which clears or extends the output
        // can be noticed.
        d.Items.resize(1);
        TDialogError error;
        EXPECT_FALSE(ParseDialogDescription(text, d, &error));
        EXPECT_FALSE(error.Message.empty());
        // The position may equal the length, since a text that stops too early is faulted at its
        // end.
        EXPECT_LE(error.Position, text.size());
        EXPECT_EQ(d.Items.size(), 1u); // the output is left as it was
    }
    // One level less than the limit still reads.
    std::string allowed = "{";
    // With the outer list counted, one box fewer reaches the limit exactly.
    for (int i = 0; i < kDialogMaxDepth - 1; ++i) allowed += "GROUPBOX(0,0,10,10,0,0,g){";
    allowed += std::string(size_t(kDialogMaxDepth - 1), '}') + "}";
    TDialogDescription d;
    EXPECT_TRUE(ParseDialogDescription(allowed, d, nullptr));
}

TEST(DialogDescription, EveryCutOfAFormIsRefused)
{
    const AnsiString full = ExportDescription({"a", "b"});
    // Runs from the empty text to the one lacking just its last character; the full text is left
    // out because it does read.
    for (size_t n = 0; n < full.size(); ++n) {
        AnsiString cut = full.substr(0, n);
        TDialogDescription d;
        EXPECT_FALSE(ParseDialogDescription(cut, d, nullptr)) << cut;
    }
}

TEST(DialogDescription, InsertedTextsCannotAddControlsOrItems)
{
    // Each name carries something the language treats as its own: a comma, a closing parenthesis
    // with a control after it, a pair of parentheses, a zero byte. The last one needs its length
    // of 7 given, or the string would end at the zero.
    const std::vector<AnsiString> names = {"Layer1", "A,B", "X) EDIT(0,1,1,1,0,0,0", Utf8ToAnsi("Дороги (старые)"),
                                           AnsiString("cut\0off", 7)};
    // As the names stand, they add items and controls.
    TDialogDescription raw;
    ASSERT_TRUE(ParseDialogDescription(ExportDescription({names[0], names[1], names[2]}), raw, nullptr));
    // Three names give four items, because "A,B" splits in two. The third name closes the combo
    // box early and opens an EDIT, which the combo box's own closing parenthesis then completes:
    // 27 controls instead of 26.
    EXPECT_EQ(raw.Items[5].Items.size(), 4u);
    EXPECT_EQ(CountItems(raw.Items, false), 27);

    std::vector<AnsiString> safe;
    // DialogSafeItem must be applied to each name before the list is joined; afterwards a comma in
    // a name looks the same as a separator.
    for (const auto& n : names) safe.push_back(DialogSafeItem(n));
    TDialogDescription d;
    ASSERT_TRUE(ParseDialogDescription(ExportDescription(safe), d, nullptr));
    EXPECT_EQ(CountItems(d.Items, false), 26);
    ASSERT_EQ(d.Items[5].Items.size(), names.size()); // the item index stays the layer index
    // The comma has become the byte 0x82. The literal is split because B is a hex digit and would
    // otherwise be taken into the escape; the digits below need the same.
    EXPECT_EQ(d.Items[5].Items[1], "A\x82"
                                   "B");
    EXPECT_EQ(d.Items[5].Items[2], "X] EDIT[0\x82"
                                   "1\x82"
                                   "1\x82"
                                   "1\x82"
                                   "0\x82"
                                   "0\x82"
                                   "0");
    EXPECT_EQ(d.Items[5].Items[3], Utf8ToAnsi("Дороги [старые]"));
    EXPECT_EQ(d.Items[5].Items[4], "cut off");

    TDialogDescription info;
    ASSERT_TRUE(ParseDialogDescription(
        ParamInfoDescription(DialogSafeText("v) OKBUTTON(1,1,1,1,1,0,x"), "1", DialogSafeText("a,b")), info, nullptr));
    // The count stays at 7, so the button written into the first text has not become a control.
    // DialogSafeText changes the parentheses but leaves commas, unlike DialogSafeItem.
    EXPECT_EQ(CountItems(info.Items, false), 7);
    EXPECT_EQ(info.Items[2].Text, "v] OKBUTTON[1,1,1,1,1,0,x"); // commas are harmless in a label
    EXPECT_EQ(info.Items[6].Text, "a,b");
}

} // namespace
