/*
 * Draws GDI-style lines, figures, fills, picture copies and text with a QPainter, on a QImage or
 * another paint device. Pens, brushes, colours and modes are kept as plain values; setters store
 * them and mark what has gone stale, and a drawing call brings the painter up to date just before
 * it paints. Drawing calls first offer themselves to the recorder, then turn the raster operation
 * into a composition mode, then paint. Clip and band are stored relative to the device origin, so
 * moving the origin has to move them too. Solid outlines on a shifted world become pixel
 * rectangles, while dashed, turned or scaled curves go to Qt's own figures.
 */
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DeviceContext_p.h"

#include <QBrush>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>
#include <type_traits>
#include <utility>

TDeviceContext::TDeviceContext(QImage& image) : D(std::make_unique<TData>()) { D->SetTarget(image); }

TDeviceContext::TDeviceContext(QPaintDevice& device) : D(std::make_unique<TData>())
{
    // An image handed over as a general paint device still becomes Target, so that its pixels can
    // be read back when this context is the source of a StretchBlt.
    if (device.devType() == QInternal::Image) {
        D->SetTarget(static_cast<QImage&>(device));
    } else {
        // Just the address is kept, so the device must outlive this context.
        D->Device = &device;
    }
}

TDeviceContext::TDeviceContext(int width, int height) : D(std::make_unique<TData>())
{
    // A zero or negative side leaves OwnImage null; GetDeviceCaps then answers 0 for every index.
    if (width > 0 && height > 0) {
        D->OwnImage = QImage(width, height, QImage::Format_RGB32);
        // QImage does not initialise its pixels, and it is null when the memory could not be had.
        // The fill gives opaque black.
        if (!D->OwnImage.isNull()) D->OwnImage.fill(0xFF000000u);
    }
    D->SetTarget(D->OwnImage);
}

// Painting has to end before the image under the painter goes away, and that image may be this
// context's own.
TDeviceContext::~TDeviceContext() { D->End(); }

// Null when the context draws on a device that is not an image.
QImage* TDeviceContext::Image() { return D->Target; }
int TDeviceContext::Width() const { return D->Width(); }

void TDeviceContext::SetDeviceOrigin(int x, int y)
{
    // An unchanged origin returns early, which keeps the painter's transform and the brush
    // transform valid.
    if (D->Origin == TPoint(x, y)) return;
    // Clips and bands stay where they are in the picture.
    const int dx = x - D->Origin.X, dy = y - D->Origin.Y;
    // Both are stored as picture position minus origin, so they move against it. When the origin
    // goes from (0, 0) to (0, 100), a band covering picture rows 100 to 199 changes from stored
    // rows 100 to 199 to stored rows 0 to 99.
    D->Clip.translate(-dx, -dy);
    D->Band.translate(-dx, -dy);
    D->Origin = TPoint(x, y);
    // The painter's transform contains the origin; clearing the flag has it set again before the
    // next drawing.
    D->PainterWorld = false;
    if (D->Active) D->ApplyClip();
    D->InvalidateBrushTransform();
}

TPoint TDeviceContext::DeviceOrigin() const { return D->Origin; }

void TDeviceContext::SetBand(const TRect& rect)
{
    // Set for an empty rectangle too: the band then holds nothing, which differs from having no
    // band, and DeviceRect answers an empty rectangle.
    D->HasBand = true;
    // The rectangle comes in picture coordinates. With the origin at (0, 100), picture rows 100 to
    // 150 are stored as a band with top 0 and height 50.
    D->Band =
        rect.IsEmpty() ? QRect() : QRect(rect.Left - D->Origin.X, rect.Top - D->Origin.Y, rect.Width(), rect.Height());
    if (D->Active) D->ApplyClip();
}

TRect TDeviceContext::DeviceRect() const
{
    // The origin is added back here, so the answer is in picture coordinates, cut to the picture
    // itself.
    const TRect device = D->PictureRect();
    if (!D->HasBand) return device;
    if (D->Band.isEmpty()) return TRect();
    // Built from left plus width, because QRect::right() is the last column inside and TRect wants
    // the first one outside.
    const TRect band(D->Band.left() + D->Origin.X, D->Band.top() + D->Origin.Y,
                     D->Band.left() + D->Origin.X + D->Band.width(), D->Band.top() + D->Origin.Y + D->Band.height());
    return device.Intersected(band);
}
int TDeviceContext::Height() const { return D->Height(); }

int TDeviceContext::GetDeviceCaps(int index) const
{
    const QPaintDevice* d = D->Device;
    // A context without a usable surface answers 0 for every index, the same answer as for an
    // index that is not handled.
    if (!d || (D->Target && D->Target->isNull())) return 0;
    switch (index) {
    case HORZRES: return d->width();
    case VERTRES: return d->height();
    case HORZSIZE: return d->widthMM();
    case VERTSIZE: return d->heightMM();
    case LOGPIXELSX: return d->logicalDpiX();
    case LOGPIXELSY: return d->logicalDpiY();
    case BITSPIXEL: return d->depth();
    case PLANES: return 1;
    default: return 0;
    }
}

// Tells early whether painting can begin; drawing calls such as FillRect and TextOut call Begin
// for themselves.
bool TDeviceContext::Start() { return D->Begin(); }

// Ends the painter, so what was drawn is complete in the device. A later drawing call begins
// again.
void TDeviceContext::Flush() { D->End(); }

// --- objects and attributes ---

TLogPen TDeviceContext::SelectPen(const TLogPen& pen)
{
    // The old pen is returned for the caller to select again later. Selecting an equal pen leaves
    // PenDirty alone, which spares building the Qt pen anew.
    TLogPen old = D->Pen;
    if (!(pen == old)) {
        D->Pen = pen;
        D->PenDirty = true;
    }
    return old;
}

TLogBrush TDeviceContext::SelectBrush(const TLogBrush& brush)
{
    TLogBrush old = D->Brush;
    if (!(brush == old)) {
        // Stored together with BrushDirty: PatternBlt reads the flag and rebuilds the Qt brush
        // before it fills.
        D->Brush = brush;
        D->BrushDirty = true;
    }
    return old;
}

TLogFont TDeviceContext::SelectFont(const TLogFont& font)
{
    // No stale mark is needed: text calls look the font up through CurrentFont, and TextOut
    // compares its id with the font the painter holds.
    TLogFont old = D->Font;
    D->Font = font;
    return old;
}

const TLogPen& TDeviceContext::GetPen() const { return D->Pen; }
const TLogBrush& TDeviceContext::GetBrush() const { return D->Brush; }
const TLogFont& TDeviceContext::GetFont() const { return D->Font; }

// Nothing is marked stale here, because TextOut compares the colour with the one last given to the
// painter.
COLORREF TDeviceContext::SetTextColor(COLORREF color) { return std::exchange(D->TextColor, color); }
COLORREF TDeviceContext::GetTextColor() const { return D->TextColor; }

