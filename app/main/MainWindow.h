#pragma once
// The editor's main window: the current map, the palette map, the map view with its
// status bar, scale box and coordinate fields, and the two palette page controls.
#include <string>
#include <vector>

#include <QImage>

#include "app/libraries/DazaZazuzev.h"
#include "app/tools/MouseEditFields.h"
#include "app/tools/ToolButtons.h"
#include "platform/rtl/AnsiString.h"
#include "platform/vcl/controls/Buttons.h"
#include "platform/vcl/controls/PageControl.h"
#include "platform/vcl/controls/SpinEdit.h"
#include "platform/vcl/controls/StatusBar.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/controls/ToolBars.h"
#include "platform/vcl/controls/ViewForm.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/dialogs/FileDialogs.h"
#include "platform/vcl/menus/Menus.h"

class IMapEditorHost;
class IMapViewHost;
class TMapViewHost;
class TMapDocument;
class TMapEditorHost;
class TMapViewTarget;
class TMapObject;
class TMapComm;
class TMapComms;
class TMapObjects;
class IMouseEditHost;
class TMapMouseHost;
class TMouseEditor;
class TStandInWindows;
class TMapObjEdit;
class TMapObjSelectDlg;
class TMapLayersEdit;
class TNodeEdit;
class TMapFind;
class TDazaEditorDialogs;
class IEditHost;
class TMapEditHost;
class TGoogleLink;
class ITileHost;
class ITileBackground;
class TMapTileHost;
class TMarksList;
class TCommList;
class TMapMarks;

// The mouse editing fields and the fixed tool buttons are the window's own fields.
class TMap : public TForm, public TToolButtons, public TMouseEditFields {
public:
    explicit TMap(TComponent* owner);
    ~TMap() override;

    // The folder the program reads "palette.ovm" and the icon files from: the
    // executable's folder unless set (tests).
    static void SetProgramFolder(const std::string& folder);
    static std::string ProgramFolder();
    // The command-line map; the entry function sets it before the window is created.
    static void SetCommandLineMap(const std::string& fileName);

    // --- form resource ---
    TMainMenu* MainMenu1;
    TMenuItem* FileMenu;
    TMenuItem* NewMapItem;          // "Новый", the new-map command
    TMenuItem* N18;                 // "Открыть"
    TMenuItem* N19;                 // "Сохранить"
    TMenuItem* N17;                 // "Сохранить как..."
    TMenuItem* N2;                  // "Выход"
    TMenuItem* EditMenu;            // "Редактирование"
    TMenuItem* N6;                  // "Новая страница"
    TMenuItem* N35 = nullptr;       // "Вырезать"
    TMenuItem* N32 = nullptr;       // "Копировать"
    TMenuItem* N33 = nullptr;       // "Вставить"
    TMenuItem* N34 = nullptr;       // "Выделить все"
    TMenuItem* ScaleItem = nullptr; // "Масштаб", the scale command N14Click
    TMenuItem* N43 = nullptr;       // "Перемещение"
    TMenuItem* N49 = nullptr;       // "Установить начало координат"
    TMenuItem* N56 = nullptr;       // "Имена из подписей (Только пустые)"
    TMenuItem* N59 = nullptr;       // "Имена из подписей (Все)"
    TMenuItem* ServiceMenu;         // "Сервис"
    TMenuItem* MobileMenu;          // "Мобильный формат"
    TMenuItem* N5;                  // "Экспорт в мобильный формат"
    TMenuItem* ViewMenu;
    TMenuItem* N38 = nullptr;     // "Слои"
    TMenuItem* N52 = nullptr;     // "Найти"
    TMenuItem* Google1 = nullptr; // "Загрузить фон с Google", auto-check
    TMenuItem* GridItem;          // "Координатная сетка" (N15)
    TMenuItem* BackgroundItem;    // "Фон" (N13)
    TMenuItem* N12;               // "Зпгрузить фон"
    TMenuItem* N36;               // "Компас"
    TMenuItem* N42;               // "Контрасные границы объектов"
    TMenuItem* N29;               // "Печать"
    TMenuItem* N53;               // "Свойства страницы"
    TMenuItem* N25;               // "Страницы"
    TMenuItem* SettingsMenu;      // "Настройки" (N28), the settings dialog
    TMenuItem* HelpMenu;          // "Помощь"
    TControlBar* ControlBar1;
    TToolBar* ToolBar1;
    TToolBar* ToolBar2;
    TToolBar* ToolBar3;
    TToolBar* ToolBar4;
    TToolBar* ToolBar5;
    TToolBar* ToolBar6;
    TToolBar* ToolBar7;
    TToolBar* ToolBar8;
    TSpeedButton* SpeedButton3;  // "Новая карта"
    TSpeedButton* OpenMapButton; // "Загрузить карту"
    TSpeedButton* SaveMapButton; // "Сохранить карту"
    TSpeedButton* ScaleUpButton;
    TSpeedButton* ScaleDownButton;
    TSpeedButton* Scale100Button;
    TComboBox* ScaleBox;
    TPanel* Panel3;
    TPanel* Panel4;
    TPageControl* MapTools;
    TPageControl* CommTools;
    TStatusBar* StatusBar1;
    TPopupMenu* PopupMenu1;
    TPanel* MapToolsBottom = nullptr; // the map tools' bottom panel: TBColorM
    TPanel* ColorPanel = nullptr;     // TBColor and TBColorT, with the tools shown
    TOpenPictureDialog* OpenPictureDialog1 = nullptr;
    // The editing buttons.
    TSpeedButton* CutButton = nullptr;
    TSpeedButton* CopyButton = nullptr;
    TSpeedButton* PasteButton = nullptr;
    TSpeedButton* TBClear = nullptr;
    TSpeedButton* TBUp = nullptr;
    TSpeedButton* TBDown = nullptr;
    TSpeedButton* TBUpLevel = nullptr;
    TSpeedButton* TBDownLevel = nullptr;
    TSpeedButton* TBClearMap = nullptr;    // the delete button hidden on the map tools
    TSpeedButton* TBClearComm = nullptr;   // and on the communication tools
    TSpeedButton* SpeedButton20 = nullptr; // "Выбор текущего владельца"
    TSpeedButton* SpeedButton21 = nullptr; // assigns OwnerName

