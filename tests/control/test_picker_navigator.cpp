// The state picker (layout, icon fit, clicks, screen-edge flip, no matching state)
// and the coordinate navigator (type, "-0", events, attaching and detaching).
#include <cstdlib>

#include <QImage>

#include "platform/vcl/controls/SpinEdit.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/core/Screen.h"
#include "tests/control/ControlTestSupport.h"
#include "trelvane/control/MapNavigate.h"
#include "trelvane/control/MapStateSelector.h"
#include "trelvane/control/Trelvane.h"
#include "trelvane/model/document/PageGeography.h"

namespace {

// These tests cover the state picker and the coordinate navigators without a user: grid cells are
// clicked and edit values set from code, and painted grids are read back as images. TCommMap
// supplies a document with one page and one communication level, and releases the document at its
// end. Picker tests save states on a communication, call Popup and then check layout or selection.
// Navigator tests run first alone and then attached to a control, where an edit moves the view
// instead of raising the event.
struct TCommMap {
    TMapDocument* Doc = new TMapDocument;
    TMapPage* Page = nullptr;
    TMapComms* Level = nullptr;
    TCommMap()
    {
        Doc->Pages()->AddPage();
        Page = Doc->Pages()->Page(0);
        Level = Page->Communications()->Layer(Page->Communications()->Add());
    }
    ~TCommMap() { Doc->Release(); }
};

TEST(StatePicker, GridFollowsTheStateCount)
{
    struct {
        int States, Cols, Rows;
        // Up to seven states share a row, and the row count is States / 7 + 1, so exactly 7 states
        // already give a second, empty row. The grid for 3 states is 3 * 32 + 5 = 101 wide.
        // Without states the picker stays hidden and its sizes are not checked.
        bool Shown;
    } cases[] = {{0, 1, 1, false}, {3, 3, 1, true}, {7, 7, 2, true}, {8, 7, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.States);
        TCommMap m;
        TMapComm* comm = AddPointComm(m.Doc, m.Level, 100, 100, c.States);
        TMapStateSelector picker(nullptr);
        picker.Popup(comm, 10, 10);
        EXPECT_EQ(picker.Form()->Visible(), c.Shown);
        if (!c.Shown) continue;
        EXPECT_EQ(picker.Grid()->ColCount(), c.Cols);
        EXPECT_EQ(picker.Grid()->RowCount(), c.Rows);
        EXPECT_EQ(picker.Grid()->Width(), c.Cols * 32 + 5);
        EXPECT_EQ(picker.Grid()->Height(), c.Rows * 32 + 5);
        EXPECT_EQ(picker.Panel()->Width(), c.Cols * 32 + 17);
        EXPECT_EQ(picker.Panel()->Height(), c.Rows * 32 + 17);
        EXPECT_EQ(picker.Form()->Left(), 10);
    }
}

TEST(StatePicker, IconsAreCentredOrScaledToFit)
{
    // Four pixels are left free on each side. An icon of 12 x 10 is not enlarged: it starts at 36
    // + (24 - 12) / 2 = 42 and 68 + (24 - 10) / 2 = 75. One of 40 x 20 is scaled by 24 / 40.
    const TRect cell(32, 64, 64, 96); // free area 24 x 24 at (36, 68)
    struct {
        int W, H;
        TRect Expected;
    } cases[] = {
        {12, 10, TRect(42, 75, 54, 85)}, // fits: centred
        {24, 24, TRect(36, 68, 60, 92)}, // just fits
        {40, 20, TRect(36, 74, 60, 86)}, // wide: 24 x 12, 6 pixels lower
        {20, 40, TRect(42, 68, 54, 92)}, // tall: 12 x 24, centred across
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << "x" << c.H);
        EXPECT_EQ(TMapStateSelector::FitIconRect(cell, c.W, c.H), c.Expected);
    }
}

