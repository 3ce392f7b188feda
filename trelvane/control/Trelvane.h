#pragma once
// The map view control a host places on a form: it shows one map document, pans it
// with the right button, reports mouse positions in map units and clicks on map
// objects and communications, and drives two coordinate navigators, a read-only
// layers window (or a layer inspector's), a state picker and a find window. A map
// named by a URL is taken from the cache folder; the control downloads nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/vcl/controls/CustomControl.h"
#include "trelvane/model/document/MapPagePaint.h"

class TDeviceContext;
class TMapComm;
class TMapDocument;
class TMapFind;
class TMapLayerInspector;
class TMapLayersEdit;
class TMapNavigate;
class TMapObject;
class TMapPage;
class TMapStateSelector;

using TMapMoveEvent = std::function<void(TObject* Sender, TMapPage* Page)>;
using TMapObjectClickEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, TMapObject* MapObject)>;
using TCommObjectClickEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, TMapComm* CommObject)>;
// The device context stands for the window's HDC.
using TMapPaintEvent = std::function<void(TObject* Sender, TDeviceContext& hdc, TMapPage* Page, TRect ViewRect)>;
using TLayersPageChangeEvent = std::function<void(TObject* Sender, int32_t PageIndex)>;

// The download object: six texts, the first the local file name. It keeps none of
// the proxy settings and fetches nothing.
class THTTPEX {
public:
    THTTPEX(const AnsiString& proxy, int32_t port, const AnsiString& user, const AnsiString& password);
    void SetLocalFile(const std::string& name) { FTexts[0] = name; }
    const std::string& LocalFile() const { return FTexts[0]; }
    // Answers whether the local file now holds the whole map: never.
    bool Get(const std::string& url);

private:
    std::string FTexts[6];
};

class TTrelvane : public TCustomControl, private TViewTarget {
public:
    explicit TTrelvane(TComponent* owner);
    ~TTrelvane() override;

    // --- published properties ---
    TAlign get_Align() const { return Align(); }
    void set_Align(TAlign align) { SetAlign(align); }
    const AnsiString& get_FileName() const { return FFileName; }
    // A map file path, or a URL ("http:" or "https:") of a map in the cache folder.
    void set_FileName(const AnsiString& name);
    AnsiString Proxy;
    AnsiString ProxyUser;
    // In memory only: never streamed with the other properties.
    AnsiString ProxyPassword;
    int32_t ProxyPort = 0;
    bool HTTPCaching = true;
    bool CommStateSelector = false;

    // --- published events (Sender is the control) ---
    TMapMoveEvent OnMapMove;
    TMouseMoveEvent OnMapMouseMove;
    TMouseEvent OnMapMouseDown;
    TMouseEvent OnMapMouseUp;
    TMapObjectClickEvent OnMapObjectClick;
    TCommObjectClickEvent OnCommObjectClick;
    const TMapPaintEvent& get_OnMapPaint() const { return FOnMapPaint; }
    void set_OnMapPaint(TMapPaintEvent event) { FOnMapPaint = std::move(event); }
    // Public, not published.
    TLayersPageChangeEvent OnLayersPageChange;

    // Download progress in percent; 100 while idle.
    int32_t LoadProgress = 100;

    // --- operations ---
    void SetLayerInspector(TMapLayerInspector* inspector);
    void setdoclayersedit();
    void LayersVisibleChange(TObject* Sender);
    void LayersInspectorPageChange(TObject* Sender);
    TMapNavigate* XNavigator() const { return FXNavigator; }
    TMapNavigate* YNavigator() const { return FYNavigator; }
    // The navigator replaced is detached; the new one takes type 1 (X) or 2 (Y).
    void SetXNavigator(TMapNavigate* navigator);
    void SetYNavigator(TMapNavigate* navigator);
    // Called by a navigator that goes: only a slot holding it is cleared.
    void DetachNavigator(TMapNavigate* navigator);
    void Navigate();
    bool get_LayersEdit() const;
    void set_LayersEdit(bool visible);
    bool get_FindDialog() const;
    void ShowFindDialog(TMapPage* page, int x, int y);
    void ShowFindDialog();
    void SetFindPage(TMapPage* page);
    void OnFindFocused(TObject* Sender, int32_t X, int32_t Y);
    void _repaint(TObject* Sender);
    // The document's paint hook.
    void _OnPaint(TDeviceContext& dc, TMapPage* page, const int32_t (&rect)[4]);

    // Draws the current page (and the progress box while a fetch runs) now.
    void Paint() override;

    // --- handlers ---
    void FormResize(TObject* Sender);
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    // --- parts ---
    TMapDocument* Document() const { return FDocument; }
    TMapLayersEdit* OwnLayersEdit() const { return FOwnLayers.get(); }
    // The external window when an inspector is attached, else the own one.
    TMapLayersEdit* LayersWindow() const;
    TMapLayerInspector* LayerInspector() const { return FLayerInspector; }
    // Called by an attached inspector that goes.
    void LayerInspectorGone(TMapLayerInspector* inspector);
    TMapStateSelector* StateSelector() const { return FStateSelector.get(); }
    TMapFind* FindWindow() const { return FFind.get(); }
    bool Pressed() const { return FPressed != 0; }
    bool Dragged() const { return FDragged != 0; }
    // The cache folder the URL names map into (tests point APPDATA elsewhere).
    static std::string CacheFolder();

private:
    void ShowPage(const QImage& image, int left, int top) override;
    void NewDocument();
    void ReleaseDocument();
    void WireLayers(TMapLayersEdit* window);
    void UnwireLayers(TMapLayersEdit* window);
    void DropLayerInspector();
    // The point in map units of the current page; false without one.
    bool ToMapUnits(int x, int y, int& mx, int& my) const;
    TMapPage* CurrentPage() const;
    void LoadError();
    // The cache path of a URL name, or false (message shown) when it is refused.
    bool FetchUrl(const AnsiString& name);
    void DrawProgressBox(QImage& image) const;

    TMapDocument* FDocument = nullptr;
    AnsiString FFileName;
    int32_t FLastX = 0, FLastY = 0;
    TMapNavigate* FXNavigator = nullptr;
    TMapNavigate* FYNavigator = nullptr;
    uint8_t FPressed = 0;
    uint8_t FDragged = 0;
    TMapPaintEvent FOnMapPaint;
    std::unique_ptr<TMapLayersEdit> FOwnLayers;
    TMapLayerInspector* FLayerInspector = nullptr;
    std::unique_ptr<TMapStateSelector> FStateSelector;
    // Each control owns its find window: no control can reach another's freed one.
    std::unique_ptr<TMapFind> FFind;
    QImage FPageImage;
};

// Design-time palette registration of the control: nothing to do at run time.
void RegisterTrelvane();