COLORREF TDeviceContext::SetBkColor(COLORREF color)
{
    if (color != D->BkColor) {
        D->BkPenDirty = true;
        // The painter may hold the background pen in the old colour. Without this reset the slot
        // would still look current and the old colour would be kept.
        if (D->PainterPen == TData::psBackground) D->PainterPen = TData::psUnknown;
        // A hatched brush may carry the background colour between its lines, so it is built again;
        // other styles do not depend on it.
        if (D->Brush.Style == BS_HATCHED) D->BrushDirty = true;
    }
    return std::exchange(D->BkColor, color);
}
COLORREF TDeviceContext::GetBkColor() const { return D->BkColor; }

int TDeviceContext::SetBkMode(int mode)
{
    // 0 is not a mode, so callers can tell a refused value from the previous mode, which is
    // returned otherwise. The other mode setters refuse in the same way.
    if (mode != OPAQUE && mode != TRANSPARENT) return 0;
    // The mode decides whether a hatched brush fills the gaps between its lines, so such a brush
    // has to be rebuilt.
    if (mode != D->BkMode && D->Brush.Style == BS_HATCHED) D->BrushDirty = true;
    return std::exchange(D->BkMode, mode);
}
int TDeviceContext::GetBkMode() const { return D->BkMode; }

int TDeviceContext::SetROP2(int mode)
{
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    return std::exchange(D->Rop2, mode);
}
int TDeviceContext::GetROP2() const { return D->Rop2; }

int TDeviceContext::SetPolyFillMode(int mode)
{
    // Polygon reads this mode to choose between Qt's odd-even and winding fill.
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return std::exchange(D->FillMode, mode);
}
int TDeviceContext::GetPolyFillMode() const { return D->FillMode; }

int TDeviceContext::SetStretchBltMode(int mode)
{
    // HALFTONE matters most here: it turns on smoothing in DrawImagePart and keeps StretchDIBits
    // off its direct path.
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return std::exchange(D->StretchMode, mode);
}
int TDeviceContext::GetStretchBltMode() const { return D->StretchMode; }

// Taken without a check; TextOut picks the horizontal, vertical and current-position bits apart.
unsigned TDeviceContext::SetTextAlign(unsigned align) { return std::exchange(D->TextAlign, align); }
unsigned TDeviceContext::GetTextAlign() const { return D->TextAlign; }

TPoint TDeviceContext::SetBrushOrg(int x, int y)
{
    const TPoint old = D->BrushOrg;
    if (old != TPoint(x, y)) {
        D->BrushOrg = TPoint(x, y);
        // The pattern itself is unchanged, just its position, so the transform is renewed and the
        // brush is not rebuilt.
        D->InvalidateBrushTransform();
    }
    return old;
}
TPoint TDeviceContext::GetBrushOrg() const { return D->BrushOrg; }

// --- world transforms ---

int TDeviceContext::SetGraphicsMode(int mode)
{
    if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) return 0;
    // Compatible mode is refused while a world transform is in force. The caller has to set the
    // identity first.
    if (mode == GM_COMPATIBLE && !(D->XForm == TXForm())) return 0;
    return std::exchange(D->GraphicsMode, mode);
}
int TDeviceContext::GetGraphicsMode() const { return D->GraphicsMode; }

