// The fixed tool buttons and the mouse handlers of the map view: the buttons are
// made here, and each handler hands on to the mouse tools or their commands.
#include <QWidget>

#include "app/dialogs/CommEdit.h"
#include "app/dialogs/CommList.h"
#include "app/dialogs/MarkEdit.h"
#include "app/dialogs/MarksList.h"
#include "app/main/MainWindow.h"
#include "app/main/StandInWindows.h"
#include "app/settings/Settings.h"
#include "app/tools/MouseEditHost.h"
#include "app/tools/MouseEditor.h"
#include "app/tools/ToolButtonCommands.h"
#include "app/tools/ViewDragTool.h"
#include "platform/vcl/dialogs/DialogServices.h"
#include "trelvane/editors/MapLayersEdit.h"
#include "trelvane/editors/MapObjEdit.h"
#include "trelvane/editors/NodeEdit.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/network/MapCommLevels.h"

namespace {

// Builds the mouse tools and the fixed buttons and carries mouse events and clicks to them. FMouse
// takes the mouse events, while button clicks go to short-lived command objects; both work on the
// window through the one TMapMouseHost. CreateMouseTools must run before any of these events
// arrive, since the handlers dereference FMouse and FMouseHost directly. The select buttons that
// start pressed are the ones ResetEditing presses again, so the two places have to agree.
AnsiString R(const char* utf8) { return Utf8ToAnsi(utf8); }

} // namespace

// The window as the mouse tools see it.
class TMapMouseHost final : public IMouseEditHost, public IPropertyWindow, public ILayersWindow, public INodeWindow {
public:
    explicit TMapMouseHost(TMap& map) : FMap(map) {}
    // The property window, while it exists.
    void SetMapPage(TMapPage* page) override
    {
        // The editor may not have been made yet, or may be gone; the call is then dropped. The
        // three setters below do the same.
        if (FMap.ObjEdit) FMap.ObjEdit->SetMapPage(page);
    }
    void SetMapObject(TMapObject* object) override
    {
        if (FMap.ObjEdit) FMap.ObjEdit->SetMapObject(object);
    }
    void SetCommLevel(TMapComms* level) override
    {
        if (FMap.ObjEdit) FMap.ObjEdit->SetCommLevel(level);
    }
    void SetMapComm(TMapComm* comm) override
    {
        if (FMap.ObjEdit) FMap.ObjEdit->SetMapComm(comm);
    }
    // The layers window's tab and the node window, while they exist.
    int ActivePageIndex() const override { return FMap.LayersEdit ? FMap.LayersEdit->get_ActivePageIndex() : 0; }
    void ShowNode(TMapCommNode* node, int screenX, int screenY) override
    {
        if (FMap.NodeEdit) FMap.NodeEdit->ShowNode(node, screenX, screenY);
    }
    TMapDocument* Document() override { return FMap.Document; }
    TMapDocument* PaletteDocument() override { return FMap.PaletteDocument; }
    // The window itself holds the editing fields and the tool buttons, so the tools change its
    // state directly through these references.
    TMouseEditFields& Fields() override { return FMap; }
    TToolButtons& Buttons() override { return FMap; }
    TSettingData& Settings() override { return SettingData; }
    // True only while the communication palette exists and is visible; otherwise the tools work on
    // map objects.
    bool CommMode() override { return FMap.CommTools && FMap.CommTools->Visible(); }
    int GetCurrentCommLevel() override { return FMap.GetCurrentCommLevel(); }
    // A reference, so the tools can both test the flag and clear or set it.
    bool& BackgroundPending() override { return FMap.BackgroundPending; }
    void SetBackgroundItemChecked(bool checked) override { FMap.BackgroundItem->SetChecked(checked); }
    int& ChosenIcon() override { return FMap.ChosenIcon; }
    void SetViewCursor(TCursor cursor) override
    {
        if (FMap.MapView) FMap.MapView->SetCursor(cursor);
    }
    void SetWindowCursor(TCursor cursor) override { FMap.SetCursor(cursor); }
    TPoint ViewToScreen(int x, int y) override
    {
        // Without a view the point comes back unchanged, still in view coordinates.
        return FMap.MapView ? FMap.MapView->ClientToScreen(TPoint{x, y}) : TPoint{x, y};
    }
    void Repaint() override { FMap.FormPaint(&FMap); }
    void ShowViewCoordinates() override { FMap.ShowViewCoordinates(); }
    void ShowCursorText(int x, int y) override { FMap.StatusBar1->Panels(0)->SetText(FMap.CursorText(x, y)); }
    TMapObject* MapTemplate() override { return FMap.GetMapObjectFromPalett(); }
    TMapComm* CommPaletteTemplate() override { return FMap.GetCommObjectFromPalett(); }
    void RaiseMapPaletteButton() override
    {
        // Raises whichever button the palette reports as chosen; when it reports none there is
        // nothing to do.
        if (TSpeedButton* b = FMap.GetButtonFromPalett(FMap.MapTools)) b->SetDown(false);
    }
    void RaiseCommPaletteButton() override
    {
        if (TSpeedButton* b = FMap.GetButtonFromPalett(FMap.CommTools)) b->SetDown(false);
    }
    bool ChoosePicture(std::string& fileName) override
    {
        // On cancel the caller's fileName stays untouched.
        if (!FMap.OpenPictureDialog1->Execute()) return false;
        fileName = FMap.OpenPictureDialog1->FileName;
        return true;
    }
    void ShowError(const AnsiString& text) override { ShowMessage(text); }
    // This object is also the property, layers and node window, so the calls come back to the
    // null-checked methods above instead of reaching the editors directly.
    IPropertyWindow& PropertyWindow() override { return *this; }
    ILayersWindow& LayersWindow() override { return *this; }
    INodeWindow& NodeWindow() override { return *this; }
    IMarksList& MarksList() override { return FMap.MarksListWindow(); }
    // The real windows once the entry function has made them; stand-ins otherwise.
    ICommEdit& CommEdit() override
    {
        if (::CommEdit) return *::CommEdit;
        return *FMap.FStandIns;
    }
    ICommList& CommList() override { return FMap.CommListWindow(); }
    IMarkEdit& MarkEdit() override
    {
        if (::MarkEdit) return *::MarkEdit;
        return *FMap.FStandIns;
    }
    ITileBackground& TileBackground() override { return FMap.TileBackground(); }

private:
    TMap& FMap;
};

