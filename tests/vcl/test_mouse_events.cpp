// Mouse input reaches the handlers with the platform's arguments: which button, the
// shift state (modifier keys and the buttons held), client coordinates, and the wheel
// delta of 120 per notch, passed on to the parent form when the view does not take it.
#include <string>

#include <gtest/gtest.h>

#include "platform/vcl/controls/ViewForm.h"
#include "platform/vcl/core/Forms.h"
#include "tests/vcl/VclTestHelpers.h"

namespace {

// Sends made-up Qt mouse and wheel events to the widget of a view inside a main form and compares
// what the handlers receive. The fixture's mouse handlers turn their arguments into one line of
// text, in which this function names the shift state in the fixed order of its table, so the
// result does not depend on how the set was built. The argument test looks at the last line only,
// while the wheel and click tests collect strings of their own because there the order of calls
// matters.
std::string ShiftText(TShiftState s)
{
    std::string t;
    const std::pair<TShiftStateFlag, const char*> names[] = {
        {ssShift, "Shift"}, {ssAlt, "Alt"},       {ssCtrl, "Ctrl"},    {ssLeft, "Left"},
        {ssRight, "Right"}, {ssMiddle, "Middle"}, {ssDouble, "Double"}};
    for (auto [flag, name] : names)
        if (s.Contains(flag)) t += std::string(t.empty() ? "" : "+") + name;
    return t;
}

class MouseEvents : public testing::Test {
protected:
    void SetUp() override
    {
        main.SetBounds(0, 0, 400, 300);
        view = new TViewForm(&main);
        view->SetParent(&main);
        view->SetAlign(alClient);
        view->Show();
        // Indexed by the button's enum value, so the order must stay left, right, middle. The
        // handlers capture the array by copy, as it is gone once SetUp returns.
        const char* buttons[] = {"L", "R", "M"};
        view->OnMouseDown = [this, buttons](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
            Log(s, std::string("down ") + buttons[b], sh, x, y);
        };
        view->OnMouseUp = [this, buttons](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
            Log(s, std::string("up ") + buttons[b], sh, x, y);
        };
        view->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { Log(s, "move", sh, x, y); };
        main.Show();
    }
    // Each call overwrites the text, so only the last event is kept.
    void Log(TObject* sender, const std::string& what, TShiftState shift, int x, int y)
    {
        EXPECT_EQ(sender, view);
        log = what + " [" + ShiftText(shift) + "] " + std::to_string(x) + "," + std::to_string(y);
    }

    TForm main{nullptr};
    TViewForm* view = nullptr;
    std::string log;
};

// Button is the one that caused the event, Buttons those held once it has happened: a press
// includes its own button, a release does not.
struct TMouseCase {
    QEvent::Type Type;
    Qt::MouseButton Button;
    Qt::MouseButtons Buttons;
    Qt::KeyboardModifiers Mods;
    const char* Expected;
};

TEST_F(MouseEvents, ArgumentsAsTheHandlersExpectThem)
{
    // A double click arrives through the down handler with Double added to the state, not through
    // a handler of its own.
    const TMouseCase cases[] = {
        {QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier, "down L [Shift+Left] 10,20"},
        {QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton | Qt::LeftButton, Qt::ControlModifier,
         "down R [Ctrl+Left+Right] 10,20"},
        {QEvent::MouseMove, Qt::NoButton, Qt::RightButton, Qt::AltModifier, "move [Alt+Right] 10,20"},
        {QEvent::MouseMove, Qt::NoButton, Qt::NoButton, Qt::NoModifier, "move [] 10,20"},
        // A release no longer holds the released button.
        {QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, "up L [] 10,20"},
        {QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::RightButton, Qt::NoModifier, "up M [Right] 10,20"},
        {QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, "down L [Left+Double] 10,20"},
    };
    for (const TMouseCase& c : cases) {
        // Without this, an event that reached no handler would be compared with the text of the
        // case before.
        log.clear();
        SendMouse(view->EventWidget(), c.Type, QPoint(10, 20), c.Button, c.Buttons, c.Mods);
        EXPECT_EQ(log, c.Expected);
    }
}

TEST_F(MouseEvents, WheelGoesToTheViewThenToTheMainForm)
{
    std::string seen;
    main.OnMouseWheel = [&](TObject* s, TShiftState sh, int delta, TPoint pos, bool& handled) {
        EXPECT_EQ(s, &main);
        // The point was sent in the view's coordinates, so the expected position is converted from
        // the view, although the main form receives it.
        TPoint expect = view->ClientToScreen(TPoint(30, 40));
        EXPECT_EQ(pos, expect); // screen coordinates, as the platform gives them
        seen += "main " + std::to_string(delta) + " [" + ShiftText(sh) + "];";
        handled = true;
    };
    // The view has no wheel handler yet, so the main form takes both events and its "handled"
    // comes back as the result.
    EXPECT_TRUE(SendWheel(view->EventWidget(), QPoint(30, 40), 120, Qt::ControlModifier));
    EXPECT_TRUE(SendWheel(view->EventWidget(), QPoint(30, 40), -240));
    EXPECT_EQ(seen, "main 120 [Ctrl];main -240 [];");

    // A view that takes the wheel keeps it; one that answers "not handled" passes it on.
    seen.clear();
    // Captured by reference, so changing it between two wheel events changes the view's answer
    // without a new handler.
    bool take = true;
    view->OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool& handled) {
        seen += "view " + std::to_string(delta) + ";";
        handled = take;
    };
    SendWheel(view->EventWidget(), QPoint(30, 40), 120);
    take = false;
    SendWheel(view->EventWidget(), QPoint(30, 40), 120);
    // The first event stops at the view; the second is seen by the view and then by the main form
    // with the same delta.
    EXPECT_EQ(seen, "view 120;view 120;main 120 [];");
}

TEST_F(MouseEvents, ClickComesFromAPressAndAReleaseInsideBeforeTheUpHandler)
{
    std::string order;
    view->OnClick = [&](TObject*) { order += "click;"; };
    // Replaces the fixture's logging handler, so both handlers write to one string and their order
    // can be compared.
    view->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { order += "up;"; };
    ClickAt(view->EventWidget(), QPoint(5, 5));
    PressRelease(view->EventWidget(), QPoint(5, 5), QPoint(1000, 5)); // released outside
    PressRelease(view->EventWidget(), QPoint(5, 5), QPoint(5, 5), Qt::RightButton);
    // The left click gives "click;up;". The release at x 1000, beyond the 400-pixel form, and the
    // right button each give only "up;".
    EXPECT_EQ(order, "click;up;up;up;");
}

} // namespace