bool TDeviceContext::SetWorldTransform(const TXForm& x)
{
    // World transforms need advanced mode, so SetGraphicsMode(GM_ADVANCED) has to come first.
    if (D->GraphicsMode != GM_ADVANCED) return false;
    D->XForm = x;
    D->World = QTransform(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
    // True for a move by whole pixels without turning or scaling, which is when figures can be
    // painted as exact pixel rectangles. Offsets (3, -2) qualify and give ShiftX 3 and ShiftY -2;
    // an offset of 2.5 does not. The limit also refuses infinite offsets before they are converted
    // to int.
    D->WorldIsShift = x.eM11 == 1 && x.eM22 == 1 && x.eM12 == 0 && x.eM21 == 0 && x.eDx == std::trunc(x.eDx) &&
                      x.eDy == std::trunc(x.eDy) && std::fabs(x.eDx) < kCoordLimit && std::fabs(x.eDy) < kCoordLimit;
    D->ShiftX = D->WorldIsShift ? int(x.eDx) : 0;
    D->ShiftY = D->WorldIsShift ? int(x.eDy) : 0;
    // Both the painter's transform and the brush transform were derived from the old world and
    // must be made again.
    D->PainterWorld = false;
    D->InvalidateBrushTransform();
    return true;
}

bool TDeviceContext::ModifyWorldTransform(const TXForm& x, int mode)
{
    if (D->GraphicsMode != GM_ADVANCED) return false;
    const QTransform given(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
    QTransform t;
    switch (mode) {
    // The given matrix is ignored and t stays the identity it was constructed as.
    case MWT_IDENTITY: break;
    // Qt multiplies row vectors, so the left factor acts first. With a world that shifts by 10 and
    // a given scale of 2, x = 1 becomes 2 and then 12 here; with MWT_RIGHTMULTIPLY it becomes 11
    // and then 22.
    case MWT_LEFTMULTIPLY: t = given * D->World; break;
    case MWT_RIGHTMULTIPLY: t = D->World * given; break;
    default: return false;
    }
    // Going through SetWorldTransform keeps the shift, the stale marks and the stored XForm in
    // step with the new matrix.
    return SetWorldTransform(
        TXForm{float(t.m11()), float(t.m12()), float(t.m21()), float(t.m22()), float(t.dx()), float(t.dy())});
}

TXForm TDeviceContext::GetWorldTransform() const { return D->XForm; }

// --- lines and figures ---

TPoint TDeviceContext::MoveTo(int x, int y) { return std::exchange(D->Pos, TPoint(x, y)); }
TPoint TDeviceContext::GetCurrentPosition() const { return D->Pos; }

void TDeviceContext::LineTo(int x, int y)
{
    // The position moves before any test, so a line that paints nothing, for want of a pen for
    // instance, still ends at (x, y).
    const TPoint from = std::exchange(D->Pos, TPoint(x, y));
    // Recorded ahead of the early returns: the records show what was asked for, whether or not it
    // reached the device.
    if (TDrawRecord* r = D->Record(TDrawOp::LineTo)) r->Points = {from, TPoint(x, y)};
    QPainter::CompositionMode mode;
    if (from == TPoint(x, y) || !MixComposition(D->Rop2, D->RasterOps, mode) || !D->Prepare(mode) || D->PenNull) return;
    QPoint a(from.X, from.Y), b(x, y);
    // A line from (10, 5) to (4, 5) must cover columns 10 down to 5. Moved by one it runs from 11
    // to 5, of which Qt draws 5 to 10. The INT32_MAX tests keep the step from overflowing; b is
    // smaller than a, so it cannot overflow either.
    if (D->Pen.Width <= 1) {
        // Qt leaves out the pixel at the larger coordinate; the platform leaves
        // out the end point. Straight lines running left or up move by one
        // pixel so that the start is drawn and the end is not.
        if (a.y() == b.y() && b.x() < a.x() && a.x() < INT32_MAX)
            a.rx() += 1, b.rx() += 1;
        else if (a.x() == b.x() && b.y() < a.y() && a.y() < INT32_MAX)
            a.ry() += 1, b.ry() += 1;
    }
    D->Stroke([&] { D->Painter.drawLine(a, b); });
}

void TDeviceContext::Polyline(const TPoint* points, int count)
{
    // With fewer than two points the call is neither recorded nor drawn. The current position is
    // not used or moved.
    if (!points || count < 2) return;
    if (TDrawRecord* r = D->Record(TDrawOp::Polyline)) r->Points.assign(points, points + count);
    QPainter::CompositionMode mode;
    if (!MixComposition(D->Rop2, D->RasterOps, mode) || !D->Prepare(mode) || D->PenNull) return;
    // The buffer belongs to the context and is reused, so a run of figures need not allocate each
    // time.
    D->Points.resize(size_t(count));
    for (int i = 0; i < count; ++i) D->Points[size_t(i)] = QPoint(points[i].X, points[i].Y);
    D->Stroke([&] { D->Painter.drawPolyline(D->Points.data(), count); });
}

void TDeviceContext::Polygon(const TPoint* points, int count)
{
    if (!points || count < 2) return;
    if (TDrawRecord* r = D->Record(TDrawOp::Polygon)) r->Points.assign(points, points + count);
    QPainter::CompositionMode mode;
    if (!MixComposition(D->Rop2, D->RasterOps, mode) || !D->Prepare(mode)) return;
    // The brush state is read after Prepare, which has to bring pen and brush up to date first.
    if (D->PenNull && D->BrushNull) return;
    D->Points.resize(size_t(count));
    for (int i = 0; i < count; ++i) D->Points[size_t(i)] = QPoint(points[i].X, points[i].Y);
    const Qt::FillRule rule = D->FillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    QPainter& p = D->Painter;
    // One Qt call can fill and outline together unless a dashed pen meets an opaque background. In
    // that case the gaps need the background colour, so the fill comes first and the outline is
    // stroked separately.
    if (D->PenNull || !D->PenStyled || D->BkMode != OPAQUE) {
        D->UsePen(D->PenNull ? TData::psNone : TData::psSelected);
        D->UseBrush(D->BrushNull ? TData::bsNone : TData::bsSelected);
        p.drawPolygon(D->Points.data(), count, rule);
        return;
    }
    if (!D->BrushNull) {
        D->UsePen(TData::psNone);
        D->UseBrush(TData::bsSelected);
        p.drawPolygon(D->Points.data(), count, rule);
    }
    D->Stroke([&] { p.drawPolygon(D->Points.data(), count, rule); });
}

void TDeviceContext::Rectangle(int left, int top, int right, int bottom)
{
    if (TDrawRecord* r = D->Record(TDrawOp::Rectangle)) r->Rect = TRect(left, top, right, bottom);
    QPainter::CompositionMode mode;
    if (!MixComposition(D->Rop2, D->RasterOps, mode) || !D->Prepare(mode)) return;
    // Corners may come in any order; from here on left is not greater than right, nor top greater
    // than bottom.
    const TRect n = TRect(left, top, right, bottom).Normalized();
    // Held in 64 bits so that the steps of one pixel below cannot overflow at the ends of the int
    // range.
    int64_t l = n.Left, t = n.Top, r = n.Right, b = n.Bottom;
    // Advanced mode includes the right and bottom edge. Rectangle(0, 0, 10, 5) covers columns 0 to
    // 9 in compatible mode and 0 to 10 in advanced mode.
    if (D->GraphicsMode == GM_ADVANCED) ++r, ++b;
    if (D->PenNull) {
        // Without a pen the figure loses one more pixel at the right and bottom: left 0 and right
        // 10 fill columns 0 to 8.
        D->FillBox(l, t, r - 1, b - 1);
        return;
    }
    if (!D->PenStyled) {
        int64_t o[4], i[4];
        D->PenBoxes(l, t, r, b, o, i);
        // A pen wide enough to meet itself leaves no inside, and then the frame alone is painted.
        if (i[2] > i[0] && i[3] > i[1]) D->FillBox(i[0], i[1], i[2], i[3]);
        D->FrameBox(o, i);
        return;
    }
    // The inside of a dashed outline starts one pixel in on each side; the outline is stroked over
    // the outermost pixels afterwards.
    D->FillBox(l + 1, t + 1, r - 1, b - 1);
    // The outline runs through the outer pixels' centres; far ends cut to
    // the limit lie off the device anyway.
    const TRect lim = D->Limit();
    // Cutting to the limit also brings the 64-bit edges back into the range of int before QRect
    // takes them.
    const int64_t cl = std::clamp<int64_t>(l, lim.Left, lim.Right), cr = std::clamp<int64_t>(r, lim.Left, lim.Right);
    const int64_t ct = std::clamp<int64_t>(t, lim.Top, lim.Bottom), cb = std::clamp<int64_t>(b, lim.Top, lim.Bottom);
    if (cr - cl < 1 || cb - ct < 1) return;
    // Qt's outline covers one pixel more than the rectangle's width. For left 0 and right 10 the
    // width is 9, and the vertical edges fall on columns 0 and 9.
    const QRect outline(int(cl), int(ct), int(cr - cl - 1), int(cb - ct - 1));
    D->Stroke([&] { D->Painter.drawRect(outline); });
}

void TDeviceContext::Ellipse(int left, int top, int right, int bottom)
{
    if (TDrawRecord* r = D->Record(TDrawOp::Ellipse)) r->Rect = TRect(left, top, right, bottom);
    QPainter::CompositionMode mode;
    if (!MixComposition(D->Rop2, D->RasterOps, mode) || !D->Prepare(mode)) return;
    const TRect n = TRect(left, top, right, bottom).Normalized();
    int64_t l = n.Left, t = n.Top, r = n.Right, b = n.Bottom;
    if (D->GraphicsMode == GM_ADVANCED) ++r, ++b;
    // An empty box is dropped here, since the boxes below subtract one pixel from each side.
    if (r - l < 1 || b - t < 1) return;
    if (!D->WorldIsShift) {
        // Turned or scaled: Qt's own ellipse through the outer pixels' centres.
        const QRectF box(double(l), double(t), double(r - l - 1), double(b - t - 1));
        // As in Polygon: a single call paints fill and outline unless dashes need their gaps
        // filled with the background.
        if (D->PenNull || !D->PenStyled || D->BkMode != OPAQUE) {
            D->UsePen(D->PenNull ? TData::psNone : TData::psSelected);
            D->UseBrush(D->BrushNull ? TData::bsNone : TData::bsSelected);
            D->Painter.drawEllipse(box);
            return;
        }
        if (!D->BrushNull) {
            D->UsePen(TData::psNone);
            D->UseBrush(TData::bsSelected);
            D->Painter.drawEllipse(box);
        }
        D->Stroke([&] { D->Painter.drawEllipse(box); });
        return;
    }
    if (D->PenNull) {
        // Same rule as for Rectangle: without a pen the right and bottom lose one more pixel.
        D->FillEllipseBox(TData::BoxOf(l, t, r - 1, b - 1));
        return;
    }
    if (!D->PenStyled) {
        int64_t o[4], i[4];
        D->PenBoxes(l, t, r, b, o, i);
        const TRect inner = TData::BoxOf(i[0], i[1], i[2], i[3]);
        const TRect outer = TData::BoxOf(o[0], o[1], o[2], o[3]);
        // A hatched brush on a transparent background lets what lies beneath show through, so it
        // cannot hide the pen colour painted under it.
        const bool opaqueBrush = !D->BrushNull && (D->Brush.Style != BS_HATCHED || D->BkMode == OPAQUE);
        // The shortcut paints inner pixels twice. That is harmless when the pen simply replaces
        // the destination; under an inverting or combining operation the first pass would change
        // the result.
        if (D->Rop2 == R2_COPYPEN && opaqueBrush) {
            // The brush covers the inside anyway: the whole ellipse in the
            // pen colour, then the inside over it, takes fewer rectangles.
            D->FillEllipseBox(outer, TData::bsPenColor);
            if (!inner.IsEmpty()) D->FillEllipseBox(inner);
            return;
        }
        if (!inner.IsEmpty()) D->FillEllipseBox(inner);
        // The ring leaves out the inner pixels, so each pixel meets the raster operation once. An
        // empty inner box means the pen covers the whole ellipse.
        D->Ring(outer, inner);
        return;
    }
    D->FillEllipseBox(TData::BoxOf(l + 1, t + 1, r - 1, b - 1));
    const QRectF box(double(l), double(t), double(r - l - 1), double(b - t - 1));
    D->Stroke([&] { D->Painter.drawEllipse(box); });
}

void TDeviceContext::RoundRect(int left, int top, int right, int bottom, int width, int height)
{
    if (TDrawRecord* r = D->Record(TDrawOp::RoundRect)) {
        r->Rect = TRect(left, top, right, bottom);
        // The corner size travels as the record's one point, as the rectangle is already taken by
        // the box.
        r->Points = {TPoint(width, height)};
    }
    QPainter::CompositionMode mode;
    if (!MixComposition(D->Rop2, D->RasterOps, mode) || !D->Prepare(mode)) return;
    const TRect n = TRect(left, top, right, bottom).Normalized();
    int64_t l = n.Left, t = n.Top, r = n.Right, b = n.Bottom;
    if (D->GraphicsMode == GM_ADVANCED) ++r, ++b;
    if (r - l < 1 || b - t < 1) return;
    // Negative corner sizes count as 0, which gives square corners.
    const int cw = std::max(0, width), ch = std::max(0, height);
    // The pixels of a round-rectangle region, in the pen colour or the brush.
    auto fillRegion = [&](const TRect& box, int64_t w, int64_t h, TData::TBrushSlot slot) {
        // Having no brush stops just the fill of the inside; a region in the pen colour is still
        // painted.
        if (box.IsEmpty() || (slot == TData::bsSelected && D->BrushNull)) return;
        const TRegion rgn =
            TRegion::CreateRoundRectRgn(box.Left, box.Top, box.Right, box.Bottom, Clamp32(w), Clamp32(h));
        // Converting within the limit keeps the rectangle list to what can show. FillRects then
        // paints the list left in Rects.
        const QRegion q = rgn.ToQRegion(D->Limit());
        D->Rects.assign(q.begin(), q.end());
        D->FillRects(slot);
    };
    if (D->WorldIsShift && D->PenNull) {
        fillRegion(TData::BoxOf(l, t, r - 1, b - 1), cw, ch, TData::bsSelected);
        return;
    }
    if (D->WorldIsShift && !D->PenStyled) {
        int64_t o[4], i[4];
        D->PenBoxes(l, t, r, b, o, i);
        const TRect outer = TData::BoxOf(o[0], o[1], o[2], o[3]);
        const TRect inner = TData::BoxOf(i[0], i[1], i[2], i[3]);
        // The inner corner loses the frame's thickness on both sides, so the ring keeps an even
        // width round the bend. A corner width of 20 with a frame of 3 on each side leaves 14; a
        // frame thicker than the corner leaves 0, a square inner corner.
        const int64_t iw = std::max<int64_t>(0, cw - (i[0] - o[0]) - (o[2] - i[2]));
        const int64_t ih = std::max<int64_t>(0, ch - (i[1] - o[1]) - (o[3] - i[3]));
        const bool opaqueBrush = !D->BrushNull && (D->Brush.Style != BS_HATCHED || D->BkMode == OPAQUE);
        if (D->Rop2 == R2_COPYPEN && opaqueBrush) {
            fillRegion(outer, cw, ch, TData::bsPenColor);
            fillRegion(inner, iw, ih, TData::bsSelected);
            return;
        }
        fillRegion(inner, iw, ih, TData::bsSelected);
        // The ring is the outer region less the inner one. The two fills do not overlap, so
        // operations that combine with the destination act once per pixel.
        TRegion ring = TRegion::CreateRoundRectRgn(outer.Left, outer.Top, outer.Right, outer.Bottom, cw, ch);
        if (!inner.IsEmpty())
            ring.CombineRgn(
                ring,
                TRegion::CreateRoundRectRgn(inner.Left, inner.Top, inner.Right, inner.Bottom, Clamp32(iw), Clamp32(ih)),
                RGN_DIFF);
        const QRegion q = ring.ToQRegion(D->Limit());
        D->Rects.assign(q.begin(), q.end());
        D->FillRects(TData::bsPenColor);
        return;
    }
    // Turned, scaled or dashed: Qt's own rounded rectangle through the outer pixels' centres.
    const QRectF box(double(l), double(t), double(r - l - 1), double(b - t - 1));
    // The arguments are corner diameters and Qt wants radii, hence the half. They are held to the
    // box first: a corner width of 20 on a box 12 wide gives a radius of 6.
    const double rx = std::min(double(cw), box.width()) / 2, ry = std::min(double(ch), box.height()) / 2;
    auto draw = [&] { D->Painter.drawRoundedRect(box, rx, ry, Qt::AbsoluteSize); };
    if (D->PenNull || !D->PenStyled || D->BkMode != OPAQUE) {
        D->UsePen(D->PenNull ? TData::psNone : TData::psSelected);
        D->UseBrush(D->BrushNull ? TData::bsNone : TData::bsSelected);
        draw();
        return;
    }
    if (!D->BrushNull) {
        D->UsePen(TData::psNone);
        D->UseBrush(TData::bsSelected);
        draw();
    }
    D->Stroke(draw);
}

namespace {
// Tells DrawArcFigure how to close the curve, so that the three figures share one calculation of
// angles.
enum class TArcKind { Arc, Pie, Chord };
}

static void DrawArcFigure(TDeviceContext::TData& d, TArcKind kind, int left, int top, int right, int bottom, int xs,
                          int ys, int xe, int ye)
{
    QPainter::CompositionMode mode;
    if (!MixComposition(d.Rop2, d.RasterOps, mode) || !d.Prepare(mode)) return;
    const TRect n = TRect(left, top, right, bottom).Normalized();
    int64_t l = n.Left, t = n.Top, r = n.Right, b = n.Bottom;
    if (d.GraphicsMode == GM_ADVANCED) ++r, ++b;
    if (r - l < 1 || b - t < 1) return;
    // The centre and radii come from the full box, although Qt is given a box one pixel smaller
    // that runs through the pixel centres.
    const double cx = (double(l) + double(r)) / 2, cy = (double(t) + double(b)) / 2;
    const double rx = double(r - l) / 2, ry = double(b - t) / 2;
    // The two radial points give a direction alone; they need not lie on the ellipse.
    const double a0 = RadialAngle(xs - cx, ys - cy, rx, ry);
    const double a1 = RadialAngle(xe - cx, ye - cy, rx, ry);
    double span = a1 - a0;
    // A start of 350 degrees and an end of 20 give -330, which becomes a span of 30 across the
    // zero direction.
    if (span <= 0) span += 360; // counter-clockwise; equal radials: the whole ellipse
    // Qt takes arc angles in sixteenths of a degree: 90 degrees is 1440.
    const int start16 = int(std::lround(a0 * 16)), span16 = int(std::lround(span * 16));
    const QRectF box(double(l), double(t), double(r - l - 1), double(b - t - 1));
    QPainter& p = d.Painter;
    if (kind == TArcKind::Arc) {
        // An arc has no inside, so without a pen nothing is left to draw.
        if (d.PenNull) return;
        if (d.WorldIsShift && !d.PenStyled) {
            // The pixels of the ellipse's outline whose centres lie within the
            // angles, so that an arc is exactly a piece of the same ellipse.
            int64_t o[4], i[4];
            d.PenBoxes(l, t, r, b, o, i);
            d.RingRects(TDeviceContext::TData::BoxOf(o[0], o[1], o[2], o[3]),
                        TDeviceContext::TData::BoxOf(i[0], i[1], i[2], i[3]), d.Limit(), [&](int32_t x, int32_t y) {
                            // Measured at the pixel's centre and counted from the start angle.
                            // With a start of 350, a pixel at 5 degrees gives -345, then 15 after
                            // the wrap, which can be compared with the span directly.
                            double a = RadialAngle(x + 0.5 - cx, y + 0.5 - cy, rx, ry) - a0;
                            if (a < 0) a += 360;
                            return a <= span;
                        });
            d.FillRects(TDeviceContext::TData::bsPenColor);
            return;
        }
        d.Stroke([&] { p.drawArc(box, start16, span16); });
        return;
    }
    // Kept as a callable because a dashed pen on an opaque background needs the figure twice, once
    // filled and once stroked.
    auto draw = [&] {
        if (kind == TArcKind::Pie)
            p.drawPie(box, start16, span16);
        else
            p.drawChord(box, start16, span16);
    };
    if (d.PenNull && d.BrushNull) return;
    if (d.PenNull || !d.PenStyled || d.BkMode != OPAQUE) {
        d.UsePen(d.PenNull ? TDeviceContext::TData::psNone : TDeviceContext::TData::psSelected);
        d.UseBrush(d.BrushNull ? TDeviceContext::TData::bsNone : TDeviceContext::TData::bsSelected);
        draw();
        return;
    }
    if (!d.BrushNull) {
        d.UsePen(TDeviceContext::TData::psNone);
        d.UseBrush(TDeviceContext::TData::bsSelected);
        draw();
    }
    d.Stroke(draw);
}

static void RecordArc(TDeviceContext::TData& d, TDrawOp op, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    if (TDrawRecord* rec = d.Record(op)) {
        rec->Rect = TRect(l, t, r, b);
        // The start point comes first, then the end point. Swapping them would describe the
        // opposite part of the ellipse.
        rec->Points = {TPoint(xs, ys), TPoint(xe, ye)};
    }
}

void TDeviceContext::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    // Recording comes before drawing, so an arc that the device cannot show is still listed. Pie
    // and Chord keep the same order.
    RecordArc(*D, TDrawOp::Arc, l, t, r, b, xs, ys, xe, ye);
    DrawArcFigure(*D, TArcKind::Arc, l, t, r, b, xs, ys, xe, ye);
}

void TDeviceContext::Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    RecordArc(*D, TDrawOp::Pie, l, t, r, b, xs, ys, xe, ye);
    DrawArcFigure(*D, TArcKind::Pie, l, t, r, b, xs, ys, xe, ye);
}

