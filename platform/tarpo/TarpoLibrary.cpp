// The tile library's entries. Nothing here throws past an entry: every failure becomes
// an answer and, for the bitmap, a reason for _tarpolasterror.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include "platform/tarpo/CompactCache.h"
#include "platform/tarpo/FolderCache.h"
#include "platform/tarpo/TarpoConfig.h"
#include "platform/tarpo/TarpoEntries.h"
#include "platform/tarpo/TileDecode.h"
#include "platform/tarpo/TileDownloader.h"
#include "platform/tarpo/TileMath.h"

// C linkage keeps the plain names that the program looks up; default visibility exports them even
// when the build hides symbols.
#define TARPO_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

// One per thread, so a failure on one thread does not replace the reason another is about to read.
// Only the bitmap entry sets or clears it.
thread_local std::string LastError;

int32_t Fail(int32_t code, std::string reason)
{
    LastError = std::move(reason);
    return code;
}

// A tile is drawn at most this many times (a low level far zoomed out repeats its few
// tiles); more than that is not a view anyone can read.
constexpr int64_t kMaxTileDraws = 1 << 16;

// The key of a tile within one call, ordered by X and then Y for the set and map below. Level and
// template are left out because they are the same for the whole call.
struct TTileSpot {
    uint32_t X;
    uint32_t Y;
    auto operator<=>(const TTileSpot&) const = default;
};

void Wipe(std::string& s)
{
    // Has to come before clear(), which would leave an empty range to overwrite.
    std::fill(s.begin(), s.end(), '\0');
    s.clear();
}

