// Drawing of communications and of the level list: the body (a plain or marked
// polyline, or the point symbol's icon), the node markers and the caption.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "trelvane/model/core/ModelOptions.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/render/MapDrawPlan.h"
#include "trelvane/model/render/MapDrawing.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

int32_t Trunc32(double v)
{
    if (!(v == v)) return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(v), double(INT32_MIN), double(INT32_MAX)));
}

// Ellipse of a node marker, r pixels each way, in the pen and brush given.
void Marker(TDeviceContext& dc, const TPoint& p, int32_t r, const TLogPen& pen, COLORREF fill)
{
    const TLogPen oldPen = dc.SelectPen(pen);
    const TLogBrush oldBrush = dc.SelectBrush(TLogBrush::Solid(fill));
    dc.Ellipse(p.X - r, p.Y - r, p.X + r, p.Y + r);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

} // namespace

void TMapComm::Draw(TDeviceContext& dc, int32_t x0, int32_t y0, int32_t widthPx, int32_t heightPx, float zoom) const
{
    // The culling below divides by the zoom; the page never paints at 0.
    if (!(zoom > 0)) return;
    const double vw = std::trunc(double(widthPx) * 100 / zoom);
    const double vh = std::trunc(double(heightPx) * 100 / zoom);
    const int64_t bx = int64_t(FBoxX) - x0, by = int64_t(FBoxY) - y0;
    if (double(bx) > vw || double(by) > vh || bx + FHSize < 0 || by + FVSize < 0) return;
    const bool polyline = IsPolyline();
    const int n = NodesCount();
    if (n < (polyline ? 2 : 1)) return;

    std::vector<TPoint> px(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const TMapCommNode* node = FNodes[static_cast<size_t>(i)];
        px[size_t(i)] = TPoint(ScaleToPixels(double(int64_t(node->get_X()) - x0), zoom),
                               ScaleToPixels(double(int64_t(node->get_Y()) - y0), zoom));
    }

    // Body.
    if (polyline) {
        TMapMarks* marks = CommMarks();
        const TMapMark* fill = marks && FFillMarkIndex >= 0 ? marks->get_Items(FFillMarkIndex) : nullptr;
        int32_t mw = 0, mh = 0;
        if (fill) fill->Extent(mw, mh);
        if (fill && 0.01 * mh * zoom > 4.0) {
            DrawMarkedLine(dc, px.data(), n, *fill, zoom, 0);
            const TRegion view = TRegion::CreateRectRgn(0, 0, widthPx, heightPx);
            dc.SelectClipRgn(&view);
        } else {
            const TLogPen old = dc.SelectPen(TLogPen::Solid(ScaleToPixels(FWidth, zoom), Color));
            dc.Polyline(px.data(), n);
            dc.SelectPen(old);
        }
    } else if (const TMapMark* mark = Mark()) {
        mark->Draw(dc, Clamp32(int64_t(FNodes[0]->get_X()) - x0), Clamp32(int64_t(FNodes[0]->get_Y()) - y0), zoom, 0);
    }

    // Node markers.
    const TLogPen linePen = TLogPen::Solid(1, Color);
    const TLogPen oldPen = dc.SelectPen(linePen);
    if (Selected) {
        // A point symbol's node 0 is its anchor, not a handle.
        for (int i = polyline ? 0 : 1; i < n; ++i) {
            const COLORREF c = FNodes[size_t(i)]->LinksCount() == 0 ? 0xFF00FF : 0x00FF00;
            Marker(dc, px[size_t(i)], 3, TLogPen::Solid(1, c), c);
        }
    } else if (polyline) {
        for (int i = 0; i < n; ++i) {
            const TMapCommNode* node = FNodes[size_t(i)];
            const uint32_t flags = node->Flags();
            const bool reached = (flags & cnReached) != 0;
            if (flags & cnSource)
                Marker(dc, px[size_t(i)], 5, linePen, reached ? 0x0000FF : 0x00005F);
            else if ((flags & cnColorsObject) && node->BoundObject().Layer == -1)
                Marker(dc, px[size_t(i)], 5, linePen, reached ? 0x00FF00 : 0x005F00);
        }
    }
    dc.SelectPen(oldPen);

    // Caption.
    const AnsiString text = Caption();
    if (text.empty()) return;
    int64_t x1, y1, x2, y2;
    if (polyline) {
        // A node number past the last segment takes the last one.
        const int k = std::min<int>(FCaption.Node, n - 2);
        TPoint a = px[size_t(k)], b = px[size_t(k) + 1];
        if (b.X <= a.X) std::swap(a, b);
        x1 = a.X, y1 = a.Y, x2 = b.X, y2 = b.Y;
    } else {
        const TPoint p0 = px[0];
        if (FCaption.Node == 0) {
            x1 = p0.X, y1 = int64_t(p0.Y) + FVSize / 2, x2 = int64_t(p0.X) + FHSize, y2 = y1;
        } else {
            x1 = int64_t(p0.X) + FHSize / 2, y1 = p0.Y, x2 = x1, y2 = int64_t(p0.Y) + FVSize;
        }
    }
    const int64_t dx = x2 - x1, dy = y2 - y1;
    const int64_t L = int64_t(std::trunc(std::sqrt(double(dx) * double(dx) + double(dy) * double(dy))));
    // The angle and both offsets divide by the segment's length: a segment that
    // falls on one pixel has no direction to lay the text along.
    if (L == 0) return;
    const int32_t angle = -Trunc32(std::asin(std::clamp(double(dy) / double(L), -1.0, 1.0)) * 1800 / Pi);
    const int32_t s = ScaleToPixels(FCaption.Size, zoom);
    int32_t tw = 0, th = 0;
    CaptionTextExtent(dc, tw, th, s, text);

    int64_t o = 0;
    switch (FCaption.Alignment & 3) {
    case 0: o = (L - tw) / 2; break;
    case 2: o = L - tw; break;
    default: o = 0; break;
    }
    x1 += dx * o / L;
    y1 += dy * o / L;

    const int64_t h = polyline ? FWidth / 2 : FVSize / 2;
    int64_t d = 0;
    switch ((FCaption.Alignment >> 2) & 3) {
    case 0: d = FCaption.Size / 2 + 2; break;
    case 1: d = FCaption.Size + h + 2; break;
    case 2: d = -h; break;
    default: d = 0; break;
    }
    const int32_t tx = Trunc32(double(x1) + double(dy * d / L) * zoom * 0.01);
    const int32_t ty = Trunc32(double(y1) - double(dx * d / L) * zoom * 0.01);

    const int oldMode = dc.SetBkMode(TRANSPARENT);
    DrawCaptionText(dc, tx, ty, angle, FCaption.Color, dc.GetBkColor(), s, text);
    dc.SetBkMode(oldMode);
}

