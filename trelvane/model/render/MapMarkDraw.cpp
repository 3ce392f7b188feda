// Drawing of vector icons. Kept apart from the icon's data so that the model
// library links no drawing layer until the device context is there.
#include <cmath>

#include "platform/gdi/DeviceContext.h"
#include "trelvane/model/icons/MapMark.h"

namespace {

constexpr COLORREF kHandlePen = 0xFF0000;   // blue
constexpr COLORREF kHandleBrush = 0x0000FF; // red

int32_t Pixel(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

} // namespace

void TMapMark::Draw(TDeviceContext& dc, int32_t dx, int32_t dy, float zoom, int mode) const
{
    if (FFigures.empty()) return;
    const double s = double(zoom) * 0.01;
    auto at = [&](int32_t v, int32_t d, double shift = 0) { return Pixel((double(d) + v) * s + shift); };
    // Each figure's pen and brush live for that figure only; the caller's come back
    // at the end.
    const TLogPen oldPen = dc.GetPen();
    const TLogBrush oldBrush = dc.GetBrush();
    for (size_t i = 0; i < FFigures.size(); ++i) {
        const TMapMarkFigure& f = FFigures[i];
        TLogPen pen = TLogPen::Null();
        if (f.PenColor != -1) {
            const int32_t pw = Pixel(double(f.PenWidth) * s);
            // Thin lines vanish when zoomed out in the normal drawing.
            if (!(pw <= 0 && f.Kind == mfLine && mode == 1))
                pen = TLogPen::Solid(pw < 0 ? 0 : pw, COLORREF(uint32_t(f.PenColor)));
        }
        dc.SelectPen(pen);
        dc.SelectBrush(f.BrushColor == -1 ? TLogBrush::Hollow() : TLogBrush::Solid(COLORREF(uint32_t(f.BrushColor))));
        const int32_t x1 = at(f.X1, dx), y1 = at(f.Y1, dy), x2 = at(f.X2, dx), y2 = at(f.Y2, dy);
        switch (f.Kind) {
        case mfLine:
            dc.MoveTo(x1, y1);
            dc.LineTo(x2, y2);
            break;
        case mfRectangle: dc.Rectangle(x1, y1, x2, y2); break;
        case mfEllipse: dc.Ellipse(x1, y1, x2, y2); break;
        case mfQuadrangle: {
            const TPoint p[4] = {{x1, y1}, {x2, y2}, {at(f.X3, dx), at(f.Y3, dy)}, {at(f.X4, dx), at(f.Y4, dy)}};
            dc.Polygon(p, 4);
            break;
        }
        case mfTriangle: {
            const TPoint p[3] = {{x1, y1}, {x2, y2}, {at(f.X3, dx), at(f.Y3, dy)}};
            dc.Polygon(p, 3);
            break;
        }
        case mfArc: dc.Arc(x1, y1, x2, y2, at(f.X3, dx), at(f.Y3, dy), at(f.X4, dx), at(f.Y4, dy)); break;
        default: break;
        }
        if (int(i) != FSelectedFigure) continue;
        // Handles of the figure the icon editor has selected, on its vertices.
        dc.SelectPen(TLogPen::Solid(1, kHandlePen));
        dc.SelectBrush(TLogBrush::Solid(kHandleBrush));
        auto handle = [&](int32_t x, int32_t y) {
            dc.Rectangle(at(x, dx, -3), at(y, dy, -3), at(x, dx, 3), at(y, dy, 3));
        };
        handle(f.X1, f.Y1);
        handle(f.X2, f.Y2);
        if (f.Kind == mfQuadrangle || f.Kind == mfTriangle || f.Kind == mfArc) handle(f.X3, f.Y3);
        if (f.Kind == mfQuadrangle || f.Kind == mfArc) handle(f.X4, f.Y4);
    }
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}

void TMapMark::Paint(TDeviceContext& dc, int32_t dx, int32_t dy, float zoom) const { Draw(dc, dx, dy, zoom, 1); }