TEST(StatePicker, DrawsTheMarkedCellGreenAndTheIconInIt)
{
    TCommMap m;
    TMapComm* comm = AddPointComm(m.Doc, m.Level, 100, 100, 2);
    TMapStateSelector picker(nullptr);
    picker.Popup(comm, 10, 10);
    ASSERT_TRUE(picker.HasSelection());
    QImage image = picker.Grid()->PaintImage();
    ASSERT_FALSE(image.isNull());
    // The mask drops alpha. Cells are 32 wide, so x = 1 falls into state 0 and x = 33 into state
    // 1. Both saved states are alike, and the first match is the one marked.
    EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, 0xCFFFCFu);  // state 0 is current
    EXPECT_EQ(image.pixel(33, 1) & 0xFFFFFF, 0xFFFFFFu); // state 1 is not
    // The icon's red square sits in the middle of the cell.
    EXPECT_EQ(image.pixel(16, 16) & 0xFFFFFF, 0xFF0000u);
}

TEST(StatePicker, ClickAppliesTheStateOnlyOnAStateCell)
{
    TCommMap m;
    TMapComm* comm = AddPointComm(m.Doc, m.Level, 100, 100, 0);
    comm->get_State()->AddState(true); // state 0: no flags
    comm->Node(0)->Flags() |= 0x08;
    comm->get_State()->AddState(true); // state 1: a source
    // The flag is cleared again so that the communication stands at state 0 before the picker
    // opens, and a later 0x08 can only come from the click.
    comm->Node(0)->Flags() &= ~0x08u;
    TMapStateSelector picker(nullptr);
    int selected = 0;
    picker.OnSelect = [&](TObject* sender) {
        EXPECT_EQ(sender, nullptr);
        ++selected;
    };
    picker.Popup(comm, 10, 10);
    ASSERT_EQ(picker.Grid()->RowCount(), 1);
    // 7 states a row: the second row of an 8-state picker has empty cells.
    picker.Grid()->ClickCell(1, 0);
    // GridClick acts on the cell that ClickCell has just made current. The count of exactly 1
    // shows that the two calls together select once.
    picker.GridClick(nullptr);
    EXPECT_EQ(selected, 1);
    EXPECT_FALSE(picker.Form()->Visible());
    EXPECT_EQ(picker.Comm(), nullptr);
    EXPECT_TRUE(comm->Node(0)->Flags() & 0x08);
    // The trace ran: a source reaches itself.
    EXPECT_TRUE(comm->Node(0)->Flags() & 0x01);

    // Six more states make eight: seven in the first row and one in the second. Cell (3, 1) stands
    // for 1 * 7 + 3 = 10, past the last index 7, so the click changes nothing and the picker stays
    // open.
    for (int i = 0; i < 6; ++i) comm->get_State()->AddState(true);
    picker.Popup(comm, 10, 10);
    ASSERT_EQ(picker.Grid()->RowCount(), 2);
    picker.Grid()->ClickCell(3, 1); // state 10 does not exist
    picker.GridClick(nullptr);
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(picker.Form()->Visible());
    // Losing the focus closes the picker without a selection and lets go of the communication.
    picker.FormDeactivate(nullptr);
    EXPECT_FALSE(picker.Form()->Visible());
    EXPECT_EQ(picker.Comm(), nullptr);
}