void TMap::CreateMouseTools()
{
    FStandIns = new TStandInWindows;
    FMouseHost = new TMapMouseHost(*this);
    FMouse = new TMouseEditor(*FMouseHost);
}

void TMap::DestroyMouseTools()
{
    ResetEditing();
    delete FMouse;
    FMouse = nullptr;
    delete FMouseHost;
    FMouseHost = nullptr;
    delete FStandIns;
    FStandIns = nullptr;
}

IMouseEditHost& TMap::MouseHost() { return *FMouseHost; }
TStandInWindows& TMap::StandIns() { return *FStandIns; }

// Makes a flat button on a grid of 25-pixel cells with a margin of 2: column 1, row 3 gives left 2
// + 25 = 27 and top 2 + 75 = 77. The name is what code that identifies buttons by name will see.
TSpeedButton* TMap::AddGroupButton(TWinControl* parent, const char* name, const char* hintUtf8, int group,
                                   bool allowAllUp, int column, int row)
{
    auto* b = new TSpeedButton(this);
    b->SetParent(parent);
    b->SetName(name);
    b->SetBounds(2 + column * 25, 2 + row * 25, 25, 25);
    b->SetFlat(true);
    // A null hint leaves the button without one, as for TBScan.
    if (hintUtf8) b->SetHint(R(hintUtf8));
    b->SetShowHint(true);
    // Group 0 stays an ordinary push button; a nonzero group makes its buttons exclude one
    // another.
    if (group) b->SetGroupIndex(group);
    // Lets a pressed button be clicked up again. With a group of its own, that turns a button into
    // an on/off toggle.
    if (allowAllUp) b->SetAllowAllUp(true);
    return b;
}

