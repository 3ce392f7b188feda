// Pressing on map objects: the polygon tools, the selection tool with its rubber band,
// the placing tools, palette templates and the division tool, through the window's
// handlers.
#include <cstdlib>
#include <vector>

#include <QImage>

#include "app/dialogs/MarksList.h"
#include "platform/gdi/Bitmap.h"
#include "platform/vcl/core/Application.h"
#include "tests/app/tools/MouseTestSupport.h"
#include "tests/support/AppEnvironment.h"
#include "trelvane/editors/MapObjEdit.h"
#include "trelvane/model/document/MapHistory.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/params/Params.h"

namespace {

// These tests send presses, moves and releases to the map window's handlers and then read the
// result from Layer, Page and Window. A tool is chosen by setting its button down, in many tests
// followed by that button's click handler, and the next press goes to it. Polygon and division
// cases are tables run by parameterised fixtures, the rest are single scenarios. Answers for
// dialogs are queued in Dialogs before the press that asks for them. The struct here redirects the
// XDG folders to a temporary directory during static initialisation, before a test body runs, so
// settings and caches stay out of the user's home.
struct TUserFolders {
    TUserFolders()
    {
        static QTemporaryDir root;
        std::string r = root.path().toStdString();
        setenv("XDG_CONFIG_HOME", (r + "/config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (r + "/cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", r.c_str(), 1);
    }
} UserFolders;

// The place after UserFolders matters: objects at namespace scope in one source file initialise in
// order of definition, so the XDG variables are set before anything this line initialises
// dynamically.
VELMORA_TEST_APPLICATION(TApplication);

using TTops = std::vector<TMapPoint>;

// One drawing: which tool, where it is pressed and which vertices must remain. Tool is a pointer
// to member, so the static table can name a button before any window exists; the test applies it
// to its own Window.
struct TPolygonCase {
    const char* Name;
    TSpeedButton* TToolButtons::*Tool;
    TTops Presses;
    bool Attract;
    TTops Expected; // after the selection tool finished the figure
    // The mouse goes to each point before its press, so the floating vertex lies
    // there (and attracts the press).
    bool Moves = true;
};

class PolygonTest : public MouseTest, public testing::WithParamInterface<TPolygonCase> {};

TEST_P(PolygonTest, PressesGiveTheFigure)
{
    const TPolygonCase& c = GetParam();
    // A vertex of another line next to the later presses, for the attracting mode.
    AddLine({{51, 41}, {90, 90}}, 1);
    TSpeedButton* tool = Window->*c.Tool;
    tool->SetDown(true);
    Window->TBLineClick(tool);
    if (c.Attract) Window->TBAttract->SetDown(true);
    for (size_t i = 0; i < c.Presses.size(); ++i) {
        if (c.Moves) Move(c.Presses[i].X, c.Presses[i].Y);
        Press(c.Presses[i].X, c.Presses[i].Y);
        Release(c.Presses[i].X, c.Presses[i].Y);
        // The first press must already give two vertices, the pressed one and the floating one,
        // both at the same place. In FreeSnaps both lie at the attracted point (51, 41), not at
        // the pressed (50, 40).
        if (i == 0) {
            ASSERT_NE(Window->NewObject.get(), nullptr);
            const TTops& first = Window->NewObject->Tops();
            ASSERT_EQ(first.size(), 2u);
            EXPECT_EQ(first[0], first[1]);
        }
    }
    // A tool may have ended its figure and gone back to the selection tool by itself, so the click
    // is made only when TBSelect is still up. Ending this way drops the floating vertex: Free has
    // three presses and expects exactly three vertices.
    if (!Window->TBSelect->Down()) {
        Window->TBSelect->SetDown(true);
        Window->TBSelectClick(Window->TBSelect);
    }
    EXPECT_EQ(Window->NewObject.get(), nullptr);
    // Index 0 is the line added at the start for attraction, so the drawn figure is index 1.
    ASSERT_EQ(Layer->get_Count(), 2);
    TMapObject* drawn = Layer->get_MapObject(1);
    EXPECT_EQ(drawn->Tops(), c.Expected);
    EXPECT_EQ(drawn->LineWidth(), 0); // no line template: a filled polygon
}

// Parallelogram adds first plus third minus second: 10 + 60 - 50 = 20 and 10 + 30 - 10 = 30.
// RotatedRectangle takes from (5, 4) only its distance 4 to the first side. Orthogonal keeps the
// longer component, so (7, 3) becomes (7, 0) and (9, 20) then becomes (7, 20). The rows ending in
// false send no moves: RectangleRawPoint stays at (50, 40) although attraction is on, and in
// ParallelogramSnaps the second vertex remains on the first while the third still snaps to (51,
// 41).
const TPolygonCase PolygonCases[] = {
    {"Free", &TToolButtons::TBLine, {{10, 10}, {50, 10}, {50, 40}}, false, {{10, 10}, {50, 10}, {50, 40}}},
    // The first press snaps for every tool.
    {"FreeSnaps", &TToolButtons::TBLine, {{50, 40}, {60, 40}, {60, 60}}, true, {{51, 41}, {60, 40}, {60, 60}}},
    {"RectangleTwoPresses",
     &TToolButtons::TBRect,
     {{10, 10}, {50, 40}},
     false,
     {{10, 10}, {50, 10}, {50, 40}, {10, 40}}},
    {"RectangleRawPoint",
     &TToolButtons::TBRect,
     {{10, 10}, {50, 40}},
     true,
     {{10, 10}, {50, 10}, {50, 40}, {10, 40}},
     false},
    {"Parallelogram",
     &TToolButtons::TBRect1,
     {{10, 10}, {50, 10}, {60, 30}},
     false,
     {{10, 10}, {50, 10}, {60, 30}, {20, 30}}},
    {"ParallelogramSnaps",
     &TToolButtons::TBRect1,
     {{10, 10}, {50, 10}, {50, 40}},
     true,
     {{10, 10}, {10, 10}, {51, 41}, {51, 41}},
     false},
    {"RotatedRectangle", &TToolButtons::TBRect2, {{0, 0}, {10, 0}, {5, 4}}, false, {{0, 0}, {10, 0}, {10, 4}, {0, 4}}},
    {"Orthogonal", &TToolButtons::TBLineOrto, {{0, 0}, {7, 3}, {9, 20}}, false, {{0, 0}, {7, 0}, {7, 20}}},
    {"OrthogonalRawPoint", &TToolButtons::TBLineOrto, {{10, 10}, {50, 40}}, true, {{10, 10}, {50, 10}}, false},
    {"RightAngles", &TToolButtons::TBLineOrto1, {{0, 0}, {10, 0}, {12, 5}}, false, {{0, 0}, {10, 0}, {10, 5}}},
    // Coinciding reference vertices give no direction: the point is taken as it is.
    {"RightAnglesZeroSide", &TToolButtons::TBLineOrto1, {{0, 0}, {0, 0}, {5, 5}}, false, {{0, 0}, {0, 0}, {5, 5}}},
};

// Name becomes part of the test's name, so a new row needs a unique one made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Tools, PolygonTest, testing::ValuesIn(PolygonCases),
                         [](const testing::TestParamInfo<TPolygonCase>& i) { return std::string(i.param.Name); });

TEST_F(MouseTest, CaptionAngleFollowsTheFirstSideAndKeepsItWithoutOne)
{
    Window->TBLine->SetDown(true);
    Window->TBAutoText->SetDown(true);
    Press(0, 0);
    Press(0, 0); // Q on vertex 0: no direction
    EXPECT_EQ(Window->NewObject->CaptionAngle, 0);
    // Clicking the line tool again ends the running figure, so the next press starts a new object
    // instead of adding a vertex to the old one.
    Window->TBLineClick(Window->TBLine);
    Press(100, 100);
    Press(110, 95);
    // The side goes 10 right and 5 up, as y grows downwards. The angle is cut to 26 whole degrees
    // and kept in tenths, hence 260 and not 265 or 270.
    EXPECT_EQ(Window->NewObject->CaptionAngle, 260); // 26.57 degrees up
}

TEST_F(MouseTest, ChoosingTheSelectToolClosesLeavingTheLineToolKeepsEveryVertex)
{
    Window->TBLine->SetDown(true);
    Press(10, 10);
    Move(30, 10);
    Press(30, 10);
    Move(30, 30);
    // The pointer is taken before the tool changes because NewObject is null afterwards, while the
    // object itself is still examined.
    TMapObject* open = Window->NewObject.get();
    Window->TBRect->SetDown(true);
    Window->TBLineClick(Window->TBRect);
    EXPECT_EQ(Window->NewObject.get(), nullptr);
    EXPECT_EQ(open->get_TopsCount(), 3); // the floating vertex stays
    // Switching from the line tool to another drawing tool leaves an open line of width 1. The
    // selection tool would have made a filled polygon of width 0 without the floating vertex.
    EXPECT_EQ(open->LineWidth(), 1);
    EXPECT_EQ(Window->MapView->Cursor(), 6);
}

TEST_F(MouseTest, EveryPressIsOneUndoBlockAndNoPageOpensNone)
{
    TMapHistory* history = Page->History();
    ASSERT_NE(history, nullptr);
    // Blocks are counted relative to this value, so the test does not depend on what the fixture
    // has already recorded.
    const int before = history->BlockCount();
    Press(5, 5);
    EXPECT_EQ(history->BlockCount(), before + 1);
    // With index -1 no page is current. The history still belongs to the existing Page, so its
    // count can show that the second press opened no block.
    Doc->Pages()->set_CurrentPage(-1);
    Press(5, 5);
    EXPECT_EQ(history->BlockCount(), before + 1);
}

TEST_F(MouseTest, SelectionWithAndWithoutShiftAndTheEmptySelectedGo)
{
    TMapObject* a = AddLine({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    TMapObject* b = AddLine({{40, 0}, {60, 0}, {60, 20}, {40, 20}});
    a->set_Color(0x123456);
    a->set_CaptionColor(0x654321);
    // This line gets no vertices, so it has no content, and being selected is what makes the next
    // press remove it.
    TMapObject* empty = Layer->get_MapObject(Layer->Add(okLine));
    empty->Selected = 1;
    Press(10, 10);
    EXPECT_TRUE(a->Selected);
    EXPECT_EQ(Layer->IndexOf(empty), -1); // selected without content: deleted
    EXPECT_EQ(Window->TBColor->Color(), 0x123456u);
    EXPECT_EQ(Window->TBColorT->Font().Color(), 0x654321u);
    EXPECT_EQ(Window->ObjEdit->MapObject(), a);
    Release(10, 10);
    // Shift adds b and keeps a. A press that hits an object starts no rubber band, with or without
    // a selection already there.
    Press(50, 10, mbLeft, ssShift);
    EXPECT_TRUE(a->Selected && b->Selected);
    EXPECT_FALSE(Page->RubberBand);
    Release(50, 10);
    // A plain press on an empty place clears the selection and starts the band as a single point,
    // so opposite corners are both 100 until the mouse moves.
    Press(100, 100);
    EXPECT_FALSE(a->Selected || b->Selected);
    EXPECT_TRUE(Page->RubberBand);
    EXPECT_EQ(Page->SelectionRect[0], 100);
    EXPECT_EQ(Page->SelectionRect[3], 100);
}

TEST_F(MouseTest, RubberBandSelectsWhatLiesStrictlyInsideFromEitherCorner)
{
    TMapObject* inside = AddLine({{10, 10}, {20, 10}, {20, 20}});
    // Its last vertex has y = 50, exactly on the edge of the band from 5 to 50. Lying on the edge
    // is not enough to be selected.
    TMapObject* touching = AddLine({{30, 10}, {40, 10}, {40, 50}});
    for (bool backwards : {false, true}) {
        // The marks from the first pass are cleared, otherwise the backwards drag could pass on
        // the selection the forward one left behind.
        inside->Selected = touching->Selected = 0;
        if (backwards)
            Drag(50, 50, 5, 5);
        else
            Drag(5, 5, 50, 50);
        EXPECT_TRUE(inside->Selected) << backwards;
        EXPECT_FALSE(touching->Selected) << backwards;
        EXPECT_FALSE(Page->RubberBand);
    }
}

TEST_F(MouseTest, PlacingToolsPutTheirObjectDownOnce)
{
    // A colour is set first so the test can tell that the new raster takes it from the toolbar
    // button.
    Window->TBColor->SetColor(0x00FF00);
    Window->AddRastrObject->SetDown(true);
    Window->AddRastrObjectClick(Window->AddRastrObject);
    EXPECT_EQ(Window->MapView->Cursor(), 3);
    Press(7, 9);
    ASSERT_EQ(Layer->get_Count(), 1);
    TMapObject* raster = Layer->get_MapObject(0);
    EXPECT_EQ(raster->get_Type(), okRaster);
    EXPECT_EQ(raster->get_Width(), 65);
    EXPECT_EQ(raster->get_X(), 7);
    EXPECT_TRUE(raster->Selected);
    EXPECT_EQ(raster->get_Color(), 0x00FF00u);
    // One press uses the tool up. The press that follows must therefore select and leave the
    // object count at 1.
    EXPECT_TRUE(Window->NoAddObject->Down());
    Press(10, 10); // the selection tool now
    EXPECT_EQ(Layer->get_Count(), 1);

    // The complex icon with the icon list cancelled has no picture; the list runs on
    // the object's own pictures with the communication icon callbacks cut off.
    TMarksList& list = Window->MarksListWindow();
    // A callback that does nothing is installed so that two things can be seen: it is empty while
    // the list is open, and it is back once the list has closed.
    list.OnMarkInserted = [](TMapMarks*, int, bool&) {};
    bool cutOff = false;
    // This runs while the list is shown, the only moment when the missing callback can be
    // observed. The result is kept in cutOff and checked after the press.
    Dialogs.ModalAnswers.push_back([&](TForm& form) {
        EXPECT_EQ(&form, &list);
        cutOff = !list.OnMarkInserted;
        return mrCancel;
    });
    Window->AddMark1->SetDown(true);
    Press(200, 200);
    ASSERT_EQ(Layer->get_Count(), 2);
    TMapObject* complex = Layer->get_MapObject(1);
    EXPECT_EQ(complex->get_Type(), okComplexIcon);
    // Cancelling does not take back the placed object; it stays on the layer with picture index
    // -1, meaning no picture.
    EXPECT_EQ(complex->get_PictIndex(), -1);
    EXPECT_TRUE(cutOff);
    EXPECT_TRUE(list.OnMarkInserted);
    EXPECT_EQ(list.Marks, complex->get_PictList());

    // The icon chooser cancelled (no icons): the next press places nothing.
    Window->AddMark->SetDown(true);
    Window->AddMarkClick(Window->AddMark);
    EXPECT_TRUE(Window->NoAddObject->Down());
    Doc->MapMarks()->Add(okRaster);
    Window->AddMark->SetDown(true);
    Window->AddMarkClick(Window->AddMark);
    // With one icon in the collection the only valid index is 0, and the placed object must carry
    // it.
    EXPECT_EQ(Window->ChosenIcon, 0);
    EXPECT_EQ(Window->MapView->Cursor(), 1);
    Press(300, 300);
    ASSERT_EQ(Layer->get_Count(), 3);
    EXPECT_EQ(Layer->get_MapObject(2)->get_MarkIndex(), 0);
}

TEST_F(MouseTest, RasterFromAPictureTakesItsForegroundAndACancelKeepsTheTool)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255));
    image.setPixel(0, 0, qRgb(0, 0, 0));
    // A dark colour that is not black, so a loader that took only pure black as foreground would
    // fail at pixel (2, 0). The pixels left white must stay unset.
    image.setPixel(2, 0, qRgb(10, 20, 30));
    TBitmap picture;
    picture.Assign(image);
    const std::string file = Folder->path().toStdString() + "/tiny.bmp";
    picture.SaveToFile(file);
    const std::string bad = Folder->path().toStdString() + "/bad.bmp";
    FILE* f = std::fopen(bad.c_str(), "wb");
    // The text begins with the two letters of a bitmap signature but holds no header, so loading
    // has to fail on the content, not on a missing file.
    std::fputs("BM no picture", f);
    std::fclose(f);