// Follows TMapComm::Draw step by step: a change to one belongs in the other.
TDrawPlan PlanDraw(const TMapComm& comm, int32_t x0, int32_t y0, int32_t widthPx, int32_t heightPx, float zoom)
{
    TDrawPlan plan;
    if (!(zoom > 0)) return plan;
    const double vw = std::trunc(double(widthPx) * 100 / zoom);
    const double vh = std::trunc(double(heightPx) * 100 / zoom);
    const int64_t bx = int64_t(comm.BoxX()) - x0, by = int64_t(comm.BoxY()) - y0;
    if (double(bx) > vw || double(by) > vh || bx + comm.get_HSize() < 0 || by + comm.get_VSize() < 0) return plan;
    const bool polyline = comm.IsPolyline();
    const int n = comm.NodesCount();
    if (n < (polyline ? 2 : 1)) return plan;

    auto rowOf = [&](int i) { return ScaleToPixels(double(int64_t(comm.Node(i)->get_Y()) - y0), zoom); };
    int64_t top = INT64_MAX, bottom = INT64_MIN;
    for (int i = 0; i < n; ++i) {
        top = std::min<int64_t>(top, rowOf(i));
        bottom = std::max<int64_t>(bottom, rowOf(i));
    }
    // The pen, and the node markers of 5 pixels (3 when selected).
    int64_t margin = std::max<int64_t>(std::llabs(int64_t(ScaleToPixels(comm.get_Width(), zoom))) / 2 + 2, 7);
    if (polyline) {
        TMapMarks* marks = comm.CommMarks();
        const int32_t f = comm.get_FillMarkIndex();
        const TMapMark* fill = marks && f >= 0 ? marks->get_Items(f) : nullptr;
        int32_t mw = 0, mh = 0;
        if (fill) fill->Extent(mw, mh);
        if (fill && 0.01 * mh * zoom > 4.0) margin = std::max(margin, MarkedLineReach(*fill, zoom, 0));
    } else if (const TMapMark* mark = comm.Mark()) {
        PlanMarkRows(*mark, Clamp32(int64_t(comm.Node(0)->get_Y()) - y0), zoom, plan);
    }
    plan.Add(top, bottom, margin);

    const AnsiString text = comm.Caption();
    if (text.empty()) return plan;
    const TMapCommCaption& caption = comm.CaptionInfo();
    // The anchor lies on the segment's line within the segment and the text's
    // width of its first point, moved across by d; the text's width counts two
    // cells a character, as for the caption's own reach.
    int64_t x1, y1, x2, y2;
    if (polyline) {
        const int k = std::min<int>(caption.Node, n - 2);
        int64_t ax = ScaleToPixels(double(int64_t(comm.Node(k)->get_X()) - x0), zoom), ay = rowOf(k);
        int64_t bxp = ScaleToPixels(double(int64_t(comm.Node(k + 1)->get_X()) - x0), zoom), byp = rowOf(k + 1);
        if (bxp <= ax) std::swap(ax, bxp), std::swap(ay, byp);
        x1 = ax, y1 = ay, x2 = bxp, y2 = byp;
    } else {
        const int64_t p0x = ScaleToPixels(double(int64_t(comm.Node(0)->get_X()) - x0), zoom), p0y = rowOf(0);
        if (caption.Node == 0) {
            x1 = p0x, y1 = p0y + comm.get_VSize() / 2, x2 = p0x + comm.get_HSize(), y2 = y1;
        } else {
            x1 = p0x + comm.get_HSize() / 2, y1 = p0y, x2 = x1, y2 = p0y + comm.get_VSize();
        }
    }
    const int64_t dx = x2 - x1, dy = y2 - y1;
    const int64_t L = int64_t(std::trunc(std::sqrt(double(dx) * double(dx) + double(dy) * double(dy))));
    if (L == 0) return plan;
    const int64_t s = ScaleToPixels(caption.Size, zoom);
    if (s < 5) return plan;
    const int64_t h = polyline ? comm.get_Width() / 2 : comm.get_VSize() / 2;
    const int64_t d = std::max<int64_t>(caption.Size + std::llabs(h) + 2, std::llabs(h));
    const int64_t textWidth =
        (int64_t(std::min<size_t>(text.size(), 1u << 20)) + 2) * 2 * std::min<int64_t>(s, 1 << 24);
    const int64_t along = L + textWidth;
    const int64_t across = int64_t(std::ceil(double(d) * zoom * 0.01)) + 2;
    PlanCaptionRows(y1 - along - across, s, text.size(), plan);
    PlanCaptionRows(y1 + along + across, s, text.size(), plan);
    return plan;
}

