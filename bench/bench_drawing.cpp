// Drawing of a seeded layer of 100 thousand map objects onto a 1920 x 1080 image,
// beside a plain QPainter pass over the same shapes.
//
// The layer mixes filled polygons (some with a pattern from a raster icon), lines
// (some with a vector mark laid along them), raster shapes, icons of raster and
// complex collection entries and complex icons, spread over the view at zoom 100;
// one object in fifty has a caption. The baseline draws each shape once with
// QPainter from the same map coordinates: the same view transform, pens, brushes,
// patterns, marks in rotated clipped frames, masks as ready-made images and text.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

// Builds one seeded scene, then times two ways of painting it into an image. TScene fills a map
// layer and, in step with it, a list of plain shapes, so that entry i of Shapes describes object i
// of the layer. BM_DrawLayer calls Draw on the layer's objects, while BM_DrawLayerBaseline hands
// the shape list to PaintBaseline. Both take a TGroup as their argument and skip objects of other
// groups through the same Shapes entries. The scene is built on first use and shared by all runs,
// outside the timed loops.
constexpr int ViewWidth = 1920;
constexpr int ViewHeight = 1080;
constexpr int ObjectCount = 100000;

// Colours here keep red in the low byte and blue in the third, the reverse of QRgb, so 0x00C0FF
// becomes red 255, green 192, blue 0.
QColor Q(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Captions need fonts, which come from the GUI application object. It lives until
// the process ends: destroying it from an exit handler, after Qt's own statics are
// gone, crashes.
void EnsureGui()
{
    static QGuiApplication* app = nullptr;
    if (app) return;
    // Must be set before the application object is constructed, because Qt picks its platform
    // plugin there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv for its whole life, so they are static
    // rather than locals of this call.
    static int argc = 1;
    static char name[] = "bench_drawing";
    static char* argv[] = {name, nullptr};
    app = new QGuiApplication(argc, argv);
}

// The link given to the layer, through which its objects can reach the icon collection. Marks is
// borrowed: TScene sets it before creating the layer and releases the collection itself.
struct TDocument : IMapDocumentLink {
    TMapObjects* Marks = nullptr;
    TMapObjects* MapMarks() override { return Marks; }
};

// The groups of the layer, for runs that draw one group only.
enum TGroup { gPolygon, gPattern, gLine, gMarkedLine, gRaster, gRasterIcon, gComplexEntryIcon, gComplexIcon, gAll };
// Indexed by TGroup value, so the order must follow the enum, with gAll last.
const char* const GroupNames[] = {
    "polygons",     "pattern polygons",    "lines",         "marked lines", "raster shapes",
    "raster icons", "complex entry icons", "complex icons", "all"};

// What the baseline draws for one object, in map units.
struct TShape {
    TGroup Group = gAll;
    int Kind = 0; // 0 polygon, 1 line, 2 marked line, 3 image, 4 figures
    std::vector<QPoint> Points;
    uint32_t Color = 0;
    int Width = 0;
    bool Pattern = false;
    // For a pattern polygon this holds the opaque 8 x 8 fill tile instead of a mask.
    QImage Image; // masks and raster icons, clear pixels transparent
    QPoint At;    // images and figures
    // Borrowed from an icon collection entry or from the layer object itself, so it is valid only
    // while the scene keeps those alive.
    const TMapMark* Figures = nullptr;
    std::string Caption;
    QPoint CaptionAt;
    int CaptionSize = 0;
};

// Turns the object's mask into an image in the given colour. QColor::rgb() has alpha 255, so the
// value can go into the premultiplied format unchanged.
QImage MaskImage(const TMapObject& o, uint32_t color)
{
    QImage img(o.get_Width(), o.get_Height(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    const QRgb c = Q(color).rgb();
    for (int y = 0; y < o.get_Height(); ++y)
        for (int x = 0; x < o.get_Width(); ++x)
            if (o.GetPixel(x, y)) img.setPixel(x, y, c);
    return img;
}

struct TScene {
    TDocument Document;
    TMapObjects* Marks = nullptr;
    TMapObjects* Layer = nullptr;
    std::vector<TShape> Shapes;

    // The collection comes first because the layer's objects refer to its entries by index: 0 for
    // the raster icon and pattern, 1 for the line mark, 2 for the complex icon. The loop then adds
    // one layer object and one TShape per pass. All random values come from one generator, so
    // adding or removing a draw changes everything after it.
    TScene()
    {
        EnsureGui();
        Marks = new TMapObjects(nullptr, nullptr);
        Document.Marks = Marks;
        // Entry 0: an 8 x 8 raster icon, also the fill pattern.
        TMapObject* raster = Marks->get_MapObject(Marks->Add(okRaster));
        raster->SetMaskSize(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) raster->SetPixel(x, y, (x + y) % 3 == 0 || x == y);
        // Entry 1: the mark laid along lines; entry 2: a complex icon.
        TMapObject* mark = Marks->get_MapObject(Marks->Add(okComplexIcon));
        TMapMark* m = mark->get_PictList()->get_Items(mark->get_PictList()->Add());
        // Coordinates are two corners, and the last three arguments are pen colour, brush colour
        // and pen width. A colour of -1 means no pen or no brush, as PaintFigures reads it.
        m->AddFigure(mfRectangle, 0, 0, 8, 6, 0, 0, 0, 0, 0x000000, 0x00C0FF, 1);
        m->AddFigure(mfLine, 8, 3, 12, 3, 0, 0, 0, 0, 0x0000FF, -1, 1);
        mark->set_Color(0);
        TMapObject* complex = Marks->get_MapObject(Marks->Add(okComplexIcon));
        TMapMark* c = complex->get_PictList()->get_Items(complex->get_PictList()->Add());
        c->AddFigure(mfEllipse, 0, 0, 12, 12, 0, 0, 0, 0, 0x800000, 0xFFC080, 1);
        c->AddFigure(mfLine, 0, 6, 12, 6, 0, 0, 0, 0, 0x000000, -1, 1);
        complex->set_Color(0);

        Layer = new TMapObjects(&Document, nullptr);
        std::mt19937 rng(20240611);
        // Both ends are included: uni(-40, 40) takes the remainder by 81 and adds -40.
        auto uni = [&](int lo, int hi) { return lo + int(rng() % unsigned(hi - lo + 1)); };
        auto colour = [&]() { return uint32_t(rng() & 0xFFFFFF); };
        for (int i = 0; i < ObjectCount; ++i) {
            // Values 0 to 99 split the objects by share: about 35% polygons, 30% lines, 10% raster
            // shapes, 10% collection icons and 15% complex icons.
            const int r = uni(0, 99);
            const int cx = uni(0, ViewWidth - 1), cy = uni(0, ViewHeight - 1);
            TShape s;
            TMapObject* o = nullptr;
            if (r < 35) {
                o = Layer->get_MapObject(Layer->Add(okLine));
                const int n = uni(3, 6);
                const int radius = uni(4, 30);
                // Corners lie evenly on a circle and are cut to whole units: n = 4 and radius 10
                // give offsets (10, 0), (0, 10), (-10, 0) and (0, -10).
                for (int k = 0; k < n; ++k) {
                    const double a = 2 * M_PI * k / n;
                    o->AddTop(cx + int(radius * std::cos(a)), cy + int(radius * std::sin(a)));
                }
                // Polygons and lines are both okLine objects; the polygon gets width 0, the lines
                // below 1 to 3.
                o->LineWidth() = 0;
                o->set_Color(colour());
                s.Kind = 0;
                s.Group = gPolygon;
                if (uni(0, 7) == 0) {
                    s.Group = gPattern;
                    o->set_MarkIndex(0);
                    o->ColorA = colour();
                    s.Pattern = true;
                    // The tile is composed once here, the object's colour as ground and the mask
                    // over it in ColorA, so the baseline's timed pass does not pay for building
                    // it.
                    QImage pattern(8, 8, QImage::Format_RGB32);
                    pattern.fill(Q(o->get_Color()));
                    QPainter p(&pattern);
                    p.drawImage(0, 0, MaskImage(*raster, o->ColorA));
                    p.end();
                    s.Image = pattern;
                }
            } else if (r < 65) {
                o = Layer->get_MapObject(Layer->Add(okLine));
                const int n = uni(2, 5);
                int x = cx, y = cy;
                // A random walk of up to 40 units per axis and step. It may leave the view, and a
                // step of (0, 0) gives two equal points, which the marked line code in
                // PaintBaseline has to skip.
                for (int k = 0; k < n; ++k) {
                    o->AddTop(x, y);
                    x += uni(-40, 40);
                    y += uni(-40, 40);
                }
                o->LineWidth() = uint8_t(uni(1, 3));
                o->set_Color(colour());
                s.Kind = 1;
                s.Group = gLine;
                if (uni(0, 7) == 0) {
                    s.Group = gMarkedLine;
                    o->set_MarkIndex(1);
                    s.Kind = 2;
                    s.Figures = m;
                }
            } else if (r < 75) {
                o = Layer->get_MapObject(Layer->Add(okRaster));
                o->SetMaskSize(16, 16);
                // A disc of radius about 7 around (8, 8) with diagonal gaps: (9, 8) is set, while
                // (8, 8) is clear because 16 divides by 4.
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x)
                        o->SetPixel(x, y, (x - 8) * (x - 8) + (y - 8) * (y - 8) < 50 && (x + y) % 4 != 0);
                o->SetPos(cx, cy);
                o->set_Color(colour());
                s.Kind = 3;
                s.Group = gRaster;
                s.Image = MaskImage(*o, o->get_Color());
                s.At = QPoint(cx, cy);
            } else if (r < 85) {
                o = Layer->get_MapObject(Layer->Add(okIcon));
                const bool rasterEntry = uni(0, 1) == 0;
                o->set_MarkIndex(rasterEntry ? 0 : 2);
                o->SetPos(cx, cy);
                // A raster entry is painted in the object's colour, so it gets a random one; the
                // figures of a complex entry carry their own colours.
                o->set_Color(rasterEntry ? colour() : 0);
                s.At = QPoint(cx, cy);
                if (rasterEntry) {
                    s.Group = gRasterIcon;
                    s.Kind = 3;
                    s.Image = MaskImage(*raster, o->get_Color());
                } else {
                    s.Group = gComplexEntryIcon;
                    s.Kind = 4;
                    s.Figures = c;
                }
            } else {
                o = Layer->get_MapObject(Layer->Add(okComplexIcon));
                TMapMarks* pictures = o->get_PictList();
                TMapMark* own = pictures->get_Items(pictures->Add());
                own->AddFigure(mfRectangle, 0, 0, 10, 10, 0, 0, 0, 0, colour(), colour(), 1);
                own->AddFigure(mfEllipse, 2, 2, 8, 8, 0, 0, 0, 0, -1, colour(), 0);
                own->AddFigure(mfLine, 0, 10, 10, 0, 0, 0, 0, 0, colour(), -1, 2);
                o->set_Color(0);
                o->SetPos(cx, cy);
                s.Kind = 4;
                s.Group = gComplexIcon;
                s.Figures = own;
                s.At = QPoint(cx, cy);
            }
            for (const TMapPoint& t : o->Tops()) s.Points.push_back(QPoint(t.X, t.Y));
            s.Color = o->get_Color() & 0xFFFFFF;
            s.Width = o->LineWidth();
            if (uni(0, 49) == 0) {
                s.Caption = "Object " + std::to_string(i);
                s.CaptionSize = 12;
                // The same offset of (4, -14) is given to the object below, so both sides place
                // the text alike: an object at (100, 200) has its caption at (104, 186).
                s.CaptionAt = QPoint(o->get_X() + 4, o->get_Y() - 14);
                o->get_Params()->SetValueText(ObjectCaptionParamId, s.Caption);
                o->CaptionX = 4;
                o->CaptionY = -14;
                o->CaptionSize = 12;
            }
            // Exactly one shape is added per object, also in the same order; BM_DrawLayer looks up
            // an object's group by this index.
            Shapes.push_back(std::move(s));
        }
    }
    ~TScene()
    {
        // The layer goes before the collection its objects refer to. Document is a member and
        // outlives both calls.
        Layer->Release();
        Marks->Release();
    }
};

TScene& Scene()
{
    static TScene scene;
    return scene;
}

// Map to pixel coordinate, zoom in percent, cut toward zero: 333 at zoom 50 gives 166.
int Px(int v, int origin, double zoom) { return int((v - origin) * zoom * 0.01); }

// Pens as the platform draws them: up to one pixel wide a one-pixel line, wider
// ones with round ends and joins.
QPen Pen(uint32_t color, int width)
{
    if (width <= 1) return QPen(Q(color), 0);
    return QPen(Q(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws the figures moved by (dx, dy), which are in map units and are scaled here, so callers must
// not pass pixels unless zoom is 100.
void PaintFigures(QPainter& p, const TMapMark& mark, int dx, int dy, double zoom)
{
    const double s = zoom * 0.01;
    for (const TMapMarkFigure& f : mark.Figures()) {
        if (f.PenColor == -1)
            p.setPen(Qt::NoPen);
        else
            p.setPen(Pen(uint32_t(f.PenColor), int(f.PenWidth * s)));
        if (f.BrushColor == -1)
            p.setBrush(Qt::NoBrush);
        else
            p.setBrush(Q(uint32_t(f.BrushColor)));
        // The offset is added before scaling so that rounding happens once: 5 + 1 at zoom 50 gives
        // 3, while scaling them apart would give 2 + 0.
        const QPoint a(int((dx + f.X1) * s), int((dy + f.Y1) * s)), b(int((dx + f.X2) * s), int((dy + f.Y2) * s));
        switch (f.Kind) {
        case mfLine: p.drawLine(a, b); break;
        // QRect counts its bottom right corner as inside, so one is taken off: corners (0, 0) and
        // (8, 6) make a rectangle 8 wide and 6 high.
        case mfRectangle: p.drawRect(QRect(a, b - QPoint(1, 1))); break;
        case mfEllipse: p.drawEllipse(QRect(a, b - QPoint(1, 1))); break;
        default: break;
        }
    }
}

void PaintBaseline(QImage& image, const TScene& scene, double zoom, TGroup group)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    QFont font("Times New Roman");
    font.setBold(true);
    std::vector<QPoint> pts;
    for (const TShape& s : scene.Shapes) {
        if (group != gAll && s.Group != group) continue;
        pts.clear();
        for (const QPoint& t : s.Points) pts.push_back(QPoint(Px(t.x(), 0, zoom), Px(t.y(), 0, zoom)));
        switch (s.Kind) {
        case 0:
            p.setPen(QPen(Q(s.Color), 0));
            if (s.Pattern) {
                QBrush b(s.Image);
                // Starts the pattern at the polygon's first corner instead of the image origin, so
                // the tile moves with the shape.
                b.setTransform(QTransform::fromTranslate(pts[0].x(), pts[0].y()));
                p.setBrush(b);
            } else {
                p.setBrush(Q(s.Color));
            }
            p.drawPolygon(pts.data(), int(pts.size()));
            break;
        case 1:
            p.setPen(Pen(s.Color, int(s.Width * zoom * 0.01)));
            p.drawPolyline(pts.data(), int(pts.size()));
            break;
        case 2: {
            // The mark along each segment in its own turned frame, clipped to a band.
            int32_t w, h;
            // The width w is the step of the mark loop below and must be positive for that loop to
            // end.
            s.Figures->GetSize(w, h);
            int phase = 0;
            for (size_t k = 0; k + 1 < pts.size(); ++k) {
                const double dx = pts[k + 1].x() - pts[k].x(), dy = pts[k + 1].y() - pts[k].y();
                const double len = std::sqrt(dx * dx + dy * dy);
                // Equal points have no direction. Skipping them before save() keeps save and
                // restore paired and leaves the phase as it was.
                if (len == 0) continue;
                p.save();
                QTransform t;
                t.translate(pts[k].x(), pts[k].y());
                t.rotateRadians(std::atan2(dy, dx));
                // Set before the clip, since setClipRect works in the current coordinates and the
                // band has to turn with the segment.
                p.setTransform(t);
                p.setClipRect(QRectF(-1, -(h + 2) / 2, len + 2, h + 2));
                int x = phase;
                for (; x < int(std::lround(len)); x += w) PaintFigures(p, *s.Figures, x, -h / 2, 100);
                // Carries a mark cut off at the corner over to the next segment. With w = 12 and a
                // length of 30, marks start at 0, 12 and 24 and x ends at 36, so the phase is 36 -
                // 30 - 12 = -6 and the next segment begins with the remaining half.
                phase = x - int(std::lround(len)) - w;
                p.restore();
            }
            break;
        }
        case 3: p.drawImage(QPoint(Px(s.At.x(), 0, zoom), Px(s.At.y(), 0, zoom)), s.Image); break;
        case 4: PaintFigures(p, *s.Figures, s.At.x(), s.At.y(), zoom); break;
        }
        if (!s.Caption.empty()) {
            font.setPixelSize(int(s.CaptionSize * zoom * 0.01));
            p.setFont(font);
            p.setPen(Qt::black);
            // drawText places the text's baseline, so the text size is added to get down from the
            // caption's top.
            p.drawText(QPoint(Px(s.CaptionAt.x(), 0, zoom), Px(s.CaptionAt.y(), 0, zoom) + s.CaptionSize),
                       QString::fromStdString(s.Caption));
        }
    }
}

void BM_DrawLayer(benchmark::State& state)
{
    TScene& scene = Scene();
    const TGroup group = TGroup(state.range(0));
    state.SetLabel(GroupNames[group]);
    QImage image(ViewWidth, ViewHeight, QImage::Format_RGB32);
    int64_t drawn = 0;
    for (auto _ : state) {
        image.fill(Qt::white);
        TDeviceContext dc(image);
        // Reset per pass, so the counter reports the sum of Draw results for one pass, not for the
        // whole run.
        drawn = 0;
        for (int i = 0; i < scene.Layer->get_Count(); ++i)
            if (group == gAll || scene.Shapes[size_t(i)].Group == group)
                drawn += scene.Layer->get_MapObject(i)->Draw(dc, 0, 0, ViewWidth, ViewHeight, 100);
        // Kept inside the timed loop so that any drawing the context holds back until now is
        // counted.
        dc.Flush();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["drawn"] = double(drawn);
}

void BM_DrawLayerBaseline(benchmark::State& state)
{
    TScene& scene = Scene();
    const TGroup group = TGroup(state.range(0));
    state.SetLabel(GroupNames[group]);
    QImage image(ViewWidth, ViewHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        PaintBaseline(image, scene, 100, group);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The whole layer first; then each group alone, to find where the time goes.
void Groups(benchmark::internal::Benchmark* b)
{
    b->Arg(gAll);
    // Relies on gPolygon being first and gAll last in TGroup.
    for (int g = gPolygon; g < gAll; ++g) b->Arg(g);
}
BENCHMARK(BM_DrawLayer)->Apply(Groups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawLayerBaseline)->Apply(Groups)->Unit(benchmark::kMillisecond);

} // namespace