TEST(StatePicker, FlipsAtTheScreenEdgesAndMarksNothingWithoutAMatch)
{
    TCommMap m;
    TMapComm* comm = AddPointComm(m.Doc, m.Level, 100, 100, 3);
    // Changed after the states were saved, so the current flags differ from each of them.
    comm->Node(0)->Flags() |= 0x10; // no saved state agrees now
    TMapStateSelector picker(nullptr);
    // Only 20 pixels remain to the right and below, less than the picker needs, so it opens to the
    // left and above with its far corner on the given point.
    int x = ScreenWidth() - 20, y = ScreenHeight() - 20;
    picker.Popup(comm, x, y);
    EXPECT_EQ(picker.Form()->Left(), x - picker.Form()->Width());
    EXPECT_EQ(picker.Form()->Top(), y - picker.Form()->Height());
    EXPECT_FALSE(picker.HasSelection());
    // The grid keeps a current column even when no state matches, so HasSelection has to be asked
    // separately and no cell may be painted green.
    EXPECT_GE(picker.Grid()->Col(), 0);
    QImage image = picker.Grid()->PaintImage();
    EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(StatePicker, KeepsItsCommunicationWhenTheMapGoes)
{
    // Created on the heap so the map can be destroyed while the picker is still open.
    auto* m = new TCommMap;
    TMapComm* comm = AddPointComm(m->Doc, m->Level, 100, 100, 2);
    TMapStateSelector picker(nullptr);
    picker.Popup(comm, 10, 10);
    delete m; // ASan: the picker still holds the communication
    (void)picker.Grid()->PaintImage();
    picker.Grid()->ClickCell(1, 0);
    // Choosing a state must still work when the document and level have been released.
    picker.GridClick(nullptr);
    EXPECT_FALSE(picker.Form()->Visible());
}

// --- navigator ---

TEST(Navigator, TypeSetsLabelAndRange)
{
    TMapNavigate nav(nullptr);
    EXPECT_EQ(nav.get_NavigatorTyp(), 1);
    EXPECT_EQ(nav.AxisLabel()->Caption(), " X=");
    EXPECT_EQ(nav.Degrees()->MinValue(), -179);
    // Only 1 and 2 are types. Another value is ignored and leaves type, label and range as they
    // were.
    nav.set_Typ(3);
    EXPECT_EQ(nav.get_NavigatorTyp(), 1);
    EXPECT_EQ(nav.AxisLabel()->Caption(), " X=");
    nav.set_Typ(2);
    EXPECT_EQ(nav.get_NavigatorTyp(), 2);
    EXPECT_EQ(nav.AxisLabel()->Caption(), " Y=");
    EXPECT_EQ(nav.Degrees()->MinValue(), -89);
    EXPECT_EQ(nav.Degrees()->MaxValue(), 89);
    EXPECT_EQ(nav.Degrees()->Left(), 20);
    EXPECT_EQ(nav.Minutes()->Left(), 80);
    EXPECT_EQ(nav.Seconds()->Left(), 140);
    EXPECT_EQ(nav.Seconds()->Width(), 50);
}

TEST(Navigator, UnattachedEditsRaiseTheEventButProgramWritesDoNot)
{
    TMapNavigate nav(nullptr);
    int changes = 0;
    nav.OnNavigateChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &nav);
        ++changes;
    };
    // Writes three edits, and none of them may count as a change by the user.
    nav.SetCoord(10, 20, 30);
    EXPECT_EQ(changes, 0);
    int32_t d, mi, s;
    nav.GetCoord(d, mi, s);
    EXPECT_EQ(d, 10);
    EXPECT_EQ(mi, 20);
    EXPECT_EQ(s, 30);
    nav.Minutes()->SetValue(21); // as the user types
    EXPECT_EQ(changes, 1);
}

// Map is declared before the navigators and so destroyed after them: each navigator detaches from
// a control that still exists. Attaching also sets the type, which is how Y, created as type 1,
// becomes 2.
class AttachedNavigators : public testing::Test {
protected:
    AttachedNavigators()
    {
        Map.SetBounds(0, 0, 400, 300);
        Map.SetXNavigator(&X);
        Map.SetYNavigator(&Y);
        Page = Map.Document()->Pages()->Current();
        X.OnNavigateChange = [&](TObject*) { ++Changes; };
        Y.OnNavigateChange = [&](TObject*) { ++Changes; };
    }
    TTrelvane Map{nullptr};
    TMapNavigate X{nullptr};
    TMapNavigate Y{nullptr};
    TMapPage* Page = nullptr;
    int Changes = 0;
};