    // --- fields ---
    TCSpinEdit* XDegEdit = nullptr;
    TCSpinEdit* XSecEdit = nullptr;
    TCSpinEdit* XMinEdit = nullptr;
    TCSpinEdit* YDegEdit = nullptr;
    TCSpinEdit* YMinEdit = nullptr;
    TCSpinEdit* YSecEdit = nullptr;
    TDazaZazuzev* Dialogs = nullptr;
    TGoogleLink* GoogleLink = nullptr; // the tile library, owned as a component
    TMapDocument* Document = nullptr;
    AnsiString FileName;
    TMapDocument* PaletteDocument = nullptr;
    TViewForm* MapView = nullptr;
    bool CoordEditsLive = true;
    bool BackgroundPending = false;
    int ChosenIcon = -1;
    AnsiString OwnerName;
    // The property window and the template picker (the main window owns both).
    TMapObjEdit* ObjEdit = nullptr;
    TMapObjSelectDlg* TemplatePicker = nullptr;
    TMenuItem* N14 = nullptr;              // "Редактор свойств"
    TSpeedButton* SpeedButton14 = nullptr; // "Редактор свойств"
    // The layers and levels window, the node window and the find window (the main
    // window owns them).
    TMapLayersEdit* LayersEdit = nullptr;
    TNodeEdit* NodeEdit = nullptr;
    TMapFind* FindWindow = nullptr;
    TSpeedButton* SpeedButton15 = nullptr; // "Сетка"
    TSpeedButton* SpeedButton8 = nullptr;  // "Компас"
    TMenuItem* N46 = nullptr;              // "Создать объект из значков"
    TMenuItem* N47 = nullptr;              // "Сохранить значки объекта"
    TMenuItem* N24 = nullptr; // "Мобильный формат" > "Сохранить значки объекта"
    TMenuItem* N51 = nullptr; // "Коммуникационные значки"

