#pragma once
// The device context's private state and the helpers it is made of; included only by
// the device context's own sources.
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
#include <mutex>
#include <numbers>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PixelRules.h"

namespace dc_detail {

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline QRgb ToRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

inline bool GuiAvailable() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

inline QString AnsiToQString(std::string_view s)
{
    QString r(qsizetype(s.size()), Qt::Uninitialized);
    QChar* d = r.data();
    for (size_t i = 0; i < s.size(); ++i) d[i] = QChar(AnsiCharToWide(static_cast<unsigned char>(s[i])));
    return r;
}

// 8 x 8 hatches, one byte per row, the leftmost pixel in the high bit.
constexpr uint8_t kHatchRows[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00}, // HS_HORIZONTAL
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10}, // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // HS_BDIAGONAL
    {0x10, 0x10, 0x10, 0xFF, 0x10, 0x10, 0x10, 0x10}, // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // HS_DIAGCROSS
};

// Lengths of the dashes and gaps of the one-pixel styles, in pixels.
inline QList<qreal> DashPattern(int style)
{
    switch (style) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    default: return {9, 3, 3, 3, 3, 3}; // PS_DASHDOTDOT
    }
}

// A hatch is drawn as a repeated 8 x 8 image: the hatch lines in the brush
// colour, the rest in the background colour when opaque and see-through
// otherwise.
inline QImage HatchTexture(int hatch, COLORREF color, bool opaque, COLORREF back)
{
    QImage t(8, 8, QImage::Format_ARGB32_Premultiplied);
    const QRgb fore = ToRgb(color);
    const QRgb rest = opaque ? ToRgb(back) : 0;
    for (int y = 0; y < 8; ++y) {
        auto* line = reinterpret_cast<QRgb*>(t.scanLine(y));
        for (int x = 0; x < 8; ++x) line[x] = (kHatchRows[hatch][y] & (0x80 >> x)) ? fore : rest;
    }
    return t;
}

// The composition that mixes a pen or brush into the destination; false
// when the mode leaves the destination alone.
inline bool MixComposition(int rop2, bool rasterOps, QPainter::CompositionMode& m)
{
    if (rop2 == R2_NOP) return false;
    m = QPainter::CompositionMode_SourceOver;
    if (!rasterOps) return true; // a printer knows only plain drawing
    switch (rop2) {
    case R2_BLACK: m = QPainter::RasterOp_ClearDestination; break;
    case R2_WHITE: m = QPainter::RasterOp_SetDestination; break;
    case R2_NOTCOPYPEN: m = QPainter::RasterOp_NotSource; break;
    case R2_XORPEN: m = QPainter::RasterOp_SourceXorDestination; break;
    case R2_NOTXORPEN: m = QPainter::RasterOp_NotSourceXorDestination; break;
    case R2_NOT: m = QPainter::RasterOp_NotDestination; break;
    case R2_MERGEPEN: m = QPainter::RasterOp_SourceOrDestination; break;
    case R2_MASKPEN: m = QPainter::RasterOp_SourceAndDestination; break;
    case R2_NOTMERGEPEN: m = QPainter::RasterOp_NotSourceAndNotDestination; break;
    case R2_NOTMASKPEN: m = QPainter::RasterOp_NotSourceOrNotDestination; break;
    case R2_MASKPENNOT: m = QPainter::RasterOp_SourceAndNotDestination; break;
    case R2_MASKNOTPEN: m = QPainter::RasterOp_NotSourceAndDestination; break;
    case R2_MERGEPENNOT: m = QPainter::RasterOp_SourceOrNotDestination; break;
    case R2_MERGENOTPEN: m = QPainter::RasterOp_NotSourceOrDestination; break;
    default: break; // R2_COPYPEN
    }
    return true;
}

inline bool SourceComposition(uint32_t rop, QPainter::CompositionMode& m)
{
    switch (rop) {
    case SRCCOPY: m = QPainter::CompositionMode_Source; return true;
    case SRCPAINT: m = QPainter::RasterOp_SourceOrDestination; return true;
    case SRCAND: m = QPainter::RasterOp_SourceAndDestination; return true;
    case SRCINVERT: m = QPainter::RasterOp_SourceXorDestination; return true;
    case NOTSRCCOPY: m = QPainter::RasterOp_NotSource; return true;
    default: return false;
    }
}

