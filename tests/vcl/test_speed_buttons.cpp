// Speed-button groups: the tools of the editor are the down states, so which button is
// down after each click or each Down assignment, and which clicks fire, must be exact.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/vcl/controls/Buttons.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/core/Forms.h"
#include "tests/vcl/VclTestHelpers.h"

namespace {

// Two panels: a, b, c in group 1 on the first, d in group 1 on the second, e without
// group on the first.
class SpeedButtons : public testing::Test {
public:
    TSpeedButton* B(char name) const { return buttons[name - 'a']; }
    void Click(char name) { ClickAt(B(name)->Widget()); }

protected:
    void SetUp() override
    {
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 300, 200);
        for (TPanel** p : {&p1, &p2}) {
            *p = new TPanel(form);
            (*p)->SetParent(form);
        }
        p2->SetLeft(150);
        const char* names = "abcde";
        for (int i = 0; i < 5; ++i) {
            auto* b = new TSpeedButton(form);
            b->SetParent(i == 3 ? p2 : p1);
            b->SetBounds(i * 25, 0, 23, 22);
            b->SetGroupIndex(i == 4 ? 0 : 1);
            char name = names[i];
            b->OnClick = [this, name](TObject*) { clicks += name; };
            buttons[i] = b;
        }
        buttons[0]->SetDown(true);
        buttons[3]->SetDown(true);
        form->Show();
    }
    void TearDown() override { delete form; }

    std::string Downs() const
    {
        std::string s;
        for (int i = 0; i < 5; ++i)
            if (buttons[i]->Down()) s += "abcde"[i];
        return s;
    }
    TForm* form = nullptr;
    TPanel* p1 = nullptr;
    TPanel* p2 = nullptr;
    TSpeedButton* buttons[5] = {};
    std::string clicks;
};

struct TGroupCase {
    const char* What;
    std::function<void(SpeedButtons&)> Act;
    const char* Downs;  // buttons down afterwards
    const char* Clicks; // click handlers that ran
};

class SpeedButtonCases : public SpeedButtons, public testing::WithParamInterface<TGroupCase> {};

TEST_P(SpeedButtonCases, DownStatesAndClicks)
{
    const TGroupCase& c = GetParam();
    c.Act(*this);
    EXPECT_EQ(Downs(), c.Downs) << c.What;
    EXPECT_EQ(clicks, c.Clicks) << c.What;
}

// The starting state is "ad": a down in the first panel's group, d in the second's.
const TGroupCase kGroupCases[] = {
    {"a click puts the button down and raises the group", [](SpeedButtons& t) { t.Click('b'); }, "bd", "b"},
    {"the group is per parent: d stays down", [](SpeedButtons& t) { t.Click('c'); }, "cd", "c"},
    {"clicking the down button keeps it down without all-up", [](SpeedButtons& t) { t.Click('a'); }, "ad", "a"},
    {"with all-up a click raises the down button",
     [](SpeedButtons& t) {
         t.B('b')->SetAllowAllUp(true);
         t.Click('a');
     },
     "d", "a"},
    {"allow-all-up set on one button holds for its whole group",
     [](SpeedButtons& t) {
         t.B('c')->SetAllowAllUp(true);
         t.B('a')->SetDown(false);
     },
     "d", ""},
    {"setting Down moves the group and fires no click", [](SpeedButtons& t) { t.B('c')->SetDown(true); }, "cd", ""},
    {"raising the down one of a group without all-up is refused", [](SpeedButtons& t) { t.B('a')->SetDown(false); },
     "ad", ""},
    {"a button without group is never down, but clicks",
     [](SpeedButtons& t) {
         t.B('e')->SetDown(true);
         t.Click('e');
     },
     "ad", "e"},
    {"a release outside the button is no click",
     [](SpeedButtons& t) { PressRelease(t.B('b')->Widget(), QPoint(3, 3), QPoint(40, 40)); }, "ad", ""},
    {"the right button clicks nothing",
     [](SpeedButtons& t) { PressRelease(t.B('b')->Widget(), QPoint(3, 3), QPoint(3, 3), Qt::RightButton); }, "ad", ""},
    {"a disabled button ignores the mouse",
     [](SpeedButtons& t) {
         t.B('b')->SetEnabled(false);
         t.Click('b');
     },
     "ad", ""},
    {"joining a group with a down button raises the others",
     [](SpeedButtons& t) {
         t.B('e')->SetGroupIndex(1);
         t.B('e')->SetDown(true);
     },
     "de", ""},
};

INSTANTIATE_TEST_SUITE_P(Groups, SpeedButtonCases, testing::ValuesIn(kGroupCases));

TEST_F(SpeedButtons, ClickHandlerSeesTheNewDownStateAndMouseHandlersTheRightButton)
{
    // The palettes read Down inside the click handler, and open the template picker
    // from the right button's release.
    bool downInHandler = false;
    B('b')->SetAllowAllUp(true);
    B('b')->OnClick = [&](TObject*) { downInHandler = B('b')->Down(); };
    std::string events;
    B('b')->OnMouseUp = [&](TObject* sender, TMouseButton button, TShiftState, int x, int y) {
        EXPECT_EQ(sender, B('b'));
        events += "up" + std::to_string(int(button)) + "@" + std::to_string(x) + "," + std::to_string(y) + ";";
    };
    Click('b');
    EXPECT_TRUE(downInHandler);
    Click('b');
    EXPECT_FALSE(downInHandler);
    PressRelease(B('b')->Widget(), QPoint(4, 5), QPoint(6, 7), Qt::RightButton);
    EXPECT_EQ(events, "up0@3,3;up0@3,3;up1@6,7;");
}

} // namespace