void TDeviceContext::Chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    RecordArc(*D, TDrawOp::Chord, l, t, r, b, xs, ys, xe, ye);
    DrawArcFigure(*D, TArcKind::Chord, l, t, r, b, xs, ys, xe, ye);
}

void TDeviceContext::FillRect(const TRect& rect, const TLogBrush& brush)
{
    if (TDrawRecord* r = D->Record(TDrawOp::FillRect)) {
        r->Rect = rect;
        r->Brush = brush;
    }
    // The brush is the one passed in; the selected brush and the ROP2 mode play no part in this
    // fill.
    if (rect.IsEmpty() || !D->Begin()) return;
    QBrush qb;
    bool textured;
    if (!D->MakeBrush(brush, qb, textured)) return;
    QRect q;
    // The cut to the limit answers false when no part of the rectangle can show, and there is
    // nothing to paint then.
    if (!TData::CutRect(rect.Left, rect.Top, rect.Right, rect.Bottom, D->Limit(), q)) return;
    D->UseWorld();
    D->UseMode(QPainter::CompositionMode_SourceOver);
    D->FillQRect(q, qb);
}

bool TDeviceContext::TData::PatternBlt(int x, int y, int w, int h, uint32_t rop)
{
    // The sum is taken in 64 bits. With x = 10 and w = -4 the edges are 10 and 6, and after the
    // swap columns 6 to 9 are filled.
    int64_t l = x, t = y, r = int64_t(x) + w, b = int64_t(y) + h; // a negative size reaches back
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    if (!Begin()) return false;
    // This path does not go through Prepare, so a stale brush has to be rebuilt here before
    // BrushNull and QtBrush are read.
    if (BrushDirty) BuildBrush();
    QRect q;
    // A rectangle wholly off the device counts as done.
    if (!CutRect(l, t, r, b, Limit(), q)) return true;
    UseWorld();
    switch (rop) {
    case PATCOPY:
        // With no brush there is nothing to paint, which is a success and not a failure.
        if (BrushNull) return true;
        UseMode(QPainter::CompositionMode_SourceOver);
        FillQRect(q, QtBrush);
        return true;
    case BLACKNESS:
    case WHITENESS:
        // Source mode replaces the pixels outright, so neither the selected brush nor what was
        // there before matters.
        UseMode(QPainter::CompositionMode_Source);
        FillQRect(q, QBrush(rop == BLACKNESS ? Qt::black : Qt::white));
        return true;
    case PATINVERT:
        // Inverting needs to combine with the pixels already there; a device without raster
        // operations refuses it.
        if (!RasterOps) return false;
        if (BrushNull) return true;
        UseMode(QPainter::RasterOp_SourceXorDestination);
        FillQRect(q, QtBrush);
        return true;
    case DSTINVERT:
        if (!RasterOps) return false;
        // The result depends on the destination alone. The black brush is there just to make Qt
        // fill the area.
        UseMode(QPainter::RasterOp_NotDestination);
        FillQRect(q, QBrush(Qt::black));
        return true;
    default: return false;
    }
}

