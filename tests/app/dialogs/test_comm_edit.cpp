// The communication state editor on a point communication: nodes added and dragged,
// node 0 never held, states made, applied and drawn, the node window, and the
// selected flag kept.
#include <gtest/gtest.h>

#include "app/dialogs/CommEdit.h"
#include "platform/vcl/dialogs/ScriptedDialogs.h"
#include "trelvane/editors/NodeEdit.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommLinks.h"
#include "trelvane/model/network/MapCommNode.h"
#include "trelvane/model/network/MapCommStatus.h"
#include "trelvane/model/network/MapComms.h"

namespace {

class TAnsweringMarksList : public IMarksList {
public:
    int Answer = -1;
    int Calls = 0;
    TMapMarks* List = nullptr;
    // -2 is neither an icon index nor the -1 for no choice, so a recorded start shows that the
    // list was really asked.
    int Start = -2;
    int Execute(TMapMarks* list, int start) override
    {
        ++Calls;
        List = list;
        Start = start;
        return Answer;
    }
    void SetCallbacksConnected(bool) override {}
};

struct CommEditTest : ::testing::Test {
    TScriptedDialogs Dialogs;
    TMapDocument* Doc = new TMapDocument;
    TCommEdit* Form = new TCommEdit(nullptr);
    TAnsweringMarksList List;
    TMapComm* Comm = nullptr;
    TMapMarks* Marks = nullptr;

