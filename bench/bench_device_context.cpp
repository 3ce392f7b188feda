// Drawing through TDeviceContext against plain QPainter calls on the same shapes.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <random>
#include <vector>

#include "platform/gdi/DeviceContext.h"

namespace {

constexpr int kW = 1024, kH = 768;

// One random shape for both sides. The points are held in both types, so neither side converts
// them inside the timed polygon and polyline loops.
struct TShape {
    std::vector<TPoint> Pts;
    std::vector<QPoint> QPts;
    COLORREF Pen, Brush;
    int Width;
    TRect Box;
};

// Makes n shapes, each with its points scattered over a square of the given size at a random
// place. The generator restarts from the same seed on each call, so equal arguments give equal
// shapes.
std::vector<TShape> Shapes(int n, int points, int size)
{
    std::mt19937 rng(42);
    // The corner's range ends at the image side less size, which keeps the points within the image
    // bounds; size must therefore not exceed kH. The colours stop at 0xFFFFFF and leave the high
    // byte of a COLORREF zero.
    std::uniform_int_distribution<int> px(0, kW - size), py(0, kH - size), off(0, size), col(0, 0xFFFFFF);
    std::vector<TShape> v(static_cast<size_t>(n));
    for (auto& s : v) {
        const int x = px(rng), y = py(rng);
        for (int i = 0; i < points; ++i) {
            s.Pts.push_back(TPoint(x + off(rng), y + off(rng)));
            s.QPts.push_back(QPoint(s.Pts.back().X, s.Pts.back().Y));
        }
        s.Pen = COLORREF(col(rng));
        s.Brush = COLORREF(col(rng));
        // Widths run from 1 to 3; only the polylines use them.
        s.Width = 1 + int(rng() % 3);
        // The box is two thirds as high as it is wide: size 30 gives 30 x 20.
        s.Box = TRect(x, y, x + size, y + size * 2 / 3);
    }
    return v;
}

// A COLORREF has red in its low byte, the reverse of Qt's packed order, so the channels are passed
// one by one.
QColor Q(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Five-point shapes in squares of 40, built once and drawn by the polygon and polyline runs of
// both sides.
const std::vector<TShape>& Polys()
{
    static auto v = Shapes(100000, 5, 40);
    return v;
}
// Only the single point of each shape is used, as the centre of a handle.
const std::vector<TShape>& Handles()
{
    static auto v = Shapes(100000, 1, 6);
    return v;
}
// Boxes of 30 x 20. The raster and caption runs take just the corners of the first 10000.
const std::vector<TShape>& Boxes()
{
    static auto v = Shapes(100000, 1, 30);
    return v;
}

void BM_Polygons_QPainter(benchmark::State& st)
{
    QImage img(kW, kH, QImage::Format_RGB32);
    for (auto _ : st) {
        // The painter is created inside the loop, so its setup and end count in every iteration,
        // as those of the device context do on the other side.
        QPainter p(&img);
        for (const auto& s : Polys()) {
            // Width 0 is Qt's cosmetic pen, one pixel wide under any transform.
            p.setPen(QPen(Q(s.Pen), 0));
            p.setBrush(QBrush(Q(s.Brush)));
            p.drawPolygon(s.QPts.data(), int(s.QPts.size()));
        }
    }
}
void BM_Polygons_DC(benchmark::State& st)
{
    QImage img(kW, kH, QImage::Format_RGB32);
    for (auto _ : st) {
        TDeviceContext dc(img);
        for (const auto& s : Polys()) {
            // The previous pen and brush are kept and selected back after every shape, the usual
            // GDI pattern, so four selections per polygon are part of the measured time.
            const TLogPen oldPen = dc.SelectPen(TLogPen::Solid(0, s.Pen));
            const TLogBrush oldBrush = dc.SelectBrush(TLogBrush::Solid(s.Brush));
            dc.Polygon(s.Pts.data(), int(s.Pts.size()));
            dc.SelectPen(oldPen);
            dc.SelectBrush(oldBrush);
        }
    }
}

void BM_Polylines_QPainter(benchmark::State& st)
{
    QImage img(kW, kH, QImage::Format_RGB32);
    for (auto _ : st) {
        QPainter p(&img);
        p.setBrush(Qt::NoBrush);
        for (const auto& s : Polys()) {
            // Width 1 takes the cosmetic pen; widths 2 and 3 take a real one with round caps and
            // joins.
            p.setPen(s.Width <= 1 ? QPen(Q(s.Pen), 0, Qt::SolidLine, Qt::FlatCap)
                                  : QPen(Q(s.Pen), s.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(s.QPts.data(), int(s.QPts.size()));
        }
    }
}
void BM_Polylines_DC(benchmark::State& st)
{
    QImage img(kW, kH, QImage::Format_RGB32);
    for (auto _ : st) {
        TDeviceContext dc(img);
        for (const auto& s : Polys()) {
            // No brush is selected, because a polyline is never filled.
            const TLogPen old = dc.SelectPen(TLogPen::Solid(s.Width, s.Pen));
            dc.Polyline(s.Pts.data(), int(s.Pts.size()));
            dc.SelectPen(old);
        }
    }
}

void BM_Handles_QPainter(benchmark::State& st)
{
    QImage img(kW, kH, QImage::Format_RGB32);
    for (auto _ : st) {
        QPainter p(&img);
        // Pen and brush are set once for all handles, so the loop measures little besides the
        // small ellipses.
        p.setPen(QPen(Qt::red, 0));
        p.setBrush(Qt::red);
        for (const auto& s : Handles()) p.drawEllipse(QRect(s.Pts[0].X - 3, s.Pts[0].Y - 3, 6, 6));
    }
}
void BM_Handles_DC(benchmark::State& st)
{
    QImage img(kW, kH, QImage::Format_RGB32);
    for (auto _ : st) {
        TDeviceContext dc(img);
        // 0x0000FF is red in a COLORREF, the same colour as Qt::red on the other side.
        dc.SelectPen(TLogPen::Solid(1, 0x0000FF));
        dc.SelectBrush(TLogBrush::Solid(0x0000FF));
        for (const auto& s : Handles()) dc.Ellipse(s.Pts[0].X - 3, s.Pts[0].Y - 3, s.Pts[0].X + 3, s.Pts[0].Y + 3);
    }
}

void BM_Ellipses_QPainter(benchmark::State& st)
{
    QImage img(kW, kH, QImage::Format_RGB32);
    for (auto _ : st) {
        QPainter p(&img);
        for (const auto& s : Boxes()) {
            p.setPen(QPen(Q(s.Pen), 0));
            p.setBrush(QBrush(Q(s.Brush)));
            // Qt's one-pixel outline reaches one pixel beyond the rectangle's size, while GDI
            // leaves out the right and bottom edges. Taking 1 off makes the two match: a 30 x 20
            // box is passed as 29 x 19.
            p.drawEllipse(QRect(s.Box.Left, s.Box.Top, s.Box.Width() - 1, s.Box.Height() - 1));
        }
    }
}
void BM_Ellipses_DC(benchmark::State& st)
{
    QImage img(kW, kH, QImage::Format_RGB32);
    for (auto _ : st) {
        TDeviceContext dc(img);
        for (const auto& s : Boxes()) {
            const TLogPen oldPen = dc.SelectPen(TLogPen::Solid(1, s.Pen));
            const TLogBrush oldBrush = dc.SelectBrush(TLogBrush::Solid(s.Brush));
            dc.Ellipse(s.Box.Left, s.Box.Top, s.Box.Right, s.Box.Bottom);
            dc.SelectPen(oldPen);
            dc.SelectBrush(oldBrush);
        }
    }
}

void BM_Rectangles_QPainter(benchmark::State& st)
{
    QImage img(kW, kH, QImage::Format_RGB32);
    for (auto _ : st) {
        QPainter p(&img);
        for (const auto& s : Boxes()) {
            // Pen and brush change with every box, as on the other side, so the state changes are
            // timed along with the fill.
            p.setPen(QPen(Q(s.Pen), 0));
            p.setBrush(QBrush(Q(s.Brush)));
            p.drawRect(QRect(s.Box.Left, s.Box.Top, s.Box.Width() - 1, s.Box.Height() - 1));
        }
    }
}
void BM_Rectangles_DC(benchmark::State& st)
{
    QImage img(kW, kH, QImage::Format_RGB32);
    for (auto _ : st) {
        TDeviceContext dc(img);
        for (const auto& s : Boxes()) {
            // Selecting and restoring both objects for each rectangle is timed too; the shape
            // itself is cheap, so the selections weigh more here than in the polygon run.
            const TLogPen oldPen = dc.SelectPen(TLogPen::Solid(1, s.Pen));
            const TLogBrush oldBrush = dc.SelectBrush(TLogBrush::Solid(s.Brush));
            dc.Rectangle(s.Box.Left, s.Box.Top, s.Box.Right, s.Box.Bottom);
            dc.SelectPen(oldPen);
            dc.SelectBrush(oldBrush);
        }
    }
}

// Raster shapes: a 65 x 65 mask stretched onto 20 x 20 by the four-step recipe.
struct TMaskData {
    // Two headers over one set of bits: they differ only in the colour of palette entry 1, white
    // for the shape pass and the object's colour for the other.
    TBitmapInfo Shape, Colour;
    std::vector<uint8_t> Bits;
    QImage ShapeImage, ColourImage;
    TMaskData()
    {
        Shape.Header.Width = Colour.Header.Width = 65;
        Shape.Header.Height = Colour.Header.Height = 65;
        // DIB rows are padded to whole 4-byte units, so the buffer size comes from DibRowBytes and
        // not from the width alone.
        Bits.assign(size_t(DibRowBytes(65) * 65), 0);
        // A fixed pattern that wraps at 256: byte 7 is 259 and is stored as 3.
        for (size_t i = 0; i < Bits.size(); ++i) Bits[i] = uint8_t(i * 37);
        Shape.Colors[1] = TRgbQuad{255, 255, 255, 0};
        Colour.Colors[1] = TRgbQuad{40, 80, 120, 0};
        // The images are made once, here. The QPainter runs draw them ready-made, while the device
        // context gets the raw bits on every call.
        ShapeImage = CreateDIBitmap(Shape, Bits.data(), Bits.size());
        ColourImage = CreateDIBitmap(Colour, Bits.data(), Bits.size());
    }
};
const TMaskData& Mask()
{
    static TMaskData m;
    return m;
}

void BM_Raster_QPainter(benchmark::State& st)
{
    QImage img(kW, kH, QImage::Format_RGB32);
    const auto& m = Mask();
    for (auto _ : st) {
        QPainter p(&img);
        for (int k = 0; k < 10000; ++k) {
            const auto& s = Boxes()[size_t(k)];
            const QRect r(s.Box.Left, s.Box.Top, 20, 20);
            // The four steps leave (destination OR shape) AND NOT colour. Where the shape is white
            // and a colour channel is 40, the channel goes 255, 0, 40, 215, so the inverse of the
            // stored colour appears. Where both images are black, the two inversions cancel and
            // the destination stays.
            p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
            p.drawImage(r, m.ShapeImage);
            // This mode inverts the destination and ignores the source, so the black of the fill
            // has no effect.
            p.setCompositionMode(QPainter::RasterOp_NotDestination);
            p.fillRect(r, Qt::black);
            p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
            p.drawImage(r, m.ColourImage);
            p.setCompositionMode(QPainter::RasterOp_NotDestination);
            p.fillRect(r, Qt::black);
        }
    }
}
void BM_Raster_DC(benchmark::State& st)
{
    QImage img(kW, kH, QImage::Format_RGB32);
    const auto& m = Mask();
    for (auto _ : st) {
        TDeviceContext dc(img);
        for (int k = 0; k < 10000; ++k) {
            const auto& s = Boxes()[size_t(k)];
            const int x = s.Box.Left, y = s.Box.Top;
            // SRCPAINT is the OR and DSTINVERT the inversion of the same four steps; each stretch
            // shrinks the 65 x 65 source to 20 x 20.
            dc.StretchDIBits(x, y, 20, 20, 0, 0, 65, 65, m.Bits.data(), m.Bits.size(), m.Shape, SRCPAINT);
            dc.PatBlt(x, y, 20, 20, DSTINVERT);
            dc.StretchDIBits(x, y, 20, 20, 0, 0, 65, 65, m.Bits.data(), m.Bits.size(), m.Colour, SRCPAINT);
            dc.PatBlt(x, y, 20, 20, DSTINVERT);
        }
    }
}

void BM_Captions_QPainter(benchmark::State& st)
{
    QImage img(kW, kH, QImage::Format_RGB32);
    QFont f("Times New Roman");
    f.setPixelSize(14);
    f.setBold(true);
    const QString text = QString::fromUtf8("Подпись");
    for (auto _ : st) {
        QPainter p(&img);
        for (int k = 0; k < 10000; ++k) {
            const auto& s = Boxes()[size_t(k)];
            p.setFont(f);
            p.setPen(Q(s.Pen));
            // Save and restore enclose the move and the rotation; without them each caption would
            // start from the previous one's transform.
            p.save();
            p.translate(s.Box.Left, s.Box.Top);
            // Qt turns clockwise for positive angles and GDI's escapement counterclockwise, hence
            // the minus. The angles go round 0, 30, 60 and 90 degrees.
            p.rotate(-double(k % 4) * 30);
            // drawText places the baseline, while TextOut by default places the top left corner,
            // so the text is lowered by 12 pixels.
            p.drawText(QPoint(0, 12), text);
            p.restore();
        }
    }
}
void BM_Captions_DC(benchmark::State& st)
{
    QImage img(kW, kH, QImage::Format_RGB32);
    const AnsiString text = Utf8ToAnsi("Подпись");
    for (auto _ : st) {
        TDeviceContext dc(img);
        dc.SetBkMode(TRANSPARENT);
        for (int k = 0; k < 10000; ++k) {
            const auto& s = Boxes()[size_t(k)];
            TLogFont f;
            // A positive height in GDI is that of the whole character cell, while setPixelSize on
            // the other side sets the em size; hence 16 here and 14 there.
            f.Height = 16;
            f.Weight = FW_BOLD;
            // Escapement counts tenths of a degree, so 300 is 30 degrees.
            f.Escapement = f.Orientation = (k % 4) * 300;
            f.FaceName = "Times New Roman";
            const TLogFont old = dc.SelectFont(f);
            const COLORREF oldColor = dc.SetTextColor(s.Pen);
            dc.TextOut(s.Box.Left, s.Box.Top, text);
            dc.SetTextColor(oldColor);
            dc.SelectFont(old);
        }
    }
}

} // namespace

// Ellipses whose size changes from one to the next, where the plain ellipse runs repeat a single
// size.
void BM_VariedEllipses_QPainter(benchmark::State& st)
{
    QImage img(kW, kH, QImage::Format_RGB32);
    for (auto _ : st) {
        QPainter p(&img);
        int k = 0;
        for (const auto& s : Boxes()) {
            // Widths run from 5 to 44 and heights from 5 to 34: k = 0 gives 5 x 5, k = 1 gives 12
            // x 18. The pair repeats after 120 boxes. A large one near the right or bottom edge
            // may be clipped.
            const int w = 5 + (k * 7) % 40, h = 5 + (k * 13) % 30;
            ++k;
            p.setPen(QPen(Q(s.Pen), 0));
            p.setBrush(QBrush(Q(s.Brush)));
            p.drawEllipse(QRect(s.Box.Left, s.Box.Top, w - 1, h - 1));
        }
    }
}
void BM_VariedEllipses_DC(benchmark::State& st)
{
    QImage img(kW, kH, QImage::Format_RGB32);
    for (auto _ : st) {
        TDeviceContext dc(img);
        int k = 0;
        for (const auto& s : Boxes()) {
            // These formulas must stay equal to those of the QPainter run, or the two would draw
            // different work.
            const int w = 5 + (k * 7) % 40, h = 5 + (k * 13) % 30;
            ++k;
            const TLogPen oldPen = dc.SelectPen(TLogPen::Solid(1, s.Pen));
            const TLogBrush oldBrush = dc.SelectBrush(TLogBrush::Solid(s.Brush));
            dc.Ellipse(s.Box.Left, s.Box.Top, s.Box.Left + w, s.Box.Top + h);
            dc.SelectPen(oldPen);
            dc.SelectBrush(oldBrush);
        }
    }
}

// Registered in pairs with the QPainter baseline first, so each pair stands together in the
// output.
BENCHMARK(BM_VariedEllipses_QPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VariedEllipses_DC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Polygons_QPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Polygons_DC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Polylines_QPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Polylines_DC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Handles_QPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Handles_DC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ellipses_QPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ellipses_DC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rectangles_QPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rectangles_DC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raster_QPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raster_DC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Captions_QPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Captions_DC)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Qt needs the application object before any font or text is used, as in the caption runs. It
    // also takes Qt's own options out of argv before the benchmark library reads the rest.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