bool TDeviceContext::PatBlt(int x, int y, int width, int height, uint32_t rop)
{
    if (TDrawRecord* r = D->Record(TDrawOp::PatBlt)) {
        r->Rect = RectOf(x, y, width, height);
        r->Rop = rop;
    }
    return D->PatternBlt(x, y, width, height, rop);
}

// Copies the part of the source rectangle that lies on the source; the
// destination shrinks with it in proportion. Mirrors when exactly one of the
// two rectangles runs backwards.
bool TDeviceContext::TData::DrawImagePart(int x, int y, int w, int h, const QImage& source, int sx, int sy, int sw,
                                          int sh, QPainter::CompositionMode mode)
{
    // A size of zero on either side is refused here, which also keeps the scale below from
    // dividing by zero.
    if (w == 0 || h == 0 || sw == 0 || sh == 0 || source.isNull()) return false;
    // Two backward rectangles cancel out: w = -10 with sw = -10 copies straight, w = -10 with sw =
    // 10 mirrors.
    const bool flipX = (w < 0) != (sw < 0), flipY = (h < 0) != (sh < 0);
    double dx = x, dy = y, dw = w, dh = h;
    // Turned into a left edge with a positive size: x = 20 and w = -10 become 10 and 10. The
    // mirror is already remembered in flipX.
    if (dw < 0) dx += dw, dw = -dw;
    if (dh < 0) dy += dh, dh = -dh;
    double fx = sx, fy = sy, fw = sw, fh = sh;
    if (fw < 0) fx += fw, fw = -fw;
    if (fh < 0) fy += fh, fh = -fh;
    const double cx0 = std::max(fx, 0.0), cy0 = std::max(fy, 0.0);
    const double cx1 = std::min(fx + fw, double(source.width())), cy1 = std::min(fy + fh, double(source.height()));
    // A source rectangle that misses the picture copies nothing and still counts as success.
    if (cx1 <= cx0 || cy1 <= cy0) return true;
    // Destination pixels per source pixel. Take sx = -5, sw = 10, x = 0, w = 20: the factor is 2
    // and source columns 0 to 5 remain. Straight, they land at 10 with width 10; mirrored, they
    // land at 0 with width 10.
    const double kx = dw / fw, ky = dh / fh;
    // With a mirror the left of the source lands on the right of the destination.
    const double tx0 = flipX ? dx + (fx + fw - cx1) * kx : dx + (cx0 - fx) * kx;
    const double ty0 = flipY ? dy + (fy + fh - cy1) * ky : dy + (cy0 - fy) * ky;
    const QRectF target(tx0, ty0, (cx1 - cx0) * kx, (cy1 - cy0) * ky);
    const QRect part(int(cx0), int(cy0), int(cx1 - cx0), int(cy1 - cy0));
    if (!Begin()) return false;
    UseWorld();
    UseMode(mode);
    // A copy at its own size stays unsmoothed even in HALFTONE mode, so its pixels come through
    // exactly.
    UseSmooth(StretchMode == HALFTONE && (target.width() != part.width() || target.height() != part.height()));
    // Compares pixel memory and not objects, so two QImage values sharing the same data are
    // recognised as one surface.
    const bool sameSurface = Target && source.constBits() == Target->constBits();
    if (Turned()) {
        // As FillTurned: a polygon in device pixels with the picture as its brush,
        // so that bands of a picture draw it alike.
        QImage piece = source.copy(part);
        // Without an alpha channel the picture replaces the destination pixels and is not blended
        // with them.
        if (piece.hasAlphaChannel()) piece = piece.convertToFormat(QImage::Format_RGB32);
        if (flipX || flipY) piece = piece.mirrored(flipX, flipY);
        // Taken before the painter's transform is reset below; from here on the polygon and the
        // brush carry it themselves.
        const QTransform t = Painter.worldTransform();
        QBrush brush(piece);
        // Takes a picture pixel to the target and then to the device. For 10 pixels on a target 20
        // wide at left 5, picture x = 3 goes to 6, then to 11, and then through the world
        // transform.
        brush.setTransform(QTransform::fromScale(target.width() / piece.width(), target.height() / piece.height()) *
                           QTransform::fromTranslate(target.left(), target.top()) * t);
        const QPolygonF device = t.map(QPolygonF(target));
        // Pen, brush and transform are set directly here, past UsePen, UseBrush and UseWorld.
        // Restoring them keeps the notes on what the painter holds true.
        Painter.save();
        Painter.resetTransform();
        Painter.setPen(Qt::NoPen);
        Painter.setBrush(brush);
        Painter.drawPolygon(device);
        Painter.restore();
        return true;
    }
    if (flipX || flipY || sameSurface || source.hasAlphaChannel()) {
        // Copies only where they are needed: a mirror, a copy onto itself, or
        // alpha that a plain copy must not blend.
        QImage piece = source.copy(part);
        if (piece.hasAlphaChannel()) piece = piece.convertToFormat(QImage::Format_RGB32);
        if (flipX || flipY) piece = piece.mirrored(flipX, flipY);
        Painter.drawImage(target, piece);
    } else {
        Painter.drawImage(target, source, QRectF(part));
    }
    return true;
}