    void SetUp() override
    {
        TMapPage* page = Doc->Pages()->Page(Doc->Pages()->AddPage());
        TMapCommLevels* levels = page->Communications();
        TMapComms* level = levels->Layer(levels->Add());
        Marks = levels->GetCommMarks();
        for (int i = 0; i < 2; ++i) {
            TMapMark* m = Marks->get_Items(Marks->Add());
            m->AddFigure(mfRectangle, 0, 0, 20, 20, 0, 0, 0, 0, 0, i ? 0xFF0000 : 0x0000FF, 1);
        }
        Comm = level->CommObject(level->Add());
        Comm->AddNode(100, 100);
        Comm->set_MarkIndex(0);
    }
    void TearDown() override
    {
        // The form has been working on a communication of this document, so it is deleted first.
        delete Form;
        Doc->Release();
    }
    // The next modal run: steps on the open form, then closed.
    template <class F> void During(F steps)
    {
        // Only queues the steps, so it must come before Execute. They are copied into the answer
        // because they run after During has returned. A failed ASSERT inside them leaves just the
        // steps: the form still closes and the checks after Execute still run.
        Dialogs.ModalAnswers.push_back([steps](TForm&) {
            steps();
            return mrCancel;
        });
    }
};

TEST_F(CommEditTest, NodesAreAddedAtTheZoomedPointAndNodeZeroIsNeverHeld)
{
    // Starts at 0 so that both changes show: the editor raises the flag to 1 while it is open and
    // puts the old value back when it closes.
    Comm->Selected = 0;
    Comm->AddState();
    During([this] {
        EXPECT_EQ(Comm->Selected, 1);
        EXPECT_EQ(Form->StatusList->RowCount(), 1);
        Form->SpeedButton6Click(Form->SpeedButton6);
        EXPECT_EQ(Form->Caption(), Utf8ToAnsi("Редактор объекта (200%)"));
        Form->TBNode->SetDown(true);
        // At zoom 2 pixel (40, 20) lies (20, 10) units from node 0, so the new node lands at (100
        // + 20, 100 + 10) = (120, 110).
        Form->AreaMouseDown(Form->Area, mbLeft, TShiftState(ssLeft), 40, 20);
        Form->AreaMouseUp(Form->Area, mbLeft, TShiftState(), 40, 20);
        ASSERT_EQ(Comm->NodesCount(), 2);
        int32_t x = 0, y = 0;
        Comm->GetNodeCoord(1, x, y);
        EXPECT_EQ(x, 120);
        EXPECT_EQ(y, 110);
        EXPECT_EQ(Form->StatusList->RowCount(), 0); // the saved states went

        // A press on node 0 holds nothing: the anchor stays.
        Form->TBSelect->SetDown(true);
        Form->AreaMouseDown(Form->Area, mbLeft, TShiftState(ssLeft), 0, 0);
        EXPECT_EQ(Form->HeldNode, -1);
        Form->AreaMouseMove(Form->Area, TShiftState(ssLeft), 20, 20);
        Comm->GetNodeCoord(0, x, y);
        EXPECT_EQ(x, 100);
        EXPECT_EQ(y, 100);
        Form->AreaMouseUp(Form->Area, mbLeft, TShiftState(), 20, 20);

        // Node 1 is held and dragged by pixels / zoom.
        Form->AreaMouseDown(Form->Area, mbLeft, TShiftState(ssLeft), 40, 20);
        EXPECT_EQ(Form->HeldNode, 1);
        // The drag ends at pixel (50, 30), which is (25, 15) units from node 0 and puts node 1 at
        // (125, 115).
        Form->AreaMouseMove(Form->Area, TShiftState(ssLeft), 50, 30);
        Comm->GetNodeCoord(1, x, y);
        EXPECT_EQ(x, 125);
        EXPECT_EQ(y, 115);
        Form->AreaMouseUp(Form->Area, mbLeft, TShiftState(), 50, 30);
        EXPECT_EQ(Form->HeldNode, -1);
    });
    Form->Execute(Comm, Marks, List);
    EXPECT_EQ(Comm->Selected, 0);
}

TEST_F(CommEditTest, TheRightReleaseOpensTheNodeWindowBesideThePoint)
{
    Comm->AddNode(110, 100);
    During([this] {
        // No zoom button has been pressed here, so node 1, ten units to the right of node 0, is
        // under pixel (10, 0).
        Form->AreaMouseDown(Form->Area, mbRight, TShiftState(ssRight), 10, 0);
        ASSERT_EQ(Form->HeldNode, 1);
        Form->AreaMouseUp(Form->Area, mbRight, TShiftState(), 10, 0);
    });
    // Set before the run, as the window opens during it. A screen this large leaves room beside
    // the point, so the window's corner is expected exactly there.
    Form->NodeWindow()->SetScreenSize(4000, 4000);
    Form->Execute(Comm, Marks, List);
    TNodeEdit* w = Form->NodeWindow();
    EXPECT_EQ(w->Node(), Comm->Node(1));
    const TPoint p = Form->Area->ClientToScreen(TPoint{10, 0});
    EXPECT_EQ(w->Form()->Left(), p.X);
    EXPECT_EQ(w->Form()->Top(), p.Y);
}

TEST_F(CommEditTest, StatesAreMadeAppliedDeletedAndDrawn)
{
    During([this] {
        // A refused choice must leave everything alone: the list is asked once, starting at the
        // communication's icon 0, but no state is saved and the icon stays.
        List.Answer = -1;
        Form->N1Click(Form->N1);
        EXPECT_EQ(List.Calls, 1);
        EXPECT_EQ(List.List, Marks);
        EXPECT_EQ(List.Start, 0);
        EXPECT_EQ(Comm->get_State()->get_Count(), 0);
        EXPECT_EQ(Comm->get_MarkIndex(), 0);

        List.Answer = 1;
        Form->N1Click(Form->N1);
        Comm->Node(0)->Flags() ^= cnStateFlags; // other node flags: a second state
        List.Answer = 0;
        Form->N1Click(Form->N1);
        ASSERT_EQ(Comm->get_State()->get_Count(), 2);
        EXPECT_EQ(Comm->get_State()->StateMarkIndex(0), 1);
        EXPECT_EQ(Form->StatusList->RowCount(), 2);

        // Moving the current cell and calling the click handler are separate steps here. Row 0
        // holds the state saved with icon 1, so the communication goes from icon 0 back to 1.
        Form->StatusList->ClickCell(0, 0);
        Form->StatusListClick(Form->StatusList);
        EXPECT_EQ(Comm->get_MarkIndex(), 1);
        EXPECT_EQ(Comm->get_State()->CurrentState(), 0);

        // Drawn cells: the icon on the selected colour; a missing icon only the background.
        Comm->get_State()->SetStateMarkIndex(1, 7);
        const QImage grid = Form->StatusList->PaintImage();
        const TRect c0 = Form->StatusList->CellRect(0, 0), c1 = Form->StatusList->CellRect(0, 1);
        // The mask drops the alpha byte of the pixel. One pixel inside the corner is still plain
        // background; the icon is looked for further in, from 4 pixels off each edge.
        EXPECT_EQ(grid.pixel(c0.Left + 1, c0.Top + 1) & 0xFFFFFF, 0xCFFFCFu);
        bool drawn = false;
        for (int y = c0.Top + 4; y < c0.Bottom - 4; ++y)
            for (int x = c0.Left + 4; x < c0.Right - 4; ++x) drawn |= (grid.pixel(x, y) & 0xFFFFFF) != 0xCFFFCFu;
        EXPECT_TRUE(drawn);
        for (int y = c1.Top; y < c1.Bottom; ++y)
            for (int x = c1.Left; x < c1.Right; ++x) ASSERT_EQ(grid.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu);

        Form->N3Click(Form->N3);
        EXPECT_EQ(Comm->get_State()->get_Count(), 1);
        EXPECT_EQ(Form->StatusList->RowCount(), 1);
    });
    Form->Execute(Comm, Marks, List);
}

} // namespace
