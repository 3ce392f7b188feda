/*
 * Works out print layouts and their preview from plain numbers, keeping no state. FitLayout,
 * AutoLayout or ScaleLayout first fills a TSheetLayout with the grid and the factor. PreviewGrid
 * then places that grid in the window, and its result feeds PreviewMapSize, PreviewCell and
 * SheetAt, while SheetPart uses the factor to find the piece of map for one sheet. The layout
 * functions return false on unusable input, so their output may be used only after true.
 */
#include "app/dialogs/PrintLayout.h"

#include <algorithm>
#include <cmath>

namespace {

bool DeviceUsable(const TPrintDevice& d) { return d.HorzRes > 0 && d.VertRes > 0; }

bool GridAllowed(int64_t h, int64_t v)
{
    // Each side is checked before the product, which keeps the multiplication from overflowing on
    // the large counts SheetsFor can return. Its -1 fails here too.
    return h >= 1 && v >= 1 && h <= MaxPrintSheets && v <= MaxPrintSheets && h * v <= MaxPrintSheets;
}

int32_t Truncate(double v)
{
    // NaN becomes 0. Other values are limited to what 64 bits hold before the cast, which would be
    // undefined beyond that.
    if (!(v == v)) return 0;
    return Clamp32(static_cast<int64_t>(std::trunc(std::fmax(-9.0e18, std::fmin(9.0e18, v)))));
}

} // namespace

bool FitLayout(int32_t h, int32_t v, const TPrintDevice& device, int32_t w, int32_t hgt, TSheetLayout& out)
{
    if (!DeviceUsable(device) || w <= 0 || hgt <= 0 || !GridAllowed(h, v)) return false;
    const double gridW = double(h) * device.HorzRes, gridH = double(v) * device.VertRes;
    const double gridRatio = gridW / gridH;
    const double mapRatio = double(w) / double(hgt);
    out.H = h;
    out.V = v;
    // Takes the smaller of the two factors, so the map stays inside the grid. For 2 x 1 sheets of
    // 1000 x 1000 pixels and a 500 x 500 map, the ratio 1 is below 2, so height decides: 1000 /
    // 500 = 2.
    out.F = mapRatio <= gridRatio ? float(gridH / hgt) : float(gridW / w);
    return true;
}

bool AutoLayout(const TPrintDevice& device, int32_t w, int32_t h, TSheetLayout& out)
{
    if (!DeviceUsable(device) || w <= 0 || h <= 0) return false;
    // Rounds up in 64 bits: 2500 units on 1000-pixel sheets give 3499 / 1000 = 3 columns.
    const int64_t cols = (int64_t(w) + device.HorzRes - 1) / device.HorzRes;
    const int64_t rows = (int64_t(h) + device.VertRes - 1) / device.VertRes;
    if (!GridAllowed(cols, rows)) return false;
    return FitLayout(int32_t(cols), int32_t(rows), device, w, h, out);
}

int64_t SheetsFor(float extent)
{
    // The negated test also catches NaN, and the upper limit keeps the cast in range.
    if (!(extent >= 0) || extent > 1.0e12f) return -1;
    const double whole = std::trunc(double(extent));
    return int64_t(whole) + (double(extent) == whole ? 0 : 1);
}

bool ScaleLayout(const TPrintDevice& device, int32_t w, int32_t h, int32_t discret, int32_t n, TSheetLayout& out)
{
    if (!DeviceUsable(device) || w <= 0 || h <= 0 || n <= 0 || discret <= 0 || device.HorzSize <= 0 ||
        device.VertSize <= 0)
        return false;
    // Map size on paper in centimetres, over the sheet's size in centimetres.
    const float sw = float((double(w) * discret / n) / (device.HorzSize * 0.1));
    const float sh = float((double(h) * discret / n) / (device.VertSize * 0.1));
    const int64_t cols = SheetsFor(sw), rows = SheetsFor(sh);
    if (!GridAllowed(cols, rows)) return false;
    out.H = int32_t(cols);
    out.V = int32_t(rows);
    // The unrounded sheet count keeps the requested scale, and the horizontal factor serves both
    // directions.
    out.F = float(double(device.HorzRes) * sw / w);
    return out.F > 0;
}

TPreviewGrid PreviewGrid(int32_t aw, int32_t ah, const TSheetLayout& layout, const TPrintDevice& device)
{
    TPreviewGrid g;
    if (aw <= 0 || ah <= 0 || layout.H <= 0 || layout.V <= 0 || !DeviceUsable(device)) return g;
    const double gridW = double(layout.H) * device.HorzRes, gridH = double(layout.V) * device.VertRes;
    // A 300 x 200 window with a 2000 x 1000 grid compares 1.5 with 2, so width fills: 300 x 150,
    // with 25 pixels above.
    if (double(aw) / ah <= gridW / gridH) {
        g.Width = aw;
        g.Height = Truncate(gridH * aw / gridW);
    } else {
        g.Height = ah;
        g.Width = Truncate(gridW * ah / gridH);
    }
    g.Left = (aw - g.Width) / 2;
    g.Top = (ah - g.Height) / 2;
    return g;
}

TSize PreviewMapSize(const TPreviewGrid& grid, int32_t w, int32_t h)
{
    if (grid.Width <= 0 || grid.Height <= 0 || w <= 0 || h <= 0) return TSize(0, 0);
    if (double(grid.Width) / grid.Height >= double(w) / h)
        return TSize(Truncate(double(grid.Height) * w / h), grid.Height);
    return TSize(grid.Width, Truncate(double(grid.Width) * h / w));
}

TRect PreviewCell(const TPreviewGrid& grid, const TSheetLayout& layout, int32_t c, int32_t r)
{
    if (layout.H <= 0 || layout.V <= 0) return TRect();
    // Each edge is computed from the full width, so rounding does not add up: width 100 in 3
    // columns starts at 0, 33 and 66.
    const int32_t left = Truncate(grid.Left + double(grid.Width) / layout.H * c);
    const int32_t top = Truncate(grid.Top + double(grid.Height) / layout.V * r);
    return TRect(left, top, left + grid.Width / layout.H, top + grid.Height / layout.V);
}

bool SheetAt(const TPreviewGrid& grid, const TSheetLayout& layout, int32_t x, int32_t y, int32_t& c, int32_t& r)
{
    if (layout.H <= 0 || layout.V <= 0) return false;
    const int32_t cw = grid.Width / layout.H, ch = grid.Height / layout.V;
    if (cw <= 0 || ch <= 0) return false;
    if (x < grid.Left || y < grid.Top || x >= grid.Left + grid.Width || y >= grid.Top + grid.Height) return false;
    // Whole-pixel cells can leave a remainder at the far edge: in that 100-pixel grid, pixel 99
    // gives 99 / 33 = 3, which is held to the last column, 2.
    c = std::min((x - grid.Left) / cw, layout.H - 1);
    r = std::min((y - grid.Top) / ch, layout.V - 1);
    return true;
}

TSheetPart SheetPart(int32_t x, int32_t y, const TSheetLayout& layout, const TPrintDevice& device, int32_t c, int32_t r)
{
    TSheetPart p;
    if (!(layout.F > 0)) return p;
    const double f = layout.F;
    // Dividing by the factor turns printer pixels into map units: at factor 2, a 1000-pixel sheet
    // covers 500 units and column 1 starts 500 units after x.
    p.X = Truncate(x + double(c) * device.HorzRes / f);
    p.Y = Truncate(y + double(r) * device.VertRes / f);
    p.Width = Truncate(device.HorzRes / f);
    p.Height = Truncate(device.VertRes / f);
    return p;
}
