// Painting of a page: everything goes into one off-screen image per paint, which
// reaches the window in one copy, so the window never shows a half-drawn page.
// The screen, images and the printer share the drawing of layers and levels.
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/gdi/DeviceContext.h"
#include "trelvane/model/core/ModelOptions.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPagePaint.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/render/MapBackground.h"
#include "trelvane/model/render/MapBackgroundDraw.h"
#include "trelvane/model/render/MapDrawPlan.h"
#include "trelvane/model/render/PaintBands.h"

namespace {

// The page's own transform: (v - origin) * zoom / 100 in integers.
int32_t ViewPixel(int64_t v, int64_t origin, int64_t zoom) { return Clamp32((v - origin) * zoom / 100); }

// Division truncating toward zero, as the grid numbers its lines.
int64_t Floor0(int64_t v, int64_t s) { return v / s * s; }

// The compass figure, relative to (window width - 52, window height - 52).
constexpr TPoint CompassPoints[] = {{23, 8},  {20, 20}, {8, 23},  {20, 26}, {23, 38}, {26, 26}, {38, 23},
                                    {26, 20}, {23, 8},  {23, 38}, {23, 23}, {8, 23},  {38, 23}, // 13
                                    {21, 5},  {21, 0},  {25, 5},  {25, -1},                     // 4
                                    {26, 42}, {25, 41}, {23, 41}, {22, 42}, {22, 43}, {23, 44}, {25, 44},
                                    {26, 45}, {26, 46}, {25, 47}, {23, 47}, {22, 45}, // 12
                                    {0, 21},  {2, 27},  {3, 23},  {4, 27},  {6, 20},  // 5
                                    {42, 20}, {42, 25}, {43, 26}, {45, 26}, {46, 25}, {46, 20}, {45, 19},
                                    {42, 19}}; // 8
constexpr int CompassRuns[] = {13, 4, 12, 5, 8};

constexpr int PrefetchAhead = 8;

void Prefetch(const void* object)
{
    const char* p = static_cast<const char*>(object);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
    __builtin_prefetch(p + 128);
    __builtin_prefetch(p + 192);
}

// Rows per printing band: a full printer page at 600 dpi would be one bitmap of
// well over a hundred megabytes.
constexpr int32_t PrintBandRows = 512;

// One thing to draw of a paint decided in bands, with the rows it can reach.
struct TBandItem {
    TMapObject* Object = nullptr; // or
    const TMapComm* Comm = nullptr;
    int32_t Top = 0, Bottom = 0;
};

// What the bands of a paint draw, decided before any of them starts, in the order
// one band draws: the visible layers' objects, then the levels' communications.
// The decisions only read the model and are made on the bands' threads, in
// chunks; the drawn lists are then filled here in order, so that the bands only
// read the model.
void PlanItems(TMapPage& page, int32_t x0, int32_t y0, int32_t widthPx, int32_t heightPx, float zoom, bool fillDrawn,
               int threads, std::vector<TBandItem>& items)
{
    struct TLayerRun {
        TMapObjects* Layer;
        size_t First, End;
    };
    std::vector<TLayerRun> layers;
    std::vector<TBandItem> all;
    // The rectangles that drawing culls by: a narrow one is looked up in the grids,
    // which hand back exactly what the culling would keep, in order.
    const bool cull = zoom > 0 && ModelOptions().BoxGrids;
    const int64_t ow = cull ? TruncToInt(double(widthPx) * 100 / double(zoom)) : 0;
    const int64_t oh = cull ? TruncToInt(double(heightPx) * 100 / double(zoom)) : 0;
    const int64_t cw = cull ? int64_t(std::min(std::trunc(double(widthPx) * 100 / zoom), 1e15)) : 0;
    const int64_t ch = cull ? int64_t(std::min(std::trunc(double(heightPx) * 100 / zoom), 1e15)) : 0;
    for (int l = 0; l < page.LayerCount(); ++l) {
        TMapObjects* layer = page.Layer(l);
        if ((layer->Visible & 0xFF) == 0) continue; // keeps its last drawn list
        const size_t first = all.size();
        if (cull && layer->NarrowQuery(x0, y0, x0 + ow, y0 + oh)) {
            for (TMapObject* o : layer->ObjectsIn(x0, y0, x0 + ow, y0 + oh)) all.push_back(TBandItem{o, nullptr});
        } else {
            for (int i = 0, n = layer->get_Count(); i < n; ++i)
                all.push_back(TBandItem{layer->get_MapObject(i), nullptr});
        }
        layers.push_back(TLayerRun{layer, first, all.size()});
    }
    const TMapCommLevels* levels = page.Communications();
    for (int l = 0; l < levels->get_Count(); ++l) {
        const TMapComms* level = levels->Layer(l);
        if (!level->Visible || level->Suppressed) continue;
        if (cull && level->NarrowQuery(x0, y0, int64_t(x0) + cw, int64_t(y0) + ch)) {
            for (TMapComm* c : level->CommsIn(x0, y0, int64_t(x0) + cw, int64_t(y0) + ch))
                all.push_back(TBandItem{nullptr, c});
        } else {
            for (int c = 0, n = level->get_Count(); c < n; ++c) all.push_back(TBandItem{nullptr, level->CommObject(c)});
        }
    }

    std::vector<TDrawPlan> plans(all.size());
    const int chunks = int(std::clamp<size_t>(all.size() / 4096, 1, size_t(std::max(1, threads))));
    RunBands(chunks, [&](int chunk) {
        const size_t first = all.size() * size_t(chunk) / size_t(chunks);
        const size_t end = all.size() * size_t(chunk + 1) / size_t(chunks);
        for (size_t i = first; i < end; ++i) {
            // Most things of a detail view are only looked at and skipped: fetch
            // the next ones early so that looking does not wait on memory.
            if (i + PrefetchAhead < end) {
                const TBandItem& next = all[i + PrefetchAhead];
                Prefetch(next.Object ? static_cast<const void*>(next.Object) : next.Comm);
            }
            const TBandItem& item = all[i];
            plans[i] = item.Object ? PlanDraw(*item.Object, x0, y0, widthPx, heightPx, zoom)
                                   : PlanDraw(*item.Comm, x0, y0, widthPx, heightPx, zoom);
        }
    });

    for (const TLayerRun& run : layers) {
        if (!fillDrawn) break;
        run.Layer->BeginDrawn();
        for (size_t i = run.First; i < run.End; ++i)
            if (plans[i].Drawn) run.Layer->AddDrawn(all[i].Object);
    }
    items.clear();
    for (size_t i = 0; i < all.size(); ++i) {
        if (!plans[i].Touches) continue;
        items.push_back(TBandItem{all[i].Object, all[i].Comm, plans[i].Top, plans[i].Bottom});
    }
}

// The items that reach the rows [first, end), in order.
void DrawItems(TDeviceContext& dc, const std::vector<TBandItem>& items, int32_t first, int32_t end, int32_t x0,
               int32_t y0, int32_t widthPx, int32_t heightPx, float zoom)
{
    for (const TBandItem& item : items) {
        if (item.Top >= end || item.Bottom <= first) continue;
        if (item.Object)
            item.Object->Draw(dc, x0, y0, widthPx, heightPx, zoom);
        else
            item.Comm->Draw(dc, x0, y0, widthPx, heightPx, zoom);
    }
}

} // namespace

