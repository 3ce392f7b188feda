// The layers and levels window over a real page: the menu commands with their forms
// and questions answered by the dialog library's test mode, the clicks, the item
// drawing, the read-only flag and the tab change.
#include <QImage>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/gdi/GdiObjects.h"
#include "platform/vcl/controls/ListBox.h"
#include "platform/vcl/controls/PageControl.h"
#include "platform/vcl/menus/Menus.h"
#include "tests/editors/EditorsTestSupport.h"
#include "trelvane/editors/MapLayersEdit.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Drives the layers and levels window through its menu items, lists and double-click handlers,
// then compares the page, the two lists, the notifications and the dialog log. A test sets its
// script with Daza.Answer before the click, because the dialogs ask and are answered inside that
// click. After a test changes the page directly it calls SetMapPage again, which refills the lists
// from the page. The three sender vectors grow through the whole test and are never cleared, so an
// expected value counts the earlier steps too.
AnsiString LayerName(TMapPage* page, int i) { return page->Layer(i)->get_Params()->ValueText(LayerNameParamId); }
AnsiString LayerKey(TMapPage* page, int i) { return page->Layer(i)->get_Params()->ValueText(LayerKeyParamId); }

class LayersWindow : public testing::Test {
protected:
    // The layers go in before SetMapPage, so the list opens with "Дороги" at index 0 and "Дома" at
    // index 1. Handlers are connected before the page is set; the exact sender lists expected
    // further on therefore also show that SetMapPage raises no notification.
    LayersWindow()
    {
        P.AddLayer("Дороги");
        P.AddLayer("Дома");
        Edit.OnMapVisibleChange = [&](TObject* s) { MapSenders.push_back(s); };
        Edit.OnCommsVisibleChange = [&](TObject* s) { CommSenders.push_back(s); };
        Edit.OnEditChange = [&](TObject* s) { EditSenders.push_back(s); };
        Edit.SetMapPage(P.Page);
    }
    TMenuItem* LayerItem(int i) { return Edit.LayerMenu()->Items()->Items(i); }
    TMenuItem* LevelItem(int i) { return Edit.LevelMenu()->Items()->Items(i); }
    TMapCommLevels* Levels() { return P.Page->Communications(); }
    // Changes the page alone. A window that already shows the page lists the new level after the
    // next SetMapPage.
    TMapComms* AddLevel(const char* name)
    {
        TMapComms* level = Levels()->Layer(Levels()->Add());
        level->get_Params()->SetValueText(LevelNameParamId, R(name));
        return level;
    }

    // Member order matters: Edit keeps a pointer to Daza.Dialogs and works on P's page, so both
    // are built before it and destroyed after it.
    TDazaTestMode Daza;
    TDocumentPage P;
    TMapLayersEdit Edit{nullptr, &Daza.Dialogs};
    std::vector<TObject*> MapSenders, CommSenders, EditSenders;
};

TEST_F(LayersWindow, ListsShowTheNamesAndTheCurrentItems)
{
    ASSERT_EQ(Edit.LayerList()->Items().Count(), 2);
    EXPECT_EQ(Edit.LayerList()->Items().Strings(1), R("Дома"));
    EXPECT_EQ(Edit.LayerList()->ItemIndex(), P.Page->CurrentLayerIndex);
    EXPECT_EQ(Edit.get_ActivePageIndex(), 0);
    AddLevel("Газ");
    Levels()->SetCurrentLevelIndex(0);
    Edit.SetMapPage(P.Page);
    EXPECT_EQ(Edit.LevelList()->Items().Strings(0), R("Газ"));
    EXPECT_EQ(Edit.LevelList()->ItemIndex(), 0);
    P.Page->CurrentLayerIndex = 7; // beyond the list: nothing chosen
    Edit.SetMapPage(P.Page);
    EXPECT_EQ(Edit.LayerList()->ItemIndex(), -1);
    // A null page empties both lists. The click that follows must not reach the page shown before,
    // which keeps its two layers.
    Edit.SetMapPage(nullptr);
    EXPECT_EQ(Edit.LayerList()->Items().Count(), 0);
    EXPECT_EQ(Edit.LevelList()->Items().Count(), 0);
    LayerItem(0)->Click(); // no page: nothing
    EXPECT_EQ(P.Page->LayerCount(), 2);
}

