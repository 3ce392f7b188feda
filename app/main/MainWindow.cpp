/*
 * Builds the map editor's main window and ties its menus, buttons, coordinate fields and view to
 * one current document. The constructor creates the controls and helper objects; FormCreate later
 * adds the settings, the view form, the palette and a map from the command line, and FormResize
 * starts a new map when none is open. File and page handlers hand Host() to command functions,
 * which act on the window through TMapEditorHost. FormClose gives up the documents and editing
 * windows once, guarded by FClosed; the destructor runs it if needed and then deletes the helpers.
 */
#include "app/main/MainWindow.h"

#include "app/dialogs/CommList.h"
#include "app/dialogs/MarksList.h"

#include <filesystem>

#include <QCoreApplication>
#include <QMenu>

#include "app/commands/EditorHost.h"
#include "app/commands/FileCommands.h"
#include "app/commands/MobileExportCommand.h"
#include "app/commands/NewPageForm.h"
#include "app/commands/TileCommands.h"
#include "app/dialogs/MarkEdit.h"
#include "app/libraries/DazaEditorDialogs.h"
#include "app/libraries/GoogleLink.h"
#include "app/main/StandInWindows.h"
#include "app/main/ToolPictures.h"
#include "app/settings/Settings.h"
#include "platform/rtl/NumberText.h"
#include "platform/vcl/core/Cursors.h"
#include "platform/vcl/core/Screen.h"
#include "platform/vcl/dialogs/Clipboard.h"
#include "platform/vcl/dialogs/DialogServices.h"
#include "trelvane/editors/MapFind.h"
#include "trelvane/editors/MapLayersEdit.h"
#include "trelvane/editors/MapObjEdit.h"
#include "trelvane/editors/MapObjSelectDlg.h"
#include "trelvane/editors/NodeEdit.h"
#include "trelvane/model/core/ModelOptions.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapHistory.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPagePaint.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"
#include "trelvane/model/render/MapBackground.h"

TMap* Map = nullptr;

namespace {

std::string ProgramFolderOverride;
// Held outside the window because it is set before the window exists; FormCreate reads it.
std::string CommandLineMap;
// FormCreate and FormCloseQuery both register the format by this name, so that they mean the same
// data.
const char* const ClipboardFormat = "MapObjectFormat";

// The literals in this file are UTF-8, while captions and hints take ANSI text; non-ASCII text has
// to pass through here.
AnsiString R(const char* utf8) { return Utf8ToAnsi(utf8); }

} // namespace

// The view as the pages see it: the finished page goes to the view form at once.
class TMapViewTarget : public TViewTarget {
public:
    explicit TMapViewTarget(TMap& map) : FMap(map) {}
    void ShowPage(const QImage& image, int, int) override
    {
        // The image is kept even without a view form: this target is made in the constructor,
        // MapView only in FormCreate.
        FMap.FViewImage = image;
        if (FMap.MapView) FMap.MapView->ShowImage(image);
    }

private:
    TMap& FMap;
};

// The window as the file, new-page and export commands see it. A separate object: the
// window's fields Document and FileName and its own SetCaption and Repaint would clash
// with the host's members of the same names.
class TMapEditorHost : public IMapEditorHost {
public:
    explicit TMapEditorHost(TMap& map) : FMap(map) {}
    TMapDocument* Document() override { return FMap.Document; }
    // Only the pointer changes; the previous document is not released here.
    void SetDocument(TMapDocument* document) override { FMap.Document = document; }
    void ResetEditing() override { FMap.ResetEditing(); }
    AnsiString FileName() override { return FMap.FileName; }
    void SetFileName(const AnsiString& fileName) override { FMap.FileName = fileName; }
    void SetCaption(const AnsiString& caption) override { FMap.SetCaption(caption); }
    TSettingData& Settings() override { return SettingData; }
    // Valid for as long as the host is used: the constructor sets Dialogs before any command can
    // run, and the destructor deletes it after FormClose.
    TDazaZazuzev& Dialogs() override { return *FMap.Dialogs; }
    std::string ProgramFolder() override { return TMap::ProgramFolder(); }
    void SizeView() override
    {
        // Does nothing until both a document and the view form exist, so commands may call it at
        // any stage.
        if (FMap.Document && FMap.MapView)
            FMap.Document->SetView(FMap.ViewWindow(), 0, 0, FMap.MapView->Width(), FMap.MapView->Height());
    }
    void HideCommTools() override { FMap.CommTools->Hide(); }
    // Runs the handler of the 100% menu item, so a command and the user reset the scale in the
    // same way.
    void Scale100() override { FMap.N1001Click(&FMap); }
    void SetGridItemChecked(bool checked) override { FMap.GridItem->SetChecked(checked); }
    void CreatePageMenu() override { FMap.CreatePageMenu(); }
    void ShowViewCoordinates() override { FMap.ShowViewCoordinates(); }
    void Repaint() override { FMap.FormPaint(&FMap); }
    // The template picker follows the document.
    void SetTemplateLibrary(TMapCommLevels* library) override { FMap.CommListWindow().SetCollection(library); }
    void LoadMarks(TMapDocument& document, const std::string& fileName) override
    {
        TMarkEdit::LoadMarks(&document, fileName);
    }

private:
    TMap& FMap;
};

