// The tile background of a 1920 x 1080 view from a warm folder cache, as it runs after
// every mouse release while tiles are on: the command through the tile library. Beside
// it the baseline: reading and decoding the same tile files and drawing them with
// QPainter at the view's resolution into an image of the view's size. The two run in turns, six pairs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "app/commands/TileCommands.h"
#include "app/libraries/DazaZazuzev.h"
#include "app/libraries/GoogleLink.h"
#include "app/settings/Settings.h"
#include "bench/BenchSupport.h"
#include "platform/tarpo/FolderCache.h"
#include "platform/tarpo/TarpoConfig.h"
#include "platform/tarpo/TileMath.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/render/MapBackground.h"

namespace {

// Compares the tile command with plain decoding and drawing over one set of tiles. On first use a
// shared fixture sets up a page and a tile library on a temporary folder, works out which tiles
// the view touches and writes them there as PNG files. It also records each file's path and its
// rectangle in the view. The command gets the fixture through its host interface, while the
// baseline walks the recorded paths and rectangles.
constexpr int Width = 1920, Height = 1080;

// Answers for the editor's window with fixed values: tiles and background are always on, and the
// setters do nothing, so one iteration cannot change the state the next one starts from.
class TBenchHost : public ITileHost {
public:
    TMapPage* Page = nullptr;
    TSettingData Setting{};
    TDazaZazuzev Daza;
    // Not owned, and dereferenced unchecked by GoogleLink(); the fixture sets it before the host
    // is used.
    TGoogleLink* Link = nullptr;
    TMapPage* CurrentPage() override { return Page; }
    TSettingData& Settings() override { return Setting; }
    TDazaZazuzev& Dialogs() override { return Daza; }
    TGoogleLink& GoogleLink() override { return *Link; }
    bool TileItemChecked() override { return true; }
    void SetTileItemChecked(bool) override {}
    bool BackgroundItemChecked() override { return true; }
    void SetBackgroundItemChecked(bool) override {}
    int ViewWidth() override { return Width; }
    int ViewHeight() override { return Height; }
    void SetWindowEnabled(bool) override {}
    void ShowLoadingText() override {}
    void Repaint() override {}
};

struct TWarmCache {
    TWarmCache()
    {
        // Set before the library object is created, so that configuration is looked for in the
        // temporary folder and not in the user's own.
        setenv("XDG_CONFIG_HOME", Temp.filePath("config").toUtf8().constData(), 1);
        Root = Temp.filePath("cache").toStdString();
        TGoogleLink::SetLibraryFolder(QStringLiteral(TARPO_DIR));
        Link = std::make_unique<TGoogleLink>(nullptr);
        Doc->Pages()->AddPage();
        Host.Page = Doc->Pages()->Page(0);
        Host.Page->set_Scale(100);
        Host.Setting.LatFactor = 1;
        Host.Setting.LonFactor = 1;
        SetSettingText(Host.Setting.CachePath, Root);
        Host.Link = Link.get();

        // Every tile the view can touch, each its own colour, in the library's folder.
        float latitude = 0, longitude = 0;
        Host.Page->LinearToGeoCoord(0, 0, latitude, longitude, 1, 1);
        int32_t target = Host.Page->Discret * 100 / Host.Page->get_Scale();
        Level = 20;
        while (Level > 1 && TileDiscret(Level, -latitude) < target) --Level;
        // Tile pixels per view pixel. At 0.8 the view's 1920 pixels span 1536 tile pixels, and a
        // tile covers 320 view pixels.
        double scale = target / TilePixelCentimetres(Level, -latitude);
        double x0 = WorldPixelX(Level, longitude), y0 = WorldPixelY(Level, -latitude);
        std::string key = TemplateKeyText(TemplateKey(QString::fromLatin1(kDefaultUrlTemplate)));
        for (int64_t ty = int64_t(y0 / 256); ty <= int64_t((y0 + Height * scale) / 256); ++ty)
            for (int64_t tx = int64_t(x0 / 256); tx <= int64_t((x0 + Width * scale) / 256); ++tx) {
                QImage tile(256, 256, QImage::Format_RGB32);
                // The products wrap at 256: column 7 and row 4 both give 280, stored as 24.
                tile.fill(qRgb(int(tx * 40) & 255, int(ty * 70) & 255, 128));
                QPainter p(&tile);
                p.setPen(Qt::black);
                p.drawLine(0, 0, 255, 255);
                p.end();
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                tile.save(&buffer, "PNG");
                WriteFolderTile(Root, key, Level, uint32_t(tx), uint32_t(ty), png, "png");
                // This path must match where WriteFolderTile puts the file, or the baseline would
                // skip the tile and look faster than it is. Files and Places share their index.
                Files.push_back(QString::fromStdString(Root + "/" + key + "/" + std::to_string(Level) + "/" +
                                                       std::to_string(tx) + "/" + std::to_string(ty) + ".png"));
                Places.emplace_back((tx * 256 - x0) / scale, (ty * 256 - y0) / scale, 256 / scale, 256 / scale);
            }
    }
    ~TWarmCache()
    {
        // The library and the document go here, before Temp, which as the first member is
        // destroyed last and then removes the folder.
        Link.reset();
        Doc->Release();
    }
    QTemporaryDir Temp;
    std::string Root;
    std::unique_ptr<TGoogleLink> Link;
    TMapDocument* Doc = new TMapDocument;
    TBenchHost Host;
    int Level = 0;
    std::vector<QString> Files;
    std::vector<QRectF> Places;
};

TWarmCache& Cache()
{
    // Built on the first call, which both benchmarks make ahead of their timed loop, so writing
    // the tiles is not measured.
    static TWarmCache cache;
    return cache;
}

void BM_LoadTileBackground(benchmark::State& state)
{
    TWarmCache& c = Cache();
    for (auto _ : state) {
        LoadTileBackground(c.Host);
        benchmark::DoNotOptimize(c.Host.Page->Background()->Bitmap().Image().constBits());
    }
    state.counters["tiles"] = double(c.Files.size());
    state.counters["level"] = c.Level;
}

void BM_Baseline_DecodeAndDraw(benchmark::State& state)
{
    TWarmCache& c = Cache();
    QImage view(Width, Height, QImage::Format_RGB32);
    for (auto _ : state) {
        view.fill(Qt::white);
        QPainter painter(&view);
        // Tiles are stretched by 1 / scale, so the baseline pays for smooth scaling too.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (size_t i = 0; i < c.Files.size(); ++i) {
            QFile file(c.Files[i]);
            if (!file.open(QIODevice::ReadOnly)) continue;
            QImage tile = QImage::fromData(file.readAll(), "PNG");
            painter.drawImage(c.Places[i], tile);
        }
        painter.end();
        benchmark::DoNotOptimize(view.constBits());
    }
}

// The initializer runs before main, so both benchmarks are registered by the time main starts; the
// 0 merely gives the constant a value.
const int Registered = [] {
    bench::RegisterAlternately(
        6, "/pair",
        {{"BM_LoadTileBackground", BM_LoadTileBackground}, {"BM_Baseline_DecodeAndDraw", BM_Baseline_DecodeAndDraw}},
        benchmark::kMillisecond);
    return 0;
}();

} // namespace
