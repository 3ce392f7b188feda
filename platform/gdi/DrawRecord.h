#pragma once
// One drawing call as a recording device context keeps it: the call, its
// coordinates and the state it drew with. Tests of the model's drawing read
// these where pixels are the wrong check (which brush filled a polygon, at
// which angle a caption went out).
#include <cstdint>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Geometry.h"

enum class TDrawOp : uint8_t {
    LineTo,
    Polyline,
    Polygon,
    Rectangle,
    Ellipse,
    RoundRect,
    Arc,
    Pie,
    Chord,
    FillRect,
    PatBlt,
    StretchBlt, // BitBlt and StretchBlt
    StretchDIBits,
    TextOut,
};

struct TDrawRecord {
    TDrawOp Op = TDrawOp::LineTo;
    // LineTo: start and end; Polyline, Polygon: the points; Arc, Pie, Chord:
    // the start and end radial points; TextOut: the reference point.
    std::vector<TPoint> Points;
    // Rectangle, Ellipse, RoundRect, Arc, Pie, Chord: the box as given (RoundRect:
    // the corner size as Points[0]); FillRect: the rectangle; block transfers:
    // the destination (x, y, x + w, y + h).
    TRect Rect;
    TRect Source;     // block transfers: (sx, sy, sx + sw, sy + sh)
    uint32_t Rop = 0; // block transfers: the raster operation; figures: the mix mode
    TLogPen Pen;
    TLogBrush Brush; // FillRect: the brush it was given
    TLogFont Font;
    COLORREF TextColor = 0;
    COLORREF BkColor = 0;
    int BkMode = 0;
    AnsiString Text;
    TXForm Transform;
    bool Clipped = false;
};