// SetView takes the view as an untyped pointer. The target must therefore outlive the document's
// use of it, which FormClose ends by setting a null view.
void* TMap::ViewWindow() const { return AsViewWindow(FViewTarget); }

void TMap::SetProgramFolder(const std::string& folder) { ProgramFolderOverride = folder; }

std::string TMap::ProgramFolder()
{
    // An empty override brings back the application's own folder.
    if (!ProgramFolderOverride.empty()) return ProgramFolderOverride;
    return QCoreApplication::applicationDirPath().toStdString();
}

void TMap::SetCommandLineMap(const std::string& fileName) { CommandLineMap = fileName; }

TMap::TMap(TComponent* owner) : TForm(owner)
{
    // The order of construction matters: the target and the host come first, and BuildFormResource
    // must have made Panel3 and Panel4 before the coordinate fields are placed on them.
    FViewTarget = new TMapViewTarget(*this);
    FHost = new TMapEditorHost(*this);
    CreateMouseTools();
    BuildFormResource();
    // The coordinate fields; the creation order is their declaration order.
    XDegEdit = AddCoordEdit(Panel3, 18, 0, 49, 22, -179, 179, 0);
    // The tab order follows the position on the panel, not the creation: degrees at 18 are 0,
    // minutes at 75 are 1, seconds at 126 are 2. The sign belongs to the degrees alone; minutes
    // and seconds run from 0 to 59.
    XSecEdit = AddCoordEdit(Panel3, 126, 1, 41, 22, 0, 59, 2);
    XMinEdit = AddCoordEdit(Panel3, 75, 1, 41, 22, 0, 59, 1);
    YDegEdit = AddCoordEdit(Panel4, 18, 0, 49, 22, -89, 89, 0);
    YSecEdit = AddCoordEdit(Panel4, 126, 0, 41, 22, 0, 59, 2);
    YMinEdit = AddCoordEdit(Panel4, 75, 0, 41, 22, 0, 59, 1);
    // The tile library is loaded once, here; the window asks nothing of it until the
    // tile background is switched on.
    GoogleLink = new TGoogleLink(this);
    GoogleLink->SetName("GoogleLink1");
    CreateTileHost();
    Dialogs = new TDazaZazuzev;
    // These values replace the class defaults for the short MsgBox and InputBox calls made through
    // this object.
    Dialogs->FonColor = 0x8000000F;
    Dialogs->TextColor = 0x000000FF;
    Dialogs->Button1 = "Ok'";
    Dialogs->Button2 = "Cancel";
    // Works on the object above by reference, so Dialogs must exist first and be deleted later.
    FEditorDialogs = new TDazaEditorDialogs(*Dialogs);
    // The loader's own messages (a map that does not open) reach the user.
    SetModelMessageSink([](const AnsiString& text) { ShowMessage(text); });
    // FormCreate is only registered here; it relies on the panels, the host and the dialogs made
    // above.
    OnCreate = Method(this, &TMap::FormCreate);
    OnShow = Method(this, &TMap::FormShow);
    OnCloseQuery = Method(this, &TMap::FormCloseQuery);
    OnClose = Method(this, &TMap::FormClose);
}

