#pragma once
// The arithmetic of the print dialog: how many sheets the map takes and at what factor,
// where the sheet grid sits in the preview, which sheet a press hits and which part of
// the map a sheet prints. Plain values, no window.
#include <cstdint>

#include "platform/gdi/Geometry.h"

// The printer's device values.
struct TPrintDevice {
    int32_t HorzRes = 0, VertRes = 0;   // printable pixels
    int32_t HorzSize = 0, VertSize = 0; // printable millimetres
    int32_t LogPixelsX = 0, LogPixelsY = 0;
};

// More sheets than this are not laid out: the selection holds a byte per sheet and the
// preview draws a line per column and row.
constexpr int64_t MaxPrintSheets = 10000;

// A layout: H columns by V rows of sheets, f printer pixels per map unit.
struct TSheetLayout {
    int32_t H = 0, V = 0;
    float F = 0;
    int64_t Sheets() const { return int64_t(H) * V; }
};

// The map of w x h fills the grid of h x v sheets in one direction, keeping its
// proportions; false when there is nothing to fit (an empty map, grid or printer) or
// the grid has too many sheets.
bool FitLayout(int32_t h, int32_t v, const TPrintDevice& device, int32_t w, int32_t hgt, TSheetLayout& out);
// Whole sheets over the map at one map unit per printer pixel, then fitted.
bool AutoLayout(const TPrintDevice& device, int32_t w, int32_t h, TSheetLayout& out);
// The map at 1:n on paper, discret centimetres per map unit.
bool ScaleLayout(const TPrintDevice& device, int32_t w, int32_t h, int32_t discret, int32_t n, TSheetLayout& out);
// Sheets a width in sheet widths takes: the whole part, plus one unless it is whole.
int64_t SheetsFor(float extent);

// The sheet grid in a preview of aw x ah pixels.
struct TPreviewGrid {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};
TPreviewGrid PreviewGrid(int32_t aw, int32_t ah, const TSheetLayout& layout, const TPrintDevice& device);
// The map's rectangle in the preview, anchored at the grid's top-left (width, height).
TSize PreviewMapSize(const TPreviewGrid& grid, int32_t w, int32_t h);
// The cell of sheet (c, r) in the preview.
TRect PreviewCell(const TPreviewGrid& grid, const TSheetLayout& layout, int32_t c, int32_t r);
// The sheet under preview pixel (x, y); false outside the grid or while a cell is
// narrower than one pixel.
bool SheetAt(const TPreviewGrid& grid, const TSheetLayout& layout, int32_t x, int32_t y, int32_t& c, int32_t& r);

// The part of the map (from x, y) sheet (c, r) prints.
struct TSheetPart {
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
};
TSheetPart SheetPart(int32_t x, int32_t y, const TSheetLayout& layout, const TPrintDevice& device, int32_t c,
                     int32_t r);
