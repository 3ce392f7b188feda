#include "trelvane/model/render/MapDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gdi/DeviceContext.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/render/MapDrawPlan.h"

namespace {

int32_t Saturate(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

TLogFont CaptionFont(int32_t height, int32_t angle)
{
    TLogFont f;
    f.Height = height;
    f.Width = 0;
    f.Escapement = angle;
    f.Orientation = angle;
    f.Weight = FW_BOLD;
    f.CharSet = RUSSIAN_CHARSET;
    f.OutPrecision = OUT_STRING_PRECIS;
    f.ClipPrecision = CLIP_DEFAULT_PRECIS;
    f.Quality = ANTIALIASED_QUALITY;
    f.PitchAndFamily = DEFAULT_PITCH;
    f.FaceName = "Times New Roman";
    return f;
}

// How far, in pixels, the drawing of a mark can reach from its offset along the
// segment: its farthest point, its widest pen and the handles of a selected figure.
double MarkReach(const TMapMark& mark, double scale)
{
    double far = 0, pen = 0;
    for (const TMapMarkFigure& f : mark.Figures()) {
        far = std::max({far, std::fabs(double(f.X1)), std::fabs(double(f.X2))});
        if (f.Kind == mfQuadrangle || f.Kind == mfTriangle)
            far = std::max({far, std::fabs(double(f.X3)), std::fabs(double(f.X4))});
        pen = std::max(pen, std::fabs(double(f.PenWidth)));
    }
    return (far + pen) * scale + scale + 8;
}

} // namespace

int32_t RoundHalfAway(double v)
{
    if (std::isnan(v)) return 0;
    const double whole = std::trunc(v);
    const double fraction = v - whole;
    double r = whole;
    if (fraction >= 0.5)
        r += 1;
    else if (fraction <= -0.5)
        r -= 1;
    return Saturate(r);
}

int32_t ScaleToPixels(double v, float zoom) { return Saturate(v * double(zoom) * 0.01); }

void DrawCaptionText(TDeviceContext& dc, int32_t x, int32_t y, int32_t angle, uint32_t textColor, uint32_t backColor,
                     int32_t height, std::string_view text)
{
    if (height < 5) return;
    const COLORREF oldBack = dc.SetBkColor(backColor);
    const COLORREF oldText = dc.SetTextColor(textColor);
    const TLogFont oldFont = dc.SelectFont(CaptionFont(height, angle));
    dc.TextOut(x, y, text);
    dc.SetBkColor(oldBack);
    dc.SetTextColor(oldText);
    dc.SelectFont(oldFont);
}

void CaptionTextExtent(TDeviceContext& dc, int32_t& width, int32_t& height, int32_t heightPx, std::string_view text)
{
    const TLogFont oldFont = dc.SelectFont(CaptionFont(heightPx, 0));
    const TSize size = dc.GetTextExtentPoint(text);
    dc.SelectFont(oldFont);
    width = size.cx;
    height = size.cy;
}

void DrawMarkedLine(TDeviceContext& dc, const TPoint* points, int count, const TMapMark& mark, float zoom, int mode)
{
    if (!points || count < 2) return;
    const bool fixed = mode == 2;
    int32_t w, h;
    mark.GetSize(w, h);
    if (!fixed) {
        w = RoundHalfAway(double(w) * double(zoom) * 0.01);
        h = RoundHalfAway(double(h) * double(zoom) * 0.01);
    }
    // The marks advance by w: a step that rounds to nothing (a narrow mark far out,
    // a zero zoom) or runs backwards (figures at negative coordinates) would never
    // reach the end of a segment.
    if (w <= 0) return;

    const int32_t a = ScaleToPixels(1, zoom);
    const int32_t b = ScaleToPixels(2, zoom);
    const int64_t c = (int64_t(h) + b) / 2;
    const int64_t halfH = h / 2;
    const double reach = MarkReach(mark, fixed ? 1.0 : double(zoom) * 0.01);
    // A band of a larger picture reaches only its own pixels.
    const TRect shown = dc.DeviceRect();

    const int oldMode = dc.SetGraphicsMode(GM_ADVANCED);
    int64_t phase = 0;
    for (int k = 0; k + 1 < count; ++k) {
        const int32_t x1 = points[k].X, y1 = points[k].Y;
        const float dx = float(int64_t(points[k + 1].X) - x1);
        const float dy = float(int64_t(points[k + 1].Y) - y1);
        const float len = std::sqrt(dx * dx + dy * dy);
        if (len == 0) continue;
        const float cs = dx / len, sn = dy / len;
        const int32_t rlen = RoundHalfAway(len);
        const int64_t end = int64_t(x1) + rlen;
        const int64_t p0 = int64_t(x1) + phase;
        // Where the loop below leaves p, so the phase follows whether or not
        // anything of this segment is visible.
        const int64_t steps = p0 < end ? (end - p0 + w - 1) / w : 0;
        const int64_t pEnd = p0 + steps * w;

        // The device in the segment's frame (rotated back about (x1, y1)): only
        // marks that can reach it are drawn, the rest would be clipped anyway.
        double fxMin = INFINITY, fxMax = -INFINITY, fyMin = INFINITY, fyMax = -INFINITY;
        for (double X : {double(shown.Left), double(shown.Right)})
            for (double Y : {double(shown.Top), double(shown.Bottom)}) {
                const double fx = x1 + (X - x1) * cs + (Y - y1) * sn;
                const double fy = y1 - (X - x1) * sn + (Y - y1) * cs;
                fxMin = std::min(fxMin, fx), fxMax = std::max(fxMax, fx);
                fyMin = std::min(fyMin, fy), fyMax = std::max(fyMax, fy);
            }
        const double lo = std::max(fxMin, double(x1) - a) - 2, hi = std::min(fxMax, double(x1) + a + len) + 2;
        const bool bandVisible = double(y1) - std::llabs(c) - 2 <= fyMax && double(y1) + std::llabs(c) + 2 >= fyMin;
        int64_t first = 0;
        if (lo - reach > double(p0)) first = std::max<int64_t>(0, int64_t((lo - reach - double(p0)) / w) - 1);
        int64_t p = p0 + first * w;

        if (bandVisible && p < end && double(p) - reach <= hi) {
            const TXForm xf{cs,
                            sn,
                            -sn,
                            cs,
                            float(x1 - x1 * double(cs) + y1 * double(sn)),
                            float(y1 - x1 * double(sn) - y1 * double(cs))};
            dc.SetWorldTransform(xf);
            auto device = [&](double fx, double fy) {
                return TPoint(Saturate(x1 + (fx - x1) * cs - (fy - y1) * sn),
                              Saturate(y1 + (fx - x1) * sn + (fy - y1) * cs));
            };
            const double left = double(x1) - a, right = double(x1) + a + len;
            const double top = double(y1) - double(c), bottom = double(y1) + double(c);
            const TPoint frame[4] = {device(left, top), device(right, top), device(right, bottom),
                                     device(left, bottom)};
            const TRegion clip = TRegion::CreatePolygonRgn(frame, 4, ALTERNATE);
            dc.SelectClipRgn(&clip);
            const int64_t markY = int64_t(y1) - halfH;
            for (; p < end && double(p) - reach <= hi; p += w) {
                if (fixed) {
                    mark.Draw(dc, Saturate(double(p)), Saturate(double(markY)), 100, 0);
                } else {
                    mark.Draw(dc, RoundHalfAway(double(p) * 100 / double(zoom)),
                              RoundHalfAway(double(markY) * 100 / double(zoom)), zoom, mode);
                }
            }
        }
        // The next segment starts w less the overshoot before its first point, so a
        // mark cut off at the end of this one goes on around the vertex.
        phase = std::llabs(end - pEnd) - w;
    }
    dc.ModifyWorldTransform(TXForm(), MWT_IDENTITY);
    // Back to the caller's mode: later figures keep their usual edges.
    if (oldMode == GM_COMPATIBLE) dc.SetGraphicsMode(GM_COMPATIBLE);
}

int64_t MarkedLineReach(const TMapMark& mark, float zoom, int mode)
{
    // The clip of each segment: a frame a to either side along it and c across it.
    int32_t w, h;
    mark.GetSize(w, h);
    if (mode != 2) h = RoundHalfAway(double(h) * double(zoom) * 0.01);
    const int64_t a = ScaleToPixels(1, zoom);
    const int64_t c = (int64_t(h) + ScaleToPixels(2, zoom)) / 2;
    return std::llabs(a) + std::llabs(c) + 2;
}

void PlanMarkRows(const TMapMark& mark, int32_t dy, float zoom, TDrawPlan& plan)
{
    // As TMapMark::Draw places its figures, with the widest pen and the handles.
    const double s = double(zoom) * 0.01;
    int64_t pen = 0;
    for (const TMapMarkFigure& f : mark.Figures()) {
        int64_t top = INT64_MAX, bottom = INT64_MIN;
        for (int32_t v : {f.Y1, f.Y2, f.Y3, f.Y4}) {
            const int64_t p = Saturate((double(dy) + v) * s);
            top = std::min(top, p);
            bottom = std::max(bottom, p);
        }
        pen = std::max<int64_t>(pen, std::llabs(int64_t(Saturate(double(f.PenWidth) * s))));
        plan.Add(top, bottom, 0);
    }
    if (plan.Touches) plan.Add(plan.Top, int64_t(plan.Bottom) - 1, pen / 2 + 5);
}

void PlanCaptionRows(int64_t y, int64_t height, size_t length, TDrawPlan& plan)
{
    if (height < 5) return; // drawn as nothing
    // Turned about its corner, the text stays within its width and height of it;
    // no glyph is wider than two cells.
    const int64_t reach =
        (int64_t(std::min<size_t>(length, 1u << 20)) + 2) * 2 * std::min<int64_t>(height, 1 << 24) + 4;
    plan.Add(y - reach, y + reach, 0);
}
