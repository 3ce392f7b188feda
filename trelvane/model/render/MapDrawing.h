#pragma once
// Drawing routines that map objects and communications share: captions, the
// extent of a caption, vector marks laid along a polyline, and the rounding
// rule the marked lines use for halves.
#include <cstdint>
#include <string_view>

#include "platform/gdi/Geometry.h"

class TDeviceContext;
class TMapMark;

// The fraction is split off: >= 0.5 rounds up, <= -0.5 rounds down, anything
// else is dropped (2.5 -> 3, -2.5 -> -3, 2.49 -> 2). Saturates at the ends of
// the 32-bit range; NaN gives 0.
int32_t RoundHalfAway(double v);

// A map length or an offset from the view origin in pixels:
// trunc(v * zoom * 0.01), saturated to 32 bits.
int32_t ScaleToPixels(double v, float zoom);

// The caption text with its top-left corner at (x, y), turned about that point
// by angle (tenths of a degree, counter-clockwise), in bold Times New Roman of
// the given cell height. Below 5 pixels nothing is drawn. The context's text
// and background colours and font come back as they were.
void DrawCaptionText(TDeviceContext& dc, int32_t x, int32_t y, int32_t angle, uint32_t textColor, uint32_t backColor,
                     int32_t height, std::string_view text);

// Width and height of the text in the caption font, not turned.
void CaptionTextExtent(TDeviceContext& dc, int32_t& width, int32_t& height, int32_t heightPx, std::string_view text);

// The mark repeated along the polyline (points in pixels), each segment in its
// own rotated frame and clipped to a band around it. Mode 2 keeps the mark's
// pixel size; any other mode scales it with the zoom and is handed to
// TMapMark::Draw. The world transform is back to the identity afterwards, but
// the last segment's clip region stays selected: the caller resets it.
void DrawMarkedLine(TDeviceContext& dc, const TPoint* points, int count, const TMapMark& mark, float zoom, int mode);
