/*
 * Shows one map document in a window and joins it to the layers window, two navigators, the find
 * window and the state picker. Paint points the document's view at this control, lets the current
 * page draw, collects the picture that arrives through ShowPage and puts it on screen. Mouse
 * positions are converted to map units before the host's handlers see them, and a right-button
 * drag moves the view. set_FileName opens a file, going through FetchUrl and the cache folder for
 * a URL. The links between document and control are made in NewDocument and must be cut in
 * ReleaseDocument.
 */
#include "trelvane/control/Trelvane.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>

#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/core/CursorPos.h"
#include "platform/vcl/dialogs/DialogServices.h"
#include "trelvane/control/MapCacheName.h"
#include "trelvane/control/MapInspectors.h"
#include "trelvane/control/MapNavigate.h"
#include "trelvane/control/MapStateSelector.h"
#include "trelvane/editors/MapFind.h"
#include "trelvane/editors/MapLayersEdit.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/document/PageGeography.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/scripting/MapScriptData.h"

THTTPEX::THTTPEX(const AnsiString&, int32_t, const AnsiString&, const AnsiString&) {}

bool THTTPEX::Get(const std::string&) { return false; }

void RegisterTrelvane() {}

TTrelvane::TTrelvane(TComponent* owner) : TCustomControl(owner)
{
    FWidth = 300;
    FHeight = 200;
    // The layers window must exist before NewDocument below, which hands it to the new page list.
    FOwnLayers = std::make_unique<TMapLayersEdit>(nullptr, nullptr);
    FOwnLayers->set_ReadOnly(true);
    WireLayers(FOwnLayers.get());
    FStateSelector = std::make_unique<TMapStateSelector>(nullptr);
    FStateSelector->OnSelect = Method(this, &TTrelvane::_repaint);
    FFind = std::make_unique<TMapFind>(nullptr);
    FFind->OnFocus = [this](TObject* sender, int32_t x, int32_t y) { OnFindFocused(sender, x, y); };
    OnResize = Method(this, &TTrelvane::FormResize);
    OnMouseDown = Method(this, &TTrelvane::FormMouseDown);
    OnMouseUp = Method(this, &TTrelvane::FormMouseUp);
    OnMouseMove = Method(this, &TTrelvane::FormMouseMove);
    // A map opened here keeps its menus, functions and forms.
    InstallMapScriptData();
    NewDocument();
}

// The order matters. Handlers go first, so nothing calls into a half-destroyed control, and the
// navigators are detached so that they do not call back later. The inspector is dropped while the
// document is still there, since its page list may hold the inspector's window. The document in
// turn is released before the layers window it may point to.
TTrelvane::~TTrelvane()
{
    OnResize = nullptr;
    OnMouseDown = nullptr;
    OnMouseUp = nullptr;
    OnMouseMove = nullptr;
    if (FXNavigator) FXNavigator->Attach(nullptr);
    if (FYNavigator) FYNavigator->Attach(nullptr);
    FXNavigator = FYNavigator = nullptr;
    DropLayerInspector();
    ReleaseDocument();
    FStateSelector.reset();
    FFind.reset();
    FOwnLayers.reset();
}

// Overwrites FDocument without releasing it, so an earlier document must have gone through
// ReleaseDocument. The added page gives CurrentPage something to return for an empty map.
void TTrelvane::NewDocument()
{
    FDocument = new TMapDocument();
    setdoclayersedit();
    FDocument->Pages()->AddPage();
    // The handler captures this control, which is why ReleaseDocument clears it.
    FDocument->OnPaint = [this](TDeviceContext& dc, TMapPage* page, const int32_t(&rect)[4]) {
        _OnPaint(dc, page, rect);
    };
}

void TTrelvane::ReleaseDocument()
{
    if (!FDocument) return;
    TMapDocument* doc = FDocument;
    // Emptied first, so anything that calls back during the release finds no document and Paint
    // returns at once.
    FDocument = nullptr;
    // Someone else (a script) may keep the document: it must not reach us any more.
    doc->Pages()->SetLayersEdit(nullptr);
    doc->Pages()->SetView(nullptr, 0, 0, 0, 0);
    doc->OnPaint = nullptr;
    doc->Release();
}

// An attached inspector's window takes precedence over the control's own.
TMapLayersEdit* TTrelvane::LayersWindow() const
{
    if (FLayerInspector && FLayerInspector->LayersEdit()) return FLayerInspector->LayersEdit();
    return FOwnLayers.get();
}