void TMapPage::Paint()
{
    auto* target = static_cast<TViewTarget*>(ViewWindow);
    if (!target || WindowWidth <= 0 || WindowHeight <= 0) return;
    const QImage image = RenderImage();
    if (image.isNull()) return;
    target->ShowPage(image, PaintLeft, PaintTop);
}

QImage TMapPage::RenderImage()
{
    if (WindowWidth <= 0 || WindowHeight <= 0) return QImage();
    QImage image(WindowWidth, WindowHeight, QImage::Format_RGB32);
    if (image.isNull()) return QImage();
    image.fill(0xFF000000u); // a compatible bitmap starts black
    PaintInBands(image, 0, ViewX, ViewY, float(FScale), true);
    TDeviceContext dc(image);
    // The rest once on the joined picture, in the order one band draws it.
    DrawSelection(dc, ViewX, ViewY);
    if (FDocument && FDocument->OnPaint) {
        // The window size in pixels added to the origin in map units, as the
        // notification has always received it.
        const int32_t rect[4] = {ViewX, ViewY, Clamp32(int64_t(ViewX) + WindowWidth),
                                 Clamp32(int64_t(ViewY) + WindowHeight)};
        FDocument->OnPaint(dc, this, rect);
    }
    if (GridStep > 0) DrawGrid(dc);
    if (ModelOptions().Compass) DrawCompass(dc);
    dc.Flush();
    return image;
}

