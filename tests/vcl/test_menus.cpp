// Menu items: radio groups under one parent, automatic checking before OnClick,
// shortcuts of the main menu, hidden items whose keys still work, and item lifetimes.
#include <string>
#include <vector>

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

#include <gtest/gtest.h>

#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/menus/MenuItemPainter.h"
#include "platform/vcl/menus/Menus.h"

namespace {

// Checks a menu tree against the Qt actions and menus behind it: what shows in the bar, which
// check marks survive a change, what happens before a handler runs, and how items are painted. The
// fixture builds a main menu with one top entry of four radio items, whose handlers share a log of
// tag and check state, so tests read both the order of clicks and the state seen inside them. The
// painter tests do without the fixture and read pixels from a grabbed popup or from an image drawn
// on directly.
class Menus : public testing::Test {
protected:
    void SetUp() override
    {
        // The menu is attached before it has any items, so everything added later must reach a bar
        // that is already in use.
        menu = new TMainMenu(&form);
        form.SetMenu(menu);
        pages = new TMenuItem(&form);
        pages->SetCaption("Pages");
        menu->Items()->Add(pages);
        // Three pages in radio group 1, and one item of group 2 beside them.
        for (int i = 0; i < 4; ++i) {
            auto* item = new TMenuItem(&form);
            item->SetCaption("Page " + std::to_string(i));
            item->Tag = i;
            item->SetRadioItem(true);
            item->SetGroupIndex(i < 3 ? 1 : 2);
            item->AutoCheck = true;
            // The mark is read at the moment of the call: "1+;" means item 1 was already checked
            // when its handler ran, "1-;" that it was not.
            item->OnClick = [this](TObject* sender) {
                auto* it = static_cast<TMenuItem*>(sender);
                log += std::to_string(it->Tag) + (it->Checked() ? "+" : "-") + ";";
            };
            pages->Add(item);
            items[i] = item;
        }
    }
    // One digit per item in index order, so "1001" means pages 0 and 3 are checked. It reads the
    // stored pointers and must not be called after Clear has freed the items.
    std::string Checked() const
    {
        std::string s;
        for (TMenuItem* it : items) s += it->Checked() ? '1' : '0';
        return s;
    }

