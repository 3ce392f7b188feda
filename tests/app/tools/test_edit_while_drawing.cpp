// The editing commands of the main window while a polygon or a communication line is
// under construction, and while the property window shows an item they delete.
#include <functional>

#include <gtest/gtest.h>

#include "platform/vcl/controls/ListBox.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/controls/ValueListEditor.h"
#include "tests/app/tools/MouseTestSupport.h"
#include "trelvane/editors/MapFind.h"
#include "trelvane/editors/MapObjEdit.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/params/Params.h"

namespace {

// Runs delete, cut and the move to another layer at moments when something in the windows still
// refers to the item being removed. The first two tests leave a polygon or a communication line
// under construction, the third has a property window and a find window pointing at the object.
// Each test then goes on working, by drawing again, changing the tool or pressing Enter, because a
// stale reference would show up there and not in the command itself.
TEST_F(MouseTest, DeleteAndCutOfASelectionHoldingTheOpenPolygonEndItFirst)
{
    const std::function<void()> commands[] = {[this] { Window->TBClearClick(Window); },
                                              [this] { Window->N35Click(Window); }};
    for (const auto& command : commands) {
        Window->TBLine->SetDown(true);
        Window->TBLineClick(Window->TBLine);
        Press(10, 10);
        Press(50, 10);
        Move(50, 40);
        // Without an open polygon at this point the command would have nothing to end and the test
        // would prove nothing.
        ASSERT_NE(Window->NewObject.get(), nullptr);
        Window->N34Click(Window); // selects the polygon too
        command();
        EXPECT_EQ(Window->NewObject.get(), nullptr);
        EXPECT_EQ(Layer->get_Count(), 0);
        EXPECT_TRUE(Window->TBSelect->Down());
        // The next polygon starts afresh.
        Window->TBLine->SetDown(true);
        Press(60, 60);
        EXPECT_EQ(Layer->get_Count(), 1);
        // Ends the new polygon before the layer is emptied, so the second command starts with no
        // construction and no objects.
        Window->TBSelectClick(Window->TBSelect);
        while (Layer->get_Count()) Layer->Delete(0);
    }
}

TEST_F(MouseTest, DeletingTheLineBeingLaidLeavesTheOtherCommunicationsAlone)
{
    TMapComms* level = CommMode();
    Window->TBCommLine->SetDown(true);
    Window->TBCommLineClick(Window->TBCommLine);
    Press(10, 10);
    ASSERT_EQ(level->get_Count(), 1);
    // A point symbol of one node after the line.
    TMapComm* point = level->CommObject(level->Add());
    // The deletion moves this symbol from index 1 to 0, the place of the line. It has a single
    // node, and a tool change removes a line of one node, so a window that remembered the line by
    // its index would delete the symbol.
    point->AddNode(80, 80);
    level->CommObject(0)->Selected = 1;
    Window->TBClearClick(Window);
    ASSERT_EQ(level->get_Count(), 1);
    EXPECT_EQ(level->CommObject(0), point);
    // The next tool change finds no line of its own to end.
    Window->TBCommSelectClick(Window->TBCommSelect);
    ASSERT_EQ(level->get_Count(), 1);
    EXPECT_EQ(level->CommObject(0), point);
}

TEST_F(MouseTest, ItemsTheyDeleteFromUnderThePropertyAndFindWindowsAreNeverWritten)
{
    TMapObjEdit edit(nullptr);
    TMapFind find(nullptr);
    int focused = 0;
    find.OnFocus = [&](TObject*, int32_t, int32_t) { ++focused; };
    const std::function<void()> commands[] = {[this] { Window->TBClearClick(Window); },
                                              [this] { Window->N35Click(Window); },
                                              [this] { Window->TBUpLevelClick(Window->TBUpLevel); }};
    for (const auto& command : commands) {
        // The object is made on the fixture's layer, which is layer 0, so that must be the current
        // one again whatever the previous command left. A second layer is there for the command
        // that changes levels.
        Page->CurrentLayerIndex = 0;
        if (Page->LayerCount() < 2) Page->AddLayer();
        TMapObject* o = Layer->get_MapObject(Layer->Add(okRaster));
        o->SetMaskSize(4, 4);
        o->Selected = 1;
        o->get_Params()->SetValueText(ObjectNameParamId, "target");
        find.SetPage(Page);
        find.Memo()->SetText("target");
        find.Find(nullptr);
        // The earlier commands must have removed their targets, or the search would find more than
        // one.
        ASSERT_EQ(find.HitCount(), 1);
        find.ResultList()->SetItemIndex(0);
        edit.SetMapPage(Page);
        edit.SetMapObject(o);
        ASSERT_GT(edit.ParamList()->RowCount(), 1);
        command();
        char enter = '\r';
        // The rows still show values of an object that is gone, so Enter has to drop them instead
        // of writing them back.
        edit.ApplyOnEnter(nullptr, enter); // AddressSanitizer watches this
        EXPECT_EQ(edit.MapObject(), nullptr);
        find.ResultClick(nullptr); // the double-click on the result
        EXPECT_EQ(focused, 0);
    }
}

} // namespace
