#pragma once
// The one place that decides which pixels a filled ellipse or polygon owns:
// pixel (x, y) belongs to a shape when its centre (x + 0.5, y + 0.5) lies
// inside. Regions (hit tests, clipping) and the device context's ellipses
// both use it, so what is drawn and what is hit agree.
#include <cstdint>
#include <vector>

#include "platform/gdi/Geometry.h"

namespace PixelRules {

struct TSpan {
    int32_t Y;
    int32_t X0; // first pixel
    int32_t X1; // one past the last pixel
};

// Ellipse inscribed in box (right and bottom edges outside). An empty or
// inverted box owns no pixel.
bool InEllipse(const TRect& box, int32_t x, int32_t y);
// The run of row y inside the ellipse, [x0, x1); false when the row is empty.
bool EllipseRow(const TRect& box, int32_t y, int32_t& x0, int32_t& x1);
// Appends one span per non-empty row, top to bottom, cut to limit.
void EllipseSpans(const TRect& box, const TRect& limit, std::vector<TSpan>& out);

// Polygon closed from the last point back to the first. alternate: odd
// crossings count as inside, otherwise a non-zero winding number does.
bool InPolygon(const TPoint* points, int count, bool alternate, int32_t x, int32_t y);
// Bounding box of the pixels a polygon can own.
TRect PolygonBox(const TPoint* points, int count);
// Appends the spans of every row of the polygon, top to bottom, left to
// right, cut to limit (the work is bounded by the limit, not by the polygon).
void PolygonSpans(const TPoint* points, int count, bool alternate, const TRect& limit, std::vector<TSpan>& out);

} // namespace PixelRules