void TMapCommLevels::Paint(TDeviceContext& dc, int32_t x0, int32_t y0, int32_t widthPx, int32_t heightPx,
                           int32_t zoom) const
{
    PaintAtZoom(dc, x0, y0, widthPx, heightPx, float(zoom));
}

void TMapCommLevels::PaintAtZoom(TDeviceContext& dc, int32_t x0, int32_t y0, int32_t widthPx, int32_t heightPx,
                                 float zoom) const
{
    // The rectangle that drawing culls by; a narrow one is looked up in the level's
    // grid, which hands back exactly the communications the culling would keep.
    const bool cull = zoom > 0 && ModelOptions().BoxGrids;
    const int64_t vw = cull ? int64_t(std::min(std::trunc(double(widthPx) * 100 / zoom), 1e15)) : 0;
    const int64_t vh = cull ? int64_t(std::min(std::trunc(double(heightPx) * 100 / zoom), 1e15)) : 0;
    for (const TMapComms* level : FLevels) {
        if (!level->Visible || level->Suppressed) continue;
        if (cull && level->NarrowQuery(x0, y0, int64_t(x0) + vw, int64_t(y0) + vh)) {
            for (TMapComm* c : level->CommsIn(x0, y0, int64_t(x0) + vw, int64_t(y0) + vh))
                c->Draw(dc, x0, y0, widthPx, heightPx, zoom);
            continue;
        }
        const int n = level->get_Count();
        for (int c = 0; c < n; ++c) {
            // Most communications of a detail view are only culled: fetch the next
            // ones early so that culling does not wait on memory.
            if (c + 8 < n) {
                const char* p = reinterpret_cast<const char*>(level->CommObject(c + 8));
                __builtin_prefetch(p);
                __builtin_prefetch(p + 64);
            }
            level->CommObject(c)->Draw(dc, x0, y0, widthPx, heightPx, zoom);
        }
    }
}
