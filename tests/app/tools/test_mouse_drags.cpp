// Moving, releasing and the wheel: the view and background drags, vertex and node
// drags with their merges and Shift inserts, grid snapping, the communication tools,
// the right-button windows, and new maps while something is being drawn.
#include "tests/app/tools/MouseTestSupport.h"
#include "tests/vcl/VclTestHelpers.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommStatus.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/params/Params.h"
#include "trelvane/model/render/MapBackground.h"

namespace {

// Plays mouse input through the window's handlers and checks the map that results, along with the
// hover state, the tool buttons and the windows that open. Hovering comes first in many steps,
// because a move over the map decides what the next press takes hold of. A press then starts the
// drag or lays a point, the moves carry it on and the release finishes it, with grid snapping or a
// window where that applies. Several tests delete or replace the map between these steps, to see
// that nothing held from an earlier step is used.
TMapComm* AddComm(TMapComms* level, std::initializer_list<TMapPoint> nodes)
{
    TMapComm* c = level->CommObject(level->Add());
    for (const TMapPoint& p : nodes) c->AddNode(p.X, p.Y);
    return c;
}

TMapPoint NodeOf(const TMapComm* c, int i)
{
    TMapPoint p;
    c->GetNodeCoord(i, p.X, p.Y);
    return p;
}

TEST_F(MouseTest, RightDragMovesTheViewByZoomAndOtherwiseTheBackground)
{
    // The view moves against the pointer by pixels times 100 over the zoom, with the fraction cut
    // off. At zoom 50 three pixels give -6. At 400 three pixels are 0.75 of a unit and give 0, and
    // the fourth makes it -1.
    struct {
        int Zoom, Pixels;
        int32_t Expected;
    } cases[] = {{50, 3, -6}, {400, 3, 0}, {400, 4, -1}};
    for (const auto& c : cases) {
        Page->set_Scale(c.Zoom);
        Page->SetViewCoord(0, 0);
        Press(100, 100, mbRight);
        // The moves go pixel by pixel on purpose. At zoom 400 each step is a quarter of a unit, so
        // a drag that rounded every step by itself would never move the view.
        for (int i = 1; i <= c.Pixels; ++i) Move(100 + i, 100, ssRight);
        int32_t x = 0, y = 0;
        Page->GetViewCoord(x, y);
        EXPECT_EQ(x, c.Expected) << c.Zoom << " " << c.Pixels;
        Release(100 + c.Pixels, 100, mbRight);
    }
    Page->set_Scale(100);
    Window->N9Click(Window->N9);
    EXPECT_TRUE(Window->SpeedButton12->Down());
    EXPECT_FALSE(Window->N10->Checked());
    Drag(10, 10, 15, 12, 0, mbRight);
    EXPECT_EQ(Page->Background()->X, 5);
    EXPECT_EQ(Page->Background()->Y, 2);
}

TEST_F(MouseTest, VertexDragsMergeWithTheNeighbourAndShiftInsertsOnce)
{
    TMapObject* o = AddLine({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    Drag(20, 20, 26, 26, ssShift);
    // The square has four vertices. Shift adds one and the drag carries that one off, so (20, 20)
    // moves up from index 2 to 3 and stays where it was.
    EXPECT_EQ(o->get_TopsCount(), 5); // one insert, however long the drag
    EXPECT_EQ(o->Tops()[2], (TMapPoint{26, 26}));
    EXPECT_EQ(o->Tops()[3], (TMapPoint{20, 20}));
    // Onto the neighbour (20, 0): the dragged vertex goes and the drag ends there.
    Drag(26, 26, 20, 0);
    // The merge removes the inserted vertex again and leaves the other four in their old places.
    EXPECT_EQ(o->get_TopsCount(), 4);
    EXPECT_EQ(o->Tops()[1], (TMapPoint{20, 0}));
    EXPECT_EQ(o->Tops()[2], (TMapPoint{20, 20}));
    EXPECT_EQ(Window->EditState, 0);
}

TEST_F(MouseTest, ObjectDragMovesTheSelectionOrOnlyTheCaption)
{
    TMapObject* a = AddLine({{0, 0}, {20, 0}, {20, 20}});
    TMapObject* b = AddLine({{40, 0}, {60, 0}, {60, 20}});
    b->Selected = 1;
    // The press lands on the first object, and Shift adds it to the selection that holds the
    // second. Both then move by the length of the drag, 10 across and 3 down: 0 becomes 10 and 40
    // becomes 50.
    Drag(15, 5, 25, 8, ssShift);
    EXPECT_EQ(a->get_X(), 10);
    EXPECT_EQ(b->get_X(), 50);
    EXPECT_EQ(b->get_Y(), 3);
    Window->N22Click(Window->N22);
    EXPECT_TRUE(Window->SpeedButton13->Down());
    // With the caption button down the same gesture leaves the object at 10 and puts the 3 and 2
    // units of the drag into its caption offset.
    Drag(25, 8, 28, 10);
    EXPECT_EQ(a->get_X(), 10);
    EXPECT_EQ(a->CaptionX, 3);
    EXPECT_EQ(a->CaptionY, 2);
    // The wheel turns the first selected caption, only with the caption button down.
    Window->MouseHost();
    bool handled = false;
    Window->FormMouseWheel(Window, TShiftState(), 120, TPoint{0, 0}, handled);
    EXPECT_EQ(a->CaptionAngle, 12);
    EXPECT_TRUE(handled);
    Window->N22Click(Window->N22);
    handled = false;
    // With the button up again the wheel must leave the angle at 12 and report the event as not
    // handled.
    Window->FormMouseWheel(Window, TShiftState(), -240, TPoint{0, 0}, handled);
    EXPECT_EQ(a->CaptionAngle, 12);
    EXPECT_FALSE(handled);
}

TEST_F(MouseTest, RasterEdgeResizesTheMask)
{
    TMapObject* o = Layer->get_MapObject(Layer->AddRasterObject());
    o->SetMaskSize(10, 10);
    o->SetPixel(0, 0, true);
    Move(9, 5);
    EXPECT_EQ(Window->EditState, 1);
    EXPECT_EQ(Window->MapView->Cursor(), 5);
    Drag(9, 5, 14, 7);
    // The drag of 5 across and 2 down is added to the mask of 10 by 10, giving 15 by 12. The pixel
    // set before must survive the resize.
    EXPECT_EQ(o->get_Width(), 15);
    EXPECT_EQ(o->get_Height(), 12);
    EXPECT_TRUE(o->GetPixel(0, 0));
}

TEST_F(MouseTest, HoverDecidesTheGrabInBothModes)
{
    AddLine({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    // Inside the polygon the hover takes the whole object (2), on a corner the vertex (4), and
    // away from both nothing (0).
    Move(10, 10);
    EXPECT_EQ(Window->EditState, 2);
    EXPECT_EQ(Window->MapView->Cursor(), crHandPoint);
    Move(20, 20);
    EXPECT_EQ(Window->EditState, 4);
    EXPECT_EQ(Window->MapView->Cursor(), 4);
    Move(50, 50);
    EXPECT_EQ(Window->EditState, 0);
    TMapComms* level = CommMode();
    TMapComm* c = AddComm(level, {{100, 100}, {200, 100}});
    Move(150, 100);
    EXPECT_EQ(Window->EditState, 5);
    Move(100, 100);
    EXPECT_EQ(Window->EditState, 5); // handles answer only on a selected line
    c->Selected = 1;
    Move(100, 100);
    EXPECT_EQ(Window->EditState, 3);
    EXPECT_EQ(Window->MapView->Cursor(), 4);
}

TEST_F(MouseTest, NodesSnapToTheGridOnReleaseAndMergeMidDrag)
{
    TMapComms* level = CommMode();
    TMapComm* c = AddComm(level, {{0, 0}, {40, 40}, {80, 40}});
    c->Selected = 1;
    Window->TBAlignNode->SetDown(true);
    Window->TBAlignNodeClick(Window->TBAlignNode);
    EXPECT_EQ(Window->TBAlignNode->Hint(), Utf8ToAnsi("Режим выравнивания узлов по сетке"));
    // The expected point fits a grid of 4 with the remainder cut off towards zero: -5 becomes -4
    // and 7 becomes 4.
    Drag(0, 0, -5, 7);
    EXPECT_EQ(NodeOf(c, 0), (TMapPoint{-4, 4}));
    // Dropped on its neighbour, the node merges away and the release touches no node.
    Window->TBAlignNode->SetDown(false);
    Drag(80, 40, 40, 40);
    EXPECT_EQ(c->NodesCount(), 2);
    EXPECT_EQ(NodeOf(c, 1), (TMapPoint{40, 40}));
    // The node under the drag is gone after the merge, so the window must have let go of the line
    // before the release tries to snap anything.
    EXPECT_EQ(Window->EditComm.get(), nullptr);
    // One Shift insert per drag, at the moved point plus one unit.
    Drag(40, 40, 44, 40, ssShift);
    EXPECT_EQ(c->NodesCount(), 3);
}

TEST_F(MouseTest, MovedCommunicationsSnapNodeZeroDownToTheGrid)
{
    TMapComms* level = CommMode();
    TMapComm* c = AddComm(level, {{-5, 7}, {-5, 50}});
    Window->TBAlignNode->SetDown(true);
    // Start and end are the same, so there is a press and a release without a drag, and the
    // release still snaps. Here the grid rounds down, not towards zero: -5 becomes -8, where a
    // dragged node would go to -4.
    Drag(-5, 20, -5, 20); // grabbed on the line and released
    EXPECT_EQ(NodeOf(c, 0), (TMapPoint{-8, 4}));
    EXPECT_TRUE(c->Selected);
}

TEST_F(MouseTest, RightReleasesOpenTheNodeWindowOrTheStateEditorThenTrace)
{
    TMapComms* level = CommMode();
    TMapComm* line = AddComm(level, {{10, 10}, {60, 10}});
    line->Selected = 1;
    Move(10, 10);
    Press(10, 10, mbRight);
    Release(10, 10, mbRight);
    ASSERT_EQ(Window->NodeEdit->Node(), line->Node(0));
    EXPECT_TRUE(Window->NodeEdit->Form()->Visible());
    // The expected position is worked out by the view itself, so the check holds wherever the
    // window lies on the screen.
    const TPoint screen = Window->MapView->ClientToScreen(TPoint{10, 10});
    EXPECT_EQ(Window->NodeEdit->Form()->Left(), screen.X);
    EXPECT_EQ(Window->NodeEdit->Form()->Top(), screen.Y);
    Window->NodeEdit->Form()->Hide();

    int mark = Doc->CommMarks()->Add();
    // The rectangle gives the point symbol an area, so the hover at (102, 102), two units off its
    // node, finds the symbol as a whole.
    Doc->CommMarks()->get_Items(mark)->AddFigure(mfRectangle, 0, 0, 10, 10, 0, 0, 0, 0, 0, 0xFF, 1);
    TMapComm* point = AddComm(level, {{100, 100}});
    point->set_MarkIndex(mark);
    point->Node(0)->Flags() |= 0x08; // a source: the trace marks it reached
    Move(102, 102);
    ASSERT_EQ(Window->EditState, 5);
    Press(102, 102, mbRight);
    Release(102, 102, mbRight);
    ASSERT_EQ(Window->StandIns().StateEditorCalls.size(), 1u);
    EXPECT_EQ(Window->StandIns().StateEditorCalls[0], point);
    // The source flag was set by hand above, and the reached flag can be there just because a
    // trace ran after the state editor.
    EXPECT_TRUE(point->Node(0)->Flags() & 0x01);
}

TEST_F(MouseTest, PointCommunicationsSnapAndTemplatesBringTheirStateIcons)
{
    TMapComms* level = CommMode();
    Window->TBAlignNode->SetDown(true);
    Window->TBCommObj->SetDown(true);
    Window->TBCommObjClick(Window->TBCommObj);
    Press(13, -7);
    ASSERT_EQ(level->get_Count(), 1);
    // A new point symbol snaps towards zero like a dragged node: 13 becomes 12 and -7 becomes -4.
    EXPECT_EQ(NodeOf(level->CommObject(0), 0), (TMapPoint{12, -4}));
    EXPECT_TRUE(Window->TBCommSelect->Down());
    EXPECT_EQ(Window->StandIns().StateEditorCalls.size(), 1u);

    // A palette template with two states on palette icons {A} and {B}; the document
    // has {A} already.
    auto* palette = new TMapDocument;
    for (const char* guid : {"{A}", "{B}"}) {
        int m = palette->CommMarks()->Add();
        palette->CommMarks()->get_Items(m)->get_Params()->SetValueText(MarkGuidParamId, guid);
        palette->CommMarks()->get_Items(m)->AddFigure(mfRectangle, 0, 0, 8, 8, 0, 0, 0, 0, 0, 0xFF, 1);
    }
    TMapPage* pp = palette->Pages()->Page(palette->Pages()->AddPage());
    TMapComms* pl = pp->Communications()->Layer(pp->Communications()->Add());
    TMapComm* tmpl = AddComm(pl, {{500, 500}});
    // The template is on icon 1, {B}, when its first state is added and on icon 0, {A}, when the
    // second is. The states thus name the icons in reverse order, which shows a placement that
    // just numbers them in turn.
    tmpl->set_MarkIndex(1);
    tmpl->AddState();
    tmpl->set_MarkIndex(0);
    tmpl->Node(0)->Flags() |= 0x08;
    tmpl->AddState();
    // The window gives up its old palette before the pointer is replaced, and the palette buttons
    // are built after that, from the new document.
    Window->PaletteDocument->Release();
    Window->PaletteDocument = palette;
    Window->BuildPalettes();
    int own = Doc->CommMarks()->Add();
    Doc->CommMarks()->get_Items(own)->get_Params()->SetValueText(MarkGuidParamId, "{A}");
    TSpeedButton* button = nullptr;
    // The test knows the palette button by its width and takes the first speed button 50 wide.
    // Another one of that width earlier among the components would be picked instead.
    for (int i = 0; i < Window->ComponentCount() && !button; ++i)
        if (auto* b = dynamic_cast<TSpeedButton*>(Window->Components(i)); b && b->Width() == 50) button = b;
    ASSERT_NE(button, nullptr);
    button->SetDown(true);
    Window->CommToolsButtonClick(button);
    Window->TBCommObj1->SetDown(true);
    Press(30, 40);
    ASSERT_EQ(level->get_Count(), 2);
    TMapComm* placed = level->CommObject(1);
    ASSERT_EQ(placed->get_State()->get_Count(), 2);
    EXPECT_EQ(Doc->CommMarks()->get_Count(), 2); // {B} appended, {A} reused
    // {A} was the document's icon 0 already and {B} was appended as 1, so the first state points
    // at 1 and the second at 0.
    EXPECT_EQ(placed->get_State()->StateMarkIndex(0), 1);
    EXPECT_EQ(placed->get_State()->StateMarkIndex(1), 0);
    // The align button is still down from the start of the test, yet the box lies exactly at the
    // pressed point: 30 is no multiple of 4.
    EXPECT_EQ(placed->BoxX(), 30);
    EXPECT_EQ(placed->BoxY(), 40);
    EXPECT_FALSE(button->Down());
    EXPECT_TRUE(Window->TBCommSelect->Down());
}

TEST_F(MouseTest, LinesAreLaidNodeByNodeAndAOneNodeLineGoes)
{
    TMapComms* level = CommMode();
    Window->TBCommLine->SetDown(true);
    Window->TBCommLineClick(Window->TBCommLine);
    ASSERT_EQ(level->get_Count(), 1);
    Press(10, 10);
    Press(30, 10);
    EXPECT_EQ(level->CommObject(0)->NodesCount(), 2);
    // Choosing the tool again ends the first line, which stays with its two nodes, and starts a
    // second. That one gets a single node and is removed when the select tool takes over.
    Window->TBCommLineClick(Window->TBCommLine);
    Press(50, 50);
    Window->TBCommSelect->SetDown(true);
    Window->TBCommSelectClick(Window->TBCommSelect);
    ASSERT_EQ(level->get_Count(), 1);
    EXPECT_EQ(level->CommObject(0)->NodesCount(), 2);
    // Without a line under construction the tool's press does nothing.
    Window->TBCommLine->SetDown(true);
    Press(70, 70);
    EXPECT_EQ(level->get_Count(), 1);
}

TEST_F(MouseTest, AddObjectButtonsSpringBackInCommunicationMode)
{
    CommMode();
    for (TSpeedButton* b : {Window->AddRastrObject, Window->AddRastrObject1, Window->AddMark1, Window->AddMark}) {
        b->SetDown(true);
        // The handler is called directly after the button is set down, and it has to hand the
        // group back to the neutral button, as objects cannot be added in this mode.
        b->OnClick(b);
        EXPECT_TRUE(Window->NoAddObject->Down()) << b->Name();
    }
    EXPECT_EQ(Window->StandIns().MarkEditCalls, 0);
}

TEST_F(MouseTest, AConstructionDroppedFromItsLevelOrLayerIsNotExtended)
{
    TMapComms* level = CommMode();
    Window->TBCommLine->SetDown(true);
    Window->TBCommLineClick(Window->TBCommLine);
    // The level pointer taken above is not to be used from here on. The press and the tool change
    // that follow must notice that the level under construction is gone.
    Page->Communications()->Delete(0); // the layers window deletes the level
    Press(10, 10);
    Window->TBCommSelectClick(Window->TBCommSelect);
    EXPECT_EQ(Window->NewCommLevel.get(), nullptr);
    (void)level;

    Window->LayersEdit->PageControl()->SetActivePageIndex(0);
    Window->CommTools->Hide();
    Window->TBLine->SetDown(true);
    Press(10, 10);
    ASSERT_NE(Window->NewObject.get(), nullptr);
    Page->DeleteLayer(0);
    // The fixture's layer pointer went with the old layer, so the checks below reach the new one
    // through the page.
    Page->CurrentLayerIndex = Page->AddLayer();
    Press(20, 20); // a new polygon on the new layer, the old one is not extended
    EXPECT_EQ(Page->CurrentLayer()->get_Count(), 1);
    // One press gives two vertices, the laid one and one for the pointer to carry.
    EXPECT_EQ(Page->CurrentLayer()->get_MapObject(0)->get_TopsCount(), 2);
}

TEST_F(MouseTest, NewAndOpenWhileDrawingLeaveNothingOfTheOldMap)
{
    Window->TBLine->SetDown(true);
    Press(10, 10);
    Move(20, 10);
    ASSERT_NE(Window->NewObject.get(), nullptr);
    // This has to come before the document is released, while the polygon and its layer still
    // exist to be ended.
    Window->ResetEditing(); // what the file commands do before the map goes
    EXPECT_EQ(Window->NewObject.get(), nullptr);
    EXPECT_TRUE(Window->TBSelect->Down());
    Window->Document->Release();
    Window->Document = new TMapDocument;
    Window->Document->Pages()->AddPage();
    Window->Document->Pages()->set_CurrentPage(0);
    // The fixture's document, page and layer pointers belong to the released map now. Nothing is
    // asserted after the mouse steps, they just have to run on the new map, which has a page but
    // no layer.
    Move(30, 10);
    Press(30, 10);
    Release(30, 10);
}

// One path by real Qt events: the view of a shown window, a drawn polygon dragged.
TEST_F(MouseTest, RealEventsDrawAndDragAPolygon)
{
    Window->Show();
    // Showing the window queues events, and they have to be handled before the view can take mouse
    // input at its final place.
    QApplication::processEvents();
    QWidget* view = Window->MapView->EventWidget();
    ASSERT_NE(view, nullptr);
    Window->TBLine->SetDown(true);
    Window->TBLineClick(Window->TBLine);
    auto click = [view](int x, int y) {
        // The move comes before the press because the hover state is set by moves. Qt reports the
        // buttons held after the event, so a press carries the left button and a release carries
        // none.
        SendMouse(view, QEvent::MouseMove, QPoint(x, y), Qt::NoButton, Qt::NoButton);
        SendMouse(view, QEvent::MouseButtonPress, QPoint(x, y), Qt::LeftButton, Qt::LeftButton);
        SendMouse(view, QEvent::MouseButtonRelease, QPoint(x, y), Qt::LeftButton, Qt::NoButton);
    };
    click(20, 20);
    click(60, 20);
    click(60, 60);
    Window->TBSelect->SetDown(true);
    Window->TBSelectClick(Window->TBSelect);
    ASSERT_EQ(Layer->get_Count(), 1);
    TMapObject* o = Layer->get_MapObject(0);
    // Three clicks leave three vertices, so the one that followed the pointer is gone once the
    // select tool ends the polygon.
    EXPECT_EQ(o->get_TopsCount(), 3);
    SendMouse(view, QEvent::MouseMove, QPoint(50, 30), Qt::NoButton, Qt::NoButton);
    SendMouse(view, QEvent::MouseButtonPress, QPoint(50, 30), Qt::LeftButton, Qt::LeftButton);
    for (int x = 51; x <= 60; ++x) SendMouse(view, QEvent::MouseMove, QPoint(x, 30), Qt::NoButton, Qt::LeftButton);
    SendMouse(view, QEvent::MouseButtonRelease, QPoint(60, 30), Qt::LeftButton, Qt::NoButton);
    // The drag from 50 to 60 shifts the polygon by 10 across and nothing down, so its left edge
    // goes from 20 to 30.
    EXPECT_EQ(o->get_X(), 30);
    EXPECT_EQ(o->get_Y(), 20);
    // The mask drops the alpha byte, so just the colour is compared.
    EXPECT_EQ(Window->ViewImage().pixel(55, 45) & 0xFFFFFF, 0xFFFFFFu); // the polygon, white, drawn
}

} // namespace
