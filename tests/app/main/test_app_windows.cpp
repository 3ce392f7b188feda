// The page menu, the level switch of the layers window, and the property window as
// the main window opens and feeds it.
#include <QApplication>

#include <gtest/gtest.h>

#include "platform/vcl/controls/ValueListEditor.h"
#include "platform/vcl/core/Application.h"
#include "tests/app/tools/MouseTestSupport.h"
#include "tests/support/AppEnvironment.h"
#include "trelvane/editors/MapObjEdit.h"
#include "trelvane/model/document/MapHistory.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/params/Params.h"
#include "trelvane/model/render/MapBackground.h"

// Drives the main window through its menu items, buttons and mouse handlers and checks what the
// user would find afterwards. The fixture supplies a window with one page and one layer, and the
// tests extend its document themselves. They set up the model first, then run a handler, then read
// back menu checks, tool bar visibility and the property window. The property window holds on to
// the object that was pressed, so what it edits depends on the presses before it.
VELMORA_TEST_APPLICATION(TApplication);

namespace {

using WindowsTest = MouseTest;

// Returns the number of checked items and leaves the index of the last one in checked, or -1 if
// there is none. The index identifies the item without doubt just when the count is 1, so the
// tests look at the count first.
int CheckedItems(TMenuItem* menu, int& checked)
{
    checked = -1;
    int n = 0;
    for (int i = 0; i < menu->Count(); ++i)
        if (menu->Items(i)->Checked()) {
            ++n;
            checked = i;
        }
    return n;
}

TEST_F(WindowsTest, ThePageMenuHasOneCheckedItemPerPageAndSwitchingFollowsThePage)
{
    TMapPage* second = Doc->Pages()->Page(Doc->Pages()->AddPage());
    second->get_Params()->SetValueText(PageNameParamId, "Second");
    // The second page gets no grid and a hidden background, the opposite of what the menu checks
    // expect of the first, so they show which page they were taken from.
    second->SetGridStep(0);
    second->Background()->Visible = 0;
    Page->Background()->Visible = 1;
    Doc->Pages()->set_CurrentPage(0);
    for (TMapPage* p : {Page, second}) {
        p->History()->BeginBlock();
        p->History()->EndBlock();
    }
    Window->CreatePageMenu();
    ASSERT_EQ(Window->N25->Count(), 2);
    EXPECT_EQ(Window->N25->Items(1)->Caption(), "Second");
    int checked;
    EXPECT_EQ(CheckedItems(Window->N25, checked), 1);
    EXPECT_EQ(checked, 0);
    EXPECT_EQ(Page->History()->BlockCount(), 0); // every page's history goes
    EXPECT_EQ(second->History()->BlockCount(), 0);
    EXPECT_TRUE(Window->GridItem->Checked());
    EXPECT_TRUE(Window->BackgroundItem->Checked());

    Window->N25->Items(1)->Click();
    EXPECT_EQ(Doc->Pages()->get_CurrentPage(), 1);
    EXPECT_EQ(CheckedItems(Window->N25, checked), 1);
    EXPECT_EQ(checked, 1);
    EXPECT_FALSE(Window->GridItem->Checked());
    EXPECT_FALSE(Window->BackgroundItem->Checked());

    // The same page again still clears the histories.
    second->History()->BeginBlock();
    second->History()->EndBlock();
    Window->N25->Items(1)->Click();
    EXPECT_EQ(second->History()->BlockCount(), 0);
}

TEST_F(WindowsTest, TheLevelSwitchEndsAPolygonClearsSelectionsAndShowsTheTools)
{
    TMapObject* done = AddLine({{0, 0}, {50, 0}, {50, 50}});
    done->Selected = 1;
    TMapComms* level = Page->Communications()->Layer(Page->Communications()->Add());
    TMapComm* comm = level->CommObject(level->Add());
    comm->Selected = 1;
    Window->TBLine->SetDown(true);
    Window->TBLineClick(Window->TBLine);
    // This press starts a polygon, so the switch below meets one still under construction.
    Press(100, 100);
    Move(150, 100);
    ASSERT_NE(Window->NewObject.get(), nullptr);

    Window->LevelMenuClick(nullptr);
    EXPECT_EQ(Window->NewObject.get(), nullptr);
    EXPECT_TRUE(Window->TBSelect->Down());
    EXPECT_FALSE(done->Selected);
    EXPECT_FALSE(comm->Selected);
    EXPECT_TRUE(Window->MapTools->Visible());
    EXPECT_FALSE(Window->CommTools->Visible());

    // The levels tab without a current level keeps the object tools.
    Window->LayersEdit->PageControl()->SetActivePageIndex(1);
    Page->Communications()->SetCurrentLevelIndex(-1);
    Window->LevelMenuClick(nullptr);
    EXPECT_TRUE(Window->MapTools->Visible());
    EXPECT_FALSE(Window->CommTools->Visible());
    // The levels tab stays active from above, so moving the index from -1 to 0 is what swaps the
    // two tool bars.
    Page->Communications()->SetCurrentLevelIndex(0);
    Window->LevelMenuClick(nullptr);
    EXPECT_FALSE(Window->MapTools->Visible());
    EXPECT_TRUE(Window->CommTools->Visible());
}

TEST_F(WindowsTest, F11ShowsThePropertyWindowWhichEditsWhatWasPressed)
{
    ASSERT_NE(Window->ObjEdit, nullptr);
    EXPECT_EQ(Window->N14->Caption(), Utf8ToAnsi("Редактор свойств"));
    // The key codes of the function keys are consecutive, so F1 plus 10 is F11.
    EXPECT_EQ(Window->N14->ShortCut(), ShortCut(VK_F1 + 10, TShiftState()));
    EXPECT_EQ(Window->ObjEdit->Form()->Left(), Window->Left() + 35);
    EXPECT_EQ(Window->ObjEdit->Form()->Top(), Window->Top() + 80);
    EXPECT_FALSE(Window->ObjEdit->get_Visible());
    Window->N14->Click();
    EXPECT_TRUE(Window->ObjEdit->get_Visible());
    Window->SpeedButton14->Click();
    EXPECT_FALSE(Window->ObjEdit->get_Visible());

    TMapObject* o = AddLine({{0, 0}, {40, 0}, {40, 40}, {0, 40}});
    Press(20, 20);
    Release(20, 20);
    ASSERT_EQ(Window->ObjEdit->MapObject(), o);
    TValueListEditor* props = Window->ObjEdit->PropList();
    // The row is found by its caption in ANSI. Enter then carries the 3 to the object, which
    // AddLine made with width 0.
    props->SetCells(1, props->FindRow(Utf8ToAnsi("Толщина линии")), "3");
    props->KeyPress('\r');
    EXPECT_EQ(o->LineWidth(), 3);
    // The window holds the object while the map goes first.
    Layer->Delete(0);
    // Enter after the deletion must write nothing and make the window let go of the object.
    props->KeyPress('\r');
    EXPECT_EQ(Window->ObjEdit->MapObject(), nullptr);
}

} // namespace