QImage TMapPage::RenderContent(int32_t x0, int32_t y0, int32_t widthPx, int32_t heightPx)
{
    if (widthPx <= 0 || heightPx <= 0) return QImage();
    QImage image(widthPx, heightPx, QImage::Format_RGB32);
    if (image.isNull()) return QImage();
    image.fill(0xFF000000u);
    PaintInBands(image, 0, x0, y0, float(FScale), true, 0, false);
    return image;
}

void TMapPage::PaintInBands(QImage& image, int32_t originY, int32_t x0, int32_t y0, float zoom, bool screen,
                            int32_t viewHeight, bool fillDrawn)
{
    const int32_t w = image.width(), rows = image.height();
    const int32_t h = viewHeight > 0 ? viewHeight : rows;
    const TLogBrush fill = screen
                               ? TLogBrush::FromDescription(BackgroundBrush[0], BackgroundBrush[1], BackgroundBrush[2])
                               : TLogBrush::Solid(0xFFFFFF);
    const int bands = PaintBandCount(rows);
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const QImage::Format format = image.format();
    if (bands == 1 && originY == 0 && h == rows) {
        // One band of a whole picture draws as the page always has: every object
        // asked in turn.
        TDeviceContext dc(image);
        dc.SetDeviceOrigin(0, originY);
        dc.FillRect(TRect(0, originY, w, originY + rows), fill);
        if (screen && FBackground) DrawBackground(dc, *FBackground, x0, y0, w, h, FScale);
        DrawLayers(dc, x0, y0, w, h, zoom, screen && fillDrawn);
        dc.Flush();
        return;
    }
    // A part of a larger picture (a printing band) draws only what reaches it.
    std::vector<TBandItem> items;
    PlanItems(*this, x0, y0, w, h, zoom, screen && fillDrawn, bands, items);
    RunBands(bands, [&](int band) {
        int first, end;
        BandRows(rows, bands, band, first, end);
        // Every band draws on the whole picture, each on its own rows of it.
        QImage picture(bits, w, rows, stride, format);
        TDeviceContext dc(picture);
        dc.SetDeviceOrigin(0, originY);
        if (bands > 1) dc.SetBand(TRect(0, originY + first, w, originY + end));
        dc.FillRect(TRect(0, originY, w, originY + rows), fill);
        if (screen && FBackground) DrawBackground(dc, *FBackground, x0, y0, w, h, FScale);
        DrawItems(dc, items, originY + first, originY + end, x0, y0, w, h, zoom);
        dc.Flush();
    });
}