// Works in a fixed order: check the arguments, find the tile range, read the cache, download what
// is missing, then draw. Trouble with downloading is kept in reason instead of returned at once,
// so the tiles at hand are still drawn. The position is the top-left corner of the picture.
int32_t FillRectangle(float latitude, float longitude, int32_t width, int32_t height, int32_t cmPerPixel, int32_t level,
                      void* cacheHandle, const char* cachePath, TTarpoBitmap* bitmap, uint8_t download,
                      const char* proxyText)
{
    // Arguments first: foreign factors can make NaN, and the bitmap is the caller's memory.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || latitude < -90.0f || latitude > 90.0f)
        return Fail(kTarpoBadArgument, "the position is not a place on the map");
    if (level < 0 || level > kMaxTileLevel) return Fail(kTarpoBadArgument, "the tile level is outside 0..20");
    if (cmPerPixel <= 0) return Fail(kTarpoBadArgument, "the resolution is not positive");
    if (width <= 0 || height <= 0) return Fail(kTarpoBadArgument, "the area is empty");
    // The row length is compared in 64 bits because width * 4 can exceed 32 bits. A width of 100
    // needs rows of at least 400 bytes.
    if (!bitmap || !bitmap->Pixels || bitmap->Width < width || bitmap->Height < height ||
        int64_t(bitmap->BytesPerLine) < int64_t(width) * 4)
        return Fail(kTarpoBadArgument, "the bitmap is smaller than the area");

    // Wraps the caller's pixels without copying them, so all drawing lands in the bitmap directly.
    // Only width by height pixels are touched, even when the bitmap is larger; places without a
    // tile stay white.
    QImage target(reinterpret_cast<uchar*>(bitmap->Pixels), width, height, bitmap->BytesPerLine, QImage::Format_RGB32);
    target.fill(Qt::white);

    // Tile pixels per bitmap pixel, and the world pixel of the top-left corner.
    double scale = double(cmPerPixel) / TilePixelCentimetres(level, latitude);
    double x0 = WorldPixelX(level, longitude);
    double y0 = WorldPixelY(level, latitude);
    int64_t side = int64_t(1) << level;
    // floor, not a plain cast, so that positions left of the world's edge get a negative column.
    // With x0 = -10, width 300 and scale 1 the columns run from floor(-10 / 256) = -1 to floor(290
    // / 256) = 1.
    int64_t firstColumn = int64_t(std::floor(x0 / kTileSide));
    int64_t lastColumn = int64_t(std::floor((x0 + width * scale) / kTileSide));
    // An area wholly above or below the map ends with lastRow < firstRow: the loops do nothing and
    // the picture stays white.
    int64_t firstRow = std::max<int64_t>(0, int64_t(std::floor(y0 / kTileSide)));
    int64_t lastRow = std::min<int64_t>(side - 1, int64_t(std::floor((y0 + height * scale) / kTileSide)));
    // Counts draws, not distinct tiles, so repeated columns count again: 256 x 256 just passes,
    // 257 x 256 does not.
    if (lastRow >= firstRow && (lastColumn - firstColumn + 1) * (lastRow - firstRow + 1) > kMaxTileDraws)
        return Fail(kTarpoBadArgument, "the area holds too many tiles at this level");

    // Asked for on each call, so an edited ini counts from the next picture on. The key follows
    // from the template, which keeps tiles of different servers apart in the cache.
    TTarpoConfig config = LoadTarpoConfig();
    uint64_t key = TemplateKey(config.UrlTemplate);
    std::string keyText = TemplateKeyText(key);
    std::string root = cachePath ? std::string(cachePath, strnlen(cachePath, 4096)) : std::string();
    // Must be null or a handle from _ConnectToCashe that is still open; nothing here can check
    // that. When it is set, the folder path is not used.
    auto* compact = static_cast<TCompactCache*>(cacheHandle);

    // Columns wrap around the world; rows stop at its edges, so every tile number lies
    // in 0..2^level - 1 and every cache path inside the cache.
    std::set<TTileSpot> spots;
    // The set needs each tile once, so the columns stop after one trip around the world. At level
    // 1 (side 2), columns -1 to 3 stop after -1 and 0, which wrap to tiles 1 and 0.
    for (int64_t row = firstRow; row <= lastRow; ++row)
        for (int64_t column = firstColumn; column <= lastColumn && column - firstColumn < side; ++column)
            spots.insert({uint32_t(((column % side) + side) % side), uint32_t(row)});

    std::map<TTileSpot, QImage> tiles;
    std::vector<TTileJob> jobs;
    for (const auto& spot : spots) {
        QByteArray bytes = compact ? compact->Find({key, uint32_t(level), spot.X, spot.Y})
                                   : ReadFolderTile(root, keyText, level, spot.X, spot.Y);
        QImage tile = DecodeTile(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        // Cached bytes that do not decode are treated like a missing tile and are downloaded
        // again.
        if (!tile.isNull())
            tiles[spot] = tile;
        else if (download)
            jobs.push_back({level, spot.X, spot.Y, {}});
    }

    std::string reason;
    if (!jobs.empty()) {
        QString problem = TemplateProblem(config.UrlTemplate);
        if (!problem.isEmpty()) {
            reason = problem.toStdString();
        } else if (!QCoreApplication::instance()) {
            reason = "tiles cannot be downloaded without the program's event loop";
        } else {
            TProxyText proxy = ParseProxyText(proxyText);
            // Without a host the port does not matter, so a null or empty proxy text passes.
            if (!proxy.Host.empty() && !proxy.PortValid) {
                reason = "the proxy port is not a number from 1 to 65535";
            } else {
                // Blocks until the downloads end or run out of time; the answers arrive in each
                // job's Body.
                TDownloadOutcome outcome = DownloadTiles(config, proxy, jobs);
                int notLoaded = 0;
                for (auto& job : jobs) {
                    // Decoded before it is stored, so an error page sent in place of a picture
                    // never enters the cache.
                    QImage tile =
                        DecodeTile(reinterpret_cast<const uint8_t*>(job.Body.constData()), size_t(job.Body.size()));
                    if (tile.isNull()) {
                        ++notLoaded;
                        continue;
                    }
                    tiles[{job.X, job.Y}] = tile;
                    // Not null here, since DecodeTile has just accepted the same bytes.
                    const char* ext =
                        TileImageKind(reinterpret_cast<const uint8_t*>(job.Body.constData()), size_t(job.Body.size()));
                    // The result of storing is not looked at: the tile is already in hand, and a
                    // full or read-only cache does not spoil the picture.
                    if (compact)
                        compact->Append({key, uint32_t(level), job.X, job.Y}, job.Body);
                    else
                        WriteFolderTile(root, keyText, level, job.X, job.Y, job.Body, ext);
                }
                // The most telling cause wins. A server counts as unreachable only if no tile at
                // all arrived; otherwise the counts are given, as in "3 of 12 tiles not loaded in
                // time".
                if (notLoaded > 0) {
                    if (outcome.ProxyRefused)
                        reason = "the proxy refused the connection";
                    else if (outcome.Unreachable && notLoaded == int(jobs.size()))
                        reason = "the tile server is unreachable";
                    else
                        reason = std::to_string(notLoaded) + " of " + std::to_string(jobs.size()) +
                                 " tiles not loaded" + (outcome.TimedOut ? " in time" : "");
                }
            }
            // Placed after both branches, so a bad port comes through here too.
            Wipe(proxy.Password);
        }
    }

    QPainter painter(&target);
    // At a scale of exactly 1 tile and bitmap pixels are the same size, so no smoothing is asked
    // for.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale > 1.0 || scale < 1.0);
    double tileSize = kTileSide / scale;
    // Runs over all columns, unlike the collecting loop, so one tile can be drawn several times
    // side by side.
    for (int64_t row = firstRow; row <= lastRow; ++row)
        for (int64_t column = firstColumn; column <= lastColumn; ++column) {
            auto it = tiles.find({uint32_t(((column % side) + side) % side), uint32_t(row)});
            if (it == tiles.end()) continue;
            // With x0 = 300 and scale 0.5, column 1 starts at (256 - 300) / 0.5 = -88 and is 512
            // wide; the painter clips what lies outside the bitmap.
            QRectF place((column * kTileSide - x0) / scale, (row * kTileSide - y0) / scale, tileSize, tileSize);
            painter.drawImage(place, it->second);
        }
    painter.end();
    // Comes after the drawing, so this code goes with a partly filled picture.
    if (!reason.empty()) return Fail(kTarpoTilesMissing, reason);
    LastError.clear();
    return 0;
}

} // namespace