TMap::~TMap()
{
    // Covers a window destroyed without having been closed; FormClose needs the helpers deleted
    // below, so it has to run first.
    if (!FClosed) {
        TCloseAction action = caFree;
        FormClose(this, action);
    }
    delete FOwnMarksList;
    FOwnMarksList = nullptr;
    delete FOwnCommList;
    FOwnCommList = nullptr;
    // Deleted before Dialogs, to which it holds a reference.
    delete FEditorDialogs;
    FEditorDialogs = nullptr;
    delete Dialogs;
    // By now FormClose has taken the view away from the document, so no page paints into this
    // target any more.
    delete FViewTarget;
    FViewTarget = nullptr;
    DestroyMouseTools();
    delete FHost;
    FHost = nullptr;
    DestroyViewHost();
    DestroyEditHost();
    DestroyTileHost();
    // Undoes the constructor's registration, so model messages after this point no longer open a
    // box.
    SetModelMessageSink(nullptr);
    // Clears the global pointer only if it still means this window, so another window stored there
    // is left alone.
    if (Map == this) Map = nullptr;
}

TCSpinEdit* TMap::AddCoordEdit(TPanel* parent, int left, int top, int width, int height, int minValue, int maxValue,
                               int tabOrder)
{
    auto* e = new TCSpinEdit(this);
    e->SetParent(parent);
    e->SetBounds(left, top, width, height);
    e->SetMinValue(minValue);
    e->SetMaxValue(maxValue);
    e->SetTabOrder(tabOrder);
    // Attached last, so that setting the range above cannot call OfsChange for a field still being
    // built.
    e->OnChange = Method(this, &TMap::OfsChange);
    return e;
}

TSpeedButton* TMap::AddToolButton(TWinControl* parent, const char* hintUtf8, int group)
{
    auto* b = new TSpeedButton(this);
    b->SetParent(parent);
    b->SetBounds(0, 0, 23, 22);
    b->SetFlat(true);
    b->SetHint(R(hintUtf8));
    b->SetShowHint(true);
    // Group 0 leaves the button independent; buttons that share another number in the same parent
    // exclude each other when pressed.
    if (group) b->SetGroupIndex(group);
    return b;
}