// Needs both palettes, the tool bars and the edit menu to exist already. Handlers are attached as
// the buttons are made, but they work only once CreateMouseTools has run.
void TMap::BuildToolButtons()
{
    auto click = [this](TSpeedButton* b, void (TMap::*handler)(TObject*)) { b->OnClick = Method(this, handler); };
    // The map tools: one group of drawing tools, two toggles, the pixel switch.
    TTabSheet* map = MapTools->Pages(0);
    TBSelect = AddGroupButton(map, "TBSelect", "Выбор объектов", 1, false, 0, 0);
    TBFill = AddGroupButton(map, "TBFill", "Закрасить растровую область", 1, false, 1, 0);
    TBPen = AddGroupButton(map, "TBPen", "Растровый карандаш", 1, false, 0, 1);
    TBFillEx = AddGroupButton(map, "TBFillEx", "Растровая заливка между соседними объектами", 1, false, 1, 1);
    TBLine = AddGroupButton(map, "TBLine", "Многоугольник", 1, false, 0, 2);
    TBLineOrto = AddGroupButton(map, "TBLineOrto", "Ортогональный  многоугольник", 1, false, 1, 2);
    TBLineOrto1 = AddGroupButton(map, "TBLineOrto1", "Многоугольник", 1, false, 0, 3);
    TBRect1 = AddGroupButton(map, "TBRect1", "Параллелограмм", 1, false, 1, 3);
    TBRect = AddGroupButton(map, "TBRect", "Прямоугольник", 1, false, 0, 4);
    TBRect2 = AddGroupButton(map, "TBRect2", "Повернутый прямоугольник", 1, false, 1, 4);
    TBDiv = AddGroupButton(map, "TBDiv", "Деление объекта", 1, false, 0, 5);
    TBScan = AddGroupButton(map, "TBScan", nullptr, 1, false, 1, 5);
    TBScan->Hide();
    // Groups 100 and 101 hold one button each and may be all up, so these two switch independently
    // of the drawing tools and of each other.
    TBAttract =
        AddGroupButton(map, "TBAttract", "Режим свободного положения вершин прилегающих объектов", 100, true, 0, 6);
    TBAutoText = AddGroupButton(map, "TBAutoText", "Ручное расположение подписи", 101, true, 1, 6);
    TBSelect->SetDown(true);
    click(TBSelect, &TMap::TBSelectClick);
    // All six shape buttons share one handler, so the chosen shape is not passed on by the click
    // itself.
    for (TSpeedButton* b : {TBLine, TBLineOrto, TBLineOrto1, TBRect1, TBRect, TBRect2}) click(b, &TMap::TBLineClick);
    click(TBPen, &TMap::TBPenClick);
    click(TBDiv, &TMap::TBDivClick);
    click(TBAttract, &TMap::TBAttractClick);
    click(TBAutoText, &TMap::TBAutoTextClick);
    MapToolsBottom = new TPanel(this);
    MapToolsBottom->SetParent(map);
    MapToolsBottom->SetBevelOuter(bvNone);
    // Top is 2 + 7 * 25 = 177, just below the seven button rows 0 to 6.
    MapToolsBottom->SetBounds(0, 2 + 7 * 25, 54, 27);
    // The cell is counted inside MapToolsBottom, so column 0, row 0 is the panel's own corner.
    TBColorM =
        AddGroupButton(MapToolsBottom, "TBColorM", "Установить.сбросить пиксел в растровом объекте", 2, true, 0, 0);
    TBColorM->SetDown(true);

    // The colour panels; they go with whichever tools are shown.
    ColorPanel = new TPanel(this);
    ColorPanel->SetBevelOuter(bvNone);
    // Top is 2 + 8 * 25 + 4 = 206, which clears the bottom panel ending at 177 + 27 = 204.
    ColorPanel->SetBounds(0, 2 + 8 * 25 + 4, 54, 27);
    TBColor = new TPanel(this);
    TBColor->SetParent(ColorPanel);
    // The two fields are 23 wide and lie at 2 to 25 and 27 to 50, inside the panel's 54.
    TBColor->SetBounds(2, 2, 23, 23);
    TBColor->SetHint(R("Цвет объекта"));
    TBColor->SetShowHint(true);
    TBColor->SetColor(0x00FFFFFF);
    TBColorT = new TPanel(this);
    TBColorT->SetParent(ColorPanel);
    TBColorT->SetBounds(27, 2, 23, 23);
    TBColorT->SetHint(R("Цвет подписи"));
    TBColorT->SetShowHint(true);
    TBColorT->SetCaption("A");
    PlaceColorPanels();

    // The add-object tool bar: "no adding" and the four placing tools.
    NoAddObject = AddToolButton(ToolBar5, "Без добавления объектов", 1);
    NoAddObject->SetName("NoAddObject");
    NoAddObject->SetAllowAllUp(true);
    NoAddObject->SetDown(true);
    AddRastrObject = AddToolButton(ToolBar5, "Растровый объект", 1);
    AddRastrObject->SetName("AddRastrObject");
    AddRastrObject1 = AddToolButton(ToolBar5, "Растровый объект из файла", 1);
    AddRastrObject1->SetName("AddRastrObject1");
    AddMark1 = AddToolButton(ToolBar5, "Сложный значок", 1);
    AddMark1->SetName("AddMark1");
    AddMark = AddToolButton(ToolBar5, "Значок", 1);
    AddMark->SetName("AddMark");
    // Both raster buttons run the same handler, whether the picture comes from a file or not.
    click(AddRastrObject, &TMap::AddRastrObjectClick);
    click(AddRastrObject1, &TMap::AddRastrObjectClick);
    click(AddMark1, &TMap::AddMark1Click);
    click(AddMark, &TMap::AddMarkClick);

    // The communication tools.
    TTabSheet* comm = CommTools->Pages(0);
    TBCommSelect = AddGroupButton(comm, "TBCommSelect", "Выбор коммуникаций", 1, false, 0, 0);
    TBCommLine = AddGroupButton(comm, "TBCommLine", "Добавить коммуникационную линию", 1, false, 1, 0);
    TBCommObj = AddGroupButton(comm, "TBCommObj", "Создать коммуникационный объект", 1, false, 0, 1);
    TBCommObj1 = AddGroupButton(comm, "TBCommObj1", "Добавить коммуникационный объект из библиотеки", 1, false, 1, 1);
    TBLinkNode = AddGroupButton(comm, "TBLinkNode", "Режим перемещения связанных узлов включен", 100, true, 0, 2);
    TBAlignNode = AddGroupButton(comm, "TBAlignNode", "Режим свободного положения узлов", 101, true, 1, 2);
    // These two act at once and have no pressed state to keep, hence group 0.
    TBAddColl = AddGroupButton(comm, "TBAddColl", "Добавить коммуникационный объект в библиотеку", 0, false, 0, 3);
    TBClone = AddGroupButton(comm, "TBClone", "Дублировать коммуникационный объект", 0, false, 1, 3);
    TBCommSelect->SetDown(true);
    // Moving linked nodes is on from the start, while TBAlignNode starts up.
    TBLinkNode->SetDown(true);
    click(TBCommSelect, &TMap::TBCommSelectClick);
    click(TBCommLine, &TMap::TBCommLineClick);
    click(TBCommObj, &TMap::TBCommObjClick);
    click(TBCommObj1, &TMap::TBCommObj1Click);
    click(TBLinkNode, &TMap::TBLinkNodeClick);
    click(TBAlignNode, &TMap::TBAlignNodeClick);
    click(TBAddColl, &TMap::TBAddCollClick);
    click(TBClone, &TMap::TBCloneClick);

    // The drag modes: the map or the background with the right button; captions.
    SpeedButton12 = AddToolButton(ToolBar6, "Перемещение фона", 1);
    SpeedButton12->SetName("SpeedButton12");
    SpeedButton7 = AddToolButton(ToolBar6, "Перемещение карты", 1);
    SpeedButton7->SetName("SpeedButton7");
    SpeedButton7->SetDown(true);
    SpeedButton13 = AddToolButton(ToolBar6, "Перемещение надписи", 2);
    SpeedButton13->SetName("SpeedButton13");
    SpeedButton13->SetAllowAllUp(true);
    // Each button shares its handler with the menu item made below, so both routes run the same
    // command.
    click(SpeedButton12, &TMap::N9Click);
    click(SpeedButton7, &TMap::N10Click);
    click(SpeedButton13, &TMap::N22Click);
    auto item = [this](const char* caption, void (TMap::*handler)(TObject*)) {
        auto* i = new TMenuItem(this);
        i->SetCaption(R(caption));
        i->OnClick = Method(this, handler);
        EditMenu->Add(i);
        return i;
    };
    N9 = item("Перемещать фон", &TMap::N9Click);
    N10 = item("Перемещать карту", &TMap::N10Click);
    // Radio items in one group exclude each other, mirroring the two buttons.
    for (TMenuItem* i : {N9, N10}) {
        i->SetRadioItem(true);
        i->SetGroupIndex(2);
    }
    // Has to match SpeedButton7 above, which also starts pressed.
    N10->SetChecked(true);
    N22 = item("Перемещать надписи", &TMap::N22Click);

    OpenPictureDialog1 = new TOpenPictureDialog(this);
    // The label comes before the bar and the file mask after it.
    OpenPictureDialog1->Filter = "Bitmaps (*.bmp)|*.bmp";
    // Runs last, because it needs TBColor and TBColorT and places its edit items above those just
    // added.
    BuildEditControls();
}