    Window->AddRastrObject1->SetDown(true);
    // An empty answer stands for a cancelled file dialog. The button stays down, which is why the
    // next press asks for a file again.
    Dialogs.FileAnswers.push_back(std::nullopt);
    Press(5, 5);
    EXPECT_EQ(Layer->get_Count(), 0);
    EXPECT_TRUE(Window->AddRastrObject1->Down());
    ASSERT_EQ(Dialogs.FileRequests.size(), 1u);
    EXPECT_EQ(Dialogs.FileRequests[0].Filter, "Bitmaps (*.bmp)|*.bmp");

    Dialogs.FileAnswers.push_back(bad);
    Press(5, 5);
    // A failed load must leave no half-made object on the layer. The tool is kept here too, since
    // the third press opens the dialog once more without choosing it again.
    EXPECT_EQ(Layer->get_Count(), 0);
    EXPECT_EQ(Dialogs.Boxes.size(), 1u); // the error is shown

    Dialogs.FileAnswers.push_back(file);
    Press(5, 5);
    ASSERT_EQ(Layer->get_Count(), 1);
    TMapObject* o = Layer->get_MapObject(0);
    EXPECT_EQ(o->get_Width(), 3);
    EXPECT_EQ(o->get_Height(), 2);
    EXPECT_TRUE(o->GetPixel(0, 0));
    EXPECT_TRUE(o->GetPixel(2, 0));
    EXPECT_FALSE(o->GetPixel(1, 0));
    EXPECT_FALSE(o->GetPixel(2, 1));
    EXPECT_TRUE(Window->NoAddObject->Down());
}

TEST_F(MouseTest, PencilAndFillsPaintOnlyTheSelectedRaster)
{
    TMapObject* o = Layer->get_MapObject(Layer->AddRasterObject());
    o->SetMaskSize(10, 10);
    Window->TBPen->SetDown(true);
    // The raster is not selected yet, so the pencil has nothing to paint on and gives way to the
    // selection tool. That is why TBPen is set down again before the next press.
    Press(3, 3);
    EXPECT_FALSE(o->GetPixel(3, 3));
    EXPECT_TRUE(Window->TBSelect->Down()); // the selection tool takes over
    o->Selected = 1;
    Window->TBPen->SetDown(true);
    Press(3, 3);
    // The ssLeft state tells the handler that the button is held, so the move goes on painting and
    // also sets pixel (4, 3).
    Move(4, 3, ssLeft);
    EXPECT_TRUE(o->GetPixel(3, 3));
    EXPECT_TRUE(o->GetPixel(4, 3));
    // With TBColorM up the pencil clears pixels instead of setting them.
    Window->TBColorM->SetDown(false);
    Press(3, 3);
    EXPECT_FALSE(o->GetPixel(3, 3));

    // TBFill fills on a right press too; TBFillEx only on a left one.
    o->SetPixel(4, 3, false);
    Window->TBFillEx->SetDown(true);
    Press(1, 1, mbRight);
    EXPECT_FALSE(o->GetPixel(2, 1));
    // The fill must spread from the pressed pixel (1, 1) to its neighbour, so the check reads (2,
    // 1) and not the pressed place.
    Window->TBFill->SetDown(true);
    Press(1, 1, mbRight);
    EXPECT_TRUE(o->GetPixel(2, 1));
}

TEST_F(MouseTest, IconTemplateFindsItsIconByGuidOrBringsItAlong)
{
    // A palette map: one page, one layer with an icon template of icon 0.
    auto* palette = new TMapDocument;
    palette->MapMarks()->Add(okRaster);
    // The template refers to its icon by an index that holds only inside the palette map. This
    // GUID is what identifies the same icon in another document.
    palette->MapMarks()->get_MapObject(0)->get_Params()->SetValueText(ObjectGuidParamId, "{A}");
    palette->MapMarks()->get_MapObject(0)->SetMaskSize(4, 4);
    TMapPage* pp = palette->Pages()->Page(palette->Pages()->AddPage());
    TMapObjects* pl = pp->Layer(pp->AddLayer());
    TMapObject* tmpl = pl->get_MapObject(pl->Add(okIcon));
    tmpl->set_MarkIndex(0);
    tmpl->get_Params()->SetValueText(ObjectNameParamId, "Tree");
    // The window's reference to its old palette document is given up first. The new document's own
    // reference then passes to the window, so the test never releases it.
    Window->PaletteDocument->Release();
    Window->PaletteDocument = palette;
    Window->BuildPalettes();
    // Palette buttons are made at run time, so the test searches the window's components for the
    // first speed button 50 wide, then presses it as a user would.
    auto pick = [&] {
        TSpeedButton* button = nullptr;
        for (int i = 0; i < Window->ComponentCount() && !button; ++i)
            if (auto* b = dynamic_cast<TSpeedButton*>(Window->Components(i)); b && b->Width() == 50) button = b;
        button->SetDown(true);
        Window->MapToolsButtonClick(button);
        return button;
    };
    // Missing: appended to the document's collection.
    Doc->MapMarks()->Add(okRaster);
    TSpeedButton* button = pick();
    Press(20, 30);
    ASSERT_EQ(Layer->get_Count(), 1);
    // The document's own icon has no GUID {A}, so the palette icon is appended behind it. Index 0
    // in the palette thus becomes index 1 here.
    EXPECT_EQ(Doc->MapMarks()->get_Count(), 2);
    TMapObject* placed = Layer->get_MapObject(0);
    EXPECT_EQ(placed->get_MarkIndex(), 1);
    EXPECT_EQ(placed->get_X(), 20);
    // The template's name "Tree" is not carried over to the placed object.
    EXPECT_EQ(placed->get_Params()->ValueText(ObjectNameParamId), "");
    EXPECT_FALSE(button->Down());
    // Found: reused.
    pick();
    // Placing put the button up, so it was picked again. The icon now exists at index 1, and the
    // collection must stay at two.
    Press(40, 30);
    EXPECT_EQ(Doc->MapMarks()->get_Count(), 2);
    EXPECT_EQ(Layer->get_MapObject(1)->get_MarkIndex(), 1);
}

// A and B are the two presses that define the cut. First and Second are expected at layer indexes
// 0 and 1, so their order counts as well as their vertices.
struct TDivideCase {
    const char* Name;
    TMapPoint A, B;
    TTops First, Second;
};

class DivideTest : public MouseTest, public testing::WithParamInterface<TDivideCase> {};

TEST_P(DivideTest, CutsTheSelectedPolygonAlongTheLine)
{
    const TDivideCase& c = GetParam();
    TMapObject* square = AddLine({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    square->set_Color(0x0000FF);
    // The selection must be made before TBDivClick, which ends the tool at once when no line is
    // selected.
    square->Selected = 1;
    Window->TBDiv->SetDown(true);
    Window->TBDivClick(Window->TBDiv);
    ASSERT_TRUE(Window->TBDiv->Down());
    EXPECT_EQ(Window->MapView->Cursor(), 8);
    Press(c.A.X, c.A.Y);
    Press(c.B.X, c.B.Y);
    // The old pointer is only compared, not read: the square has left the layer and two new
    // objects, with its colour, stand in its place.
    EXPECT_EQ(Layer->IndexOf(square), -1);
    ASSERT_EQ(Layer->get_Count(), 2);
    EXPECT_EQ(Layer->get_MapObject(0)->Tops(), c.First);
    EXPECT_EQ(Layer->get_MapObject(1)->Tops(), c.Second);
    EXPECT_EQ(Layer->get_MapObject(0)->get_Color(), 0x0000FFu);
    EXPECT_TRUE(Window->TBSelect->Down());
}

// The line y = 10 meets the square at (20, 10) and (0, 10), and both parts receive both points.
// The part with the smaller y comes first. The presses lie outside the square, so the cut runs
// right through it.
const TDivideCase DivideCases[] = {
    {"Horizontal", {-10, 10}, {30, 10}, {{0, 0}, {20, 0}, {20, 10}, {0, 10}}, {{20, 10}, {20, 20}, {0, 20}, {0, 10}}},
    // A vertical line divides by x, the first part left of it.
    {"Vertical", {5, -10}, {5, 30}, {{0, 0}, {5, 0}, {5, 20}, {0, 20}}, {{5, 0}, {20, 0}, {20, 20}, {5, 20}}},
};

INSTANTIATE_TEST_SUITE_P(Lines, DivideTest, testing::ValuesIn(DivideCases),
                         [](const testing::TestParamInfo<TDivideCase>& i) { return std::string(i.param.Name); });

TEST_F(MouseTest, DivisionWithoutASelectedLineOnlyEndsTheTool)
{
    Window->TBDiv->SetDown(true);
    Window->TBDivClick(Window->TBDiv);
    EXPECT_TRUE(Window->TBSelect->Down());
    // The click sets the division cursor even when the tool ends immediately.
    EXPECT_EQ(Window->MapView->Cursor(), 8);
}

} // namespace