bool TDeviceContext::StretchBlt(int x, int y, int width, int height, const QImage& source, int sx, int sy, int sw,
                                int sh, uint32_t rop)
{
    if (TDrawRecord* r = D->Record(TDrawOp::StretchBlt)) {
        r->Rect = RectOf(x, y, width, height);
        r->Source = RectOf(sx, sy, sw, sh);
        r->Rop = rop;
    }
    // These operations use just the brush and the destination, so the source is not looked at and
    // may even be null.
    if (IsPatternRop(rop)) return D->PatternBlt(x, y, width, height, rop);
    QPainter::CompositionMode mode;
    // A plain copy works everywhere; the other source operations need a device that can combine
    // pixels.
    if (!SourceComposition(rop, mode) || (!D->RasterOps && rop != SRCCOPY)) return false;
    return D->DrawImagePart(x, y, width, height, source, sx, sy, sw, sh, mode);
}

bool TDeviceContext::StretchBlt(int x, int y, int width, int height, TDeviceContext& source, int sx, int sy, int sw,
                                int sh, uint32_t rop)
{
    // A printer page cannot be read back: it copies as a bitmap without pixels.
    static const QImage unreadable;
    const QImage& image = source.D->Target ? *source.D->Target : unreadable;
    return StretchBlt(x, y, width, height, image, sx, sy, sw, sh, rop);
}