// Moves the colour panel to the palette in use, so one pair of colour fields serves both. The
// communication palette is taken while it is visible, the map palette otherwise. Must be called
// again when the shown palette changes.
void TMap::PlaceColorPanels()
{
    if (!ColorPanel) return;
    TPageControl* tools = CommTools && CommTools->Visible() ? CommTools : MapTools;
    TTabSheet* sheet = tools ? tools->Pages(0) : nullptr;
    // Reparents only on a real change, so repeated calls cost nothing.
    if (sheet && ColorPanel->Parent() != sheet) ColorPanel->SetParent(sheet);
}

// Returns -1 when no communication level is chosen: the layers window is missing or shows its
// first tab, or there is no document, page or communications. Otherwise the page's current level
// index is returned, so callers must test for a negative value before using it as an index.
int TMap::GetCurrentCommLevel() const
{
    if (!LayersEdit || LayersEdit->get_ActivePageIndex() == 0) return -1;
    if (!Document || Document->Pages()->get_CurrentPage() < 0) return -1;
    TMapPage* page = Document->Pages()->Current();
    return page && page->Communications() ? page->Communications()->CurrentLevelIndex() : -1;
}

void TMap::ResetEditing()
{
    // The base class clears the editing fields first; the buttons are then brought into line with
    // that state.
    TMouseEditFields::ResetEditing();
    // Pressing these three releases the other tools in their groups. The null test allows a reset
    // before the buttons are built.
    for (TSpeedButton* b : {TBSelect, TBCommSelect, NoAddObject})
        if (b) b->SetDown(true);
}