// The buffer must have room for the text and its closing zero, which is copied along; the
// assertion holds the text to the agreed 256 bytes.
TARPO_ENTRY void _tarpodllinfo(char* buffer)
{
    if (!buffer) return;
    static constexpr char text[] = "Velmora tile library 1.0 (web-Mercator tiles, folder and compact cache)";
    static_assert(sizeof text <= kTarpoInfoBufferSize);
    std::memcpy(buffer, text, sizeof text);
}

// The ground size of a web-Mercator pixel depends on level and latitude only, so longitude is
// ignored. 0 stands for a bad argument.
TARPO_ENTRY int32_t _GetDiscret(float latitude, float longitude, int32_t level)
{
    (void)longitude;
    if (!std::isfinite(latitude) || level < 0 || level > kMaxTileLevel) return 0;
    return TileDiscret(level, latitude);
}

TARPO_ENTRY int32_t _CreateRectangleBitmapDiscret(float latitude, float longitude, int32_t width, int32_t height,
                                                  int32_t centimetresPerPixel, int32_t level, void* cache,
                                                  const char* cachePath, int32_t /*reserved9*/, TTarpoBitmap* bitmap,
                                                  uint8_t /*reserved0*/, uint8_t download, const char* proxy)
{
    // An exception must not cross into a caller that expects plain C functions, so each one
    // becomes a code here.
    try {
        return FillRectangle(latitude, longitude, width, height, centimetresPerPixel, level, cache, cachePath, bitmap,
                             download, proxy);
    } catch (const std::bad_alloc&) {
        return Fail(kTarpoNoMemory, "not enough memory");
    } catch (...) {
        return Fail(kTarpoInternal, "the tile library failed");
    }
}