inline bool IsPatternRop(uint32_t rop)
{
    return rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS;
}

// Angle of the point where the ray from the centre through (dx, dy) meets
// the ellipse, in degrees counter-clockwise on the screen, as QPainter's arcs
// count it. No division: a radius of 0 or a point on the centre gives 0.
inline double RadialAngle(double dx, double dy, double rx, double ry)
{
    double a = std::atan2(-dy * rx, dx * ry) * 180.0 / std::numbers::pi;
    if (!std::isfinite(a)) return 0;
    if (a < 0) a += 360.0;
    return a;
}

// Font sizes in pixels for a cell height, shared by all contexts: measuring
// fonts is slow and the same caption fonts come back on every paint.
inline int CellHeightToPixelSize(const QFont& face, int cell)
{
    // Bands of one picture are drawn on several threads at once.
    static std::mutex guard;
    static std::map<std::tuple<QString, int, bool, int>, int> known;
    const auto key = std::make_tuple(face.family(), int(face.weight()), face.italic(), cell);
    {
        const std::lock_guard<std::mutex> lock(guard);
        if (auto it = known.find(key); it != known.end()) return it->second;
    }
    auto cellOf = [&](int px) {
        QFont f(face);
        f.setPixelSize(px);
        QFontMetrics m(f);
        return m.ascent() + m.descent();
    };
    const int probe = cellOf(cell);
    int px = probe > 0 ? std::max(1, int(std::lround(double(cell) * cell / probe))) : cell;
    for (int i = 0; i < 4 && px > 1 && cellOf(px) > cell; ++i) --px;
    for (int i = 0; i < 2 && cellOf(px + 1) <= cell; ++i) ++px;
    const std::lock_guard<std::mutex> lock(guard);
    known.emplace(key, px);
    return px;
}

inline QFont MakeFont(const TLogFont& lf)
{
    QFont f;
    if (!lf.FaceName.empty()) f.setFamily(AnsiToQString(lf.FaceName));
    f.setWeight(QFont::Weight(lf.Weight > 0 ? std::clamp(lf.Weight, 1, 1000) : FW_NORMAL));
    f.setItalic(lf.Italic);
    f.setUnderline(lf.Underline);
    f.setStrikeOut(lf.StrikeOut);
    f.setKerning(false);
    if (lf.Quality == NONANTIALIASED_QUALITY) f.setStyleStrategy(QFont::NoAntialias);
    // A height of 0 asks for a default size; GDI's default cell is 16 pixels.
    const int h = lf.Height == 0 ? 16 : lf.Height;
    if (h < 0) {
        f.setPixelSize(std::clamp(-h, 1, 0x7FFF));
    } else {
        f.setPixelSize(CellHeightToPixelSize(f, std::min(h, 0x7FFF)));
    }
    return f;
}

struct TFontEntry {
    TLogFont Key;
    QFont Font;
    QFontMetrics Metrics;
    int Ascent;
    int Descent;
    int Id;
};

inline int64_t CeilDiv(__int128 num, __int128 den)
{ // den > 0
    __int128 q = num / den;
    if (num % den != 0 && num > 0) ++q;
    const __int128 lo = INT64_MIN, hi = INT64_MAX;
    return int64_t(std::clamp(q, lo, hi));
}

// (x, y, x + w, y + h) without overflowing, for the records.
inline TRect RectOf(int x, int y, int w, int h)
{
    return TRect(x, y, Clamp32(int64_t(x) + w), Clamp32(int64_t(y) + h));
}

// Coordinates beyond this are cut before they reach Qt's fixed-point rasteriser.
constexpr int64_t kCoordLimit = 1 << 24;

} // namespace dc_detail

using namespace dc_detail;

struct TDeviceContext::TData {
    // Surface.
    QImage OwnImage;
    QImage* Target = nullptr;
    QPaintDevice* Device = nullptr;
    bool RasterOps = false;
    QPainter Painter;
    bool Active = false;