void TTrelvane::WireLayers(TMapLayersEdit* window)
{
    if (!window) return;
    window->OnMapVisibleChange = Method(this, &TTrelvane::LayersVisibleChange);
    window->OnCommsVisibleChange = Method(this, &TTrelvane::LayersVisibleChange);
    window->OnEditChange = Method(this, &TTrelvane::LayersInspectorPageChange);
}

void TTrelvane::UnwireLayers(TMapLayersEdit* window)
{
    if (!window) return;
    window->OnMapVisibleChange = nullptr;
    window->OnCommsVisibleChange = nullptr;
    window->OnEditChange = nullptr;
}

// Cuts both directions of the link, and leaves the page list without a layers window if it held
// the inspector's. A caller that keeps the document must run setdoclayersedit afterwards to give
// it another one.
void TTrelvane::DropLayerInspector()
{
    TMapLayerInspector* inspector = FLayerInspector;
    if (!inspector) return;
    FLayerInspector = nullptr;
    UnwireLayers(inspector->LayersEdit());
    inspector->AttachTo(nullptr);
    // The page list must not keep a window that is no longer ours.
    if (FDocument && FDocument->Pages()->LayersEdit() == inspector->LayersEdit())
        FDocument->Pages()->SetLayersEdit(nullptr);
}

void TTrelvane::SetLayerInspector(TMapLayerInspector* inspector)
{
    if (!inspector) return;
    // Setting the same inspector again keeps the link and only wires it anew.
    if (inspector != FLayerInspector) DropLayerInspector();
    FLayerInspector = inspector;
    inspector->AttachTo(this);
    WireLayers(inspector->LayersEdit());
    setdoclayersedit();
}

// Called from the inspector's destructor while its window still exists. An inspector that is not
// the current one is ignored.
void TTrelvane::LayerInspectorGone(TMapLayerInspector* inspector)
{
    if (inspector != FLayerInspector) return;
    DropLayerInspector();
    // Back to the own window.
    setdoclayersedit();
}

void TTrelvane::setdoclayersedit()
{
    if (!FDocument) return;
    TMapPages* pages = FDocument->Pages();
    TMapLayersEdit* window = LayersWindow();
    pages->SetLayersEdit(window);
    // Assigning the current page to itself makes the setter run with the new window in place.
    if (window) pages->set_CurrentPage(pages->get_CurrentPage());
}

void TTrelvane::LayersVisibleChange(TObject*)
{
    Paint();
    if (OnLayersPageChange) {
        TMapLayersEdit* window = LayersWindow();
        // The host gets -1 when there is no layers window.
        OnLayersPageChange(this, window ? window->get_ActivePageIndex() : -1);
    }
}

// Reports the change to the host without repainting, unlike LayersVisibleChange.
void TTrelvane::LayersInspectorPageChange(TObject*)
{
    if (OnLayersPageChange) {
        TMapLayersEdit* window = LayersWindow();
        OnLayersPageChange(this, window ? window->get_ActivePageIndex() : -1);
    }
}

// Moving a navigator here from the other axis leaves that axis empty, and Navigate then does
// nothing until both are set again. A null argument just detaches the present one.
void TTrelvane::SetXNavigator(TMapNavigate* navigator)
{
    if (FXNavigator && FXNavigator != navigator) FXNavigator->Attach(nullptr);
    // One navigator serves one axis.
    if (navigator && navigator == FYNavigator) FYNavigator = nullptr;
    FXNavigator = navigator;
    if (navigator) {
        navigator->set_Typ(1);
        navigator->Attach(this);
    }
}

void TTrelvane::SetYNavigator(TMapNavigate* navigator)
{
    if (FYNavigator && FYNavigator != navigator) FYNavigator->Attach(nullptr);
    if (navigator && navigator == FXNavigator) FXNavigator = nullptr;
    FYNavigator = navigator;
    if (navigator) {
        navigator->set_Typ(2);
        navigator->Attach(this);
    }
}

// Clears whichever slot holds the navigator before breaking the link from its side; the
// navigator's destructor relies on this.
void TTrelvane::DetachNavigator(TMapNavigate* navigator)
{
    if (!navigator) return;
    if (FXNavigator == navigator) FXNavigator = nullptr;
    if (FYNavigator == navigator) FYNavigator = nullptr;
    navigator->Attach(nullptr);
}

TMapPage* TTrelvane::CurrentPage() const
{
    if (!FDocument) return nullptr;
    return FDocument->Pages()->Current();
}