void TMapPage::DrawLayers(TDeviceContext& dc, int32_t x0, int32_t y0, int32_t widthPx, int32_t heightPx, float zoom,
                          bool fillDrawn)
{
    // The rectangle that object drawing culls by; a narrow one is looked up in the
    // layer's grid, which hands back exactly the objects the culling would keep.
    const bool cull = zoom > 0 && ModelOptions().BoxGrids;
    const int64_t w = cull ? TruncToInt(double(widthPx) * 100 / double(zoom)) : 0;
    const int64_t h = cull ? TruncToInt(double(heightPx) * 100 / double(zoom)) : 0;
    for (TMapObjects* layer : FLayers) {
        if ((layer->Visible & 0xFF) == 0) continue; // keeps its last drawn list
        if (fillDrawn) layer->BeginDrawn();
        auto draw = [&](TMapObject* object) {
            if (object->Draw(dc, x0, y0, widthPx, heightPx, zoom) && fillDrawn) layer->AddDrawn(object);
        };
        if (cull && layer->NarrowQuery(x0, y0, x0 + w, y0 + h)) {
            for (TMapObject* object : layer->ObjectsIn(x0, y0, x0 + w, y0 + h)) draw(object);
            continue;
        }
        const int n = layer->get_Count();
        for (int i = 0; i < n; ++i) {
            // Most objects of a detail view are only looked at and skipped: fetch
            // the next ones early so that looking does not wait on memory.
            if (i + PrefetchAhead < n) Prefetch(layer->get_MapObject(i + PrefetchAhead));
            draw(layer->get_MapObject(i));
        }
    }
    FCommunications->PaintAtZoom(dc, x0, y0, widthPx, heightPx, zoom);
}

void TMapPage::DrawContent(TDeviceContext& dc, int32_t x0, int32_t y0, int32_t widthPx, int32_t heightPx)
{
    const TLogBrush background = TLogBrush::FromDescription(BackgroundBrush[0], BackgroundBrush[1], BackgroundBrush[2]);
    dc.FillRect(TRect(0, 0, widthPx, heightPx), background);
    if (FBackground) DrawBackground(dc, *FBackground, x0, y0, widthPx, heightPx, FScale);
    DrawLayers(dc, x0, y0, widthPx, heightPx, float(FScale), true);
    DrawSelection(dc, x0, y0);
}

