/*
 * Builds real tool bars, popup menus and main menus from a script menu list, then clicks and
 * paints them. The fixture fills the list through automation calls and records what the click
 * callback receives. A test first attaches a host or menu object to the list, then asks for the
 * build by menu name, and inspects the created components. Clicks travel from a component through
 * its Tag to the script item, and the recorded function name shows which item was reached. Drawing
 * is checked pixel by pixel on in-memory images.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>

#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/core/CursorPos.h"
#include "platform/vcl/core/Forms.h"
#include "tests/model/document/AutomationHost.h"
#include "trelvane/scripting/MapMenus.h"
#include "trelvane/scripting/MenuVclItems.h"

namespace {

// A menu list with menu "M": items a, b (children b1, b2) and c.
struct TMenusFixture : ::testing::Test {
    TOwned<TMapMenus> Menus{new TMapMenus};
    std::vector<TObject*> Clicks;
    std::vector<AnsiString> Functions;

    void SetUp() override
    {
        Call(Menus.get(), "Add", "M");
        TOwned<IDispatch> m = GetObj(Menus.get(), "Menu", 0);
        Call(m.get(), "Insert", 0, "a", "&Alpha", "", "FA");
        Call(m.get(), "Insert", 1, "b", "&Beta", "", "FB");
        Call(m.get(), "Insert", 2, "c", "&Gamma", "", "FC");
        TOwned<IDispatch> b = GetObj(m.get(), "Items", 1);
        Call(b.get(), "Insert", 0, "b1", "B1", "", "FB1");
        Call(b.get(), "Insert", 1, "b2", "B2", "", "FB2");
        // The Tag of the clicked component is read as a pointer to its script item and followed at
        // the time of the click. The item must therefore still exist then. A sender without one is
        // recorded as "?".
        Menus->OnClick = [this](TObject* sender) {
            Clicks.push_back(sender);
            auto* c = dynamic_cast<TComponent*>(sender);
            auto* item = c ? reinterpret_cast<TMapMenuItem*>(c->Tag) : nullptr;
            Functions.push_back(item ? item->Function : "?");
        };
    }
};

// The visible popup widget, as the window system shows it.
QMenu* ShownMenu()
{
    // Qt lists hidden top-level widgets too, and a popup stays in the list after it is closed. The
    // tests therefore hide a menu before they look for the next one.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) return m;
    return nullptr;
}

} // namespace

TEST_F(TMenusFixture, ToolBarHasButtonsArrowsAndOneSetPerBuild)
{
    TPanel host(nullptr);
    Menus->ToolBarHost = &host;
    // Index -1 refers to no existing component of the host, so a new panel is made.
    ASSERT_EQ(Call(Menus.get(), "SetToolBar", "M", -1).Bool(), 1);
    ASSERT_EQ(host.ComponentCount(), 1);
    auto* panel = dynamic_cast<TMapMenuToolPanel*>(host.Components(0));
    ASSERT_NE(panel, nullptr);
    // Three item buttons of 22 pixels, plus a 10 pixel arrow after "b", the one item with
    // children: 76 in total.
    EXPECT_EQ(panel->Width(), 22 + 22 + 10 + 22);
    EXPECT_EQ(panel->Height(), 22);
    EXPECT_EQ(panel->BevelOuter(), bvNone);
    // The components follow the layout from left to right: a, b, the arrow of b, c. The indexes
    // used below depend on this order.
    ASSERT_EQ(panel->ComponentCount(), 4);
    auto* arrow = dynamic_cast<TSpeedButton*>(panel->Components(2));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->Left(), 44);
    EXPECT_EQ(arrow->Width(), 10);
    EXPECT_EQ(arrow->Hint(), "&Beta");
    EXPECT_TRUE(dynamic_cast<TSpeedButton*>(panel->Components(3))->Flat());
    // The arrow: rows 3..6 of black, narrowing from 7 pixels to 1.
    QImage glyph = arrow->Glyph();
    const int widths[] = {0, 0, 0, 7, 5, 3, 1, 0};
    for (int y = 0; y < 8; ++y) {
        int black = 0;
        // QImage returns alpha in the top byte, so opaque black is 0xFF000000 and not 0.
        for (int x = 0; x < 8; ++x) black += glyph.pixel(x, y) == 0xFF000000 ? 1 : 0;
        EXPECT_EQ(black, widths[y]) << y;
    }

    // The same panel again: one set of buttons; an index that is no tool panel makes a new one.
    EXPECT_EQ(Call(Menus.get(), "SetToolBar", "M", 0).Bool(), 1);
    EXPECT_EQ(host.ComponentCount(), 1);
    EXPECT_EQ(panel->ComponentCount(), 4);
    EXPECT_EQ(Call(Menus.get(), "SetToolBar", "X", 0).Bool(), 0);
    Call(Menus.get(), "SetToolBar", "M", 5);
    EXPECT_EQ(host.ComponentCount(), 2);

    // A main button's click reaches the callback; the arrow's opens the children below it.
    static_cast<TSpeedButton*>(panel->Components(1))->Click();
    arrow = static_cast<TSpeedButton*>(panel->Components(2)); // the rebuild made new buttons
    ASSERT_EQ(Functions.size(), 1u);
    EXPECT_EQ(Functions[0], "FB");
    arrow->Click();
    // The arrow opens a menu without running the function of "b", so the record still has one
    // entry.
    EXPECT_EQ(Functions.size(), 1u);
    QMenu* shown = ShownMenu();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->actions().size(), 2);
    // The menu opens at the left edge of the main button, not of the arrow: 44 - 22 = 22 across
    // and 22 down, just under the panel's buttons.
    TPoint expected = panel->ClientToScreen(TPoint(44 - 22, 22));
    EXPECT_EQ(shown->pos(), QPoint(expected.X, expected.Y));
    shown->hide();

    EXPECT_EQ(Call(Menus.get(), "ClearToolBar").Type(), VT_NULL);
    // Both panels are gone, the reused one and the one made for index 5.
    EXPECT_EQ(host.ComponentCount(), 0);
}

TEST_F(TMenusFixture, PopupBuildsOnceAndShowsWhereAsked)
{
    TPopupMenu popup(nullptr);
    Menus->PopupMenu = &popup;
    EXPECT_EQ(Call(Menus.get(), "SetPopUpMenu", "M").Bool(), 1);
    // Building twice must replace the entries. If they were appended, the count below would be 6.
    EXPECT_EQ(Call(Menus.get(), "SetPopUpMenu", "M").Bool(), 1);
    ASSERT_EQ(popup.Items()->Count(), 3);
    EXPECT_TRUE(popup.OwnerDraw());
    EXPECT_EQ(popup.Items()->Items(1)->Count(), 2);
    EXPECT_TRUE(popup.Items()->Items(0)->OnDrawItem);
    EXPECT_TRUE(popup.Items()->Items(1)->Items(0)->OnMeasureItem);

    // A fixed cursor position makes "show at the cursor" predictable, wherever the real pointer
    // is.
    TCursorPosSource old = SetCursorPosSource([] { return TPoint(300, 200); });
    struct Case {
        int x, y;
        QPoint at;
    };
    // The point is used when neither coordinate is negative and they are not both 0. So (0, 1) is
    // taken as given, while (0, 0) and (-5, 40) fall back to the cursor at (300, 200).
    for (Case c : {Case{0, 0, {300, 200}}, Case{0, 1, {0, 1}}, Case{-5, 40, {300, 200}}, Case{120, 90, {120, 90}}}) {
        Call(Menus.get(), "PopUp", c.x, c.y);
        QMenu* shown = ShownMenu();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->pos(), c.at) << c.x << "," << c.y;
        shown->hide();
    }
    SetCursorPosSource(old);
}

TEST_F(TMenusFixture, ClickAfterTheScriptDeletedItsItemGetsALiveItem)
{
    TPopupMenu popup(nullptr);
    Menus->PopupMenu = &popup;
    Call(Menus.get(), "SetPopUpMenu", "M");
    {
        // The script's reference to the menu ends with this block. After it the built entries have
        // to keep the items alive themselves.
        TOwned<IDispatch> m = GetObj(Menus.get(), "Menu", 0);
        Call(m.get(), "Delete", 1);
        Call(Menus.get(), "Delete", 0);
    }
    EXPECT_EQ(Menus->Count(), 0);
    // First the second child of "b", then "b" itself. Both are reached through the popup, although
    // the script list no longer contains their menu.
    popup.Items()->Items(1)->Items(1)->Click();
    popup.Items()->Items(1)->Click();
    ASSERT_EQ(Functions.size(), 2u);
    EXPECT_EQ(Functions[0], "FB2");
    EXPECT_EQ(Functions[1], "FB");
}

TEST_F(TMenusFixture, MainMenuEntriesDrawThemselves)
{
    TForm form(nullptr);
    TMainMenu main(&form);
    form.SetMenu(&main);
    Menus->MainMenu = &main;
    Call(Menus.get(), "SetMainMenu", "M");
    ASSERT_EQ(main.Items()->Count(), 3);
    EXPECT_TRUE(main.OwnerDraw);
    TMenuItem* top = main.Items()->Items(0);
    // Top entries get the advanced handler because it receives the state flags, such as hot and
    // selected. The entries below them get the plain one.
    EXPECT_TRUE(top->OnAdvancedDrawItem);
    EXPECT_FALSE(top->OnDrawItem);
    EXPECT_TRUE(main.Items()->Items(1)->Items(0)->OnDrawItem);

    // Selected: light blue behind blue text; hot: a blue frame.
    QImage image(60, 20, QImage::Format_RGB32);
    // Black differs from the two colours expected below, so an unpainted area would fail the
    // checks.
    image.fill(Qt::black);
    {
        TDeviceContext dc(image);
        TMapMenuItem::DrawTopItem(top, dc, TRect(0, 0, 60, 20), mdsSelected | mdsHotLight);
        // Painting must be flushed to the image before its pixels are read.
        dc.Flush();
    }
    EXPECT_EQ(image.pixel(30, 18), 0xFFE0E0FFu);
    EXPECT_EQ(image.pixel(0, 10), 0xFF0000FFu);
    // The list outlives the main menu, which is a local here, so the pointer is cleared before
    // that menu is destroyed.
    Menus->MainMenu = nullptr;
}

TEST(MenuDrawing, CaptionLosesSingleAmpersandsOnly)
{
    // A doubled ampersand becomes one and a single one is dropped, also at the very end of the
    // text.
    EXPECT_EQ(TMapMenuItem::DrawnCaption("&&a&b"), "&ab");
    EXPECT_EQ(TMapMenuItem::DrawnCaption("a&"), "a");

    TMapMenuVclItem item(nullptr);
    item.SetCaption("&&a&b");
    auto draw = [](auto paint) {
        QImage image(120, 18, QImage::Format_RGB32);
        image.fill(Qt::white);
        TDeviceContext dc(image);
        paint(dc);
        dc.Flush();
        return image;
    };
    QImage drawn = draw([&](TDeviceContext& dc) { TMapMenuItem::DrawItem(&item, dc, TRect(0, 0, 120, 18), false); });
    // The same row drawn by hand: text from x = 28, right of a strip 20 pixels wide. The two do
    // not overlap, so their order does not matter.
    QImage expected = draw([](TDeviceContext& dc) {
        TLogFont f;
        f.Height = -11;
        f.FaceName = "MS Sans Serif";
        dc.SelectFont(f);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(28, 0, "&ab");
        // Brush colours carry red in the lowest byte, QImage pixels carry blue there. The value
        // 0xFFE0E0 here reads back as 0xFFE0E0FF with its alpha.
        dc.FillRect(TRect(0, 0, 20, 18), TLogBrush::Solid(0xFFE0E0));
    });
    EXPECT_EQ(drawn, expected);
    // Something was drawn at all, and the strip is light blue.
    EXPECT_NE(drawn.copy(28, 0, 40, 18), QImage(40, 18, QImage::Format_RGB32));
    EXPECT_EQ(drawn.pixel(5, 5), 0xFFE0E0FFu);

    // Selected: the whole row blue-violet behind the text; a separator is a line.
    QImage selected = draw([&](TDeviceContext& dc) { TMapMenuItem::DrawItem(&item, dc, TRect(0, 0, 120, 18), true); });
    // The point lies far to the right of the short text, so it shows that the colour fills the row
    // and not just the strip.
    EXPECT_EQ(selected.pixel(110, 9), 0xFF7070FFu);
    item.SetCaption("-");
    QImage line = draw([&](TDeviceContext& dc) { TMapMenuItem::DrawItem(&item, dc, TRect(0, 0, 120, 18), false); });
    // The line is one pixel high: black in row 1, the untouched white background in row 2.
    EXPECT_EQ(line.pixel(60, 1), 0xFF000000u);
    EXPECT_EQ(line.pixel(60, 2), 0xFFFFFFFFu);
    // Width and height go in by reference with the given size and come out changed: 100 grows by
    // 30 to 130, and the height ends at 18.
    int w = 100, h = 18;
    TMapMenuItem::MeasureItem(&item, w, h);
    EXPECT_EQ(w, 130);
    EXPECT_EQ(h, 18);
}