TEST_F(AttachedNavigators, MinusHalfADegreeShowsMinusZeroAndNavigatesBack)
{
    EXPECT_EQ(X.get_NavigatorTyp(), 1);
    EXPECT_EQ(Y.get_NavigatorTyp(), 2);
    int32_t x, y;
    // The fields are sign, degrees, minutes and seconds. With zero degrees the minus has no number
    // to sit on, so the edit must show "-0" or the west side would be lost.
    TDms lon{-1, 0, 30, 30}, lat{1, 10, 0, 0};
    PageDMSToLinear(*Page, lon, lat, x, y);
    Page->SetViewCoord(x, y);
    X.ShowCoord();
    Y.ShowCoord();
    EXPECT_EQ(X.Degrees()->Text(), "-0");
    EXPECT_EQ(X.Minutes()->Value(), 30);
    EXPECT_EQ(X.GetCoord().Sign, -1);
    // The expected position is computed from what the navigators show, not from x, because the
    // displayed seconds are rounded.
    int32_t back, unused;
    PageDMSToLinear(*Page, X.GetCoord(), Y.GetCoord(), back, unused);
    // The view is moved away first, so that Navigate has to bring it back.
    Page->SetViewCoord(0, 0);
    Map.Navigate();
    int32_t vx, vy;
    Page->GetViewCoord(vx, vy);
    EXPECT_EQ(vx, back);
    EXPECT_LT(vx, 0);
    // One percent of the distance is allowed for that rounding.
    EXPECT_NEAR(vx, x, std::abs(x) / 100);
    // Editing the minutes keeps the minus: the view stays west of the meridian.
    X.Minutes()->SetValue(31);
    Page->GetViewCoord(vx, vy);
    // One minute more on a negative coordinate goes further west. Were the sign lost, the view
    // would jump east.
    EXPECT_LT(vx, x);
    EXPECT_EQ(Changes, 0);
}

TEST_F(AttachedNavigators, ProgramWritesNeitherRaiseNorMove)
{
    Page->SetViewCoord(1234, 5678);
    // The written 40 degrees do not move the page, and ShowCoord then replaces them with the
    // view's own position.
    X.SetCoord(40, 0, 0);
    X.ShowCoord();
    int32_t vx, vy;
    Page->GetViewCoord(vx, vy);
    EXPECT_EQ(vx, 1234);
    EXPECT_EQ(vy, 5678);
    EXPECT_EQ(Changes, 0);
    X.Degrees()->SetValue(1); // an attached edit moves the view instead
    Page->GetViewCoord(vx, vy);
    EXPECT_NE(vx, 1234);
    EXPECT_EQ(Changes, 0);
}

TEST(NavigatorSlots, ReplaceAndDestroyInBothOrders)
{
    auto* map = new TTrelvane(nullptr);
    auto* a = new TMapNavigate(nullptr);
    auto* b = new TMapNavigate(nullptr);
    map->SetXNavigator(a);
    map->SetXNavigator(b); // a is detached
    EXPECT_EQ(a->Map(), nullptr);
    // The detached navigator gets the type of the slot it has lost, so a destructor going by type
    // alone would empty the slot b now holds.
    a->set_Typ(1);
    delete a; // must not clear b's slot
    EXPECT_EQ(map->XNavigator(), b);
    // Attached as X, then its type changes: its destructor still finds its slot.
    b->set_Typ(2);
    // The type now says Y while the slot is X, so the slot has to be found by the navigator
    // itself.
    delete b;
    EXPECT_EQ(map->XNavigator(), nullptr);
    map->Navigate(); // one navigator missing: nothing happens

    auto* c = new TMapNavigate(nullptr);
    map->SetYNavigator(c);
    delete map; // the navigator outlives the control
    EXPECT_EQ(c->Map(), nullptr);
    // After the control is gone, showing and editing must work without it, which requires the
    // cleared Map pointer.
    c->ShowCoord();
    c->Degrees()->SetValue(5);
    delete c;
}

} // namespace
