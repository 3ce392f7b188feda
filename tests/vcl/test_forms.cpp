// Forms and the main window's furniture: aligned layout, the order of the first resize
// and the show handler, modal showing answered in advance, closing, the view form's
// image, status bar panels, palette tabs and the program's cursors.
#include <set>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/vcl/controls/Buttons.h"
#include "platform/vcl/controls/PageControl.h"
#include "platform/vcl/controls/StatusBar.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/controls/ToolBars.h"
#include "platform/vcl/controls/ViewForm.h"
#include "platform/vcl/core/Application.h"
#include "platform/vcl/core/Cursors.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/core/Screen.h"
#include "platform/vcl/dialogs/FileDialogs.h"
#include "platform/vcl/dialogs/ScriptedDialogs.h"
#include "platform/vcl/menus/Menus.h"
#include "tests/vcl/VclTestHelpers.h"

namespace {

std::string Rect(const TControl* c)
{
    return std::to_string(c->Left()) + "," + std::to_string(c->Top()) + " " + std::to_string(c->Width()) + "x" +
           std::to_string(c->Height());
}

// The main window's shape: control bar on top, two palettes on the left (one hidden),
// status bar at the bottom, the view filling the rest.
struct TMainShape {
    TForm* Form;
    TControlBar* Bar;
    TToolBar* Tools;
    TPageControl* MapTools;
    TPageControl* CommTools;
    TStatusBar* Status;
    TViewForm* View;

