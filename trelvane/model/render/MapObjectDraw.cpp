// Drawing of map objects. Kept apart from the object's data so that the model
// library links no drawing layer until the device context is there.
#include <cmath>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "trelvane/model/core/ModelOptions.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/render/MapDrawPlan.h"
#include "trelvane/model/render/MapDrawing.h"

namespace {

constexpr COLORREF kSelectionBlue = 0xFF0000;
constexpr COLORREF kTopRed = 0x0000FF;
// An icon shows a collection entry, which could itself be an icon; the
// collection's own objects have no collection behind them, so this depth is
// never reached by a sound map.
constexpr int kMaxEntryDepth = 4;

// What the drawing reads of an object's colour and size. An icon lends its own
// colour and ConstSize to the collection entry it shows; the entry is drawn from
// this copy, so painting never changes the entry itself.
struct TDrawState {
    uint32_t Color = 0;
    uint8_t ConstSize = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t PictIndex = -1;
};

TDrawState OwnState(const TMapObject& o)
{
    return TDrawState{o.get_Color(), o.ConstSize, o.get_Width(), o.get_Height(), o.get_PictIndex()};
}

// The picture selector in a colour's high byte; 255 means none.
int32_t Selector(uint32_t color)
{
    const uint32_t p = color >> 24;
    return p == 255 ? -1 : int32_t(p);
}

// The picture a colour selects in a list of pictures, as setting the colour does:
// an index past the list keeps the current choice (keep true), -1 selects none.
void SelectPicture(const TMapMarks* pictures, uint32_t color, TDrawState& st, bool keepBeyond)
{
    if (!pictures) return;
    const int32_t p = Selector(color);
    if (p < pictures->get_Count()) {
        st.PictIndex = p;
        if (p >= 0) pictures->get_Items(p)->GetSize(st.Width, st.Height);
    } else if (!keepBeyond) {
        st.PictIndex = -1;
    }
}

// The entry as it draws in an icon's place: the icon's ConstSize and colour,
// with what that colour selects.
TDrawState EntryState(const TMapObject& e, uint32_t color, uint8_t constSize)
{
    TDrawState st = OwnState(e);
    st.Color = color;
    st.ConstSize = constSize;
    if (e.get_Type() == okComplexIcon) {
        SelectPicture(e.get_PictList(), color, st, true);
    } else if (e.get_Type() == okIcon) {
        const TMapObject* inner = e.MarkEntry();
        if (inner && inner->get_Type() == okComplexIcon) SelectPicture(inner->get_PictList(), color, st, false);
    }
    return st;
}

TBitmapInfo MaskInfo(const TMaskBitmapInfo& m)
{
    TBitmapInfo info;
    info.Header.Width = m.Width;
    info.Header.Height = m.Height;
    for (int k = 0; k < 2; ++k) {
        info.Colors[k].Blue = m.Palette[k][0];
        info.Colors[k].Green = m.Palette[k][1];
        info.Colors[k].Red = m.Palette[k][2];
        info.Colors[k].Reserved = m.Palette[k][3];
    }
    return info;
}

// Restores a context's pen, brush, background mode and brush origin on leaving.
struct TSavedState {
    TDeviceContext& Dc;
    TLogPen Pen;
    TLogBrush Brush;
    int BkMode;
    TPoint BrushOrg;
    explicit TSavedState(TDeviceContext& dc)
        : Dc(dc), Pen(dc.GetPen()), Brush(dc.GetBrush()), BkMode(dc.GetBkMode()), BrushOrg(dc.GetBrushOrg())
    {}
    ~TSavedState()
    {
        Dc.SelectPen(Pen);
        Dc.SelectBrush(Brush);
        Dc.SetBkMode(BkMode);
        Dc.SetBrushOrg(BrushOrg.X, BrushOrg.Y);
    }
    TSavedState(const TSavedState&) = delete;
    TSavedState& operator=(const TSavedState&) = delete;
};

class TObjectPainter {
public:
    // dc may be null for planning only.
    TObjectPainter(TDeviceContext* dc, int32_t x0, int32_t y0, int32_t viewWidth, int32_t viewHeight, float zoom)
        : Dc(dc), X0(x0), Y0(y0), ViewWidth(viewWidth), ViewHeight(viewHeight), Zoom(zoom)
    {}

