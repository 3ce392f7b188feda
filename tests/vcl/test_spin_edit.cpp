// The coordinate spin edits: empty while the user types, "-0" for a small negative
// longitude, texts that are not integers read as the minimum.
#include <utility>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "platform/vcl/controls/SpinEdit.h"
#include "platform/vcl/core/Forms.h"

namespace {

class SpinEdit : public testing::Test {
protected:
    void SetUp() override
    {
        spin = new TCSpinEdit(&form);
        spin->SetParent(&form);
        spin->SetMinValue(-179);
        spin->SetMaxValue(179);
        spin->OnChange = [this](TObject*) { ++changes; };
        changes = 0;
    }
    QLineEdit* Edit() const { return spin->Widget()->findChild<QLineEdit*>(); }

    TForm form{nullptr};
    TCSpinEdit* spin = nullptr;
    int changes = 0;
};

struct TTextCase {
    const char* Text;
    int Value;
};

TEST_F(SpinEdit, TextsKeepTheirFormAndReadAsTheyShould)
{
    const TTextCase cases[] = {
        {"", -179}, // empty: the minimum, and the text stays empty
        {"-0", 0},  // shown as typed, read as 0
        {"-", -179},   {"12", 12},   {"+5", 5},
        {"-45", -45},  {"200", 200}, // reading does not limit; leaving the field does
        {"1-2", -179},
    };
    for (const TTextCase& c : cases) {
        spin->SetText(c.Text);
        EXPECT_EQ(spin->Text(), c.Text);
        EXPECT_EQ(spin->Value(), c.Value) << c.Text;
    }
}

TEST_F(SpinEdit, ValuesAreLimitedWhenWrittenStepsAndLeavingTheField)
{
    spin->SetValue(500);
    EXPECT_EQ(spin->Text(), "179");
    spin->SetValue(-7);
    EXPECT_EQ(spin->Text(), "-7");
    spin->StepBy(1);
    EXPECT_EQ(spin->Text(), "-6");
    spin->SetText("");
    spin->StepBy(-1); // from the minimum, and no lower
    EXPECT_EQ(spin->Text(), "-179");

    spin->SetText("250");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(spin->Widget(), &out);
    EXPECT_EQ(spin->Text(), "179");
    spin->SetText("");
    QApplication::sendEvent(spin->Widget(), &out);
    EXPECT_EQ(spin->Text(), ""); // an empty field stays empty

    TCSpinEdit open(&form); // no range: nothing is limited
    open.SetValue(-100000);
    EXPECT_EQ(open.Text(), "-100000");
}

TEST_F(SpinEdit, EveryTextChangeFiresOnChangeAndOnlyNumberCharactersCanBeTyped)
{
    spin->SetText("-0");
    spin->SetText("-0"); // no change, no event
    spin->SetValue(3);
    spin->SetText("");
    EXPECT_EQ(changes, 3);

    form.Show();
    spin->SetText("1");
    Edit()->setCursorPosition(1);
    const std::pair<Qt::Key, const char*> keys[] = {
        {Qt::Key_A, "a"}, {Qt::Key_2, "2"}, {Qt::Key_Minus, "-"}, {Qt::Key_Comma, ","}};
    for (auto [key, text] : keys) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
        QApplication::sendEvent(Edit(), &press);
    }
    EXPECT_EQ(spin->Text(), "12-");
}

} // namespace