    // The state a caller sets, with the platform's defaults.
    TLogPen Pen = TLogPen::Solid(0, 0);
    TLogBrush Brush = TLogBrush::Solid(0xFFFFFF);
    TLogFont Font = DefaultFont();
    COLORREF TextColor = 0;
    COLORREF BkColor = 0xFFFFFF;
    int BkMode = OPAQUE;
    int Rop2 = R2_COPYPEN;
    int FillMode = ALTERNATE;
    int StretchMode = BLACKONWHITE;
    int GraphicsMode = GM_COMPATIBLE;
    unsigned TextAlign = 0;
    TPoint BrushOrg;
    TPoint Pos;
    TXForm XForm;
    QTransform World;
    bool WorldIsShift = true; // a whole-pixel translation at most
    int ShiftX = 0, ShiftY = 0;
    bool HasClip = false;
    QRegion Clip;  // image pixels
    TPoint Origin; // the picture pixel of image pixel (0, 0)
    bool HasBand = false;
    QRect Band; // image pixels

    // Qt objects of the selected pen and brush, made again only when these change.
    bool PenDirty = true, BrushDirty = true, BkPenDirty = true, PenBrushDirty = true;
    bool PenNull = false, PenStyled = false;
    int PenWidth = 1;
    QPen QtPen, QtBkPen;
    QBrush QtPenBrush;
    bool BrushNull = false, BrushTextured = false;
    QBrush QtBrush;
    qint64 PatternKey = 0;
    QImage PatternImage;

    // What the painter holds now, so that nothing is set twice.
    enum TPenSlot { psUnknown, psNone, psSelected, psBackground, psText };
    enum TBrushSlot { bsUnknown, bsNone, bsSelected, bsPenColor };
    TPenSlot PainterPen = psUnknown;
    COLORREF PainterTextColor = 0;
    TBrushSlot PainterBrush = bsUnknown;
    QPainter::CompositionMode PainterMode = QPainter::CompositionMode_SourceOver;
    bool PainterSmooth = false;
    bool PainterWorld = true;
    int PainterFont = -1;

    std::vector<TFontEntry> Fonts; // most recent last
    int NextFontId = 0;

    // Scratch space kept between calls.
    std::vector<QPoint> Points;
    std::vector<QRect> Rects;
    std::vector<PixelRules::TSpan> Spans;
    std::vector<int> OpenRects;
    std::vector<int> Columns;
    QImage Scratch;

    bool Recording = false;
    std::vector<TDrawRecord> Records;

    static TLogFont DefaultFont()
    {
        TLogFont f;
        f.Height = 16;
        f.Weight = FW_BOLD;
        f.FaceName = "System";
        return f;
    }

    void SetTarget(QImage& image)
    {
        if (!image.isNull() && image.format() != QImage::Format_RGB32 &&
            image.format() != QImage::Format_ARGB32_Premultiplied)
            image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        Target = &image;
        Device = &image;
        RasterOps = true;
    }

    int Width() const { return Device ? Device->width() : 0; }
    int Height() const { return Device ? Device->height() : 0; }

    bool Begin()
    {
        if (Active) return true;
        if (!Device || Device->width() <= 0 || Device->height() <= 0) return false;
        if (!Painter.begin(Device)) return false;
        Active = true;
        Painter.setRenderHint(QPainter::Antialiasing, false);
        Painter.setRenderHint(QPainter::TextAntialiasing, true);
        Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        Painter.setBackgroundMode(Qt::TransparentMode); // we fill backgrounds ourselves
        PainterSmooth = false;
        PainterPen = psUnknown;
        PainterBrush = bsUnknown;
        PainterMode = QPainter::CompositionMode_SourceOver;
        PainterFont = -1;
        ApplyClip();
        Painter.setWorldTransform(PainterWorldTransform());
        PainterWorld = true;
        return true;
    }

    // The world transform as the painter takes it: then from picture to image pixels.
    QTransform PainterWorldTransform() const
    {
        if (Origin == TPoint()) return World;
        return World * QTransform::fromTranslate(-Origin.X, -Origin.Y);
    }

    // The image pixels of the device, in picture pixels.
    TRect PictureRect() const
    {
        return TRect(Origin.X, Origin.Y, Clamp32(int64_t(Origin.X) + Width()), Clamp32(int64_t(Origin.Y) + Height()));
    }

    // Whether the painter's transform turns or shears. Qt fills a turned rectangle
    // by a rule of its own whose pixels depend on the clip; as a polygon it comes
    // out the same whatever part of the device a band clips away.
    bool Turned() const { return Painter.worldTransform().type() > QTransform::TxScale; }

