// The vector icon editor and list and the communication template picker, driven
// through their handlers; modal runs are answered by the test.
#include <QDir>
#include <QLibrary>

#include <gtest/gtest.h>

#include "app/dialogs/CellPicture_p.h"
#include "app/dialogs/CommList.h"
#include "app/dialogs/MarksList.h"
#include "app/dialogs/VMarkEdit.h"
#include "platform/dazazazuzev/DazaEntries.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/dialogs/ScriptedDialogs.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/params/Params.h"

namespace {

const TShiftState Left(ssLeft);

class Editor : public testing::Test {
protected:
    void SetUp() override
    {
        Marks = new TMapMarks;
        Mark = Marks->get_Items(Marks->Add());
        Edit.Mark = Mark;
    }
    void TearDown() override { Marks->Release(); }
    void Click(int x, int y, TMouseButton b = mbLeft)
    {
        Edit.DrawAreaMouseDown(nullptr, b, b == mbLeft ? Left : TShiftState(ssRight), x, y);
        Edit.DrawAreaMouseUp(nullptr, b, TShiftState(), x, y);
    }
    void Tool(TSpeedButton* b)
    {
        b->SetDown(true);
        Edit.ToolClick(b);
    }
    TScriptedDialogs Dialogs;
    TMapMarks* Marks = nullptr;
    TMapMark* Mark = nullptr;
    TVMarkEdit Edit{nullptr};
};

TEST_F(Editor, TwoClicksOfAShapeToolAddItsFigureAndPutTheSelectionToolDown)
{
    struct Case {
        const char* Name;
        TSpeedButton* TVMarkEdit::*Button;
        int X0, Y0, X, Y;
        TMapMarkFigure Figure;
    };
    const Case cases[] = {
        {"rectangle", &TVMarkEdit::TBRect, 10, 10, 30, 20, {mfRectangle, 10, 10, 30, 20, 0, 0, 0, 0, 0, 0xFFFFFF, 1}},
        {"line", &TVMarkEdit::TBLine, 1, 2, 3, 4, {mfLine, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0xFFFFFF, 1}},
        {"ellipse", &TVMarkEdit::TBEllipse, 5, 5, 9, 8, {mfEllipse, 5, 5, 9, 8, 0, 0, 0, 0, 0, 0xFFFFFF, 1}},
        {"quadrangle", &TVMarkEdit::TBRect1, 5, 6, 20, 30, {mfQuadrangle, 5, 6, 20, 6, 20, 30, 5, 30, 0, 0xFFFFFF, 1}},
        {"triangle", &TVMarkEdit::TBTriangle, 20, 5, 30, 25, {mfTriangle, 20, 5, 30, 25, 10, 25, 0, 0, 0, 0xFFFFFF, 1}},
        {"arc", &TVMarkEdit::TBArc, 10, 10, 30, 20, {mfArc, 10, 10, 30, 20, 20, 15, 20, 15, 0, 0xFFFFFF, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Tool(Edit.*c.Button);
        while (Mark->get_FiguresCount() > 0) Mark->DeleteFigure(0);
        Click(c.X0, c.Y0);
        EXPECT_EQ(Mark->get_FiguresCount(), 0);
        Click(c.X, c.Y);
        ASSERT_EQ(Mark->get_FiguresCount(), 1);
        EXPECT_EQ(*Mark->Figure(0), c.Figure);
        EXPECT_TRUE(Edit.TBSelect->Down());
        EXPECT_EQ(Edit.PendingX, -1);
    }
}

TEST_F(Editor, ZoomOffsetsPanAndToolClicksFollowTheirRules)
{
    // At zoom 3 with offsets (-6, 0) pixel (30, 30) is the icon point (16, 10).
    Edit.Zoom = 3;
    Edit.OffsetX = -6;
    Tool(Edit.TBRect);
    Click(30, 30);
    EXPECT_EQ(Edit.PendingX, 16);
    EXPECT_EQ(Edit.PendingY, 10);
    // Another tool forgets the pending point.
    Tool(Edit.TBLine);
    EXPECT_EQ(Edit.PendingX, -1);

    // A right drag to the right never raises an offset above 0; to the left it pans.
    Edit.Zoom = 2;
    Edit.OffsetX = 0;
    Edit.DrawAreaMouseDown(nullptr, mbRight, TShiftState(ssRight), 10, 10);
    Edit.DrawAreaMouseMove(nullptr, TShiftState(ssRight), 40, 10);
    EXPECT_EQ(Edit.OffsetX, 0);
    Edit.DrawAreaMouseMove(nullptr, TShiftState(ssRight), 19, 10);
    EXPECT_EQ(Edit.OffsetX, -10);
    EXPECT_EQ(Edit.LastX, 19);
    // A move below one icon unit keeps the last point, so slow drags still add up.
    Edit.DrawAreaMouseMove(nullptr, TShiftState(ssRight), 18, 10);
    EXPECT_EQ(Edit.OffsetX, -10);
    EXPECT_EQ(Edit.LastX, 19);
    Edit.DrawAreaMouseMove(nullptr, TShiftState(ssRight), 17, 10);
    EXPECT_EQ(Edit.OffsetX, -11);

    // Zoom stays within 1..4 and names itself in the caption.
    for (int i = 0; i < 5; ++i) Edit.SpeedButton6Click(nullptr);
    EXPECT_EQ(Edit.Zoom, 4);
    EXPECT_EQ(AnsiToUtf8(Edit.Caption()), "Редактор значка (400%)");
    for (int i = 0; i < 5; ++i) Edit.SpeedButton5Click(nullptr);
    EXPECT_EQ(Edit.Zoom, 1);
}

TEST_F(Editor, PressingAFigureSelectsItLoadsItsLookAndDraggingMovesTheNearPoint)
{
    Mark->AddFigure(mfRectangle, 10, 10, 40, 30, 0, 0, 0, 0, 0x0000FF, 0x00FF00, 3);
    Mark->SetSelectedFigure(-1);
    // With a shape tool down the same press is also the new figure's first point.
    Tool(Edit.TBLine);
    Click(20, 20);
    EXPECT_EQ(Mark->SelectedFigure(), 0);
    EXPECT_EQ(Edit.WidthEdit->Value(), 3);
    EXPECT_EQ(Edit.Color1->Color(), TColor(0x0000FF));
    EXPECT_EQ(Mark->Figure(0)->PenWidth, 3); // shown, not written back
    EXPECT_EQ(Edit.PendingX, 20);
    Tool(Edit.TBSelect);

    // p2 is within 3 units: it follows the mouse; releasing ends the drag.
    Edit.DrawAreaMouseDown(nullptr, mbLeft, Left, 42, 28);
    EXPECT_EQ(Edit.DragState, 2);
    Edit.DrawAreaMouseMove(nullptr, Left, 60, 50);
    EXPECT_EQ(Mark->Figure(0)->X2, 60);
    EXPECT_EQ(Mark->Figure(0)->Y2, 50);
    EXPECT_EQ(AnsiToUtf8(Edit.StatusBar1->Panels(0)->Text()), "   X= 60   Y= 50");
    Edit.DrawAreaMouseUp(nullptr, mbLeft, TShiftState(), 60, 50);
    EXPECT_EQ(Edit.DragState, 0);

    // White is stored as none: the selected figure turns hollow.
    Dialogs.ColorAnswers.push_back(TColor(0xFFFFFF));
    Edit.ColorClick(Edit.Color2);
    EXPECT_EQ(Mark->Figure(0)->BrushColor, -1);
    EXPECT_EQ(Edit.Color2->Color(), TColor(0xFFFFFF));
    Edit.WidthEdit->SetText("");
    EXPECT_EQ(Mark->Figure(0)->PenWidth, 1);
    Edit.TBClearClick(nullptr);
    EXPECT_EQ(Mark->get_FiguresCount(), 0);
}

class List : public testing::Test {
protected:
    void SetUp() override
    {
        Marks = new TMapMarks;
        Window.EditMark = [this](TMapMark* m) { Edited.push_back(m); };
        Window.Marks = Marks;
        Window.OnMarkInserted = [this](TMapMarks*, int i, bool& allow) {
            Calls.push_back("insert " + std::to_string(i) + " of " + std::to_string(Marks->get_Count()));
            allow = Allow;
        };
        Window.OnMarkDelete = [this](TMapMarks*, int i, bool& allow) {
            Calls.push_back("delete " + std::to_string(i));
            allow = Allow;
        };
        Window.OnMarksSwapped = [this](TMapMarks*, int a, int b, bool& allow) {
            Calls.push_back("swap " + std::to_string(a) + " " + std::to_string(b));
            allow = Allow;
        };
    }
    void TearDown() override { Marks->Release(); }
    void Fill(int n)
    {
        for (int i = 0; i < n; ++i) Marks->Add();
    }
    // Runs the list with start current; the test plays the user inside.
    int Run(int start, std::function<void()> play)
    {
        Dialogs.ModalAnswers.push_back([play](TForm&) {
            play();
            return mrOk;
        });
        return Window.Execute(Marks, start);
    }
    TScriptedDialogs Dialogs;
    TMapMarks* Marks = nullptr;
    TMarksList Window{nullptr};
    std::vector<std::string> Calls;
    std::vector<TMapMark*> Edited;
    bool Allow = true;
};

TEST_F(List, NewInsertsAtTheCurrentCellOrAppendsAndAskesFirst)
{
    // An empty library: one row, "Новый" inserts at 0 and opens the editor.
    EXPECT_EQ(Run(0,
                  [&] {
                      EXPECT_EQ(Window.List->RowCount(), 1);
                      Window.N1Click(nullptr);
                      Window.OkButtonClick(nullptr); // the current cell names the new icon
                  }),
              0);
    EXPECT_EQ(Calls, std::vector<std::string>{"insert 0 of 0"});
    ASSERT_EQ(Marks->get_Count(), 1);
    EXPECT_EQ(Edited, std::vector<TMapMark*>{Marks->get_Items(0)});
    EXPECT_FALSE(Marks->get_Items(0)->get_Params()->ValueText(MarkGuidParamId).empty());

    // Seven icons: two rows; the first cell of the second row appends at 7.
    Calls.clear();
    Fill(6);
    Run(7, [&] {
        EXPECT_EQ(Window.List->RowCount(), 2);
        Window.N1Click(nullptr);
    });
    EXPECT_EQ(Calls, std::vector<std::string>{"insert 7 of 7"});
    EXPECT_EQ(Marks->get_Count(), 8);

    // At 3 of 10: the callback hears 3 before the insertion; a refusal inserts nothing.
    Fill(2);
    Calls.clear();
    Run(3, [&] { Window.N1Click(nullptr); });
    EXPECT_EQ(Calls, std::vector<std::string>{"insert 3 of 10"});
    EXPECT_EQ(Marks->get_Count(), 11);
    Allow = false;
    Run(3, [&] { Window.N3Click(nullptr); });
    EXPECT_EQ(Marks->get_Count(), 11);
}

TEST_F(List, MovesDeletesAndDuplicatesStayWithinTheIconsAndObeyTheCallbacks)
{
    Fill(3);
    Marks->get_Items(0)->AddFigure(mfLine, 1, 1, 5, 5, 0, 0, 0, 0, 0, -1, 1);
    TMapMark* first = Marks->get_Items(0);
    Run(2, [&] { Window.N4Click(nullptr); }); // right on the last
    Run(0, [&] { Window.N5Click(nullptr); }); // left on the first
    Run(5, [&] { Window.N2Click(nullptr); }); // delete on an empty cell
    EXPECT_TRUE(Calls.empty());
    Run(0, [&] { Window.N4Click(nullptr); });
    EXPECT_EQ(Marks->get_Items(1), first);
    EXPECT_EQ(Window.CurrentIndex(), 0); // the current cell stays
    Run(1, [&] { Window.N3Click(nullptr); });
    ASSERT_EQ(Marks->get_Count(), 4);
    EXPECT_EQ(Marks->get_Items(2)->Figures(), first->Figures());
    Allow = false;
    Run(1, [&] { Window.N2Click(nullptr); });
    EXPECT_EQ(Marks->get_Items(1), first);
    EXPECT_EQ(Calls, (std::vector<std::string>{"swap 0 1", "insert 2 of 3", "delete 1"}));
    // "Ok" on an empty cell, and a cancel, give -1.
    EXPECT_EQ(Run(6, [&] { Window.OkButtonClick(nullptr); }), -1);
    EXPECT_EQ(Run(1, [&] { Window.CancelButtonClick(nullptr); }), -1);
}

// The parameter form through the real dialog library in its test mode: the description
// must parse and bind the two texts where the block holds them.
TEST_F(List, PropertiesEditKeyAndNameThroughTheParameterForm)
{
    QLibrary library(QDir(TDazaZazuzev::LibraryFolder()).filePath(QString::fromLatin1(kDazaLibraryName)));
    library.setLoadHints(QLibrary::PreventUnloadHint);
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    auto setAnswers = reinterpret_cast<TDazaTestAnswersEntry>(library.resolve(kDazaTestAnswersName));
    ASSERT_NE(setAnswers, nullptr);
    Fill(1);
    TObjectParam* values = Marks->get_Items(0)->get_Params();
    values->SetValueText(MarkKeyParamId, "k1");
    values->SetValueText(MarkNameParamId, AnsiString(300, 'n')); // cut to 255 in the block
    ASSERT_EQ(setAnswers(Utf8ToAnsi("set 256 Колодец\npress 1\n").c_str()), 0);
    Run(0, [&] { Window.N8Click(nullptr); });
    EXPECT_EQ(values->ValueText(MarkKeyParamId), "k1");
    EXPECT_EQ(AnsiToUtf8(values->ValueText(MarkNameParamId)), "Колодец");
    // Closed without a choice: the texts go back, cut.
    ASSERT_EQ(setAnswers("close\n"), 0);
    values->SetValueText(MarkNameParamId, AnsiString(300, 'n'));
    Run(0, [&] { Window.N8Click(nullptr); });
    EXPECT_EQ(values->ValueText(MarkNameParamId), AnsiString(255, 'n'));
    EXPECT_EQ(values->ValueText(MarkKeyParamId), "k1");
    setAnswers(nullptr);
    library.unload();
}

TEST_F(List, CallbacksCutOffAroundARunComeBackAfterwards)
{
    Window.SetCallbacksConnected(false);
    Fill(2);
    Run(0, [&] { Window.N4Click(nullptr); });
    EXPECT_TRUE(Calls.empty());
    Window.SetCallbacksConnected(true);
    Run(0, [&] { Window.N4Click(nullptr); });
    EXPECT_EQ(Calls.size(), 1u);
}

TEST(CellPicture, LargeItemsScaleDownKeepingProportionsSmallOnesAreCentred)
{
    const TRect cell(0, 0, 48, 48);
    EXPECT_EQ(FitCellPicture(cell, 12, 62), TRect(20, 4, 27, 44)); // 10 x 60 drawn 7 x 40
    EXPECT_EQ(FitCellPicture(cell, 62, 12), TRect(4, 20, 44, 27));
    EXPECT_EQ(FitCellPicture(cell, 10, 20), TRect(19, 14, 29, 34));
    // Millions of pixels a side: drawn straight at the cell's scale, no huge bitmap.
    QImage image(48, 48, QImage::Format_RGB32);
    TDeviceContext dc(image);
    float zoom = 0;
    DrawCellPicture(dc, cell, 0xFFFFFF, 4000000002LL, 2000000002LL, [&](TDeviceContext&, float z) { zoom = z; });
    EXPECT_GT(zoom, 0.0f);
    EXPECT_LT(zoom, 0.01f);
}

class Picker : public testing::Test {
protected:
    void SetUp() override
    {
        Library = new TMapCommLevels(nullptr, nullptr);
        for (int l = 0; l < 2; ++l) {
            TMapComms* level = Library->Layer(Library->Add());
            level->get_Params()->SetValueText(1, l ? "second" : "first");
            for (int i = 0; i < (l ? 14 : 3); ++i) level->CommObject(level->Add())->AddNode(10 * i, 5);
        }
    }
    void TearDown() override { Library->Release(); }
    TMapComm* Run(int& level, std::function<void()> play)
    {
        Dialogs.ModalAnswers.push_back([play](TForm&) {
            play();
            return mrOk;
        });
        return Window.Execute(-1, -1, level);
    }
    TScriptedDialogs Dialogs;
    TMapCommLevels* Library = nullptr;
    TCommList Window{nullptr};
};

TEST_F(Picker, WithoutALibraryNothingIsPickedAndNoLevelChosen)
{
    Window.SetCollection(nullptr);
    EXPECT_EQ(Window.LibList->Items().Count(), 0);
    EXPECT_EQ(Window.ObjList->RowCount(), 1);
    int level = 5;
    EXPECT_EQ(Run(level, [&] { Window.ObjListClick(nullptr); }), nullptr);
    EXPECT_EQ(level, -1);
}

TEST_F(Picker, LevelsChooseTheRowsAndClicksPickOrClose)
{
    Window.SetCollection(Library);
    ASSERT_EQ(Window.LibList->Items().Count(), 2);
    EXPECT_EQ(Library->CurrentLevelIndex(), 0);
    EXPECT_EQ(Window.ObjList->RowCount(), 1);
    Window.LibList->SetItemIndex(1);
    Window.LibListChange(nullptr);
    EXPECT_EQ(Library->CurrentLevelIndex(), 1);
    EXPECT_EQ(Window.ObjList->RowCount(), 3); // 14 communications

    int level = -1;
    TMapComm* picked = Run(level, [&] {
        Window.ObjList->ClickCell(2, 1);
        Window.ObjListClick(nullptr);
    });
    EXPECT_EQ(picked, Library->Layer(1)->CommObject(9));
    EXPECT_EQ(level, 1);
    // An empty cell closes without a template but with the level.
    EXPECT_EQ(Run(level,
                  [&] {
                      Window.ObjList->ClickCell(3, 2);
                      Window.ObjListClick(nullptr);
                  }),
              nullptr);
    EXPECT_EQ(level, 1);
    // Deleting keeps the row count until the level is chosen again.
    Window.ObjList->SetCurrentCell(0, 0);
    Window.N1Click(nullptr);
    EXPECT_EQ(Library->Layer(1)->get_Count(), 13);
    EXPECT_EQ(Window.ObjList->RowCount(), 3);
}

} // namespace