// Needs both navigators, because a position on the page is computed from longitude and latitude
// together. The fields are not written back, so what the user is typing stays as it is.
void TTrelvane::Navigate()
{
    if (!FXNavigator || !FYNavigator) return;
    TMapPage* page = CurrentPage();
    if (!page) return;
    int32_t x, y;
    // The signs apart: a degrees field showing "-0" keeps its minus.
    PageDMSToLinear(*page, FXNavigator->GetCoord(), FYNavigator->GetCoord(), x, y);
    page->SetViewCoord(x, y);
    Paint();
}

// Concerns the control's own layers window only, even while an inspector's window is in use.
bool TTrelvane::get_LayersEdit() const { return FOwnLayers && FOwnLayers->get_Visible(); }

void TTrelvane::set_LayersEdit(bool visible)
{
    if (FOwnLayers) FOwnLayers->set_Visible(visible);
}

bool TTrelvane::get_FindDialog() const { return FFind && FFind->get_Visible(); }

void TTrelvane::ShowFindDialog(TMapPage* page, int x, int y)
{
    if (FFind) FFind->Show(page, x, y);
}

void TTrelvane::ShowFindDialog()
{
    TMapPage* page = CurrentPage();
    if (page) ShowFindDialog(page, -1, -1);
}

void TTrelvane::SetFindPage(TMapPage* page)
{
    if (FFind) FFind->SetPage(page);
}

void TTrelvane::OnFindFocused(TObject*, int32_t X, int32_t Y)
{
    TMapPage* page = CurrentPage();
    if (!page) return;
    int32_t scale = page->get_Scale() > 0 ? page->get_Scale() : 100;
    // Puts the found point in the middle of the window. At scale 200 a window 400 pixels wide
    // shows 200 map units, so for X = 1000 the view starts at 1000 - 200 * 100 / 200 = 900. The
    // sums are done in 64 bits and clamped, so points near the integer limits do not wrap.
    int64_t x = int64_t(X) - int64_t(Width() / 2) * 100 / scale;
    int64_t y = int64_t(Y) - int64_t(Height() / 2) * 100 / scale;
    page->SetViewCoord(Clamp32(x), Clamp32(y));
    Paint();
}

void TTrelvane::_repaint(TObject*) { Paint(); }

void TTrelvane::_OnPaint(TDeviceContext& dc, TMapPage* page, const int32_t (&rect)[4])
{
    if (FOnMapPaint) FOnMapPaint(this, dc, page, TRect(rect[0], rect[1], rect[2], rect[3]));
}

std::string TTrelvane::CacheFolder() { return MapCacheFolder(); }

void TTrelvane::LoadError()
{
    ShowMessage("Error loading map!");
    // Set before Paint, so the progress box is gone from the repainted map.
    LoadProgress = 100;
    Paint();
}

