#pragma once
// The editor's main window: the current map, the palette map, the map view with its
// status bar, scale box and coordinate fields, and the two palette page controls.
#include <string>
#include <vector>

#include <QImage>

#include "app/libraries/DazaZazuzev.h"
#include "platform/rtl/AnsiString.h"
#include "platform/vcl/controls/Buttons.h"
#include "platform/vcl/controls/PageControl.h"
#include "platform/vcl/controls/SpinEdit.h"
#include "platform/vcl/controls/StatusBar.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/controls/ToolBars.h"
#include "platform/vcl/controls/ViewForm.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/menus/Menus.h"

class IMapEditorHost;
class TMapDocument;
class TMapEditorHost;
class TMapViewTarget;
class TMapObject;
class TMapComm;

class TMap : public TForm {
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
    TMenuItem* N18;         // "Открыть"
    TMenuItem* N19;         // "Сохранить"
    TMenuItem* N17;         // "Сохранить как..."
    TMenuItem* N2;          // "Выход"
    TMenuItem* EditMenu;    // "Редактирование"
    TMenuItem* N6;          // "Новая страница"
    TMenuItem* ServiceMenu; // "Сервис"
    TMenuItem* MobileMenu;  // "Мобильный формат"
    TMenuItem* N5;          // "Экспорт в мобильный формат"
    TMenuItem* ViewMenu;
    TMenuItem* GridItem;       // "Координатная сетка"
    TMenuItem* BackgroundItem; // "Фон"
    TMenuItem* N25;            // "Страницы"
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
    TSpeedButton* NoAddObject;
    TPanel* Panel3;
    TPanel* Panel4;
    TPageControl* MapTools;
    TPageControl* CommTools;
    TSpeedButton* TBSelect;
    TSpeedButton* TBLine;
    TSpeedButton* TBCommSelect;
    TSpeedButton* TBCommLine;
    TSpeedButton* TBCommObj;
    TStatusBar* StatusBar1;
    TPopupMenu* PopupMenu1;

    // --- fields ---
    TCSpinEdit* XDegEdit = nullptr;
    TCSpinEdit* XSecEdit = nullptr;
    TCSpinEdit* XMinEdit = nullptr;
    TCSpinEdit* YDegEdit = nullptr;
    TCSpinEdit* YMinEdit = nullptr;
    TCSpinEdit* YSecEdit = nullptr;
    TDazaZazuzev* Dialogs = nullptr;
    TMapDocument* Document = nullptr;
    AnsiString FileName;
    TMapDocument* PaletteDocument = nullptr;
    TViewForm* MapView = nullptr;
    bool CoordEditsLive = true;
    bool BackgroundPending = false;
    int ChosenIcon = -1;
    AnsiString OwnerName;
    TMapComm* CommTemplate = nullptr;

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

    // --- view ---
    void FormPaint(TObject* Sender);
    void FormDrawAndPaint(TObject* Sender) { FormPaint(Sender); }
    void LayersVisibleChange(TObject* Sender) { FormPaint(Sender); }
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void FormMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
    void FormMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}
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

    // --- page menu ---
    void CreatePageMenu();
    void PageMenuClick(TObject* Sender);

    // --- palettes ---
    void BuildPalettes();
    void MapToolsButtonClick(TObject* Sender);
    void CommToolsButtonClick(TObject* Sender);
    void MapToolsResize(TObject* Sender);
    void CommToolsResize(TObject* Sender);
    TMapObject* GetMapObjectFromPalett() const;
    TMapComm* GetCommObjectFromPalett() const;
    TSpeedButton* GetButtonFromPalett(TPageControl* tools) const;
    // Glyph and hint of a palette button from its template (null: blank, no hint).
    static void PaintObjectGlyph(TSpeedButton* button, const TMapObject* object);
    static void PaintCommGlyph(TSpeedButton* button, const TMapComm* comm);

    // The tools of the fixed tabs (their full work comes with the editing commands).
    void TBSelectClick(TObject* Sender);
    void TBLineClick(TObject* Sender);
    void TBCommSelectClick(TObject* Sender);
    void TBCommLineClick(TObject* Sender);

    TMenuItem* FindMenuItem(const AnsiString& caption) const;

private:
    void BuildFormResource();
    TSpeedButton* AddToolButton(TWinControl* parent, const char* hintUtf8, int group = 0);
    TCSpinEdit* AddCoordEdit(TPanel* parent, int left, int top, int width, int height, int minValue, int maxValue,
                             int tabOrder);
    void AddPaletteTab(TPageControl* tools, const AnsiString& caption, std::vector<TSpeedButton*>& buttons, int count,
                       bool comms);
    // Palette buttons of one page control, tab by tab.
    std::vector<std::vector<TSpeedButton*>> FMapButtons, FCommButtons;
    std::vector<TPanel*> FMapPanels, FCommPanels;
    friend class TMapViewTarget;
    friend class TMapEditorHost;
    TMapEditorHost* FHost = nullptr;
    // The window the pages paint into.
    TMapViewTarget* FViewTarget = nullptr;
    void* ViewWindow() const;
    QImage FViewImage;
    bool FClosed = false;
};

extern TMap* Map;
