/*
 * Switches the tile background on and off and fills the page's background bitmap with tiles for
 * the current view. Google1Click handles the menu item: switching on prepares the cache folder,
 * opens a compact cache if the path names one and calls LoadTileBackground; switching off hides
 * the picture and closes the cache. LoadTileBackground works out position, resolution and tile
 * level from the page, then lets the library draw into the bitmap. CacheHandle is shared by both
 * and is replaced only after the old cache has been closed.
 */
#include "app/commands/TileCommands.h"

#include <filesystem>
#include <system_error>

#include "app/libraries/DazaZazuzev.h"
#include "app/libraries/GoogleLink.h"
#include "app/settings/Settings.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/render/MapBackground.h"

namespace {
// Stays null when the cache path is not a compact cache; the load then passes null along with the
// path itself.
void* CacheHandle = nullptr;

AnsiString Text(const char* utf8) { return Utf8ToAnsi(utf8); }

std::filesystem::path HostPath(const AnsiString& ansi) { return std::filesystem::path(AnsiToUtf8(ansi)); }

// The window comes back whatever the load did.
class TWindowDisabled {
public:
    explicit TWindowDisabled(ITileHost& host) : FHost(host) { FHost.SetWindowEnabled(false); }
    ~TWindowDisabled() { FHost.SetWindowEnabled(true); }
    TWindowDisabled(const TWindowDisabled&) = delete;
    TWindowDisabled& operator=(const TWindowDisabled&) = delete;

private:
    ITileHost& FHost;
};
} // namespace

void* TileCacheHandle() { return CacheHandle; }

AnsiString TileLibraryMissingCaption() { return Text("Компонент недоступен"); }
AnsiString TileLibraryMissingText()
{
    return Text("Не найден модуль связи с Google. Загрузите библиотеку Tarpo.dll с сайта разработчика.");
}

AnsiString TileErrorText(bool outOfMemory, const AnsiString& reason)
{
    AnsiString text = Text("Не удалось загрузить фон. ");
    // Without a reason to show, the text falls back to lack of memory, the same as for a real
    // memory failure.
    if (outOfMemory || reason.empty())
        return text + Text("Вероятнее всего не достаточно памяти для создания изображения при этом масштабе.");
    return text + reason + ".";
}

void DisconnectTileCache(TGoogleLink& link)
{
    // Without the library there is nothing to call, and the handle is left as it is.
    if (!link.Loaded()) return;
    link.DisconnectCashe(CacheHandle);
    CacheHandle = nullptr;
}

void Google1Click(ITileHost& host)
{
    TGoogleLink& link = host.GoogleLink();
    if (host.TileItemChecked()) {
        // The item has already checked itself, so the mark is taken back here, before the page or
        // the cache is touched.
        if (link.get_Version() == kTarpoInaccessible) {
            host.Dialogs().MsgBox(TileLibraryMissingCaption(), TileLibraryMissingText(), "ICONWARNING");
            host.SetTileItemChecked(false);
            return;
        }
        host.SetTileItemChecked(true);
        // LoadTileBackground returns at once unless this item is checked, so it has to be set
        // before the call below.
        host.SetBackgroundItemChecked(true);
        AnsiString cachePath = SettingText(host.Settings().CachePath);
        std::filesystem::path path = HostPath(cachePath);
        std::error_code ignored;
        // A bare file name has no parent folder to make. The error code form keeps a failure from
        // raising, and the load goes on without the folder.
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
        // A cache that is open already is closed first, so switching never leaks one.
        if (CacheHandle) DisconnectTileCache(link);
        // The comparison is exact and case counts: "tiles.gvc" opens a compact cache, while
        // "tiles.GVC" or a plain folder leaves the handle null.
        if (path.extension() == ".gvc") CacheHandle = link.ConnectToCashe(cachePath.c_str());
        LoadTileBackground(host);
        return;
    }
    host.SetTileItemChecked(false);
    if (TMapPage* page = host.CurrentPage()) page->Background()->Visible = 0;
    host.SetBackgroundItemChecked(false);
    host.Repaint();
    DisconnectTileCache(link);
}

void LoadTileBackground(ITileHost& host)
{
    TGoogleLink& link = host.GoogleLink();
    TMapPage* page = host.CurrentPage();
    if (!page || !host.BackgroundItemChecked() || !link.Loaded()) return;
    const TSettingData& settings = host.Settings();
    int32_t x0 = 0, y0 = 0;
    page->GetViewCoord(x0, y0);
    float latitude = 0, longitude = 0;
    page->LinearToGeoCoord(x0, y0, latitude, longitude, settings.LatFactor, settings.LonFactor);
    int32_t zoom = page->get_Scale();
    // Centimetres of ground per screen pixel: a Discret of 100 at scale 200 gives 50. The product
    // is taken in 64 bits, and a zero scale gives 0 instead of a division by zero.
    int32_t target = zoom != 0 ? int32_t(int64_t(page->Discret) * 100 / zoom) : 0;
    // The search starts at level 20 and steps down while the library reports a value below the
    // target, so it stops at the first level that is not finer than the view needs, or at 1.
    int32_t level = 20;
    while (level > 1 && link.GetDiscret(-latitude, longitude, level) < target) --level;

    int width = host.ViewWidth(), height = host.ViewHeight();
    TBMP& background = *page->Background();
    // The library takes the proxy as one string in the order host:port:user:password.
    AnsiString proxy = SettingText(settings.ProxyHost) + ":" + AnsiString(std::to_string(settings.ProxyPortNumber)) +
                       ":" + SettingText(settings.ProxyUserName) + ":" + SettingText(settings.ProxyPass);
    AnsiString cachePath = SettingText(settings.CachePath);
    {
        // The inner block ends the disabling before the picture is placed and the view repainted.
        TWindowDisabled disabled(host);
        try {
            background.SetWidth(width);
            background.SetHeight(height);
            host.ShowLoadingText();
            link.CreateRectangleBitmapDiscret(-latitude, longitude, width, height, target, level, CacheHandle,
                                              cachePath.c_str(), 9, &background.Bitmap(), 0, settings.DownloadTiles,
                                              proxy.c_str());
        } catch (const ETileError& e) {
            host.Dialogs().MsgBox(Text("Ошибка"), TileErrorText(e.OutOfMemory, AnsiString(e.what())), "ICONWARNING");
        } catch (const std::bad_alloc&) {
            host.Dialogs().MsgBox(Text("Ошибка"), TileErrorText(true, AnsiString()), "ICONWARNING");
        } catch (const Exception&) {
            host.Dialogs().MsgBox(Text("Ошибка"), TileErrorText(true, AnsiString()), "ICONWARNING");
        }
    }
    // The proxy text held the password; it goes now.
    std::fill(proxy.begin(), proxy.end(), '\0');
    // These are the view values read before the load, the ones the tiles were requested for, so
    // the picture lines up with the map.
    background.X = x0;
    background.Y = y0;
    background.Scale = zoom;
    background.Visible = 1;
    host.SetBackgroundItemChecked(true);
    host.Repaint();
}