    TMainShape()
    {
        Form = new TForm(nullptr);
        Form->SetClientWidth(633);
        Form->SetClientHeight(437);
        Bar = new TControlBar(Form);
        Bar->SetParent(Form);
        Bar->SetAlign(alTop);
        // A bar whose buttons come later takes no room.
        auto* empty = new TToolBar(Form);
        empty->SetParent(Bar);
        Tools = new TToolBar(Form);
        Tools->SetParent(Bar);
        for (int i = 0; i < 3; ++i) {
            auto* b = new TSpeedButton(Form);
            b->SetParent(Tools);
        }
        MapTools = new TPageControl(Form);
        MapTools->SetParent(Form);
        MapTools->SetWidth(81);
        MapTools->SetAlign(alLeft);
        CommTools = new TPageControl(Form);
        CommTools->SetParent(Form);
        CommTools->SetWidth(81);
        CommTools->SetAlign(alLeft);
        CommTools->Hide();
        Status = new TStatusBar(Form);
        Status->SetParent(Form);
        for (int w : {250, 70, 200, 50}) Status->AddPanel()->SetWidth(w);
        View = new TViewForm(Form);
        View->SetParent(Form);
        View->SetAlign(alClient);
        View->Show();
    }
    ~TMainShape() { delete Form; }
};

TEST(Forms, AlignedControlsShareTheClientAreaAsOnThePlatform)
{
    TMainShape m;
    EXPECT_EQ(Rect(m.Tools), "2,4 69x22"); // three buttons of 23 side by side, centred in the row,
                                           // after the empty bar
    EXPECT_EQ(m.Bar->Height(), 26 + 4);    // one row, auto-sized
    int top = m.Bar->Height();
    int bottom = 437 - 19;
    EXPECT_EQ(Rect(m.Bar), "0,0 633x" + std::to_string(top));
    EXPECT_EQ(Rect(m.Status), "0," + std::to_string(bottom) + " 633x19");
    EXPECT_EQ(Rect(m.MapTools), "0," + std::to_string(top) + " 81x" + std::to_string(bottom - top));
    EXPECT_EQ(Rect(m.View), "81," + std::to_string(top) + " 552x" + std::to_string(bottom - top));

    // Switching palettes gives the view the same room; hiding both gives it all.
    m.MapTools->Hide();
    m.CommTools->Show();
    EXPECT_EQ(m.CommTools->Left(), 0);
    EXPECT_EQ(m.View->Left(), 81);
    m.CommTools->Hide();
    EXPECT_EQ(Rect(m.View), "0," + std::to_string(top) + " 633x" + std::to_string(bottom - top));

    // A palette that sets its own width while being placed is honoured.
    m.MapTools->OnResize = [&](TObject*) { m.MapTools->SetWidth(60); };
    m.MapTools->Show();
    m.Form->Show();
    EXPECT_EQ(m.MapTools->Width(), 60);
    EXPECT_EQ(m.View->Left(), 60);
}

TEST(Forms, ABorderlessFormBecomesAChildWindowInEitherOrder)
{
    TForm main(nullptr);
    auto* early = new TViewForm(&main);
    early->Show(); // shown first, parented after
    early->SetParent(&main);
    early->SetAlign(alClient);
    main.Show();
    EXPECT_FALSE(early->Widget()->isWindow());
    EXPECT_TRUE(early->Widget()->isVisible());
    EXPECT_EQ(early->Widget()->parentWidget(), main.ClientWidget());
    early->SetParent(nullptr); // and back to a window of its own
    EXPECT_TRUE(early->Widget()->isWindow());
    EXPECT_TRUE(early->Widget()->isVisible());
}

TEST(Forms, TheViewIsResizedBeforeTheMainWindowsShowHandler)
{
    // The first resize of the view creates the map; the show handler then needs it.
    TMainShape m;
    std::string order;
    m.View->OnResize = [&](TObject*) { order += "resize " + std::to_string(m.View->Width()) + ";"; };
    m.Form->OnShow = [&](TObject*) { order += "show;"; };
    m.Form->Show();
    EXPECT_EQ(order.substr(0, order.find("show;") + 5), "resize 552;show;");
    order.clear();
    m.Form->SetClientWidth(733);
    EXPECT_EQ(order, "resize 652;");
}

TEST(Forms, StatusBarPanelsHaveFixedWidthsAndTheLastReachesTheEdge)
{
    TMainShape m;
    m.Form->Show();
    m.Status->Panels(2)->SetText(" Objects: 3/1");
    EXPECT_EQ(m.Status->Panels(2)->Text(), " Objects: 3/1");
    EXPECT_THROW(m.Status->Panels(4), EListError);
    auto labels = m.Status->Widget()->findChildren<QWidget*>();
    ASSERT_EQ(labels.size(), 4);
    std::string layout;
    for (QWidget* l : labels) layout += std::to_string(l->x()) + ":" + std::to_string(l->width()) + " ";
    EXPECT_EQ(layout, "0:250 250:70 320:200 520:113 ");
}

// A dialog with Execute split in three, as every dialog of the editor is.
class TNameDialog : public TForm {
public:
    explicit TNameDialog(TComponent* owner) : TForm(owner)
    {
        Edit = new TEdit(this);
        Edit->SetName("NameEdit");
        Edit->SetParent(this);
    }
    bool Execute(AnsiString& name)
    {
        Edit->SetText(name); // load
        if (ShowModal() != mrOk) return false;
        name = Edit->Text(); // store
        return true;
    }
    TEdit* Edit;
};

TEST(Forms, ModalExecuteIsAnsweredWithoutAWindow)
{
    TScriptedDialogs dialogs;
    TNameDialog dlg(nullptr);
    dialogs.ModalAnswers.push_back([](TForm& f) {
        auto* edit = static_cast<TEdit*>(f.FindComponent("nameedit"));
        EXPECT_EQ(edit->Text(), "Base");
        edit->SetText("Base Library");
        return mrOk;
    });
    dialogs.ModalAnswers.push_back([](TForm& f) {
        static_cast<TEdit*>(f.FindComponent("NameEdit"))->SetText("lost");
        return mrCancel;
    });
    AnsiString name = "Base";
    EXPECT_TRUE(dlg.Execute(name));
    EXPECT_EQ(name, "Base Library");
    EXPECT_FALSE(dlg.Execute(name)); // cancelled: the caller's value stays
    EXPECT_EQ(name, "Base Library");
    EXPECT_FALSE(dlg.Execute(name)); // no answer left: cancelled, and counted
    EXPECT_EQ(dialogs.Unanswered, 1);
    EXPECT_EQ(dialogs.ModalForms.size(), 3u);
    EXPECT_FALSE(dlg.Visible());
}

TEST(Forms, TheRealModalLoopEndsWithTheModalResult)
{
    TForm dlg(nullptr);
    auto* ok = new TButton(&dlg);
    ok->SetParent(&dlg);
    ok->ModalResult = mrOk;
    int refusals = 1;
    dlg.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = refusals-- <= 0; };
    // Once shown, the OK button is pressed twice: the first close is refused.
    dlg.OnShow = [&](TObject*) {
        QMetaObject::invokeMethod(
            ok->Widget(),
            [ok] {
                static_cast<QAbstractButton*>(ok->Widget())->click();
                QMetaObject::invokeMethod(
                    ok->Widget(), [ok] { static_cast<QAbstractButton*>(ok->Widget())->click(); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    };
    // Should the clicks go astray, the loop still ends and the test fails instead of waiting.
    QTimer::singleShot(5000, ok->Widget(), [&] { dlg.SetModalResult(mrAbort); });
    EXPECT_EQ(dlg.ShowModal(), mrOk);
    EXPECT_FALSE(dlg.Visible());
    EXPECT_FALSE(dlg.Modal());
}

TEST(Forms, CloseAsksFirstAndHidesOrKeeps)
{
    TForm tool(nullptr);
    tool.Show();
    bool allow = false;
    TCloseAction wanted = caHide;
    std::string log;
    tool.OnCloseQuery = [&](TObject*, bool& canClose) {
        log += "query;";
        canClose = allow;
    };
    tool.OnClose = [&](TObject*, TCloseAction& action) {
        log += "close;";
        action = wanted;
    };
    tool.Close();
    EXPECT_TRUE(tool.Visible());
    allow = true;
    wanted = caNone;
    tool.Close();
    EXPECT_TRUE(tool.Visible());
    wanted = caHide;
    tool.Widget()->close(); // the window's own close button
    EXPECT_FALSE(tool.Visible());
    EXPECT_EQ(log, "query;query;close;query;close;");
}

TEST(Forms, TheViewShowsItsImageAndPaintsThroughOnPaint)
{
    TMainShape m;
    m.Form->Show();
    int paints = 0;
    // The paint handler renders off-screen and hands the image over, as the page does.
    m.View->OnPaint = [&](TObject*) {
        ++paints;
        QImage page(m.View->Width(), m.View->Height(), QImage::Format_RGB32);
        page.fill(QColor(10, 200, 30));
        m.View->ShowImage(page);
    };
    QImage shot = m.View->EventWidget()->grab().toImage();
    EXPECT_GE(paints, 1);
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(10, 200, 30));
    EXPECT_EQ(shot.pixelColor(m.View->Width() - 1, m.View->Height() - 1), QColor(10, 200, 30));

    // Outside the paint handler the image goes on the screen at once.
    m.View->OnPaint = nullptr;
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    m.View->ShowImage(red);
    shot = m.View->EventWidget()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(m.View->Image().size(), QSize(20, 20));
    EXPECT_EQ(FindControl(m.View->Handle()), m.View);
}

TEST(Forms, PaletteTabsOnTheLeftWithAScrollingColumnOfButtons)
{
    TMainShape m;
    m.MapTools->SetTabPosition(tpLeft);
    auto* standard = new TTabSheet(m.Form);
    standard->SetCaption("Standard");
    standard->SetPageControl(m.MapTools);
    std::set<int> changes;
    m.MapTools->OnChange = [&](TObject*) { changes.insert(m.MapTools->ActivePageIndex()); };
    for (int t = 1; t <= 2; ++t) {
        auto* sheet = new TTabSheet(m.Form);
        sheet->SetCaption("Page " + std::to_string(t));
        sheet->SetPageControl(m.MapTools);
        auto* panel = new TPanel(m.Form);
        panel->SetParent(sheet);
        panel->SetBevelOuter(bvNone);
        panel->SetBounds(0, 0, 54, 50 * 12 + 4);
        auto* scroller = new TPageScroller(m.Form);
        scroller->SetParent(sheet);
        scroller->SetAlign(alClient);
        scroller->SetOrientation(soVertical);
        scroller->SetControl(panel);
        for (int b = 0; b < 12; ++b) {
            auto* button = new TSpeedButton(m.Form);
            button->SetParent(panel);
            button->SetBounds(2, b * 50 + 2, 50, 50);
            button->SetGroupIndex(1);
            button->SetAllowAllUp(true);
        }
        EXPECT_EQ(panel->Parent(), scroller);
        EXPECT_EQ(static_cast<QScrollArea*>(scroller->Widget())->widget(), panel->Widget());
    }
    m.Form->Show();
    auto* tabs = static_cast<QTabWidget*>(m.MapTools->Widget());
    EXPECT_EQ(tabs->tabPosition(), QTabWidget::West);
    EXPECT_EQ(tabs->count(), 3);
    m.MapTools->SetActivePageIndex(2); // in code: no OnChange
    EXPECT_TRUE(changes.empty());
    tabs->tabBar()->setCurrentIndex(1); // as a click on the tab does
    EXPECT_EQ(changes, std::set<int>{1});

    // Palettes are rebuilt by deleting every tab but the first; their buttons go too.
    int before = m.Form->ComponentCount();
    while (m.MapTools->PageCount() > 1) delete m.MapTools->Pages(m.MapTools->PageCount() - 1);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(m.Form->ComponentCount(), before - 2 * (1 + 1 + 1 + 12));
    EXPECT_EQ(m.MapTools->Pages(0), standard);
}

TEST(Forms, TheEightCursorsAreDrawnAndLoadIntoTheScreensTable)
{
    const char* names[] = {"ADDOBJECT", "ADDBGIMAGE", "ADDMARK", "MOVENODE", "RESIZE", "EDIT", "ADDMARK1", "DIVOBJECT"};
    std::set<size_t> looks;
    for (const char* n : names) {
        TCursorImage c;
        ASSERT_TRUE(CursorResourceImage(n, c)) << n;
        EXPECT_EQ(c.Image.size(), QSize(32, 32));
        EXPECT_TRUE(c.Image.rect().contains(c.HotX, c.HotY));
        EXPECT_TRUE(c.Image.hasAlphaChannel());
        EXPECT_EQ(c.Image.pixelColor(31, 0).alpha(), 0) << n; // a corner stays clear
        looks.insert(qHashBits(c.Image.constBits(), size_t(c.Image.sizeInBytes())));
    }
    EXPECT_EQ(looks.size(), 8u); // eight different pictures
    TCursorImage none;
    EXPECT_FALSE(CursorResourceImage("NOSUCH", none));

    Screen->SetCursors(3, LoadCursorResource("ADDOBJECT"));
    EXPECT_EQ(Screen->Cursors(3).shape(), Qt::BitmapCursor);
    EXPECT_EQ(Screen->Cursors(9).shape(), Qt::ArrowCursor); // nothing loaded there
    EXPECT_EQ(Screen->Cursors(crHourGlass).shape(), Qt::WaitCursor);
    TForm view(nullptr);
    view.SetCursor(3);
    EXPECT_EQ(view.EventWidget()->cursor().shape(), Qt::BitmapCursor);
    Screen->RemoveCursor(3);
}

TEST(Forms, TheScaleBoxReportsOnlyTheUsersChoice)
{
    TForm form(nullptr);
    auto* box = new TComboBox(&form);
    box->SetParent(&form);
    for (const char* s : {"10", "25", "50", "100", "200", "300", "400", "500", "600", "700"}) box->Items().Add(s);
    std::string log;
    box->OnSelect = [&](TObject*) { log += "select " + box->Text() + ";"; };
    box->OnChange = [&](TObject*) { log += "change " + box->Text() + ";"; };
    box->SetItemIndex(3); // the program's own choice fires nothing
    EXPECT_EQ(box->Text(), "100");
    EXPECT_EQ(box->ItemIndex(), 3);
    form.Show();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(box->Widget(), &down); // the user steps to the next item
    EXPECT_EQ(box->ItemIndex(), 4);
    QLineEdit* edit = box->Widget()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setCursorPosition(3);
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    QApplication::sendEvent(edit, &typed); // and types on
    EXPECT_EQ(log, "select 200;change 2005;");
    EXPECT_EQ(box->Items().IndexOf("700"), 9);
    EXPECT_THROW(box->Items().Strings(10), EListError);
}

// Created through the application, as the entry function creates the forms.
class TProbeForm : public TForm {
public:
    static TProbeForm* Made;
    explicit TProbeForm(TComponent* owner) : TForm(owner)
    {
        OnCreate = [this](TObject*) { ReferenceSetInCreate = Made == this; };
    }
    bool ReferenceSetInCreate = false;
};
TProbeForm* TProbeForm::Made = nullptr;

TEST(Forms, CreateFormSetsTheReferenceBeforeTheCreationHandler)
{
    ASSERT_EQ(Application->MainForm(), nullptr);
    Application->CreateForm(TProbeForm::Made);
    EXPECT_TRUE(TProbeForm::Made->ReferenceSetInCreate);
    EXPECT_EQ(Application->MainForm(), TProbeForm::Made);
    EXPECT_EQ(TProbeForm::Made->Owner(), Application);
    delete TProbeForm::Made;
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(Forms, APressInAnotherWindowDeactivatesAndHidingGivesTheMainFormBack)
{
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->Show();
    TForm tool(nullptr);
    tool.SetBorderStyle(bsNone);
    int deactivated = 0, activated = 0;
    tool.OnDeactivate = [&](TObject*) { ++deactivated; };
    main->OnActivate = [&](TObject*) { ++activated; };
    tool.Show();
    EXPECT_EQ(TForm::ActiveForm(), &tool);
    ClickAt(tool.EventWidget(), QPoint(5, 5)); // inside: still active
    EXPECT_EQ(deactivated, 0);
    ClickAt(main->EventWidget(), QPoint(5, 5));
    EXPECT_EQ(deactivated, 1);
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(TForm::ActiveForm(), main);

    tool.Show();
    tool.Hide(); // hidden while active: no deactivation, the main form goes on
    EXPECT_EQ(deactivated, 1);
    EXPECT_EQ(TForm::ActiveForm(), main);
    delete main;
    EXPECT_EQ(TForm::ActiveForm(), nullptr);
}

TEST(Forms, ChoosersAreAnsweredInAdvance)
{
    TScriptedDialogs dialogs;
    TOpenDialog open(nullptr);
    open.Filter = "Bitmaps (*.bmp)|*.bmp";
    dialogs.FileAnswers.push_back(std::string("/tmp/back.bmp"));
    dialogs.FileAnswers.push_back(std::nullopt);
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, "/tmp/back.bmp");
    EXPECT_FALSE(open.Execute());
    EXPECT_EQ(open.FileName, "/tmp/back.bmp");
    ASSERT_EQ(dialogs.FileRequests.size(), 2u);
    EXPECT_EQ(dialogs.FileRequests[0].Filter, "Bitmaps (*.bmp)|*.bmp");
    EXPECT_FALSE(dialogs.FileRequests[0].Save);
    // Each name shows its patterns once, whether it names them itself or not.
    EXPECT_EQ(FilterToQt("Bitmaps (*.bmp)|*.bmp|Maps|*.ovm;*.mrk").toStdString(),
              "Bitmaps (*.bmp);;Maps (*.ovm *.mrk)");
    EXPECT_EQ(FilterToQt(Utf8ToAnsi("Файлы карт (*.ovm)|*.ovm")), QString::fromUtf8("Файлы карт (*.ovm)"));
    dialogs.BoxAnswers.push_back(IDNO);
    EXPECT_EQ(Application->MessageBox("Save?", "Velmora", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(Application->MessageBox("Again?", "Velmora", MB_YESNO), IDCANCEL);
    ShowMessage("Done");
    EXPECT_EQ(dialogs.Unanswered, 1);
    EXPECT_EQ(dialogs.Boxes.back().Text, "Done");
}

} // namespace

namespace {

// Qt's own windows take the program's language, and pictures come by freedesktop name
// from the desktop's theme or the fallback one.
TEST(Forms, QtsOwnWindowsSpeakRussianAndFindTheirPictures)
{
    ASSERT_TRUE(Application->LoadQtTranslations("ru")) << "qt6-translations-l10n is installed with the editor";
    for (auto [context, english] : {std::pair{"QFileDialog", "Look in:"},
                                    {"QFileDialog", "File &name:"},
                                    {"QPlatformTheme", "Cancel"},
                                    {"QColorDialog", "Select Color"}}) {
        QString text = QCoreApplication::translate(context, english);
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("[А-Яа-я]"))))
            << english << ": " << text.toStdString();
    }
    EXPECT_FALSE(Application->LoadQtTranslations("xx"));
    EXPECT_FALSE(QIcon::themeName().isEmpty());
    for (const char* name : {"document-new", "document-open", "document-save", "edit-cut", "zoom-in", "zoom-original"})
        EXPECT_FALSE(QIcon::fromTheme(QString::fromLatin1(name)).pixmap(16, 16).isNull()) << name;
}

} // namespace