void TMap::FormMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    FMouse->MouseDown(Button, Shift, X, Y);
}
void TMap::FormMouseMove(TObject*, TShiftState Shift, int X, int Y) { FMouse->MouseMove(Shift, X, Y); }
void TMap::FormMouseUp(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    FMouse->MouseUp(Button, Shift, X, Y);
}
void TMap::FormMouseWheel(TObject*, TShiftState Shift, int WheelDelta, TPoint, bool& Handled)
{
    // Handled is only ever set, never cleared, so a wheel turn the tools do not use keeps the
    // value it came with.
    if (FMouse->MouseWheel(Shift, WheelDelta)) Handled = true;
}

// Each click makes a temporary command object over the shared host, so nothing the commands must
// remember may live in that object; it belongs in the window or the host.
void TMap::TBSelectClick(TObject*) { TToolButtonCommands(*FMouseHost).TBSelectClick(); }
void TMap::TBLineClick(TObject*) { TToolButtonCommands(*FMouseHost).TBLineClick(); }
void TMap::TBPenClick(TObject*) { TToolButtonCommands(*FMouseHost).TBPenClick(); }
void TMap::TBDivClick(TObject*) { TToolButtonCommands(*FMouseHost).TBDivClick(); }
void TMap::AddRastrObjectClick(TObject*) { TToolButtonCommands(*FMouseHost).AddRastrObjectClick(); }
void TMap::AddMark1Click(TObject*) { TToolButtonCommands(*FMouseHost).AddMark1Click(); }
void TMap::AddMarkClick(TObject*) { TToolButtonCommands(*FMouseHost).AddMarkClick(); }
void TMap::TBCommSelectClick(TObject*) { TToolButtonCommands(*FMouseHost).TBCommSelectClick(); }
void TMap::TBCommLineClick(TObject*) { TToolButtonCommands(*FMouseHost).TBCommLineClick(); }
void TMap::TBCommObjClick(TObject*) { TToolButtonCommands(*FMouseHost).TBCommObjClick(); }
void TMap::TBCommObj1Click(TObject*) { TToolButtonCommands(*FMouseHost).TBCommObj1Click(); }
void TMap::TBAddCollClick(TObject*) { TToolButtonCommands(*FMouseHost).TBAddCollClick(); }
void TMap::TBCloneClick(TObject*) { TToolButtonCommands(*FMouseHost).TBCloneClick(); }
void TMap::TBAttractClick(TObject*) { TToolButtonCommands(*FMouseHost).TBAttractClick(); }
void TMap::TBAutoTextClick(TObject*) { TToolButtonCommands(*FMouseHost).TBAutoTextClick(); }
void TMap::TBLinkNodeClick(TObject*) { TToolButtonCommands(*FMouseHost).TBLinkNodeClick(); }
void TMap::TBAlignNodeClick(TObject*) { TToolButtonCommands(*FMouseHost).TBAlignNodeClick(); }
// The three drag modes belong to TViewDragTool, not to the button commands above; it too is made
// anew for each click.
void TMap::N9Click(TObject*) { TViewDragTool(*FMouseHost).N9Click(); }
void TMap::N10Click(TObject*) { TViewDragTool(*FMouseHost).N10Click(); }
void TMap::N22Click(TObject*) { TViewDragTool(*FMouseHost).N22Click(); }