    // A rectangle filled with a brush, pen and mix mode aside.
    void FillQRect(const QRect& r, const QBrush& brush)
    {
        if (Turned())
            FillTurned(r, brush);
        else
            Painter.fillRect(r, brush);
    }

    // A turned rectangle as a polygon in device pixels, drawn without a transform,
    // its brush moved along.
    void FillTurned(const QRect& r, QBrush brush)
    {
        const QTransform t = Painter.worldTransform();
        brush.setTransform(brush.transform() * t);
        const QPolygonF device = t.map(QPolygonF(QRectF(r)));
        Painter.save();
        Painter.resetTransform();
        Painter.setPen(Qt::NoPen);
        Painter.setBrush(brush);
        Painter.drawPolygon(device);
        Painter.restore();
    }

    // The selected clip region cut to the band, on an active painter.
    void ApplyClip()
    {
        Painter.setWorldTransform(QTransform()); // clips are image pixels
        PainterWorld = false;
        if (!HasClip && !HasBand) {
            // Not setClipping(false): Qt's raster painter then keeps drawing
            // through the last clip region.
            Painter.setClipRegion(QRegion(), Qt::NoClip);
            return;
        }
        QRegion r = HasClip ? (HasBand ? Clip.intersected(Band) : Clip) : QRegion(Band);
        // QPainter takes an empty clip for none at all; a pixel off the device clips everything.
        if (r.isEmpty()) r = QRegion(-2, -2, 1, 1);
        Painter.setClipRegion(r);
    }

    void End()
    {
        if (!Active) return;
        Painter.end();
        Active = false;
    }

    // --- pens and brushes ---