bool TDeviceContext::BitBlt(int x, int y, int width, int height, TDeviceContext& source, int sx, int sy, uint32_t rop)
{
    // Source and destination share one size, so nothing is scaled. The call is recorded as a
    // StretchBlt.
    return StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

int TDeviceContext::StretchDIBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                                  size_t bitsSize, const TBitmapInfo& info, uint32_t rop)
{
    if (TDrawRecord* r = D->Record(TDrawOp::StretchDIBits)) {
        r->Rect = RectOf(x, y, w, h);
        r->Source = RectOf(sx, sy, sw, sh);
        r->Rop = rop;
    }
    // The header and the buffer size are checked before any bit is read; the row arithmetic below
    // relies on this.
    if (!bits || !DibIsUsable(info, bitsSize)) return 0;
    // The answer is the height of the source rectangle, not the number of rows painted. It is
    // negated in 64 bits because the smallest int has no positive counterpart.
    const int rowsDone = Clamp32(sh < 0 ? -int64_t(sh) : int64_t(sh));
    if (IsPatternRop(rop)) return D->PatternBlt(x, y, w, h, rop) ? rowsDone : 0;
    QPainter::CompositionMode mode;
    if (!SourceComposition(rop, mode) || (!D->RasterOps && rop != SRCCOPY)) return 0;
    if (w == 0 || h == 0 || sw == 0 || sh == 0) return 0;
    const int dibW = info.Header.Width;
    const int dibH = info.Header.Height < 0 ? -info.Header.Height : info.Header.Height;
    // Mirrors, smoothing and turned or scaled worlds take the slower way: the bitmap is expanded
    // whole and handed to DrawImagePart.
    if (!(D->WorldIsShift && w > 0 && h > 0 && sw > 0 && sh > 0 && D->StretchMode != HALFTONE)) {
        const QImage image = CreateDIBitmap(info, bits, bitsSize);
        if (image.isNull()) return 0;
        return D->DrawImagePart(x, y, w, h, image, sx, sy, sw, sh, mode) ? rowsDone : 0;
    }
    // Straight from the bits: only the destination pixels that land on the
    // device are sampled (nearest source pixel by the pixel centres), so a
    // zoomed-out mask costs its size on the screen, not its own size.
    if (!D->Begin()) return 0;
    // The reachable picture pixels in logical coordinates: a band draws its own rows only.
    const TRect reach = DeviceRect();
    const int64_t devX0 = int64_t(reach.Left) - D->ShiftX, devY0 = int64_t(reach.Top) - D->ShiftY;
    // Samples at the centre of pixel i. With s0 = 0, s = 100 and d = 10, pixel 0 reads source 5
    // and pixel 9 reads source 95.
    auto srcOf = [](int64_t i, int64_t s0, int64_t s, int64_t d) { return s0 + (2 * i + 1) * s / (2 * d); };
    // Destination pixels whose source pixel lies on the bitmap: the source of
    // pixel i is s0 + floor((2i + 1) s / 2d), so they form one run, found
    // without walking the pixels (a source far off the bitmap costs nothing).
    auto firstOn = [](int64_t s0, int64_t s, int64_t d) { // smallest i with source >= 0
        // Solves the sampling formula for i and rounds up. For s0 = -5, s = 10, d = 10 this is 90
        // / 20, so 5: pixel 4 would read source -1 and pixel 5 reads source 0. The products can
        // exceed 64 bits, hence the wider type.
        return CeilDiv(-2 * __int128(d) * s0 - s, 2 * __int128(s));
    };
    auto endOn = [](int64_t s0, int64_t s, int64_t d, int64_t size) { // smallest i with source >= size
        return CeilDiv(2 * __int128(d) * (size - s0) - s, 2 * __int128(s));
    };
    // The run starts at the latest of three bounds: the destination's own edge, the device's edge
    // and the first pixel with a source. i1 takes the earliest end in the same way, and the rows
    // follow the same rule.
    const int64_t i0 = std::max({int64_t(0), devX0 - x, firstOn(sx, sw, w)});
    const int64_t i1 = std::min({int64_t(w), devX0 + reach.Width() - int64_t(x), endOn(sx, sw, w, dibW)});
    const int64_t j0 = std::max({int64_t(0), devY0 - y, firstOn(sy, sh, h)});
    const int64_t j1 = std::min({int64_t(h), devY0 + reach.Height() - int64_t(y), endOn(sy, sh, h, dibH)});
    // Nothing to show is still success, so the full row count is returned.
    if (i1 <= i0 || j1 <= j0) return rowsDone;
    const int vw = int(i1 - i0), vh = int(j1 - j0);
    if (D->Scratch.width() < vw || D->Scratch.height() < vh) {
        // The scratch picture is kept between calls and grows in either direction without
        // shrinking in the other, so it soon stops being reallocated.
        D->Scratch = QImage(std::max(vw, D->Scratch.width()), std::max(vh, D->Scratch.height()), QImage::Format_RGB32);
        if (D->Scratch.isNull()) return 0;
    }
    D->Columns.resize(size_t(vw));
    // The source column is the same for every row, so the divisions are done once per column.
    for (int i = 0; i < vw; ++i) D->Columns[size_t(i)] = int(srcOf(i0 + i, sx, sw, w));
    QRgb palette[2];
    for (int k = 0; k < 2; ++k) palette[k] = qRgb(info.Colors[k].Red, info.Colors[k].Green, info.Colors[k].Blue);
    const int64_t stride = DibRowBytes(dibW);
    const auto* src = static_cast<const uint8_t*>(bits);
    for (int j = 0; j < vh; ++j) {
        const int64_t row = srcOf(j0 + j, sy, sh, h);
        // A positive header height means the bottom row is stored first: with 10 rows, picture row
        // 0 is stored row 9. A negative height stores the top row first.
        const int64_t stored = info.Header.Height > 0 ? dibH - 1 - row : row;
        const uint8_t* line = src + stored * stride;
        auto* out = reinterpret_cast<QRgb*>(D->Scratch.scanLine(j));
        for (int i = 0; i < vw; ++i) {
            const int c = D->Columns[size_t(i)];
            // The leftmost pixel is the highest bit of its byte. Column 10 lies in byte 1 and is
            // shifted down by 5.
            out[i] = palette[(line[c >> 3] >> (7 - (c & 7))) & 1];
        }
    }
    D->UseWorld();
    D->UseMode(mode);
    // Just the part filled above is drawn, since the scratch picture may be larger and still hold
    // an earlier call's pixels.
    D->Painter.drawImage(QPoint(int(x + i0), int(y + j0)), D->Scratch, QRect(0, 0, vw, vh));
    return rowsDone;
}