void TMap::BuildFormResource()
{
    SetCaption("Velmora");
    SetMinSize(637, 444);
    TFont font;
    font.SetName("MS Sans Serif");
    font.SetSize(8);
    SetFont(font);

    MainMenu1 = new TMainMenu(this);
    MainMenu1->OwnerDraw = true;
    // Appends to the parent, so the order of the calls is the order in the menu. The caption "-"
    // makes a separator, and the optional name selects a picture.
    auto item = [this](TMenuItem* parent, const char* caption, const char* name = nullptr) {
        auto* i = new TMenuItem(this);
        i->SetCaption(R(caption));
        if (name) SetToolPicture(i, name);
        parent->Add(i);
        return i;
    };
    // The menu bar in its order; a menu whose items come with later commands stays hidden
    // while it has nothing to offer.
    FileMenu = item(MainMenu1->Items(), "Файл");
    NewMapItem = item(FileMenu, "Новый", "NewMapItem");
    NewMapItem->OnClick = Method(this, &TMap::SpeedButton3Click);
    N18 = item(FileMenu, "Открыть", "N18");
    N18->SetShortCut(ShortCut('O', TShiftState(ssCtrl)));
    N18->OnClick = Method(this, &TMap::N18Click);
    N19 = item(FileMenu, "Сохранить", "N19");
    N19->SetShortCut(ShortCut('S', TShiftState(ssCtrl)));
    N19->OnClick = Method(this, &TMap::N19Click);
    N17 = item(FileMenu, "Сохранить как...", "N17");
    N17->OnClick = Method(this, &TMap::N17Click);
    item(FileMenu, "-");
    N29 = item(FileMenu, "Печать", "N29");
    N29->SetShortCut(ShortCut('P', TShiftState(ssCtrl)));
    N29->OnClick = Method(this, &TMap::N29Click);
    item(FileMenu, "-");
    N2 = item(FileMenu, "Выход", "N2");
    // Function key codes are consecutive, so VK_F1 + 9 is F10; in the same way the property editor
    // gets F11 (+ 10) and the layers F9 (+ 8).
    N2->SetShortCut(ShortCut(VK_F1 + 9, TShiftState()));
    N2->OnClick = Method(this, &TMap::N2Click);
    EditMenu = item(MainMenu1->Items(), "Редактирование");
    N6 = item(EditMenu, "Новая страница");
    N6->OnClick = Method(this, &TMap::N6Click);
    N52 = item(EditMenu, "Найти");
    N52->SetShortCut(ShortCut('F', TShiftState(ssCtrl)));
    N52->OnClick = Method(this, &TMap::N52Click);
    N12 = item(EditMenu, "Зпгрузить фон", "N12");
    N12->OnClick = Method(this, &TMap::N12Click);
    Google1 = item(EditMenu, "Загрузить фон с Google", "Google1");
    Google1->AutoCheck = true;
    Google1->OnClick = Method(this, &TMap::Google1Click);
    N51 = item(EditMenu, "Коммуникационные значки", "N51");
    N51->OnClick = Method(this, &TMap::N51Click);
    // Hidden: the shortcut still works.
    N57 = item(EditMenu, "Назад");
    N57->SetShortCut(ShortCut('Z', TShiftState(ssCtrl)));
    N57->OnClick = Method(this, &TMap::N57Click);
    N57->SetVisible(false);
    N25 = item(MainMenu1->Items(), "Страницы");
    ServiceMenu = item(MainMenu1->Items(), "Сервис");
    MobileMenu = item(ServiceMenu, "Мобильный формат");
    N5 = item(MobileMenu, "Экспорт в мобильный формат");
    N5->OnClick = Method(this, &TMap::N5Click);
    N44 = item(MobileMenu, "Создать индексный файл");
    N44->OnClick = Method(this, &TMap::N44Click);
    Test1 = item(ServiceMenu, "Несуществующие объекты");
    Test1->OnClick = Method(this, &TMap::Test1Click);
    Test1->SetVisible(false);
    Test2 = item(ServiceMenu, "Test");
    Test2->OnClick = Method(this, &TMap::Test2Click);
    Test2->SetVisible(false);
    N53 = item(ServiceMenu, "Свойства страницы");
    N53->OnClick = Method(this, &TMap::N53Click);
    N24 = item(MobileMenu, "Сохранить значки объекта", "N24");
    N24->OnClick = Method(this, &TMap::N24Click);
    N46 = item(ServiceMenu, "Создать объект из значков", "N46");
    N46->OnClick = Method(this, &TMap::N46Click);
    N47 = item(ServiceMenu, "Сохранить значки объекта", "N47");
    N47->OnClick = Method(this, &TMap::N47Click);
    ViewMenu = item(MainMenu1->Items(), "Вид");
    auto* scalePlus = item(ViewMenu, "Scale +", "Scale1");
    scalePlus->OnClick = Method(this, &TMap::Scale1Click);
    auto* scaleMinus = item(ViewMenu, "Scale -", "Scale2");
    scaleMinus->OnClick = Method(this, &TMap::Scale2Click);
    auto* scale100 = item(ViewMenu, "100%", "N1001");
    scale100->OnClick = Method(this, &TMap::N1001Click);
    item(ViewMenu, "-");
    // Auto-check items flip their mark before their handler runs.
    auto check = [](TMenuItem* i, bool checked) {
        i->AutoCheck = true;
        i->SetChecked(checked);
        return i;
    };
    // The starting marks are only defaults: PageMenuClick sets the background and grid items again
    // from the page that becomes current.
    BackgroundItem = check(item(ViewMenu, "Фон", "N13"), true);
    BackgroundItem->SetShortCut(ShortCut('B', TShiftState(ssCtrl)));
    BackgroundItem->OnClick = Method(this, &TMap::N13Click);
    GridItem = check(item(ViewMenu, "Координатная сетка", "SpeedButton15"), true);
    GridItem->OnClick = Method(this, &TMap::N15Click);
    N36 = check(item(ViewMenu, "Компас", "SpeedButton8"), true);
    N36->OnClick = Method(this, &TMap::N36Click);
    N42 = check(item(ViewMenu, "Контрасные границы объектов"), false);
    N42->OnClick = Method(this, &TMap::N42Click);
    N14 = item(ViewMenu, "Редактор свойств", "SpeedButton14");
    N14->SetShortCut(ShortCut(VK_F1 + 10, TShiftState()));
    N14->OnClick = Method(this, &TMap::SpeedButton14Click);
    N38 = item(ViewMenu, "Слои");
    N38->SetShortCut(ShortCut(VK_F1 + 8, TShiftState()));
    N38->OnClick = Method(this, &TMap::N38Click);
    SettingsMenu = item(MainMenu1->Items(), "Настройки");
    SettingsMenu->OnClick = Method(this, &TMap::N28Click);
    HelpMenu = item(MainMenu1->Items(), "Помощь");
    N37 = item(HelpMenu, "О программе");
    N37->OnClick = Method(this, &TMap::N37Click);
    // Called once the tree above is complete. Page items are added later, so CreatePageMenu calls
    // OwnerDrawMenu for them itself.
    OwnerDrawMainMenu();
    SetMenu(MainMenu1);

    ControlBar1 = new TControlBar(this);
    ControlBar1->SetParent(this);
    ControlBar1->SetAlign(alTop);
    auto bar = [this] {
        auto* t = new TToolBar(this);
        t->SetParent(ControlBar1);
        t->SetHeight(22);
        return t;
    };
    ToolBar1 = bar();
    SpeedButton3 = AddToolButton(ToolBar1, "Новая карта");
    SpeedButton3->SetName("SpeedButton3");
    SpeedButton3->OnClick = Method(this, &TMap::SpeedButton3Click);
    OpenMapButton = AddToolButton(ToolBar1, "Загрузить карту");
    OpenMapButton->SetName("OpenMapButton");
    OpenMapButton->OnClick = Method(this, &TMap::N18Click);
    SaveMapButton = AddToolButton(ToolBar1, "Сохранить карту");
    SaveMapButton->SetName("SaveMapButton");
    SaveMapButton->OnClick = Method(this, &TMap::N19Click);
    ToolBar2 = bar();
    // The captions show only where the icon theme lacks the picture.
    ScaleUpButton = AddToolButton(ToolBar2, "Увеличить масштаб отображения");
    ScaleUpButton->SetName("ScaleUpButton");
    ScaleUpButton->SetCaption("+");
    ScaleUpButton->OnClick = Method(this, &TMap::Scale1Click);
    ScaleDownButton = AddToolButton(ToolBar2, "Уменьшить масштаб отображения");
    ScaleDownButton->SetName("ScaleDownButton");
    ScaleDownButton->SetCaption("-");
    ScaleDownButton->OnClick = Method(this, &TMap::Scale2Click);
    Scale100Button = AddToolButton(ToolBar2, "Масштаб отображения 1:1");
    Scale100Button->SetName("Scale100Button");
    Scale100Button->SetCaption("1:1");
    Scale100Button->OnClick = Method(this, &TMap::N1001Click);
    ScaleBox = new TComboBox(this);
    ScaleBox->SetParent(ToolBar2);
    ScaleBox->SetBounds(0, 0, 60, 22);
    for (const char* s : {"10", "25", "50", "100", "200", "300", "400", "500", "600", "700"}) ScaleBox->Items().Add(s);
    ScaleBox->OnSelect = Method(this, &TMap::ScaleBoxSelect);
    ToolBar3 = bar();
    SpeedButton14 = AddToolButton(ToolBar3, "Редактор свойств");
    // The name is also the picture's key, used by SetToolPictures at the end of this method. The
    // menu item N14 names the same picture, so renaming one side alone would separate the two.
    SpeedButton14->SetName("SpeedButton14");
    SpeedButton14->SetCaption("P");
    SpeedButton14->OnClick = Method(this, &TMap::SpeedButton14Click);
    SpeedButton15 = AddToolButton(ToolBar3, "Сетка");
    SpeedButton15->SetName("SpeedButton15");
    SpeedButton15->SetCaption("#");
    SpeedButton15->OnClick = Method(this, &TMap::SpeedButton15Click);
    SpeedButton8 = AddToolButton(ToolBar3, "Компас");
    SpeedButton8->SetName("SpeedButton8");
    SpeedButton8->SetCaption("N");
    SpeedButton8->OnClick = Method(this, &TMap::SpeedButton8Click);
    ToolBar4 = bar();
    ToolBar5 = bar();
    ToolBar6 = bar();
    ToolBar7 = bar();
    ToolBar8 = bar();
    // The label positions leave room for the fields that the constructor adds: degrees fill 18 to
    // 67 with their sign at 68, minutes 75 to 116 with the mark at 118, seconds 126 to 167 with
    // the mark at 168. A change here must be matched in the AddCoordEdit calls.
    auto coordPanel = [this](const char* label) {
        auto* p = new TPanel(this);
        p->SetParent(ControlBar1);
        p->SetBounds(0, 0, 175, 22);
        p->SetBevelOuter(bvNone);
        auto text = [this, p](const char* t, int left) {
            auto* l = new TLabel(this);
            l->SetParent(p);
            l->SetCaption(R(t));
            l->SetLeft(left);
            l->SetTop(4);
        };
        text(label, 2);
        text("°", 68);
        text("'", 118);
        text("\"", 168);
        return p;
    };
    Panel3 = coordPanel("X=");
    Panel4 = coordPanel("Y=");

    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetParent(this);
    StatusBar1->SetAlign(alBottom);
    TFont statusFont;
    statusFont.SetName("Tahoma");
    statusFont.SetStyle(fsBold);
    statusFont.SetSize(10); // 13 pixels at 96 dots per inch
    StatusBar1->SetFont(statusFont);
    // The panels are addressed by position, 0 to 3, so their order is fixed by this list.
    for (int w : {250, 70, 200, 50}) StatusBar1->AddPanel()->SetWidth(w);

    auto tools = [this] {
        auto* t = new TPageControl(this);
        t->SetParent(this);
        t->SetAlign(alLeft);
        t->SetWidth(81);
        t->SetTabPosition(tpLeft);
        t->MultiLine = true;
        auto* sheet = new TTabSheet(this);
        sheet->SetPageControl(t);
        sheet->SetCaption(R("Стандартные"));
        return t;
    };
    // Both tool palettes are docked on the left; LevelMenuClick hides both and then shows one, and
    // CommTools starts hidden.
    MapTools = tools();
    MapTools->OnResize = Method(this, &TMap::MapToolsResize);
    CommTools = tools();
    CommTools->OnResize = Method(this, &TMap::CommToolsResize);
    BuildToolButtons();
    CommTools->Hide();
    PopupMenu1 = new TPopupMenu(this);
    // Every tool button shows the picture of its name.
    SetToolPictures(*this);
    // The client area of the form resource, below the menu bar that now exists.
    SetClientWidth(633);
    SetClientHeight(437);
}