    TForm form{nullptr};
    TMainMenu* menu = nullptr;
    TMenuItem* pages = nullptr;
    TMenuItem* items[4] = {};
    std::string log;
};

// QWidget::actions() also lists invisible actions, so a hidden item is missing here only if its
// action was really taken out of the container. Separators become "-" whatever their text.
std::vector<std::string> Titles(const QWidget* container)
{
    std::vector<std::string> titles;
    for (const QAction* a : container->actions()) titles.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return titles;
}

TEST_F(Menus, MenusWithNothingToChooseAreNotShown)
{
    using V = std::vector<std::string>;
    // The handler is set before the item joins its parent, so a command is complete when the menu
    // first sees it.
    auto add = [this](TMenuItem* parent, const char* caption, bool handler) {
        auto* item = new TMenuItem(&form);
        item->SetCaption(caption);
        if (handler) item->OnClick = [](TObject*) {};
        parent->Add(item);
        return item;
    };
    TMenuItem* help = add(menu->Items(), "Help", false); // its items come later
    TMenuItem* settings = add(menu->Items(), "Settings", false);
    TMenuItem* service = add(menu->Items(), "Service", false);
    EXPECT_EQ(Titles(menu->MenuBar()), (V{"Pages"}));
    // A plain item inside a drop-down counts, a drop-down of nothing but hidden items not.
    TMenuItem* mobile = add(service, "Mobile", false);
    EXPECT_EQ(Titles(menu->MenuBar()), (V{"Pages", "Service"}));
    // With a child, Mobile turns from a plain item into a drop-down. Hiding that only child leaves
    // Mobile empty and then Service too, so the effect climbs two levels to the bar.
    TMenuItem* exportItem = add(mobile, "Export", false);
    exportItem->SetVisible(false);
    EXPECT_EQ(Titles(menu->MenuBar()), (V{"Pages"}));
    exportItem->SetVisible(true);
    TMenuItem* about = add(help, "About", true);
    // Help comes before Service although it was filled later: the bar follows the order of the
    // tree, not the order in which entries became visible.
    EXPECT_EQ(Titles(menu->MenuBar()), (V{"Pages", "Help", "Service"}));
    // A top-level command shows once the menu is attached with its handler set.
    settings->OnClick = [](TObject*) {};
    form.SetMenu(nullptr);
    form.SetMenu(menu);
    EXPECT_EQ(Titles(menu->MenuBar()), (V{"Pages", "Help", "Settings", "Service"}));
    // Emptied again, as the page menu is before a map is open.
    pages->Clear();
    // Deleting an item directly must also take it out of its parent, which leaves Help empty and
    // drops it from the bar.
    delete about;
    EXPECT_EQ(Titles(menu->MenuBar()), (V{"Settings", "Service"}));
    // Separators stay where they are put.
    add(service, "-", false);
    add(service, "Scale", true);
    EXPECT_EQ(Titles(service->Menu()), (V{"Mobile", "-", "Scale"}));
}

TEST_F(Menus, RadioItemsOfOneGroupExcludeEachOther)
{
    items[0]->SetChecked(true);
    items[3]->SetChecked(true); // another group: page 0 stays checked
    EXPECT_EQ(Checked(), "1001");
    // Page 2 clears page 0 in group 1 but leaves page 3 in group 2, so "1001" becomes "0011".
    items[2]->SetChecked(true);
    EXPECT_EQ(Checked(), "0011");
    items[2]->SetChecked(false); // in code a radio item can be cleared
    EXPECT_EQ(Checked(), "0001");
    EXPECT_TRUE(log.empty()); // setting a check mark is no click
}

TEST_F(Menus, AChoiceChecksBeforeItsHandlerAndAChosenRadioItemStaysChosen)
{
    items[0]->SetChecked(true);
    items[1]->Action()->trigger(); // as the user's choice arrives
    EXPECT_EQ(Checked(), "0100");
    items[1]->Action()->trigger(); // the current page chosen again
    EXPECT_EQ(Checked(), "0100");
    EXPECT_EQ(log, "1+;1+;");
    // Qt flips a checkable action's own mark on each trigger, so after the second choice the
    // action must have been brought back in step with its item.
    EXPECT_TRUE(items[1]->Action()->isChecked());

    auto* grid = new TMenuItem(&form); // a plain auto-check item flips
    grid->AutoCheck = true;
    grid->SetChecked(true);
    pages->Add(grid);
    grid->Action()->trigger();
    EXPECT_FALSE(grid->Checked());
    EXPECT_FALSE(grid->Action()->isChecked());
    grid->Action()->trigger();
    EXPECT_TRUE(grid->Checked());

    // Click on a disabled item must not run the handler, so the log stays as it was after the two
    // triggers.
    items[2]->SetEnabled(false);
    items[2]->Click();
    EXPECT_EQ(log, "1+;1+;");
}

TEST_F(Menus, ShortcutsAsQtKeySequences)
{
    // Function keys count up from VK_F1, so adding 9 gives F10. A shortcut of 0 means none and
    // must give an empty sequence.
    const std::pair<TShortCut, const char*> cases[] = {
        {ShortCut('B', TShiftState() << ssCtrl), "Ctrl+B"},
        {ShortCut(VK_F1 + 9, TShiftState()), "F10"},
        {ShortCut(VK_F1 + 10, TShiftState()), "F11"},
        {ShortCut('Z', TShiftState() << ssCtrl), "Ctrl+Z"},
        {ShortCut(VK_DELETE, TShiftState() << ssShift), "Shift+Del"},
        {ShortCut('1', TShiftState() << ssAlt << ssCtrl), "Ctrl+Alt+1"},
        {0, ""},
    };
    for (auto [sc, text] : cases) EXPECT_EQ(ShortCutToKeySequence(sc).toString().toStdString(), text) << text;
}

TEST_F(Menus, ItemsShowInTheMenuBarAndHiddenOnesKeepTheirKeys)
{
    ASSERT_NE(menu->MenuBar(), nullptr);
    ASSERT_EQ(menu->MenuBar()->actions().size(), 1);
    EXPECT_EQ(menu->MenuBar()->actions()[0], pages->Action());
    ASSERT_NE(pages->Menu(), nullptr);
    EXPECT_EQ(pages->Menu()->actions().size(), 4);

    // "Back" is hidden but keeps Ctrl+Z: its action moves to the window.
    auto* back = new TMenuItem(&form);
    back->SetShortCut(ShortCut('Z', TShiftState() << ssCtrl));
    pages->Add(back);
    back->SetVisible(false);
    // Back was the fifth action, so hiding it brings the count back to 4.
    EXPECT_EQ(pages->Menu()->actions().size(), 4);
    EXPECT_TRUE(form.Widget()->actions().contains(back->Action()));
    back->SetVisible(true);
    EXPECT_FALSE(form.Widget()->actions().contains(back->Action()));
    EXPECT_EQ(pages->Menu()->actions().size(), 5);

    // Captions are the system's 1251 texts.
    pages->SetCaption(Utf8ToAnsi("Страницы"));
    EXPECT_EQ(pages->Action()->text(), QString::fromUtf8("Страницы"));

    auto* sep = new TMenuItem(&form);
    sep->SetCaption("-");
    pages->Insert(0, sep);
    EXPECT_TRUE(pages->Menu()->actions()[0]->isSeparator());
}

TEST_F(Menus, DeleteTakesOutClearFrees)
{
    TMenuItem* first = items[0];
    pages->Delete(0); // out of the menu, still owned by the form
    EXPECT_EQ(pages->Count(), 3);
    EXPECT_EQ(first->Parent(), nullptr);
    // Three items are left with indices 0 to 2, so 3 is one past the end; the Insert at 5 likewise
    // lies beyond the count.
    EXPECT_THROW(pages->Items(3), EListError);
    EXPECT_THROW(pages->Insert(5, first), EListError);
    // Counted after Delete, so the removed item is still included; Clear then frees only the three
    // items left in the menu, hence the difference of 3.
    int before = form.ComponentCount();
    pages->Clear(); // the page menu is rebuilt this way
    EXPECT_EQ(pages->Count(), 0);
    EXPECT_EQ(form.ComponentCount(), before - 3);
    EXPECT_EQ(pages->Menu(), nullptr); // an item without items drops no menu down
}

} // namespace