void TMapPage::DrawSelection(TDeviceContext& dc, int32_t x0, int32_t y0)
{
    const int32_t l = SelectionRect[0], t = SelectionRect[1], r = SelectionRect[2], b = SelectionRect[3];
    if (l == r || t == b) return;
    const TLogBrush background = TLogBrush::FromDescription(BackgroundBrush[0], BackgroundBrush[1], BackgroundBrush[2]);
    const TLogPen oldPen = dc.SelectPen(TLogPen{PS_DASH, 1, 0xCFCFCF});
    const TLogBrush oldBrush = dc.SelectBrush(background);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const TPoint corners[4] = {{ViewPixel(l, x0, FScale), ViewPixel(t, y0, FScale)},
                               {ViewPixel(r, x0, FScale), ViewPixel(t, y0, FScale)},
                               {ViewPixel(r, x0, FScale), ViewPixel(b, y0, FScale)},
                               {ViewPixel(l, x0, FScale), ViewPixel(b, y0, FScale)}};
    dc.MoveTo(corners[0].X, corners[0].Y);
    for (int i = 1; i <= 4; ++i) dc.LineTo(corners[i % 4].X, corners[i % 4].Y);
    if (HideHandles == 0) {
        const TPoint handles[4] = {corners[0], corners[1], corners[3], corners[2]}; // (l,t) (r,t) (l,b) (r,b)
        for (const TPoint& p : handles) dc.Rectangle(p.X - 3, p.Y - 3, p.X + 3, p.Y + 3);
    }
    dc.SetBkMode(oldMode);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

void TMapPage::DrawGrid(TDeviceContext& dc)
{
    // 64-bit throughout: an origin near the end of the 32-bit range must not wrap
    // the lines or their labels.
    const int64_t s = GridStep, z = FScale;
    const bool labels = (GridStyle & 0xFF) != 0;
    const uint32_t kind = GridStyle & 0xFF00;
    const TLogPen oldPen = dc.SelectPen(TLogPen{PS_DOT, 1, 0});
    const COLORREF oldBk = dc.SetBkColor(0);
    const int oldMode = dc.GetBkMode();
    AnsiString text;

    auto lines = [&](bool vertical) {
        const int64_t origin = vertical ? ViewX : ViewY;
        const int64_t extent = vertical ? ViewWidth : ViewHeight;
        for (int64_t g = origin; g < origin + extent + s; g += s) {
            const int64_t d = Floor0(g, s) - origin;
            const bool major = Floor0(g, 10 * s) - origin == d;
            const int32_t p = Clamp32(z * d / 100);
            dc.SetBkMode(major ? OPAQUE : TRANSPARENT);
            if (z >= 100 || major) {
                if (vertical) {
                    dc.MoveTo(p, 0);
                    dc.LineTo(p, WindowHeight);
                } else {
                    dc.MoveTo(0, p);
                    dc.LineTo(WindowWidth, p);
                }
            }
            if (labels) {
                dc.SetBkMode(TRANSPARENT);
                const int32_t v = Clamp32(origin + d);
                if (kind == 0x100)
                    text = vertical ? LongitudeText(v, ViewY) : LatitudeText(v);
                else if (kind == 0)
                    text = GridText(origin + d);
                if (vertical)
                    dc.TextOut(Clamp32(int64_t(p) + 3), 3, text);
                else
                    dc.TextOut(3, Clamp32(int64_t(p) + 3), text);
                dc.SetBkMode(major ? OPAQUE : TRANSPARENT);
            }
        }
    };
    lines(true);
    lines(false);
    dc.SetBkMode(oldMode);
    dc.SetBkColor(oldBk);
    dc.SelectPen(oldPen);
}

void TMapPage::DrawCompass(TDeviceContext& dc)
{
    float latitude = 0, longitude = 0;
    LinearToGeoCoord(0, Clamp32(int64_t(ViewY) + ViewHeight), latitude, longitude, 1.0f, 1.0f);
    const COLORREF color = latitude < 0 ? 0xFF0000 : 0x0000FF;
    const TLogPen oldPen = dc.SelectPen(TLogPen::Solid(1, color));
    const int32_t ox = WindowWidth - 52, oy = WindowHeight - 52;
    TPoint points[std::size(CompassPoints)];
    for (size_t i = 0; i < std::size(CompassPoints); ++i)
        points[i] = TPoint(ox + CompassPoints[i].X, oy + CompassPoints[i].Y);
    int first = 0;
    for (int run : CompassRuns) {
        dc.Polyline(points + first, run);
        first += run;
    }
    dc.SelectPen(oldPen);
}

bool TMapPage::PrintTo(TDeviceContext& printer, int32_t x0, int32_t y0, int32_t mapWidth, int32_t mapHeight,
                       int32_t destX, int32_t destY, int32_t widthPx, int32_t heightPx)
{
    (void)mapHeight; // the zoom follows from the width
    // The zoom divides by the map width; an empty sheet would print blank.
    if (mapWidth <= 0 || widthPx <= 0 || heightPx <= 0) return false;
    printer.SetStretchBltMode(COLORONCOLOR);
    const float zoom = float(int64_t(widthPx) * 100) / float(mapWidth);

    // Bands of rows, each a bitmap at its place in the page-sized picture: every
    // band draws with the page's own transform, so the bands join into the one
    // picture a page-sized bitmap would hold. Each band is drawn in bands again,
    // at once, on the cores.
    for (int32_t row = 0; row < heightPx; row += PrintBandRows) {
        const int32_t rows = std::min(PrintBandRows, heightPx - row);
        QImage band(widthPx, rows, QImage::Format_RGB32);
        if (band.isNull()) return false;
        PaintInBands(band, row, x0, y0, zoom, false, heightPx, false);
        if (!printer.StretchBlt(destX, Clamp32(int64_t(destY) + row), widthPx, rows, band, 0, 0, widthPx, rows,
                                SRCCOPY))
            return false;
    }
    return true;
}