void TMap::FormCreate(TObject*)
{
    // Null means that no map is open; FormResize and FormShow test for it and start a new map.
    Document = nullptr;
    PaletteDocument = nullptr;
    ModelOptions().Undo = true;
    // The number identifies the cursor, not the place in the table: ADDOBJECT comes first but is
    // 3. Code that selects a cursor by number depends on these pairs.
    static const struct {
        const char* Name;
        TCursor Number;
    } cursors[] = {{"ADDOBJECT", 3}, {"ADDBGIMAGE", 2}, {"ADDMARK", 1},  {"MOVENODE", 4},
                   {"RESIZE", 5},    {"EDIT", 6},       {"ADDMARK1", 7}, {"DIVOBJECT", 8}};
    if (Screen)
        for (const auto& c : cursors) Screen->SetCursors(c.Number, LoadCursorResource(c.Name));
    CoordEditsLive = true;
    BackgroundPending = false;
    ChosenIcon = -1;
    LoadSettings();
    TMouseEditFields::ResetEditing();

    MapView = new TViewForm(this);
    MapView->SetParent(this);
    MapView->SetAlign(alClient);
    MapView->PopupMenu = PopupMenu1;
    MapView->OnPaint = Method(this, &TMap::FormPaint);
    MapView->OnResize = Method(this, &TMap::FormResize);
    MapView->OnMouseMove = Method(this, &TMap::FormMouseMove);
    MapView->OnMouseDown = Method(this, &TMap::FormMouseDown);
    MapView->OnMouseUp = Method(this, &TMap::FormMouseUp);
    // Attached to the window, unlike the other mouse events, which belong to the view form.
    OnMouseWheel = Method(this, &TMap::FormMouseWheel);
    MapView->Show();
    CreateEditingWindows();

    ObjEdit = new TMapObjEdit(nullptr);
    ObjEdit->Dialogs = FEditorDialogs;
    ObjEdit->OnPropertyChange = Method(this, &TMap::FormDrawAndPaint);
    ObjEdit->SetPosition(Left() + 35, Top() + 80);

    // Created even when no palette file exists, so the palette document is there but empty.
    PaletteDocument = new TMapDocument;
    std::string palette = ProgramFolder() + "/palette.ovm";
    if (std::filesystem::exists(palette)) {
        // A palette map that does not load leaves the document empty: no palette tabs.
        // The user opened nothing, so the message names the file.
        PaletteDocument->Open(palette, true);
        BuildPalettes();
    }
    TemplatePicker = new TMapObjSelectDlg(nullptr);
    TemplatePicker->OnSelect = Method(this, &TMap::PalettObjectSelect);

    ClipboardFormatId = RegisterClipboardFormat(ClipboardFormat);
    // "Вставить" follows what the clipboard offers, and is checked again as the menu opens.
    Clipboard().OnChange = Method(this, &TMap::MainMenu1Change);
    // The menu is both sender and context, so the connection ends when the menu is destroyed.
    if (QMenu* menu = EditMenu->Menu())
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this] { MainMenu1Change(this); });
    // Sets the starting state, since neither a clipboard change nor an opened menu has triggered
    // it yet.
    MainMenu1Change(this);

    if (!CommandLineMap.empty()) {
        if (!OpenMapFile(Host(), CommandLineMap, TOpenMapFrom::CommandLine)) {
            // The document has said why; the window starts without a map.
            Document->Release();
            // With the pointer null again, the next FormResize or FormShow runs the new-map
            // command instead.
            Document = nullptr;
        }
        FormPaint(this);
    }
}