TEST_F(LayersWindow, NewLayerGoesBehindTheChosenOneWithTheFormsTexts)
{
    // In a script, "set" takes a byte offset into the form's block: offset 0 is the key and offset
    // 256 the name, as the "renamed" case shows by ending with "roads" and "Улицы". The default
    // name is numbered past the two layers already there, hence "Layer3".
    struct Case {
        const char* Name;
        bool Missing;
        const char* Script;
        const char* Key;
        const char* Layer;
    };
    const Case cases[] = {
        {"answered as it stands", false, "press 1\n", "ID_NEW_LAYER", "Layer3"},
        {"closed", false, "close\n", "ID_NEW_LAYER", "Layer3"}, // the answer is not looked at
        {"renamed", false, "set 0 roads\nset 256 Улицы\npress 1\n", "roads", "Улицы"},
        {"without the library", true, "", "ID_NEW_LAYER", "Layer3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TDocumentPage page;
        page.AddLayer("a");
        page.AddLayer("b");
        TMapLayersEdit edit(nullptr, &Daza.Dialogs);
        edit.SetMapPage(page.Page);
        // With index 1 of two chosen, "behind it" is index 2, so the checks look for the new
        // layer, the current index and the selection there.
        edit.LayerList()->ChooseItem(1);
        // The library folder is a static setting, so it is switched just before the click and put
        // back right after it; otherwise the next case would run without the library too. Answer
        // still works in between because Daza keeps its own handle to the loaded library.
        if (c.Missing) Daza.MakeMissing();
        Daza.Answer(R(c.Script));
        edit.LayerMenu()->Items()->Items(0)->Click();
        TDazaZazuzev::SetLibraryFolder(QString());
        ASSERT_EQ(page.Page->LayerCount(), 3);
        EXPECT_EQ(LayerKey(page.Page, 2), R(c.Key));
        EXPECT_EQ(LayerName(page.Page, 2), R(c.Layer));
        EXPECT_EQ(page.Page->CurrentLayerIndex, 2);
        EXPECT_EQ(edit.LayerList()->ItemIndex(), 2);
        EXPECT_EQ(edit.LayerList()->Items().Strings(2), R(c.Layer));
        // Without the library no form is shown, so there is no form line to look for.
        if (!c.Missing) {
            EXPECT_THAT(Daza.Log(), HasSubstr(R("form|Параметры нового слоя|300x120")));
        }
    }
    // Nothing chosen: the new layer goes first.
    Edit.LayerList()->SetItemIndex(-1);
    LayerItem(0)->Click();
    EXPECT_EQ(LayerName(P.Page, 0), "Layer3");
}

TEST_F(LayersWindow, LongNamesAreCutIntoTheFormsFields)
{
    // 400 characters do not fit: 255 come back, which is what a 256-byte field holds beside its
    // closing zero.
    P.Page->Layer(0)->get_Params()->SetValueText(LayerNameParamId, AnsiString(400, 'x'));
    Edit.SetMapPage(P.Page);
    Edit.LayerList()->ChooseItem(0);
    Daza.Answer("press 1\n");
    LayerItem(2)->Click(); // "Свойства": the texts go in and come back out
    EXPECT_EQ(LayerName(P.Page, 0), AnsiString(255, 'x'));
    // The key was never set and shares the block with the cut name, so it has to come back empty.
    EXPECT_EQ(LayerKey(P.Page, 0), "");
}

TEST_F(LayersWindow, DeletingLayersAsksAndKeepsOneLayer)
{
    // One object is enough to make the layer count as filled and bring up the question.
    TDocumentPage::AddBox(P.Page->Layer(1), 0, 0, 4, 4);
    Edit.LayerList()->ChooseItem(1);
    Daza.Answer("press 2\n");
    LayerItem(1)->Click();
    EXPECT_EQ(P.Page->LayerCount(), 2);
    EXPECT_THAT(Daza.Log(), HasSubstr(R("box|Удаление слоя|Удаляется слой, содержащий объекты! Продолжить?|Да|Нет|"
                                        "000000FF|FF00000F|ICONQUESTION|2")));
    // A refused deletion leaves the page alone and notifies nobody.
    EXPECT_TRUE(MapSenders.empty());

    Daza.Answer("press 1\n");
    LayerItem(1)->Click();
    ASSERT_EQ(P.Page->LayerCount(), 1);
    EXPECT_EQ(LayerName(P.Page, 0), R("Дороги"));
    EXPECT_EQ(P.Page->CurrentLayerIndex, 0);
    // The sender passed on is the menu item itself, not the window or its list. A single entry
    // also confirms that the refused attempt before it added nothing.
    EXPECT_EQ(MapSenders, std::vector<TObject*>{LayerItem(1)});

    // The warning's first button is pressed here, and the last layer stays nevertheless: the
    // answer has no say once a single layer is left.
    Daza.Answer("press 1\n");
    Edit.LayerList()->ChooseItem(0);
    LayerItem(1)->Click();
    EXPECT_EQ(P.Page->LayerCount(), 1);
    EXPECT_THAT(Daza.Log(), HasSubstr(R("box|Удаление слоя|Невозможно удалить единственный слой!|OK|Отмена|000000FF|"
                                        "FF00000F|ICONWARNING|1")));

    // An empty layer goes without a question.
    P.AddLayer("пусто");
    Edit.SetMapPage(P.Page);
    Edit.LayerList()->ChooseItem(1);
    // Setting a script, even an empty one, starts the log afresh. Without this the box lines of
    // the earlier deletions would still be found below.
    Daza.Answer("");
    LayerItem(1)->Click();
    EXPECT_EQ(P.Page->LayerCount(), 1);
    EXPECT_THAT(Daza.Log(), Not(HasSubstr("box|")));
}

TEST_F(LayersWindow, MovesKeepTheLayerCurrent)
{
    // "Up" raises the index, from 0 to 1, and "down" lowers it again. The selection has to travel
    // with the layer, or the second click would move its neighbour.
    Edit.LayerList()->ChooseItem(0);
    LayerItem(3)->Click(); // "Вверх"
    EXPECT_EQ(LayerName(P.Page, 1), R("Дороги"));
    EXPECT_EQ(P.Page->CurrentLayerIndex, 1);
    EXPECT_EQ(Edit.LayerList()->ItemIndex(), 1);
    LayerItem(4)->Click(); // "Вниз"
    EXPECT_EQ(LayerName(P.Page, 0), R("Дороги"));
    EXPECT_EQ(P.Page->CurrentLayerIndex, 0);
    EXPECT_EQ(MapSenders.size(), 2u);
}

TEST_F(LayersWindow, LevelsAreMadeToggledAndDeletedDownToNone)
{
    Daza.Answer("press 1\n");
    LevelItem(0)->Click();
    ASSERT_EQ(Levels()->get_Count(), 1);
    EXPECT_EQ(Levels()->Layer(0)->get_Params()->ValueText(LevelNameParamId), "Level1");
    EXPECT_EQ(Levels()->Layer(0)->get_Params()->ValueText(LevelKeyParamId), "ID_NEW_LEVEL");
    // The first level made becomes the current one at index 0, where the page had none before.
    EXPECT_EQ(Levels()->CurrentLevelIndex(), 0);
    EXPECT_THAT(Daza.Log(), HasSubstr(R("form|Параметры нового уровня|300x120")));

    LevelItem(2)->Click(); // "Скрытый/Доступный"
    EXPECT_EQ(Levels()->Layer(0)->Suppressed, 1);
    Edit.LevelList()->SetItemIndex(0);
    // An object inside the level makes the deletion ask, as with layers.
    Levels()->Layer(0)->Add();
    Daza.Answer("press 1\n");
    LevelItem(1)->Click();
    EXPECT_THAT(Daza.Log(), HasSubstr(R("box|Удаление уровня коммуникаций|Удаляется уровень, содержащий объекты! "
                                        "Продолжить?|Да|Нет|000000FF|FF00000F|ICONQUESTION|1")));
    // Unlike layers, levels may go down to none, and the current index then falls to -1.
    EXPECT_EQ(Levels()->get_Count(), 0);
    EXPECT_EQ(Levels()->CurrentLevelIndex(), -1);
    // One entry in all: making the level and suppressing it raised no visibility notification.
    EXPECT_EQ(CommSenders, std::vector<TObject*>{LevelItem(1)});
    LevelItem(1)->Click(); // an empty list: nothing
    EXPECT_EQ(CommSenders.size(), 1u);
}

TEST_F(LayersWindow, ClicksMakeCurrentAndDoubleClicksShowOrHide)
{
    AddLevel("Газ");
    AddLevel("Вода")->Suppressed = 1;
    Edit.SetMapPage(P.Page);
    Edit.LayerList()->ChooseItem(0);
    EXPECT_EQ(P.Page->CurrentLayerIndex, 0);
    Edit.LevelList()->ChooseItem(0);
    EXPECT_EQ(Levels()->CurrentLevelIndex(), 0);
    // Choosing an item in either list reports an edit change, with the page control as the sender
    // both times.
    EXPECT_EQ(EditSenders, (std::vector<TObject*>{Edit.PageControl(), Edit.PageControl()}));

    // Read-only takes the menus away; the double-clicks still work.
    Edit.set_ReadOnly(true);
    EXPECT_EQ(Edit.LayerList()->PopupMenu, nullptr);
    EXPECT_EQ(Edit.LevelList()->PopupMenu, nullptr);
    // The handlers are called directly with the list as the sender, and that same list is what the
    // visibility notifications hand on.
    Edit.LayerDblClick(Edit.LayerList());
    EXPECT_EQ(P.Page->Layer(0)->Visible, 0);
    Edit.LevelDblClick(Edit.LevelList());
    EXPECT_EQ(Levels()->Layer(0)->Visible, 0);
    EXPECT_EQ(MapSenders, std::vector<TObject*>{Edit.LayerList()});
    EXPECT_EQ(CommSenders, std::vector<TObject*>{Edit.LevelList()});
    Edit.set_ReadOnly(false);
    EXPECT_EQ(Edit.LayerList()->PopupMenu, Edit.LayerMenu());
    EXPECT_EQ(Edit.LevelList()->PopupMenu, Edit.LevelMenu());

    // A suppressed level ignores the double-click.
    Edit.LevelList()->ChooseItem(1);
    Edit.LevelDblClick(Edit.LevelList());
    // Visible keeps its 1 and the count stays at the one notification from the level before.
    EXPECT_EQ(Levels()->Layer(1)->Visible, 1);
    EXPECT_EQ(CommSenders.size(), 1u);
}

TEST_F(LayersWindow, ItemsShowTheEyeOrTheExclamationMark)
{
    AddLevel("Газ");
    AddLevel("Вода")->Suppressed = 1;
    AddLevel("Свет")->Visible = 0;
    Edit.SetMapPage(P.Page);
    // Three rows of 20 pixels fill the height of 60, so a row's marks are looked for at y plus 20
    // times the row number.
    QImage image(200, 60, QImage::Format_RGB32);
    Edit.LevelList()->PaintTo(image);
    auto red = [&](int x, int y) { return image.pixelColor(x, y) == QColor(255, 0, 0); };
    // Row 0 (visible): the eye's frame from (3, 3) to (18, 17).
    EXPECT_TRUE(red(3, 10));
    EXPECT_TRUE(red(17, 3));
    // This pixel tells the two marks apart: it lies inside the eye's frame and is not red here,
    // while the same place in row 1 belongs to the exclamation mark and is.
    EXPECT_FALSE(red(11, 5));
    // Row 1 (suppressed): a filled red dot and stroke instead.
    EXPECT_TRUE(red(11, 20 + 5));
    EXPECT_TRUE(red(11, 20 + 16));
    EXPECT_FALSE(red(3, 20 + 10));
    // Row 2 (hidden): the name only.
    for (int x = 0; x < 30; ++x)
        for (int y = 40; y < 60; ++y) ASSERT_FALSE(red(x, y)) << x << "," << y;
}

TEST_F(LayersWindow, ATabChangeClearsEverySelection)
{
    TMapObject* o = TDocumentPage::AddBox(P.Page->Layer(1), 0, 0, 4, 4);
    o->Selected = 1;
    TMapComms* level = AddLevel("Газ");
    TMapComm* comm = level->CommObject(level->Add());
    comm->Selected = 1;
    // Setting the index from code does not raise OnChange, so the next line calls it by hand. Were
    // both to raise it, the sender list below would hold two entries.
    Edit.PageControl()->SetActivePageIndex(1);
    Edit.PageControl()->OnChange(Edit.PageControl()); // the user chose the tab
    EXPECT_EQ(o->Selected, 0);
    EXPECT_EQ(comm->Selected, 0);
    EXPECT_EQ(Edit.get_ActivePageIndex(), 1);
    EXPECT_EQ(EditSenders, std::vector<TObject*>{Edit.PageControl()});
    Edit.SetMapPage(nullptr);
    // Clearing with no page has nothing to deselect but still notifies, taking the count from 1 to
    // 2.
    Edit.ClearSelection(Edit.PageControl());
    EXPECT_EQ(EditSenders.size(), 2u);
}

} // namespace