// Ownership passes to the caller, who gives the handle back to _DisconnectCashe once. Null means
// failure, and no reason is recorded for it.
TARPO_ENTRY void* _ConnectToCashe(const char* fileName)
{
    try {
        if (!fileName) return nullptr;
        return TCompactCache::Open(QString::fromLocal8Bit(fileName)).release();
    } catch (...) {
        return nullptr;
    }
}

// Null is harmless; any other handle is dead afterwards and must not be passed again.
TARPO_ENTRY void _DisconnectCashe(void* cache) { delete static_cast<TCompactCache*>(cache); }

// Answers the full length even when the text is cut, so a null buffer can be used to measure. A
// 20-byte reason with size 8 yields 7 bytes, a zero and the answer 20. Reading does not clear the
// reason.
TARPO_ENTRY int32_t _tarpolasterror(char* buffer, int32_t size)
{
    if (buffer && size > 0) {
        size_t n = std::min(LastError.size(), size_t(size) - 1);
        std::memcpy(buffer, LastError.data(), n);
        buffer[n] = '\0';
    }
    return int32_t(LastError.size());
}

// Loaded, never called by the program: a neutral failure each.
TARPO_ENTRY int32_t _GetBlockNum(int32_t*, int32_t*, int32_t*, int32_t*, int32_t, int32_t, int32_t) { return -1; }
TARPO_ENTRY int32_t _GetBlockName(int32_t, int32_t, int32_t, char*) { return -1; }
TARPO_ENTRY int32_t _CreateRectangleBitmap(int32_t, int32_t, int32_t, int32_t, int32_t, void*, char*, int32_t, void*,
                                           uint8_t, uint8_t, char*)
{
    return -1;
}
TARPO_ENTRY int32_t _GetBitmapCoord(int32_t*, int32_t*, float, float, int32_t) { return -1; }
TARPO_ENTRY int32_t _GetAngleCoord(float*, float*, int32_t, int32_t, int32_t) { return -1; }
TARPO_ENTRY int32_t _GetBlockImageFromHTTP(int32_t, int32_t, int32_t, char*, int32_t, uint8_t, uint8_t, char*, int32_t)
{
    return -1;
}
// The handle behind the first pointer is left as it was.
TARPO_ENTRY int32_t _GetBlockImageFromHTTPEX(void**, int32_t, int32_t, int32_t, char*, int32_t, uint8_t, uint8_t, char*,
                                             int32_t)
{
    return -1;
}
TARPO_ENTRY int32_t _GetBlockMapFromHTTPEX(void**, int32_t, int32_t, int32_t, char*, int32_t, uint8_t, uint8_t, char*,
                                           int32_t)
{
    return -1;
}
TARPO_ENTRY int32_t _CloseHTTP(void**) { return -1; }
TARPO_ENTRY int32_t _CreateCompactCashe(char*, char*) { return -1; }
// Answers a handle, so its failure is null instead of -1.
TARPO_ENTRY void* _NavigateOpen(char*) { return nullptr; }
TARPO_ENTRY int32_t _NavigateClose(void*) { return -1; }
TARPO_ENTRY int32_t _AddNavigateBookmark(void*, int32_t, float, float, char*) { return -1; }
TARPO_ENTRY int32_t _DeleteNavigateBookmark(void*, int32_t) { return -1; }
TARPO_ENTRY int32_t _GetNavigateBookmark(void*, int32_t, float*, float*, char*) { return -1; }
TARPO_ENTRY int32_t _GetBookMarkList(void*, void*) { return -1; }