    bool Draw(const TMapObject& o, const TDrawState& st, int depth);
    // What Draw answers, with the rows it can reach added to plan; draws nothing.
    // Follows Draw step by step: a change to one belongs in the other.
    bool Plan(const TMapObject& o, const TDrawState& st, int depth, TDrawPlan& plan) const;

private:
    int32_t Px(double v) const { return ScaleToPixels(v, Zoom); }
    // Whether the object is shown and reaches the view at a size worth drawing.
    bool InView(const TMapObject& o, const TDrawState& st) const;
    void BlueFrame(int32_t l, int32_t t, int32_t r, int32_t b);
    void DrawRaster(const TMapObject& o, const TDrawState& st, int32_t px, int32_t py, int32_t pw, int32_t ph);
    bool DrawLine(const TMapObject& o, const TDrawState& st);
    bool DrawIcon(const TMapObject& o, const TDrawState& st, int depth);
    bool DrawComplexIcon(const TMapObject& o, const TDrawState& st, int32_t qx, int32_t qy);
    void DrawCaption(const TMapObject& o, const TDrawState& st, int32_t qx, int32_t qy);
    bool PlanLine(const TMapObject& o, const TDrawState& st, TDrawPlan& plan) const;
    bool PlanIcon(const TMapObject& o, const TDrawState& st, int depth, TDrawPlan& plan) const;
    void PlanCaption(const TMapObject& o, const TDrawState& st, int32_t qx, int32_t qy, TDrawPlan& plan) const;
    // The mark a line is drawn with (null for a plain polyline) and whether it keeps its size.
    const TMapMark* LineMark(const TMapObject& o, uint8_t& fixedMark) const;

