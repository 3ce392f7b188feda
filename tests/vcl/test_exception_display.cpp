// An exception escaping a handler is shown by the application's display and the
// program goes on: on every way an event reaches a handler.
#include <functional>
#include <stdexcept>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/core/Application.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/dialogs/ScriptedDialogs.h"
#include "platform/vcl/menus/Menus.h"
#include "tests/vcl/VclTestHelpers.h"

namespace {

// An object whose own event handling throws: only the application's notify sees it.
class TThrowingObject : public QObject {
public:
    // Must be set before a User event arrives, since calling an empty std::function throws
    // std::bad_function_call instead.
    std::function<void()> Throw;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) Throw();
        return QObject::event(e);
    }
};

// One row of the table: what to throw and what the user should then see. What labels the row in
// failure messages.
struct TThrowCase {
    const char* What;
    std::function<void()> Throw;
    // When false, no box may appear and Text is not compared.
    bool Shown;
    AnsiString Text; // what the box says
};

// A stop is added after a closing letter, so "Bad value" becomes "Bad value.", while a closing
// stop or bracket is left as it is. Values not derived from Exception give a box with empty text.
const TThrowCase kThrows[] = {
    {"our exception: its message, with a full stop", [] { throw Exception("Bad value"); }, true, "Bad value."},
    {"a message ending in a stop keeps one stop", [] { throw EConvertError("'12a' is not a valid integer value."); },
     true, "'12a' is not a valid integer value."},
    {"a message ending in a bracket gets no stop", [] { throw Exception("Index (5)"); }, true, "Index (5)"},
    {"a Cyrillic last letter counts as a letter", [] { throw Exception(Utf8ToAnsi("Ошибка")); }, true,
     Utf8ToAnsi("Ошибка.")},
    {"not one of ours: an empty message", [] { throw std::runtime_error("inner"); }, true, ""},
    {"anything else: an empty message", [] { throw 42; }, true, ""},
    {"the silent exception shows nothing", [] { Abort(); }, false, ""},
};

class ExceptionDisplay : public testing::TestWithParam<TThrowCase> {
protected:
    void SetUp() override { Application->Title = "Velmora"; }
    // Compares the boxes recorded so far with the current row, then clears them so that a later
    // throw starts from an empty list.
    void ExpectShownOnce()
    {
        const TThrowCase& c = GetParam();
        if (!c.Shown) {
            EXPECT_TRUE(dialogs.Boxes.empty()) << c.What;
            return;
        }
        // Stops here when the count is wrong, because the lines below index the first box. It
        // leaves only this helper; the calling test runs on.
        ASSERT_EQ(dialogs.Boxes.size(), 1u) << c.What;
        EXPECT_EQ(dialogs.Boxes[0].Text, c.Text) << c.What;
        EXPECT_EQ(dialogs.Boxes[0].Caption, "Velmora");
        EXPECT_EQ(dialogs.Boxes[0].Flags, MB_OK | MB_ICONSTOP);
        dialogs.Boxes.clear();
    }
    TScriptedDialogs dialogs;
};

TEST_P(ExceptionDisplay, FromAMouseHandler)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 100, 100);
    int presses = 0;
    form.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        // Counted before the throw, which would otherwise skip it.
        ++presses;
        GetParam().Throw();
    };
    form.Show();
    SendMouse(form.EventWidget(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    ExpectShownOnce();
    // The program goes on: the next press reaches the handler again.
    SendMouse(form.EventWidget(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(presses, 2);
}

TEST_P(ExceptionDisplay, FromAMenuItem)
{
    TForm form(nullptr);
    TMenuItem item(&form);
    item.OnClick = [](TObject*) { GetParam().Throw(); };
    // Triggering the action runs OnClick without opening a menu.
    item.Action()->trigger();
    ExpectShownOnce();
}

TEST_P(ExceptionDisplay, FromAnyEventThroughTheApplication)
{
    TThrowingObject object;
    object.Throw = GetParam().Throw;
    QEvent e(QEvent::User);
    // Sending through QCoreApplication takes the event through the application's notify; calling
    // object.event directly would let the exception out into the test.
    QCoreApplication::sendEvent(&object, &e);
    ExpectShownOnce();
}

// Runs each of the three tests above once for each of the seven rows, 21 runs in all.
INSTANTIATE_TEST_SUITE_P(Throws, ExceptionDisplay, testing::ValuesIn(kThrows));

TEST(ExceptionDisplayHook, OnExceptionTakesThePlaceOfTheBox)
{
    TScriptedDialogs dialogs;
    AnsiString seen;
    TObject* sender = nullptr;
    // The handler holds references to locals of this test while Application outlives them, so it
    // has to be removed before the test returns.
    Application->OnException = [&](TObject* s, const Exception& e) {
        sender = s;
        seen = e.Message();
    };
    TForm form(nullptr);
    form.OnMouseUp = [](TObject*, TMouseButton, TShiftState, int, int) {
        throw EListError("List index out of bounds");
    };
    form.Show();
    SendMouse(form.EventWidget(), QEvent::MouseButtonRelease, QPoint(1, 1), Qt::LeftButton, Qt::NoButton);
    Application->OnException = nullptr;
    // The hook gets the message as thrown, without the full stop that the box would add.
    EXPECT_EQ(seen, "List index out of bounds");
    EXPECT_EQ(sender, &form);
    EXPECT_TRUE(dialogs.Boxes.empty());
}

} // namespace