// Returns false only when the name or the cache entry is refused. True means that FFileName names
// what to open, not that a download worked. An exception passes through to set_FileName.
bool TTrelvane::FetchUrl(const AnsiString& name)
{
    std::string folder = MapCacheFolder();
    std::string path;
    // A name that could leave the cache folder, or a cache entry that is no plain
    // file of its own, opens nothing.
    if (!MapCachePath(folder, name, path) || !MapCacheFileUsable(path)) return false;
    if (LoadProgress != 100) {
        // A fetch is under way: the name is opened as it stands.
        return true;
    }
    struct stat st {};
    // With caching on, an existing copy is used without asking the server again.
    if (HTTPCaching && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        FFileName = path;
        return true;
    }
    // Any value other than 100 makes Paint draw the progress box and makes a nested call return
    // early.
    LoadProgress = 0;
    THTTPEX http(Proxy, ProxyPort, ProxyUser, ProxyPassword);
    // The download goes to a file of its own (no cache name holds a ":") and
    // replaces the cached copy only once it is whole: nothing of the user's is lost
    // to a fetch that fails.
    std::string part = folder + "/:fetch-" + std::to_string(::getpid());
    ::unlink(part.c_str());
    http.SetLocalFile(part);
    std::string url = name;
    // Only the requested URL is changed; the cache name was already cut at either kind of slash.
    for (char& c : url)
        if (c == '\\') c = '/';
    Paint();
    // The copy must be a regular file before it is moved. The rename stays inside one folder, so
    // it replaces the old copy in a single step, and path is used only if it succeeds.
    if (http.Get(url) && ::lstat(part.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::rename(part.c_str(), path.c_str()) == 0)
        FFileName = path;
    else
        FFileName = http.LocalFile();
    LoadProgress = 100;
    Paint();
    return true;
}

void TTrelvane::set_FileName(const AnsiString& name)
{
    FFileName = name;
    // An empty name closes the map and starts a blank one.
    if (name.empty()) {
        ReleaseDocument();
        NewDocument();
        return;
    }
    if (!FDocument) return;
    if (IsUrlMapName(name)) {
        bool ok = false;
        try {
            ok = FetchUrl(name);
        } catch (...) {
            // An exception in the middle of a fetch leaves LoadProgress below 100; LoadError below
            // sets it back, or later fetches would be taken for nested ones.
            ok = false;
        }
        if (!ok) {
            LoadError();
            return;
        }
    }
    // Opens FFileName and not name, because FetchUrl may have replaced the URL with a path in the
    // cache folder.
    FDocument->Open(FFileName);
    TMapPages* pages = FDocument->Pages();
    for (int i = 0; i < pages->get_Count(); ++i) {
        TMapPage* page = pages->Page(i);
        int32_t left, top, width, height;
        page->GetSize(left, top, width, height);
        page->SetViewCoord(left + width / 2, top + height / 2);
    }
    setdoclayersedit();
}

void TTrelvane::FormResize(TObject*)
{
    // A window of 250 x 400 is raised to 300 x 400. The sizes are read again on the next line, so
    // the view gets the corrected ones.
    if (Width() < 300 || Height() < 200) SetBounds(Left(), Top(), std::max(Width(), 300), std::max(Height(), 200));
    if (FDocument) FDocument->SetView(AsViewWindow(this), 0, 0, Width(), Height());
}

// Called back while the page paints; the picture is kept just long enough for Paint to pick it up.
void TTrelvane::ShowPage(const QImage& image, int, int) { FPageImage = image; }

void TTrelvane::DrawProgressBox(QImage& image) const
{
    int W = Width(), H = Height();
    TDeviceContext dc(image);
    TLogBrush old = dc.SelectBrush(TLogBrush::Solid(0xAFAFAF));
    dc.Rectangle((W - 140) / 2, (H - 50) / 2 - 30, (W - 140) / 2 + 140, (H - 20) / 2 + 50);
    int fl = (W - 104) / 2, ft = (H - 20) / 2;
    dc.Rectangle(fl, ft, fl + 104, ft + 20);
    dc.SelectBrush(TLogBrush::Solid(0x0000FF));
    // One pixel stands for one percent: inside the 104 pixel frame, 2 pixels of margin on each
    // side leave 100 for the bar, so progress 40 is drawn 40 wide.
    dc.Rectangle(fl + 2, ft + 2, fl + 2 + LoadProgress, ft + 18);
    dc.SelectBrush(old);
    COLORREF oldColor = dc.SetTextColor(0xFFFFFF);
    int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.TextOut((W - 100) / 2 - 5, (H - 20) / 2 - 20, "\xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE0 \xEA\xE0\xF0\xF2\xFB");
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    // Finishes the drawing on the image before Paint shows it.
    dc.Flush();
}

void TTrelvane::Paint()
{
    TMapPage* page = CurrentPage();
    if (!page || FDocument->Pages()->get_CurrentPage() < 0) return;
    // Set on each paint, so the page draws for this control at its present size.
    FDocument->SetView(AsViewWindow(this), 0, 0, Width(), Height());
    FPageImage = QImage();
    page->Paint();
    QImage image = FPageImage;
    FPageImage = QImage();
    // If the page delivered no picture, what is on screen stays.
    if (image.isNull()) return;
    if (LoadProgress != 100) DrawProgressBox(image);
    ShowImage(image);
}

// At scale 200 with the view starting at 500, window pixel 60 becomes 60 * 100 / 200 + 500 = 530.
// A scale of zero or less is read as 100. Without a page the result is false and mx and my are
// left unset, so callers must test it first.
bool TTrelvane::ToMapUnits(int x, int y, int& mx, int& my) const
{
    TMapPage* page = CurrentPage();
    if (!page) return false;
    int32_t scale = page->get_Scale() > 0 ? page->get_Scale() : 100;
    int32_t vx, vy;
    page->GetViewCoord(vx, vy);
    mx = Clamp32(int64_t(x) * 100 / scale + vx);
    my = Clamp32(int64_t(y) * 100 / scale + vy);
    return true;
}

void TTrelvane::FormMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    FLastX = X;
    FLastY = Y;
    FDragged = 0;
    int mx, my;
    if (OnMapMouseDown && ToMapUnits(X, Y, mx, my)) OnMapMouseDown(this, Button, Shift, mx, my);
    // Set after the host's handler, so moves that arrive while the handler is still running do not
    // pan the map.
    FPressed = 1;
}