    // --- lifecycle ---
    void FormCreate(TObject* Sender);
    void FormResize(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormConstrainedResize(TObject*) {}
    void N2Click(TObject* Sender);

    // --- file, new-page and export commands ---
    // The window as the commands see it.
    IMapEditorHost& Host();
    void SpeedButton3Click(TObject* Sender);
    void N18Click(TObject* Sender);
    void N19Click(TObject* Sender);
    void N17Click(TObject* Sender);
    void N6Click(TObject* Sender);
    void N5Click(TObject* Sender);

    // --- main menu drawing, about box, map list, hidden commands ---
    void AdvancedDrawItem(TObject* Sender, TDeviceContext& ACanvas, TRect ARect, TMenuDrawState State);
    void DrawItem(TObject* Sender, TDeviceContext& ACanvas, TRect ARect, bool Selected);
    void MeasureItem(TObject* Sender, int& Width, int& Height);
    // Top-level items draw through AdvancedDrawItem, the items below through DrawItem.
    void OwnerDrawMainMenu();
    void N37Click(TObject* Sender);
    void N44Click(TObject* Sender);
    void N57Click(TObject* Sender);
    void Test1Click(TObject* Sender);
    void Test2Click(TObject* Sender);
    void FormClick(TObject*) {}
    void FormActivate(TObject*) {}
    void Testclick(TObject*) {}
    // Where the page bitmaps go ("map" in the user's data folder; not created).
    static std::string MapBitmapFolder();
    TMenuItem* N37 = nullptr;   // "О программе"
    TMenuItem* N44 = nullptr;   // "Создать индексный файл"
    TMenuItem* N57 = nullptr;   // "Назад", hidden
    TMenuItem* Test1 = nullptr; // "Несуществующие объекты", hidden
    TMenuItem* Test2 = nullptr; // "Test", hidden

    // --- tile background ---
    ITileHost& TileHost();
    ITileBackground& TileBackground();
    void Google1Click(TObject* Sender);
    void LoadTileBackground();

    // --- view ---
    void FormPaint(TObject* Sender);
    void FormDrawAndPaint(TObject* Sender) { FormPaint(Sender); }
    void LayersVisibleChange(TObject* Sender) { FormPaint(Sender); }
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormMouseWheel(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled);
    int GetCurrentCommLevel() const;
    void Scale1Click(TObject* Sender);
    void Scale2Click(TObject* Sender);
    void N1001Click(TObject* Sender);
    void ScaleBoxSelect(TObject* Sender);
    void ShowViewCoordinates();
    void OfsChange(TObject* Sender);
    // The cursor read-out of panel 0 for a view pixel.
    AnsiString CursorText(int x, int y) const;
    // The last frame drawn for the view.
    const QImage& ViewImage() const { return FViewImage; }

    // --- page and level menus ---
    void CreatePageMenu();
    void PageMenuClick(TObject* Sender);
    // The layers window's tab or its current layer or level changed: the tools that
    // match are shown, with nothing under construction and nothing selected.
    void LevelMenuClick(TObject* Sender);

    // --- view commands (ViewCommandHandlers.cpp) ---
    void N12Click(TObject* Sender);
    void N13Click(TObject* Sender);
    void N15Click(TObject* Sender);
    void SpeedButton15Click(TObject* Sender);
    void N36Click(TObject* Sender);
    void SpeedButton8Click(TObject* Sender);
    void N42Click(TObject* Sender);
    void N28Click(TObject* Sender);
    void N29Click(TObject* Sender);
    void N53Click(TObject* Sender);
    IMapViewHost& ViewHost();
    void DestroyViewHost();

    // --- windows ---
    // Shows the property window when it is hidden, hides it when shown.
    void SpeedButton14Click(TObject* Sender);
    // "Слои": shows the layers window when it is hidden, hides it when shown.
    void N38Click(TObject* Sender);
    // "Найти": opens the find window on the current page (or gives it the page).
    void N52Click(TObject* Sender);
    // The find window asks for a map point in the middle of the view.
    void OnFindFocused(TObject* Sender, int32_t X, int32_t Y);

    // --- communication icons ---
    // The vector icon list and the template picker: the entry function's, or the
    // window's own when it runs without them (tests).
    TMarksList& MarksListWindow();
    TCommList& CommListWindow();
    void CommMarksShifted(TMapMarks* Marks, int Index, bool& Allow);
    void CanDeleteCommMark(TMapMarks* Marks, int Index, bool& Allow);
    void CommMarksSwapped(TMapMarks* Marks, int A, int B, bool& Allow);
    void N46Click(TObject* Sender);
    void N47Click(TObject* Sender);
    void N24Click(TObject* Sender);
    void N51Click(TObject* Sender);

    // --- palettes ---
    void BuildPalettes();
    void MapToolsButtonClick(TObject* Sender);
    void CommToolsButtonClick(TObject* Sender);
    void MapToolsResize(TObject* Sender);
    void CommToolsResize(TObject* Sender);
    // The right button over a palette button opens the template picker: on release
    // over an object button, on press over a communication button.
    void MapToolsButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void CommToolsButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // The template picker's choice for an object or a communication button.
    void PalettObjectSelect(TObject* Sender);
    void PalettObjectSelect1(TObject* Sender);
    TMapObject* GetMapObjectFromPalett() const;
    TMapComm* GetCommObjectFromPalett() const;
    TSpeedButton* GetButtonFromPalett(TPageControl* tools) const;
    // Glyph and hint of a palette button from its template (null: blank, no hint).
    static void PaintObjectGlyph(TSpeedButton* button, const TMapObject* object);
    static void PaintCommGlyph(TSpeedButton* button, const TMapComm* comm);

    // --- tool buttons and drag modes ---
    void TBSelectClick(TObject* Sender);
    void TBLineClick(TObject* Sender);
    void TBPenClick(TObject* Sender);
    void TBDivClick(TObject* Sender);
    void AddRastrObjectClick(TObject* Sender);
    void AddMark1Click(TObject* Sender);
    void AddMarkClick(TObject* Sender);
    void TBCommSelectClick(TObject* Sender);
    void TBCommLineClick(TObject* Sender);
    void TBCommObjClick(TObject* Sender);
    void TBCommObj1Click(TObject* Sender);
    void TBAddCollClick(TObject* Sender);
    void TBCloneClick(TObject* Sender);
    void TBAttractClick(TObject* Sender);
    void TBAutoTextClick(TObject* Sender);
    void TBLinkNodeClick(TObject* Sender);
    void TBAlignNodeClick(TObject* Sender);
    void N9Click(TObject* Sender);
    void N10Click(TObject* Sender);
    void N22Click(TObject* Sender);
    // Every editing field back to idle, the selection tools down (before the current
    // map goes).
    void ResetEditing();
    // The window as the mouse tools see it, and the stand-ins of the windows they
    // open that are not built yet.
    IMouseEditHost& MouseHost();
    TStandInWindows& StandIns();

    // --- editing and clipboard commands ---
    IEditHost& EditHost();
    void TBClearClick(TObject* Sender);
    void TBColorClick(TObject* Sender);
    void TBColorTClick(TObject* Sender);
    void TBUpClick(TObject* Sender);
    void TBDownClick(TObject* Sender);
    void TBUpLevelClick(TObject* Sender);
    void N56Click(TObject* Sender);
    void N59Click(TObject* Sender);
    void SpeedButton20Click(TObject* Sender);
    void SpeedButton21Click(TObject* Sender);
    void N14Click(TObject* Sender);
    void N43Click(TObject* Sender);
    void N49Click(TObject* Sender);
    void N32Click(TObject* Sender);
    void N35Click(TObject* Sender);
    void N33Click(TObject* Sender);
    void N34Click(TObject* Sender);
    void MainMenu1Change(TObject* Sender);
    // The registered "MapObjectFormat".
    uint32_t ClipboardFormatId = 0;

    TMenuItem* FindMenuItem(const AnsiString& caption) const;

private:
    void BuildFormResource();
    TSpeedButton* AddToolButton(TWinControl* parent, const char* hintUtf8, int group = 0);
    TSpeedButton* AddGroupButton(TWinControl* parent, const char* name, const char* hintUtf8, int group,
                                 bool allowAllUp, int column, int row);
    void BuildToolButtons();
    void BuildEditControls();
    void DestroyEditHost();
    // The colour panels go to the standard tab of the tools shown.
    void PlaceColorPanels();
    void CreateMouseTools();
    void CreateTileHost();
    void OwnerDrawMenu(TMenuItem* parent, bool topLevel);
    void EndEditingForDelete();
    void DestroyTileHost();
    void DestroyMouseTools();
    void CreateEditingWindows();
    TCSpinEdit* AddCoordEdit(TPanel* parent, int left, int top, int width, int height, int minValue, int maxValue,
                             int tabOrder);
    // The layer (level) of the button's palette page that holds its template, or null.
    TMapObjects* TemplateLayer(TSpeedButton* button) const;
    TMapComms* TemplateLevel(TSpeedButton* button) const;
    // Where the picker opens beside a palette button.
    TPoint PickerPosition(TSpeedButton* button) const;
    void AddPaletteTab(TPageControl* tools, const AnsiString& caption, std::vector<TSpeedButton*>& buttons, int count,
                       bool comms);
    // Palette buttons of one page control, tab by tab.
    std::vector<std::vector<TSpeedButton*>> FMapButtons, FCommButtons;
    std::vector<TPanel*> FMapPanels, FCommPanels;
    friend class TMapViewTarget;
    friend class TMapEditorHost;
    friend class TMapMouseHost;
    friend class TMapViewHost;
    TMapViewHost* FViewHost = nullptr;
    friend class TMapEditHost;
    TMapEditHost* FEditHost = nullptr;
    TMapMouseHost* FMouseHost = nullptr;
    TMouseEditor* FMouse = nullptr;
    TStandInWindows* FStandIns = nullptr;
    TMapTileHost* FTileHost = nullptr;
    TMapEditorHost* FHost = nullptr;
    TMarksList* FOwnMarksList = nullptr;
    TCommList* FOwnCommList = nullptr;
    TDazaEditorDialogs* FEditorDialogs = nullptr;
    // The window the pages paint into.
    TMapViewTarget* FViewTarget = nullptr;
    void* ViewWindow() const;
    QImage FViewImage;
    bool FClosed = false;
};

extern TMap* Map;
