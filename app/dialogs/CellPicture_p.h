#pragma once
// The cells of the icon list and the template picker: an item drawn at its natural
// size into a bitmap, then fitted into the cell (scaled down keeping proportions when
// larger than the cell less a 4-pixel margin, centred otherwise).
#include <cstdint>
#include <functional>

#include "platform/gdi/Geometry.h"

class TDeviceContext;

// Where an item of w x h goes in the cell rect.
TRect FitCellPicture(const TRect& cell, int64_t w, int64_t h);

// Fills the cell with back and draws the item there. paint(dc, zoom) draws the item
// with its top-left corner at (0, 0) at zoom percent. An item too large for a bitmap
// is drawn scaled straight to the cell's size; a paint never raises.
void DrawCellPicture(TDeviceContext& canvas, const TRect& cell, uint32_t back, int64_t w, int64_t h,
                     const std::function<void(TDeviceContext&, float)>& paint);