// --- text ---

bool TDeviceContext::TextOut(int x, int y, std::string_view text)
{
    // Done before recording, so the record holds the position really used and not the ignored
    // arguments.
    if (D->TextAlign & TA_UPDATECP) x = D->Pos.X, y = D->Pos.Y;
    if (TDrawRecord* r = D->Record(TDrawOp::TextOut)) {
        r->Points = {TPoint(x, y)};
        r->Text = AnsiString(text);
    }
    if (text.empty()) return true;
    // Font metrics need a running GUI application; without one, text is refused before any font is
    // looked up.
    if (!GuiAvailable() || !D->Begin()) return false;
    const TFontEntry& f = D->CurrentFont();
    const QString s = AnsiToQString(text);
    // Measuring shapes the text again: only when the width is used.
    const bool needWidth = (D->TextAlign & (TA_CENTER | TA_UPDATECP)) || D->BkMode == OPAQUE;
    // A width of 0 stands for not measured. Left-aligned text on a transparent background without
    // TA_UPDATECP does not read it.
    const int w = needWidth ? f.Metrics.horizontalAdvance(s) : 0;
    const int ascent = f.Ascent, descent = f.Descent;
    int ox = 0, baseline = ascent;
    // TA_CENTER contains the bit of TA_RIGHT, so this mask separates left, right and centre.
    switch (D->TextAlign & TA_CENTER) {
    case TA_CENTER: ox = -w / 2; break;
    case TA_RIGHT: ox = -w; break;
    default: break;
    }
    // TA_BASELINE likewise contains the bit of TA_BOTTOM. The baseline is relative to y: it starts
    // at the ascent, so the text hangs below y, and -descent puts the bottom of the text on y.
    switch (D->TextAlign & TA_BASELINE) {
    case TA_BASELINE: baseline = 0; break;
    case TA_BOTTOM: baseline = -descent; break;
    default: break;
    }
    // Escapement counts tenths of a degree: 900 is a quarter turn.
    const double angle = D->Font.Escapement / 10.0;
    // The reference point becomes the origin of the text's own frame, so the text turns around it
    // whatever its alignment.
    QTransform frame = QTransform::fromTranslate(x, y);
    if (angle != 0) frame.rotate(-angle); // counter-clockwise on a screen whose y grows downwards
    QPainter& p = D->Painter;
    p.setWorldTransform(frame * D->PainterWorldTransform());
    // The painter now holds the text frame and not the plain world, so the next figure has to set
    // its transform again.
    D->PainterWorld = false;
    D->UseMode(QPainter::CompositionMode_SourceOver);
    // Filled in the text's frame, so the background turns with the text. It has to come before the
    // letters, or it would cover them.
    if (D->BkMode == OPAQUE)
        D->FillQRect(QRect(ox, baseline - ascent, w, ascent + descent), QBrush(ToQColor(D->BkColor)));
    if (D->PainterFont != f.Id) {
        p.setFont(f.Font);
        D->PainterFont = f.Id;
    }
    // The slot alone does not tell which colour the pen has, so the colour is compared as well.
    if (D->PainterPen != TData::psText || D->PainterTextColor != D->TextColor) {
        p.setPen(ToQColor(D->TextColor));
        D->PainterPen = TData::psText;
        D->PainterTextColor = D->TextColor;
    }
    p.drawText(QPoint(ox, baseline), s);
    if (D->TextAlign & TA_UPDATECP) {
        // The position moves along the baseline by the measured width. For a width of 50 at 90
        // degrees it goes straight up, from (x, y) to (x, y - 50).
        const double rad = angle * std::numbers::pi / 180;
        D->Pos = TPoint(int(std::lround(x + w * std::cos(rad))), int(std::lround(y - w * std::sin(rad))));
    }
    return true;
}

TSize TDeviceContext::GetTextExtentPoint(std::string_view text)
{
    if (!GuiAvailable()) return TSize();
    const TFontEntry& f = D->CurrentFont();
    // Needs no painter, just the selected font. Empty text has width 0 but keeps the full line
    // height.
    return TSize(text.empty() ? 0 : f.Metrics.horizontalAdvance(AnsiToQString(text)), f.Ascent + f.Descent);
}

// --- clipping ---

int TDeviceContext::SelectClipRgn(const TRegion* region)
{
    TRect box;
    const TRect device = D->PictureRect();
    // A null region removes the clip, and a single rectangle that covers the picture is treated
    // the same way.
    const bool whole = !region || (region->IsRect(&box) && box.Left <= device.Left && box.Top <= device.Top &&
                                   box.Right >= device.Right && box.Bottom >= device.Bottom);
    if (whole) {
        // A clip that holds the whole device clips nothing; drawing without one is faster.
        D->HasClip = false;
        D->Clip = QRegion();
        if (D->Active) D->ApplyClip();
        return SIMPLEREGION;
    }
    // The region comes in picture coordinates and is stored relative to the origin, as
    // SetDeviceOrigin expects when it moves the clip.
    D->Clip = region->ToQRegion(device).translated(-D->Origin.X, -D->Origin.Y);
    D->HasClip = true;
    // A region that misses the picture stays selected as an empty clip. HasClip remains true, so
    // it is not mistaken for having no clip.
    const bool nothing = D->Clip.isEmpty();
    if (D->Active) D->ApplyClip();
    if (nothing) return NULLREGION;
    return D->Clip.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Also false after selecting a region that covers the whole picture, because no clip is kept for
// it.
bool TDeviceContext::HasClipRgn() const { return D->HasClip; }

// --- recording ---

void TDeviceContext::StartRecording() { D->Recording = true; }
// The records gathered so far stay until ClearRecords.
void TDeviceContext::StopRecording() { D->Recording = false; }
// Refers to the live list: recorded drawing and ClearRecords change it under the caller, so copy
// it if it must last.
const std::vector<TDrawRecord>& TDeviceContext::Records() const { return D->Records; }
// Empties the list without switching recording on or off.
void TDeviceContext::ClearRecords() { D->Records.clear(); }