namespace {

QColor At(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

TEST(MenuItemPainter, AnItemsPictureStandsOnTheLeftBandAnItemWithoutShowsTheBand)
{
    TPopupMenu popup(nullptr);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    for (const char* caption : {"Picture", "-", "Plain"}) {
        auto* item = new TMenuItem(&popup);
        item->SetCaption(caption);
        // True for "Picture" and for the separator; only "Plain" goes without a picture.
        if (caption[0] != 'P' || caption[1] == 'i') item->SetPicture(QIcon(red));
        popup.Items()->Add(item);
    }
    popup.SetOwnerDraw(true);
    QImage shot = popup.Menu()->grab().toImage();
    // Action geometry is in the popup's own coordinates, the same as the grabbed image. The point
    // 8 pixels in from the corner falls within the 16-pixel picture.
    QRect first = popup.Menu()->actionGeometry(popup.Items()->Items(0)->Action());
    QRect plain = popup.Menu()->actionGeometry(popup.Items()->Items(2)->Action());
    EXPECT_EQ(QColor(shot.pixel(first.left() + 8, first.top() + 8)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(shot.pixel(plain.left() + 8, plain.top() + 8)), QColor(0xE0, 0xE0, 0xFF));
}

} // namespace

TEST(MenuItemPainter, TheStripeTheSelectionTheTickAndTheSeparator)
{
    EXPECT_EQ(StripAccelerators("&File"), "File");
    // A single ampersand is dropped, a doubled one leaves one, and a lone one at the end
    // disappears.
    EXPECT_EQ(StripAccelerators("Save &&As&"), "Save &As");
    EXPECT_EQ(MeasureMenuItemWidth(80), 100);

    QImage image(120, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    TMenuItemLook item;
    item.Caption = "&Open";
    item.Selected = true;
    item.Checked = true;
    {
        // The context is flushed and closed before the pixels are read.
        TDeviceContext dc(image);
        DrawMenuItem(dc, TRect(0, 0, 120, 20), item);
        dc.Flush();
    }
    EXPECT_EQ(At(image, 15, 18), QColor(0xE0, 0xE0, 0xFF));  // the stripe, over the item's height
    EXPECT_EQ(At(image, 110, 18), QColor(0x70, 0x70, 0xFF)); // the selection
    EXPECT_EQ(At(image, 119, 10), QColor(0, 0, 0xFF));       // its frame
    EXPECT_EQ(At(image, 6, 12), QColor(0, 0, 0));            // the tick

    // A fresh look clears the selection and the tick of the first pass; the image itself is kept,
    // so the separator must paint over the old item.
    item = TMenuItemLook();
    item.Caption = "-";
    {
        TDeviceContext dc(image);
        DrawMenuItem(dc, TRect(0, 0, 120, 20), item);
        dc.Flush();
    }
    EXPECT_EQ(At(image, 60, 1), QColor(0, 0, 0));
    EXPECT_EQ(At(image, 60, 5), QColor(255, 255, 255));
    // The right edge is 120 and the line stops at 115, so pixel 116 shows the background.
    EXPECT_EQ(At(image, 116, 1), QColor(255, 255, 255)); // ends 5 pixels inside
    EXPECT_EQ(At(image, 15, 1), QColor(0xE0, 0xE0, 0xFF));
}

TEST(MenuItemPainter, AnOwnerDrawnPopupPaintsThroughItsItemsHandler)
{
    TPopupMenu popup(nullptr);
    auto* item = new TMenuItem(&popup);
    item->SetCaption("Item");
    int drawn = 0, measured = 0;
    item->OnDrawItem = [&](TObject* sender, TDeviceContext& dc, TRect r, bool) {
        EXPECT_EQ(sender, item);
        ++drawn;
        dc.FillRect(r, TLogBrush::Solid(0x00FF00));
    };
    // The width arrives with a proposed value that the handler may enlarge; the height is left as
    // it came.
    item->OnMeasureItem = [&](TObject*, int& w, int&) {
        ++measured;
        w += 20;
    };
    popup.Items()->Add(item);
    EXPECT_EQ(TMenuItem::FromAction(item->Action()), item);
    popup.SetOwnerDraw(true);
    QImage shot = popup.Menu()->grab().toImage();
    // Qt decides how often it measures and paints, so only at least one call is required.
    EXPECT_GT(drawn, 0);
    EXPECT_GT(measured, 0);
    // The popup holds a single item, so its centre lies inside the rectangle the handler filled.
    EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, shot.height() / 2)), QColor(0, 255, 0));
}