    TDeviceContext* Dc;
    int32_t X0, Y0, ViewWidth, ViewHeight;
    float Zoom;
};

void TObjectPainter::BlueFrame(int32_t l, int32_t t, int32_t r, int32_t b)
{
    TSavedState saved(*Dc);
    Dc->SelectPen(TLogPen::Solid(1, kSelectionBlue));
    Dc->SelectBrush(TLogBrush::Hollow());
    Dc->Rectangle(l, t, r, b);
}

bool TObjectPainter::InView(const TMapObject& o, const TDrawState& st) const
{
    if (!o.Visible || !IsMapObjectKind(o.get_Type())) return false;
    // A zero zoom shows nothing and would divide the view by zero.
    if (!(Zoom > 0)) return false;
    const int64_t W = TruncToInt(double(ViewWidth) * 100 / double(Zoom));
    const int64_t H = TruncToInt(double(ViewHeight) * 100 / double(Zoom));
    const int64_t rx = int64_t(o.get_X()) - X0, ry = int64_t(o.get_Y()) - Y0;
    if (rx > W || ry > H || rx + st.Width < 0 || ry + st.Height < 0) return false;
    const double s = double(Zoom) * 0.01;
    return !(double(st.Width) * s < 2 && double(st.Height) * s < 2);
}

bool TObjectPainter::Draw(const TMapObject& o, const TDrawState& st, int depth)
{
    if (!InView(o, st)) return false;
    const int64_t rx = int64_t(o.get_X()) - X0, ry = int64_t(o.get_Y()) - Y0;
    const double s = double(Zoom) * 0.01;

    const int32_t px = Px(double(rx)), py = Px(double(ry));
    const int32_t pw = Px(double(st.Width)), ph = Px(double(st.Height));
    // The pixel place of an object that keeps its pixel size: its scaled centre
    // less half its size.
    const int32_t qx = TruncToInt((double(rx) + st.Width / 2) * s - st.Width / 2);
    const int32_t qy = TruncToInt((double(ry) + st.Height / 2) * s - st.Height / 2);

    bool drawn = true;
    switch (o.get_Type()) {
    case okRaster:
        DrawRaster(o, st, px, py, pw, ph);
        if (o.Selected) BlueFrame(px, py, Px(double(rx + st.Width)), Px(double(ry + st.Height)));
        break;
    case okLine:
        if (!DrawLine(o, st)) return false;
        break;
    case okIcon: drawn = DrawIcon(o, st, depth); break;
    case okComplexIcon: drawn = DrawComplexIcon(o, st, qx, qy); break;
    }
    if (drawn && o.Selected && (o.get_Type() == okIcon || o.get_Type() == okComplexIcon)) {
        if (st.ConstSize)
            BlueFrame(qx, qy, Clamp32(int64_t(qx) + st.Width), Clamp32(int64_t(qy) + st.Height));
        else
            BlueFrame(px, py, Px(double(rx + st.Width)), Px(double(ry + st.Height)));
    }
    DrawCaption(o, st, qx, qy);
    return drawn;
}

bool TObjectPainter::Plan(const TMapObject& o, const TDrawState& st, int depth, TDrawPlan& plan) const
{
    if (!InView(o, st)) return false;
    const int64_t rx = int64_t(o.get_X()) - X0, ry = int64_t(o.get_Y()) - Y0;
    const double s = double(Zoom) * 0.01;

    const int32_t py = Px(double(ry)), ph = Px(double(st.Height)), py2 = Px(double(ry + st.Height));
    const int32_t qx = TruncToInt((double(rx) + st.Width / 2) * s - st.Width / 2);
    const int32_t qy = TruncToInt((double(ry) + st.Height / 2) * s - st.Height / 2);

    bool drawn = true;
    switch (o.get_Type()) {
    case okRaster:
        plan.Add(std::min<int64_t>(py, int64_t(py) + ph), std::max<int64_t>(py2, int64_t(py) + ph), 2);
        plan.Add(py, py2, 2);
        break;
    case okLine:
        if (!PlanLine(o, st, plan)) return false;
        break;
    case okIcon: drawn = PlanIcon(o, st, depth, plan); break;
    case okComplexIcon: {
        const TMapMarks* pictures = o.get_PictList();
        drawn = pictures && st.PictIndex >= 0 && st.PictIndex < pictures->get_Count();
        if (!drawn) break;
        const TMapMark* picture = pictures->get_Items(st.PictIndex);
        if (st.ConstSize)
            PlanMarkRows(*picture, qy, 100, plan);
        else
            PlanMarkRows(*picture, Clamp32(int64_t(o.get_Y()) - Y0), Zoom, plan);
        break;
    }
    }
    if (drawn && o.Selected && (o.get_Type() == okIcon || o.get_Type() == okComplexIcon)) {
        if (st.ConstSize)
            plan.Add(qy, int64_t(qy) + st.Height, 2);
        else
            plan.Add(py, py2, 2);
    }
    PlanCaption(o, st, qx, qy, plan);
    return drawn;
}

bool TObjectPainter::PlanLine(const TMapObject& o, const TDrawState& st, TDrawPlan& plan) const
{
    (void)st;
    const std::vector<TMapPoint>& tops = o.Tops();
    if (tops.size() < 2) return false;
    int64_t top = INT64_MAX, bottom = INT64_MIN;
    for (const TMapPoint& t : tops) {
        const int64_t y = Px(double(int64_t(t.Y) - Y0));
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // The pen about the outline; the red circles of a selected line's tops.
    int64_t margin = std::max<int64_t>(std::llabs(int64_t(Px(double(o.LineWidth())))) / 2 + 2, o.Selected ? 5 : 0);
    if (o.LineWidth() != 0) {
        uint8_t fixedMark = 0;
        if (const TMapMark* mark = LineMark(o, fixedMark))
            margin = std::max(margin, MarkedLineReach(*mark, Zoom, fixedMark ? 2 : 1));
    }
    plan.Add(top, bottom, margin);
    return true;
}

bool TObjectPainter::PlanIcon(const TMapObject& o, const TDrawState& st, int depth, TDrawPlan& plan) const
{
    if (o.get_MarkIndex() == -1) return false;
    const TMapObject* entry = o.MarkEntry();
    if (!entry || depth >= kMaxEntryDepth) return false;
    const TDrawState es = EntryState(*entry, st.Color, st.ConstSize);
    if (!st.ConstSize) {
        TObjectPainter(nullptr, Clamp32(int64_t(X0) - o.get_X()), Clamp32(int64_t(Y0) - o.get_Y()), ViewWidth,
                       ViewHeight, Zoom)
            .Plan(*entry, es, depth + 1, plan);
        return true;
    }
    const double s = double(Zoom) * 0.01;
    const int32_t cx = TruncToInt((double(o.get_X()) + st.Width / 2) * s - st.Width / 2);
    const int32_t cy = TruncToInt((double(o.get_Y()) + st.Height / 2) * s - st.Height / 2);
    TObjectPainter(nullptr, TruncToInt(double(X0) * s - cx), TruncToInt(double(Y0) * s - cy), ViewWidth, ViewHeight,
                   100)
        .Plan(*entry, es, depth + 1, plan);
    return true;
}

void TObjectPainter::PlanCaption(const TMapObject& o, const TDrawState& st, int32_t qx, int32_t qy,
                                 TDrawPlan& plan) const
{
    (void)qx;
    const AnsiString text = o.Caption();
    if (text.empty()) return;
    if (st.ConstSize)
        PlanCaptionRows(int64_t(qy) + o.CaptionY, o.CaptionSize, text.size(), plan);
    else
        PlanCaptionRows(Px(double(int64_t(o.get_Y()) - Y0 + o.CaptionY)), Px(double(o.CaptionSize)), text.size(), plan);
}

// Set pixels in the colour, clear pixels left alone, on any background: OR in the
// shape as white, invert, OR in the inverted colour, invert back.
void TObjectPainter::DrawRaster(const TMapObject& o, const TDrawState& st, int32_t px, int32_t py, int32_t pw,
                                int32_t ph)
{
    const std::vector<uint8_t>& bits = o.MaskBits();
    if (bits.empty()) return;
    TMaskBitmapInfo colour = o.ColorPass();
    colour.Palette[1][0] = uint8_t(~(st.Color >> 16));
    colour.Palette[1][1] = uint8_t(~(st.Color >> 8));
    colour.Palette[1][2] = uint8_t(~st.Color);
    const TBitmapInfo shapeInfo = MaskInfo(o.ShapePass());
    const TBitmapInfo colourInfo = MaskInfo(colour);
    const int32_t sw = st.Width, sh = st.Height;
    Dc->StretchDIBits(px, py, pw, ph, 0, 0, sw, sh, bits.data(), bits.size(), shapeInfo, SRCPAINT);
    Dc->PatBlt(px, py, pw, ph, DSTINVERT);
    Dc->StretchDIBits(px, py, pw, ph, 0, 0, sw, sh, bits.data(), bits.size(), colourInfo, SRCPAINT);
    Dc->PatBlt(px, py, pw, ph, DSTINVERT);
}

bool TObjectPainter::DrawLine(const TMapObject& o, const TDrawState& st)
{
    const std::vector<TMapPoint>& tops = o.Tops();
    if (tops.size() < 2) return false;
    // Kept between calls: a paint converts the tops of many lines.
    thread_local std::vector<TPoint> points;
    points.resize(tops.size());
    for (size_t i = 0; i < tops.size(); ++i)
        points[i] = TPoint(Px(double(int64_t(tops[i].X) - X0)), Px(double(int64_t(tops[i].Y) - Y0)));
    const int n = int(points.size());
    const COLORREF color = st.Color & 0xFFFFFF;
    const uint8_t lineWidth = o.LineWidth();

    TSavedState saved(*Dc);
    const bool polygon = lineWidth == 0;
    Dc->SelectPen(TLogPen::Solid(Px(double(lineWidth)), polygon && ModelOptions().ContrastBorders ? 0 : color));
    if (polygon) {
        TLogBrush brush = TLogBrush::Solid(color);
        if (o.Selected) {
            brush = TLogBrush::Hatched(HS_DIAGCROSS, color);
        } else if (o.get_MarkIndex() != -1) {
            // A fill pattern from a raster entry, fixed to the first top so that it
            // moves with the polygon. Any other entry, or none, fills solid.
            const TMapObject* entry = o.MarkEntry();
            if (TBitmap* pattern = entry ? entry->MaskBitmap(*Dc, o.ColorA, color) : nullptr) {
                brush = TLogBrush::FromPattern(pattern->Image());
                delete pattern;
                Dc->SetBrushOrg(points[0].X, points[0].Y);
            }
        }
        Dc->SelectBrush(brush);
        Dc->SetBkMode(TRANSPARENT);
        Dc->Polygon(points.data(), n);
    } else {
        uint8_t fixedMark = 0;
        const TMapMark* mark = LineMark(o, fixedMark);
        if (mark) {
            DrawMarkedLine(*Dc, points.data(), n, *mark, Zoom, fixedMark ? 2 : 1);
            const TRegion view = TRegion::CreateRectRgn(0, 0, ViewWidth, ViewHeight);
            Dc->SelectClipRgn(&view);
        } else {
            Dc->Polyline(points.data(), n);
        }
    }
    if (o.Selected) {
        Dc->SelectPen(TLogPen::Solid(1, kTopRed));
        Dc->SelectBrush(TLogBrush::Solid(kTopRed));
        for (const TPoint& p : points) Dc->Ellipse(p.X - 3, p.Y - 3, p.X + 3, p.Y + 3);
    }
    return true;
}

const TMapMark* TObjectPainter::LineMark(const TMapObject& o, uint8_t& fixedMark) const
{
    fixedMark = 0;
    if (o.get_MarkIndex() == -1) return nullptr;
    const TMapObject* entry = o.MarkEntry();
    if (!entry || entry->get_Type() != okComplexIcon || !entry->get_PictList() ||
        entry->get_PictList()->get_Count() <= 0)
        return nullptr;
    const TMapMark* first = entry->get_PictList()->get_Items(0);
    int32_t ew, eh;
    first->Extent(ew, eh);
    fixedMark = entry->ConstSize;
    return double(eh) * double(Zoom) * 0.01 > 2 || fixedMark ? first : nullptr;
}

// Without an entry to show nothing of the icon itself is drawn and it does not
// count as drawn; its caption still is.
bool TObjectPainter::DrawIcon(const TMapObject& o, const TDrawState& st, int depth)
{
    if (o.get_MarkIndex() == -1) return false;
    // An index past the collection, or an icon with no collection behind it (one
    // that lies in the collection itself), has nothing to show.
    const TMapObject* entry = o.MarkEntry();
    if (!entry || depth >= kMaxEntryDepth) return false;
    const TDrawState es = EntryState(*entry, st.Color, st.ConstSize);
    if (!st.ConstSize) {
        TObjectPainter(Dc, Clamp32(int64_t(X0) - o.get_X()), Clamp32(int64_t(Y0) - o.get_Y()), ViewWidth, ViewHeight,
                       Zoom)
            .Draw(*entry, es, depth + 1);
        return true;
    }
    const double s = double(Zoom) * 0.01;
    const int32_t cx = TruncToInt((double(o.get_X()) + st.Width / 2) * s - st.Width / 2);
    const int32_t cy = TruncToInt((double(o.get_Y()) + st.Height / 2) * s - st.Height / 2);
    TObjectPainter(Dc, TruncToInt(double(X0) * s - cx), TruncToInt(double(Y0) * s - cy), ViewWidth, ViewHeight, 100)
        .Draw(*entry, es, depth + 1);
    return true;
}

// Only a picture that PictIndex names is drawn; without one the object does not
// count as drawn, as an icon without an entry, and only its caption shows.
bool TObjectPainter::DrawComplexIcon(const TMapObject& o, const TDrawState& st, int32_t qx, int32_t qy)
{
    const TMapMarks* pictures = o.get_PictList();
    if (!pictures || st.PictIndex < 0 || st.PictIndex >= pictures->get_Count()) return false;
    const TMapMark* picture = pictures->get_Items(st.PictIndex);
    if (st.ConstSize)
        picture->Paint(*Dc, qx, qy, 100);
    else
        picture->Paint(*Dc, Clamp32(int64_t(o.get_X()) - X0), Clamp32(int64_t(o.get_Y()) - Y0), Zoom);
    return true;
}

void TObjectPainter::DrawCaption(const TMapObject& o, const TDrawState& st, int32_t qx, int32_t qy)
{
    const AnsiString text = o.Caption();
    if (text.empty()) return;
    const int oldMode = Dc->SetBkMode(TRANSPARENT);
    if (st.ConstSize) {
        DrawCaptionText(*Dc, Clamp32(int64_t(qx) + o.CaptionX), Clamp32(int64_t(qy) + o.CaptionY), o.CaptionAngle,
                        o.get_CaptionColor(), 0, o.CaptionSize, text);
    } else {
        DrawCaptionText(*Dc, Px(double(int64_t(o.get_X()) - X0 + o.CaptionX)),
                        Px(double(int64_t(o.get_Y()) - Y0 + o.CaptionY)), o.CaptionAngle, o.get_CaptionColor(), 0,
                        Px(double(o.CaptionSize)), text);
    }
    Dc->SetBkMode(oldMode);
}

} // namespace

bool TMapObject::Draw(TDeviceContext& dc, int32_t x0, int32_t y0, int32_t viewWidth, int32_t viewHeight,
                      float zoom) const
{
    return TObjectPainter(&dc, x0, y0, viewWidth, viewHeight, zoom).Draw(*this, OwnState(*this), 0);
}

TDrawPlan PlanDraw(const TMapObject& object, int32_t x0, int32_t y0, int32_t viewWidth, int32_t viewHeight, float zoom)
{
    TDrawPlan plan;
    plan.Drawn = TObjectPainter(nullptr, x0, y0, viewWidth, viewHeight, zoom).Plan(object, OwnState(object), 0, plan);
    return plan;
}

TBitmap* TMapObject::MaskBitmap(TDeviceContext& dc, uint32_t setColor, uint32_t clearColor) const
{
    (void)dc; // our bitmaps are all 32-bit, whatever the context
    if (FType != okRaster) return nullptr;
    const int32_t w = FMaskWidth, h = FMaskHeight;
    if (w <= 0 || h <= 0 || !TBitmap::ValidSize(w, h) || FRows < h || int64_t(FWordsPerRow) * 32 < w) return nullptr;
    auto* bitmap = new TBitmap();
    try {
        bitmap->SetSize(w, h);
    } catch (const EInvalidGraphic&) {
        delete bitmap;
        return nullptr;
    }
    const QRgb on = ColorToQRgb(setColor), off = ColorToQRgb(clearColor);
    QImage& image = bitmap->Image();
    const size_t stride = size_t(FWordsPerRow) * 4;
    for (int32_t y = 0; y < h; ++y) {
        // Rows are stored bottom-up.
        const uint8_t* row = FMask.data() + size_t(FRows - 1 - y) * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int32_t x = 0; x < w; ++x) out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1 ? on : off;
    }
    return bitmap;
}