    void BuildPen()
    {
        PenDirty = false;
        PenNull = Pen.Style == PS_NULL;
        const bool onePixel = Pen.Width <= 1;
        PenWidth = std::max(1, Pen.Width);
        PenStyled = onePixel && Pen.Style >= PS_DASH && Pen.Style <= PS_DASHDOTDOT;
        const QColor c = ToQColor(Pen.Color);
        // One-pixel lines leave out their last pixel (flat ends); wide pens
        // have round ends and joins.
        QtPen = onePixel ? QPen(c, 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin)
                         : QPen(c, Pen.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        if (PenStyled) QtPen.setDashPattern(DashPattern(Pen.Style));
        PenBrushDirty = true;
        if (PainterPen == psSelected) PainterPen = psUnknown;
        if (PainterBrush == bsPenColor) PainterBrush = bsUnknown;
    }

    const QPen& BkPen()
    {
        if (BkPenDirty) {
            QtBkPen = QPen(ToQColor(BkColor), 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            BkPenDirty = false;
        }
        return QtBkPen;
    }

    QTransform BrushTransform() const
    {
        // Patterns stay put in device pixels whatever the world transform does.
        QTransform t = QTransform::fromTranslate(BrushOrg.X, BrushOrg.Y);
        if (!World.isIdentity() && World.isInvertible()) t = t * World.inverted();
        return t;
    }

    // The Qt brush of a logical brush; false for one that paints nothing.
    bool MakeBrush(const TLogBrush& b, QBrush& out, bool& textured)
    {
        textured = false;
        switch (b.Style) {
        case BS_SOLID: out = QBrush(ToQColor(b.Color)); return true;
        case BS_HATCHED:
            if (b.Hatch < HS_HORIZONTAL || b.Hatch > HS_DIAGCROSS) return false;
            out = QBrush(HatchTexture(b.Hatch, b.Color, BkMode == OPAQUE, BkColor));
            break;
        case BS_PATTERN:
            if (b.Pattern.isNull()) return false;
            // Every pixel of a pattern is drawn, whatever alpha the image has.
            if (b.Pattern.cacheKey() != PatternKey) {
                PatternImage = b.Pattern.format() == QImage::Format_RGB32
                                   ? b.Pattern
                                   : b.Pattern.convertToFormat(QImage::Format_RGB32);
                PatternKey = b.Pattern.cacheKey();
            }
            out = QBrush(PatternImage);
            break;
        default: return false;
        }
        textured = true;
        out.setTransform(BrushTransform());
        return true;
    }

    void BuildBrush()
    {
        BrushDirty = false;
        BrushNull = !MakeBrush(Brush, QtBrush, BrushTextured);
        if (PainterBrush == bsSelected) PainterBrush = bsUnknown;
    }

    // Makes the painter ready for a figure: painting begun, the world
    // transform in place, pen and brush up to date.
    bool Prepare(QPainter::CompositionMode mode)
    {
        if (!Begin()) return false;
        if (PenDirty) BuildPen();
        if (BrushDirty) BuildBrush();
        UseWorld();
        UseMode(mode);
        return true;
    }

    void UseWorld()
    {
        if (PainterWorld) return;
        Painter.setWorldTransform(PainterWorldTransform());
        PainterWorld = true;
    }

    void UseMode(QPainter::CompositionMode mode)
    {
        if (PainterMode == mode) return;
        Painter.setCompositionMode(mode);
        PainterMode = mode;
    }

    void UseSmooth(bool smooth)
    {
        if (PainterSmooth == smooth) return;
        Painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        PainterSmooth = smooth;
    }

    void UsePen(TPenSlot slot)
    {
        if (PainterPen == slot) return;
        switch (slot) {
        case psNone: Painter.setPen(Qt::NoPen); break;
        case psSelected: Painter.setPen(QtPen); break;
        case psBackground: Painter.setPen(BkPen()); break;
        default: return;
        }
        PainterPen = slot;
    }

    void UseBrush(TBrushSlot slot)
    {
        if (PainterBrush == slot) return;
        switch (slot) {
        case bsNone: Painter.setBrush(Qt::NoBrush); break;
        case bsSelected: Painter.setBrush(QtBrush); break;
        case bsPenColor:
            if (PenBrushDirty) {
                QtPenBrush = QBrush(ToQColor(Pen.Color));
                PenBrushDirty = false;
            }
            Painter.setBrush(QtPenBrush);
            break;
        default: return;
        }
        PainterBrush = slot;
    }

    void InvalidateBrushTransform()
    {
        if (BrushTextured) BrushDirty = true;
    }

    // Draws an outline with the selected pen; a dashed pen in OPAQUE mode
    // first lays its gaps in the background colour.
    template <class F> void Stroke(F&& draw)
    {
        UseBrush(bsNone);
        if (PenStyled && BkMode == OPAQUE) {
            UsePen(psBackground);
            draw();
        }
        UsePen(psSelected);
        draw();
    }

    // --- whole-pixel figures ---

    // Logical coordinates that can reach the device (with a small margin for
    // the outlines Qt strokes). Whole-pixel figures are cut to it, so their
    // work never exceeds the device, however large they are.
    TRect Limit() const
    {
        if (!WorldIsShift)
            return TRect(int32_t(-kCoordLimit), int32_t(-kCoordLimit), int32_t(kCoordLimit), int32_t(kCoordLimit));
        return TRect(Origin.X - ShiftX - 2, Origin.Y - ShiftY - 2, Origin.X + Width() - ShiftX + 2,
                     Origin.Y + Height() - ShiftY + 2);
    }

    static bool CutRect(int64_t l, int64_t t, int64_t r, int64_t b, const TRect& lim, QRect& out)
    {
        l = std::max<int64_t>(l, lim.Left);
        t = std::max<int64_t>(t, lim.Top);
        r = std::min<int64_t>(r, lim.Right);
        b = std::min<int64_t>(b, lim.Bottom);
        if (r <= l || b <= t) return false;
        out = QRect(int(l), int(t), int(r - l), int(b - t));
        return true;
    }

    void FillRects(TBrushSlot slot)
    {
        if (Rects.empty()) return;
        UsePen(psNone);
        UseBrush(slot);
        if (Turned()) {
            const QBrush brush = Painter.brush();
            for (const QRect& r : Rects) FillTurned(r, brush);
            return;
        }
        Painter.drawRects(Rects.data(), int(Rects.size()));
    }

    // Fills [l, r) x [t, b) with the selected brush.
    void FillBox(int64_t l, int64_t t, int64_t r, int64_t b)
    {
        if (BrushNull) return;
        QRect q;
        if (!CutRect(l, t, r, b, Limit(), q)) return;
        Rects.clear();
        Rects.push_back(q);
        FillRects(bsSelected);
    }

    // The pixels between the outer box o and the inner box i, in the pen colour.
    void FrameBox(const int64_t o[4], const int64_t i[4])
    {
        const TRect lim = Limit();
        Rects.clear();
        QRect q;
        if (i[2] <= i[0] || i[3] <= i[1]) {
            if (CutRect(o[0], o[1], o[2], o[3], lim, q)) Rects.push_back(q);
        } else {
            if (CutRect(o[0], o[1], o[2], i[1], lim, q)) Rects.push_back(q); // top
            if (CutRect(o[0], i[3], o[2], o[3], lim, q)) Rects.push_back(q); // bottom
            if (CutRect(o[0], i[1], i[0], i[3], lim, q)) Rects.push_back(q); // left
            if (CutRect(i[2], i[1], o[2], i[3], lim, q)) Rects.push_back(q); // right
        }
        FillRects(bsPenColor);
    }

    // The pen's outer and inner boxes of a figure whose box is [l, r) x [t, b):
    // a centred pen of width w covers w / 2 pixels outside the outline and
    // (w - 1) / 2 inside it; an inside-frame pen keeps all w inside.
    void PenBoxes(int64_t l, int64_t t, int64_t r, int64_t b, int64_t o[4], int64_t i[4]) const
    {
        const int64_t w = PenWidth;
        if (Pen.Style == PS_INSIDEFRAME) {
            o[0] = l, o[1] = t, o[2] = r, o[3] = b;
        } else {
            o[0] = l - w / 2, o[1] = t - w / 2, o[2] = r + (w - 1) / 2, o[3] = b + (w - 1) / 2;
        }
        i[0] = o[0] + w, i[1] = o[1] + w, i[2] = o[2] - w, i[3] = o[3] - w;
    }

    static TRect BoxOf(int64_t l, int64_t t, int64_t r, int64_t b)
    {
        return TRect(Clamp32(l), Clamp32(t), Clamp32(r), Clamp32(b));
    }

    // Row runs become rectangles; a run equal to one in the row above
    // lengthens that rectangle instead.
    int RowsY = INT32_MIN;
    std::vector<int> NextOpen;
    void AddRow(int32_t y, int32_t x0, int32_t x1)
    {
        if (x1 <= x0) return;
        if (y != RowsY) {
            if (int64_t(y) != int64_t(RowsY) + 1) NextOpen.clear();
            OpenRects.swap(NextOpen);
            NextOpen.clear();
            RowsY = y;
        }
        for (int idx : OpenRects) {
            QRect& r = Rects[size_t(idx)];
            if (r.left() == x0 && r.right() + 1 == x1 && r.bottom() + 1 == y) {
                r.setBottom(y);
                NextOpen.push_back(idx);
                return;
            }
        }
        NextOpen.push_back(int(Rects.size()));
        Rects.push_back(QRect(x0, y, x1 - x0, 1));
    }
    void StartRows()
    {
        Rects.clear();
        OpenRects.clear();
        NextOpen.clear();
        RowsY = INT32_MIN;
    }

    // Ellipses of one size have the same rectangles wherever they are (all
    // the handles, node markers and icons of a paint), so the rectangles of
    // the last few shapes are kept relative to their box.
    struct TShape {
        std::array<int64_t, 7> Key;
        std::vector<QRect> Rects;
    };
    std::vector<TShape> Shapes;
    size_t NextShape = 0;
    static constexpr size_t kShapes = 16;

    // Rects becomes the shape's rectangles moved to (dx, dy); build fills
    // Rects for the shape at the origin.
    template <class F> void ShapeRects(const std::array<int64_t, 7>& key, int32_t dx, int32_t dy, F build)
    {
        TShape* found = nullptr;
        for (TShape& s : Shapes)
            if (s.Key == key) found = &s;
        if (!found) {
            build();
            // The oldest entry makes room, keeping its storage.
            if (Shapes.size() < kShapes) Shapes.emplace_back();
            found = &Shapes[NextShape];
            NextShape = (NextShape + 1) % kShapes;
            found->Key = key;
            found->Rects.assign(Rects.begin(), Rects.end());
        }
        const std::vector<QRect>& r = found->Rects;
        Rects.resize(r.size());
        for (size_t i = 0; i < r.size(); ++i) Rects[i] = r[i].translated(dx, dy);
    }

    bool InsideLimit(const TRect& box) const
    {
        const TRect lim = Limit();
        return box.Left >= lim.Left && box.Top >= lim.Top && box.Right <= lim.Right && box.Bottom <= lim.Bottom;
    }

    void EllipseRects(const TRect& box, const TRect& lim)
    {
        Spans.clear();
        PixelRules::EllipseSpans(box, lim, Spans);
        StartRows();
        for (const auto& s : Spans) AddRow(s.Y, s.X0, s.X1);
    }

    void FillEllipseBox(const TRect& box, TBrushSlot slot = bsSelected)
    {
        if (slot == bsSelected && BrushNull) return;
        if (InsideLimit(box)) {
            const TRect at0(0, 0, box.Width(), box.Height());
            ShapeRects({0, at0.Right, at0.Bottom, 0, 0, 0, 0}, box.Left, box.Top, [&] { EllipseRects(at0, at0); });
        } else {
            EllipseRects(box, Limit());
        }
        FillRects(slot);
    }

    void Ring(const TRect& outer, const TRect& inner)
    {
        if (InsideLimit(outer)) {
            const TRect o0(0, 0, outer.Width(), outer.Height());
            const TRect i0(inner.Left - outer.Left, inner.Top - outer.Top, inner.Right - outer.Left,
                           inner.Bottom - outer.Top);
            ShapeRects({1, o0.Right, o0.Bottom, i0.Left, i0.Top, i0.Right, i0.Bottom}, outer.Left, outer.Top,
                       [&] { RingRects(o0, i0, o0, nullptr); });
        } else {
            RingRects(outer, inner, Limit(), nullptr);
        }
        FillRects(bsPenColor);
    }

    // Rects becomes the pixels of outer that are not in inner, cut to lim;
    // keep picks pixels when given.
    template <class F> void RingRects(const TRect& outer, const TRect& inner, const TRect& lim, F keep)
    {
        const int32_t top = std::max(outer.Top, lim.Top), bottom = std::min(outer.Bottom, lim.Bottom);
        StartRows();
        auto run = [&](int32_t y, int32_t x0, int32_t x1) {
            if constexpr (std::is_same_v<F, std::nullptr_t>) {
                AddRow(y, x0, x1);
            } else {
                for (int32_t x = x0; x < x1;) {
                    while (x < x1 && !keep(x, y)) ++x;
                    int32_t e = x;
                    while (e < x1 && keep(e, y)) ++e;
                    AddRow(y, x, e);
                    x = e;
                }
            }
        };
        for (int32_t y = top; y < bottom; ++y) {
            int32_t a, b, c, d;
            if (!PixelRules::EllipseRow(outer, y, a, b)) continue;
            a = std::max(a, lim.Left);
            b = std::min(b, lim.Right);
            if (PixelRules::EllipseRow(inner, y, c, d) && c < d) {
                run(y, a, std::min(c, b));
                run(y, std::max(d, a), b);
            } else {
                run(y, a, b);
            }
        }
    }

    // --- recording ---

    TDrawRecord* Record(TDrawOp op)
    {
        if (!Recording) return nullptr;
        TDrawRecord& r = Records.emplace_back();
        r.Op = op;
        r.Rop = uint32_t(Rop2);
        r.Pen = Pen;
        r.Brush = Brush;
        r.Font = Font;
        r.TextColor = TextColor;
        r.BkColor = BkColor;
        r.BkMode = BkMode;
        r.Transform = XForm;
        r.Clipped = HasClip;
        return &r;
    }

    // --- text ---

    const TFontEntry& CurrentFont()
    {
        for (size_t i = Fonts.size(); i-- > 0;)
            if (Fonts[i].Key == Font) return Fonts[i];
        if (Fonts.size() >= 8) Fonts.erase(Fonts.begin());
        QFont f = MakeFont(Font);
        QFontMetrics m(f, Device);
        Fonts.push_back(TFontEntry{Font, f, m, m.ascent(), m.descent(), NextFontId++});
        return Fonts.back();
    }

    // --- block transfers ---

    bool DrawImagePart(int x, int y, int w, int h, const QImage& source, int sx, int sy, int sw, int sh,
                       QPainter::CompositionMode mode);
    bool PatternBlt(int x, int y, int w, int h, uint32_t rop);
};