void TMap::FormResize(TObject*)
{
    // FormClose leaves Document null, so without this test a late resize would start a new map in
    // a closing window.
    if (FClosed) return;
    // No map opened from the command line: the new-map command, new-page form included.
    if (!Document) NewMapCommand(Host());
    // Tested again because the new-map command may end without a document.
    if (Document) Document->SetView(ViewWindow(), 0, 0, MapView->Width(), MapView->Height());
}

void TMap::FormShow(TObject*)
{
    // Qt may show the window before the view got a size: a current map exists anyway.
    if (!Document) FormResize(MapView);
    MarksListWindow().OnMarkInserted = Method(this, &TMap::CommMarksShifted);
    MarksListWindow().OnMarkDelete = Method(this, &TMap::CanDeleteCommMark);
    MarksListWindow().OnMarksSwapped = Method(this, &TMap::CommMarksSwapped);
    // Without a document the template window gets a null library and so lets go of any earlier
    // one.
    CommListWindow().SetCollection(Document ? Document->LevelLibrary() : nullptr);
}

void TMap::FormCloseQuery(TObject*, bool& CanClose)
{
    // Closing is never refused here; the handler is used for work that must happen while the
    // window is still whole.
    CanClose = true;
    // Only the program's own data goes.
    TClipboardFormat own = RegisterClipboardFormat(ClipboardFormat);
    if (Clipboard().HasFormat(own)) Clipboard().Clear();
    // Done before FormClose deletes the windows and documents. A destructor that has to call
    // FormClose itself does not pass through here, so the settings are not stored on that path.
    StoreSettings();
    DisconnectTileCache(*GoogleLink);
}