void TTrelvane::FormMouseMove(TObject*, TShiftState Shift, int X, int Y)
{
    TMapPage* page = CurrentPage();
    if (!FDocument || FDocument->Pages()->get_Count() < 1 || !page) return;
    if (Shift.Contains(ssRight) && FPressed) {
        // Set even when the move is too small to shift the view; FormMouseUp then no longer treats
        // the release as a click.
        FDragged = 1;
        int32_t scale = page->get_Scale() > 0 ? page->get_Scale() : 100;
        // At scale 200 one pixel gives 100 / 200 = 0 units, and FLastX stays where it was; the
        // second pixel makes 200 / 200 = 1 and moves the view. The two axes keep their remainders
        // separately.
        int64_t dx = (int64_t(X) - FLastX) * 100 / scale;
        int64_t dy = (int64_t(Y) - FLastY) * 100 / scale;
        int32_t vx, vy;
        page->GetViewCoord(vx, vy);
        // The view moves against the pointer, so the map appears to follow the mouse.
        page->SetViewCoord(Clamp32(vx - dx), Clamp32(vy - dy));
        // Slow moves add up until they reach one map unit.
        if (dx != 0) FLastX = X;
        if (dy != 0) FLastY = Y;
        Paint();
        // ShowCoord writes the fields with events off, so this does not come back as a call of
        // Navigate.
        if (FXNavigator) FXNavigator->ShowCoord();
        if (FYNavigator) FYNavigator->ShowCoord();
        // The page is asked for again, since the host's paint handler may have replaced the
        // document during Paint.
        if (OnMapMove) OnMapMove(this, CurrentPage());
        return;
    }
    int mx, my;
    if (OnMapMouseMove && ToMapUnits(X, Y, mx, my)) OnMapMouseMove(this, Shift, mx, my);
}

void TTrelvane::FormMouseUp(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    FLastX = X;
    FLastY = Y;
    int mx, my;
    if (OnMapMouseUp && ToMapUnits(X, Y, mx, my)) OnMapMouseUp(this, Button, Shift, mx, my);
    FPressed = 0;
    // Looking for the object under the pointer is skipped when nobody would hear of it.
    if (!OnMapObjectClick && !OnCommObjectClick && !CommStateSelector) return;
    if (FDragged) return;
    // Page and position are taken afresh, because the OnMapMouseUp handler may have changed the
    // map or the view.
    TMapPage* page = CurrentPage();
    if (!page || !ToMapUnits(X, Y, mx, my)) return;
    // A handler may replace the map: the page stays while we look at it.
    page->AddRef();
    TOwned<TMapPage> keep(page);
    if (TMapCommLevels* levels = page->Communications()) {
        // Communications are tried before map objects, and both from the last layer to the first.
        // The first hit ends the search, so one click reports at most one object. Hidden and
        // suppressed levels are passed over.
        for (int i = levels->get_Count() - 1; i >= 0; --i) {
            TMapComms* level = levels->Layer(i);
            if (!level || !level->Visible || level->Suppressed) continue;
            TMapComm* comm = level->CommAt(mx, my);
            if (!comm) continue;
            comm->AddRef();
            TOwned<TMapComm> hold(comm);
            if (CommStateSelector && Button == mbRight) {
                // X and Y are relative to this window, but the picker needs a screen point. The
                // host's click handler is still called after the picker opens.
                TPoint p = GetCursorPos();
                FStateSelector->Popup(comm, p.X, p.Y);
            }
            if (OnCommObjectClick) OnCommObjectClick(this, Button, Shift, comm);
            return;
        }
    }
    for (int i = page->LayerCount() - 1; i >= 0; --i) {
        TMapObjects* layer = page->Layer(i);
        if (!layer || !layer->Visible) continue;
        int index = layer->FindObject(mx, my);
        TMapObject* object = index >= 0 ? layer->get_MapObject(index) : nullptr;
        if (!object) continue;
        if (OnMapObjectClick) {
            // Held for the length of the call, since the handler may delete the object or replace
            // the map.
            object->AddRef();
            TOwned<TMapObject> hold(object);
            OnMapObjectClick(this, Button, Shift, object);
        }
        // The topmost object ends the search even when the host has no handler for it.
        return;
    }
}
