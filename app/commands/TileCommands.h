#pragma once
// The tile background: switching it on and off and loading it for the current view,
// through the tile library. Written against a small host so tests run it without the
// main window.
#include <cstdint>

#include "platform/rtl/AnsiString.h"

class TMapPage;
class TDazaZazuzev;
class TGoogleLink;
struct TSettingData;

class ITileHost {
public:
    virtual TMapPage* CurrentPage() = 0;
    virtual TSettingData& Settings() = 0;
    virtual TDazaZazuzev& Dialogs() = 0;
    virtual TGoogleLink& GoogleLink() = 0;
    // "Загрузить фон с Google" and "Фон".
    virtual bool TileItemChecked() = 0;
    virtual void SetTileItemChecked(bool checked) = 0;
    virtual bool BackgroundItemChecked() = 0;
    virtual void SetBackgroundItemChecked(bool checked) = 0;
    virtual int ViewWidth() = 0;
    virtual int ViewHeight() = 0;
    virtual void SetWindowEnabled(bool enabled) = 0;
    // "Идет загрузка фона!" at (30, 30) on the view in a 24-point font.
    virtual void ShowLoadingText() = 0;
    virtual void Repaint() = 0;

protected:
    ~ITileHost() = default;
};

// The process's compact cache, null when none is open.
void* TileCacheHandle();

// The auto-check item has already flipped its check mark.
void Google1Click(ITileHost& host);
void LoadTileBackground(ITileHost& host);
// Closes the compact cache when the library is there (a picture from a file replaces
// the tiles, or the window closes).
void DisconnectTileCache(TGoogleLink& link);

// Texts the user sees.
AnsiString TileLibraryMissingCaption();
AnsiString TileLibraryMissingText();
AnsiString TileErrorText(bool outOfMemory, const AnsiString& reason);