void TMap::FormClose(TObject*, TCloseAction&)
{
    if (FClosed) return;
    // Set before anything is torn down, so a repeated call returns at once and FormResize ignores
    // events caused by the closing.
    FClosed = true;
    // From here on a clipboard change must not call into a window whose parts are disappearing.
    Clipboard().OnChange = nullptr;
    // Ends unfinished editing while the document it belongs to still exists.
    ResetEditing();
    if (Document) {
        // Releasing the pages must not paint into a closing window.
        Document->SetView(nullptr, 0, 0, 0, 0);
        Document->Release();
        Document = nullptr;
    }
    delete NodeEdit;
    NodeEdit = nullptr;
    delete LayersEdit;
    LayersEdit = nullptr;
    if (ObjEdit) {
        ObjEdit->SetMapObject(nullptr);
        delete ObjEdit;
        ObjEdit = nullptr;
    }
    delete FindWindow;
    FindWindow = nullptr;
    if (PaletteDocument) {
        // Documents are given up with Release, while the editing windows are deleted directly.
        PaletteDocument->Release();
        PaletteDocument = nullptr;
    }
    delete TemplatePicker;
    TemplatePicker = nullptr;
}

// Takes the ordinary closing path, so OnCloseQuery stores the settings before OnClose tears the
// window down.
void TMap::N2Click(TObject*) { Close(); }

// Valid from the constructor until the destructor deletes it, after FormClose has run.
IMapEditorHost& TMap::Host() { return *FHost; }

void TMap::SpeedButton3Click(TObject*) { NewMapCommand(Host()); }
void TMap::N18Click(TObject*) { OpenMapCommand(Host()); }
void TMap::N19Click(TObject*) { SaveMapCommand(Host()); }
void TMap::N17Click(TObject*) { SaveMapAsCommand(Host()); }
void TMap::N6Click(TObject*) { NewPageCommand(Host()); }
void TMap::N5Click(TObject*) { MobileExportCommand(Host()); }

namespace {

// Searches depth first in menu order and returns the first match, or null; the starting item
// itself is not compared. Captions need not be unique: "Сохранить значки объекта" stands in both
// MobileMenu and ServiceMenu, and the one in MobileMenu is found, because that submenu comes
// first.
TMenuItem* FindItem(TMenuItem* parent, const AnsiString& caption)
{
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (item->Caption() == caption) return item;
        if (TMenuItem* inner = FindItem(item, caption)) return inner;
    }
    return nullptr;
}

} // namespace

