#pragma once
// What the mouse tools and the tool buttons' commands need of the main window. The
// window implements it; the tools never see the window itself.
#include <string>

#include "platform/rtl/AnsiString.h"
#include "platform/vcl/core/VclTypes.h"

class TMapDocument;
class TMapPage;
class TMapObject;
class TMapComm;
struct TMouseEditFields;
struct TToolButtons;
struct TSettingData;
class IPropertyWindow;
class ILayersWindow;
class INodeWindow;
class IMarksList;
class ICommEdit;
class ICommList;
class IMarkEdit;
class ITileBackground;

class IMouseEditHost {
public:
    virtual TMapDocument* Document() = 0;
    virtual TMapDocument* PaletteDocument() = 0;
    virtual TMouseEditFields& Fields() = 0;
    virtual TToolButtons& Buttons() = 0;
    virtual TSettingData& Settings() = 0;

    // Communication mode: the communication tools are shown (their Visible flag).
    virtual bool CommMode() = 0;
    // -1 while the layers window shows its layers tab, else the page's current level.
    virtual int GetCurrentCommLevel() = 0;
    virtual bool& BackgroundPending() = 0;
    virtual void SetBackgroundItemChecked(bool checked) = 0;
    virtual int& ChosenIcon() = 0;

    virtual void SetViewCursor(TCursor cursor) = 0;
    virtual void SetWindowCursor(TCursor cursor) = 0;
    // The screen point of a view pixel.
    virtual TPoint ViewToScreen(int x, int y) = 0;
    virtual void Repaint() = 0;
    virtual void ShowViewCoordinates() = 0;
    // The cursor read-out of the status bar for a view pixel.
    virtual void ShowCursorText(int x, int y) = 0;

    // The palettes: the template of the down button (null for none) and raising it.
    virtual TMapObject* MapTemplate() = 0;
    virtual TMapComm* CommPaletteTemplate() = 0;
    virtual void RaiseMapPaletteButton() = 0;
    virtual void RaiseCommPaletteButton() = 0;

    // The picture chooser of the raster-from-file tool; false when cancelled.
    virtual bool ChoosePicture(std::string& fileName) = 0;
    // A message box with the error of a picture that cannot be used.
    virtual void ShowError(const AnsiString& text) = 0;

    virtual IPropertyWindow& PropertyWindow() = 0;
    virtual ILayersWindow& LayersWindow() = 0;
    virtual INodeWindow& NodeWindow() = 0;
    virtual IMarksList& MarksList() = 0;
    virtual ICommEdit& CommEdit() = 0;
    virtual ICommList& CommList() = 0;
    virtual IMarkEdit& MarkEdit() = 0;
    virtual ITileBackground& TileBackground() = 0;

protected:
    ~IMouseEditHost() = default;
};