TMenuItem* TMap::FindMenuItem(const AnsiString& caption) const { return FindItem(MainMenu1->Items(), caption); }

void TMap::CreatePageMenu()
{
    // The list is rebuilt from nothing, so without a document it ends up empty.
    N25->Clear();
    if (!Document) return;
    TMenuItem* current = nullptr;
    TMapPages* pages = Document->Pages();
    for (int i = 0; i < pages->get_Count(); ++i) {
        auto* item = new TMenuItem(this);
        item->SetCaption(pages->Page(i)->get_Params()->ValueText(PageNameParamId));
        // The page's index travels in Tag and is what PageMenuClick switches to. It holds only
        // while the pages keep their order, so the menu must be rebuilt after pages are added or
        // moved.
        item->Tag = i;
        item->SetRadioItem(true);
        // One shared group makes the radio items exclude each other, so a single page is marked.
        item->SetGroupIndex(1);
        item->AutoCheck = true;
        item->OnClick = Method(this, &TMap::PageMenuClick);
        N25->Add(item);
        if (i == pages->get_CurrentPage()) current = item;
    }
    OwnerDrawMenu(N25, false);
    if (current) {
        current->SetChecked(true);
        // Called directly so that the page's state reaches the menu marks and tool windows.
        // Rebuilding the menu therefore also clears the undo histories and repaints.
        PageMenuClick(current);
    }
}

void TMap::PageMenuClick(TObject* Sender)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    // The page number comes from the sender, so a call with anything but a menu item does nothing.
    if (!item || !Document) return;
    TMapPages* pages = Document->Pages();
    // The histories of all pages are cleared, not just that of the page being left, so undo never
    // reaches back past a page switch. Choosing the current page again clears them too.
    for (int i = 0; i < pages->get_Count(); ++i)
        if (TMapHistory* h = pages->Page(i)->History()) h->Clear();
    pages->set_CurrentPage(item->Tag);
    if (TMapPage* page = pages->Current()) {
        // A page without a background object counts as one whose background is off.
        BackgroundItem->SetChecked(page->Background() && page->Background()->Visible);
        GridItem->SetChecked(page->GetGridStep() != 0);
    }
    // The open tool windows must follow the page, or they would go on showing the one just left.
    if (LayersEdit) LayersEdit->SetMapPage(pages->Current());
    if (FindWindow) FindWindow->SetPage(pages->Current());
    FormPaint(this);
}

void TMap::LevelMenuClick(TObject* Sender)
{
    // Whatever was being built ends, and nothing stays selected.
    TBCommSelectClick(TBCommSelect);
    TBSelectClick(TBSelect);
    // Both palettes are hidden first, and the end of the method shows exactly one of them.
    CommTools->Hide();
    MapTools->Hide();
    // The index is tested before Current() is asked, since a document may have no current page.
    TMapPage* page = Document && Document->Pages()->get_CurrentPage() >= 0 ? Document->Pages()->Current() : nullptr;
    if (page) {
        // Selections are cleared in the object layers and in the communication levels alike,
        // because the user may be switching from either kind to the other.
        for (int i = 0; i < page->LayerCount(); ++i) page->Layer(i)->ClearSelection();
        if (TMapCommLevels* levels = page->Communications())
            for (int i = 0; i < levels->get_Count(); ++i) levels->Layer(i)->ClearSelection();
    }
    // The layers window's tab: its page control when it is the sender.
    auto* tabs = dynamic_cast<TPageControl*>(Sender);
    // A page control as sender gives its own tab; otherwise the layers window is asked, and
    // without that window tab 0 is assumed.
    int tab = tabs ? tabs->ActivePageIndex() : (LayersEdit ? LayersEdit->get_ActivePageIndex() : 0);
    // Tab 1 alone is not enough: with no level chosen (-1) the ordinary map tools appear, even on
    // that tab.
    if (tab == 1 && GetCurrentCommLevel() != -1)
        CommTools->Show();
    else
        MapTools->Show();
    PlaceColorPanels();
    FormPaint(this);
}

void TMap::SpeedButton14Click(TObject*)
{
    // Switches the property editor on or off. The test is needed because the editor exists only
    // between FormCreate and FormClose.
    if (ObjEdit) ObjEdit->set_Visible(!ObjEdit->get_Visible());
}
