// Painting of a seeded page onto a 1920 x 1080 view: 100 thousand map objects
// (filled polygons and lines) in four layers and 100 thousand communication nodes
// (polylines of four nodes, some with source markers) in two levels.
//
// Full view: the whole map at zoom 100. Detail: zoom 1000, a view of one percent
// of the map, where what lies outside is skipped. The baseline draws the same
// shapes once with plain QPainter from the same map coordinates, on one thread.
//
// Bands: the page painted in one band and in the default number of bands (one per
// core), beside the baseline, in five rounds that run the three one after the
// other, so that the machine's noise hits all of them; the medians and their
// ratios come last.
#include <benchmark/benchmark.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QThread>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/rtl/Streams.h"
#include "trelvane/model/core/ModelOptions.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/render/PaintBands.h"

namespace {

constexpr int ViewWidth = 1920;
constexpr int ViewHeight = 1080;
constexpr int ObjectCount = 100000;
constexpr int NodeCount = 100000;
constexpr int NodesPerComm = 4;

QColor Q(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

void EnsureGui()
{
    static QGuiApplication* app = nullptr;
    if (app) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_page";
    static char* argv[] = {name, nullptr};
    app = new QGuiApplication(argc, argv);
}

struct TShape {
    int Kind = 0; // 0 polygon, 1 line, 2 communication
    uint32_t Color = 0;
    int Width = 1;
    bool SourceMarker = false;
    std::vector<QPoint> Points; // map units
};

struct TScene {
    TMapDocument* Doc = nullptr;
    TMapPage* Page = nullptr;
    std::vector<TShape> Shapes;

    TScene()
    {
        EnsureGui();
        ModelOptions().Compass = false;
        Doc = new TMapDocument;
        Doc->Pages()->AddPage();
        Page = Doc->Pages()->Page(0);
        Page->SetGridStep(0);
        Page->set_BGColor(0xFFFFFF);
        std::mt19937 rng(2024);
        auto uni = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
        auto colour = [&] { return uint32_t(uni(0, 0xFFFFFF)); };
        for (int l = 0; l < 4; ++l) Page->AddLayer();
        for (int i = 0; i < ObjectCount; ++i) {
            TMapObjects* layer = Page->Layer(i % 4);
            TMapObject* o = layer->get_MapObject(layer->Add(okLine));
            TShape s;
            const int cx = uni(0, ViewWidth), cy = uni(0, ViewHeight);
            if (uni(0, 1) == 0) {
                const int n = uni(3, 6), r = uni(2, 12);
                for (int k = 0; k < n; ++k) {
                    const double a = 2 * M_PI * k / n;
                    s.Points.emplace_back(cx + int(r * std::cos(a)), cy + int(r * std::sin(a)));
                }
                o->LineWidth() = 0;
            } else {
                int x = cx, y = cy;
                for (int k = 0, n = uni(2, 4); k < n; ++k) {
                    s.Points.emplace_back(x, y);
                    x += uni(-25, 25);
                    y += uni(-25, 25);
                }
                s.Kind = 1;
                s.Width = uni(1, 3);
                o->LineWidth() = uint8_t(s.Width);
            }
            for (const QPoint& p : s.Points) o->AddTop(p.x(), p.y());
            s.Color = colour();
            o->set_Color(s.Color);
            Shapes.push_back(std::move(s));
        }
        // Each communication is made on a scratch level of its own and read into the
        // page: placing nodes among 25 thousand others would search them all.
        TMapCommLevels* levels = Page->Communications();
        levels->Add();
        levels->Add();
        TMapCommLevels* scratch = new TMapCommLevels(nullptr, nullptr);
        TMapComms* work = scratch->Layer(scratch->Add());
        work->SetAutoConnect(false);
        TMemoryStream image;
        for (int i = 0; i < NodeCount / NodesPerComm; ++i) {
            TMapComm* c = work->CommObject(work->Add());
            TShape s;
            s.Kind = 2;
            int x = uni(0, ViewWidth), y = uni(0, ViewHeight);
            for (int k = 0; k < NodesPerComm; ++k) {
                s.Points.emplace_back(x, y);
                c->AddNode(x, y);
                x += uni(5, 30);
                y += uni(-30, 30);
            }
            s.Color = colour();
            s.Width = uni(1, 3);
            c->Color = s.Color;
            c->set_Width(s.Width);
            if (i % 10 == 0) {
                c->Node(0)->Flags() |= cnSource;
                s.SourceMarker = true;
            }
            image.Clear();
            c->WriteToStream(image, 0);
            work->Delete(0);
            TMapComms* level = levels->Layer(i % 2);
            level->CommObject(level->Add())->ReadFromBuffer(image.Memory(), image.Size(), 0);
            Shapes.push_back(std::move(s));
        }
        scratch->Release();
    }
};

TScene& Scene()
{
    static TScene* scene = new TScene; // lives to the end: Qt's statics go first
    return *scene;
}

QPen Pen(uint32_t color, int width)
{
    QPen pen(Q(color), width < 1 ? 1 : width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    if (width <= 1) pen.setWidth(0);
    return pen;
}

// skip: shapes whose box (widened by the pen and the markers) misses the view are
// left out, as a plain renderer with a box test would.
void PaintBaseline(QImage& image, const TScene& scene, int32_t x0, int32_t y0, int zoom, bool skip)
{
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    std::vector<QPoint> pts;
    const QRect view(x0 - 10, y0 - 10, ViewWidth * 100 / zoom + 20, ViewHeight * 100 / zoom + 20);
    for (const TShape& s : scene.Shapes) {
        if (skip) {
            int l = s.Points[0].x(), t = s.Points[0].y(), r = l, b = t;
            for (const QPoint& m : s.Points) {
                l = std::min(l, m.x()), r = std::max(r, m.x());
                t = std::min(t, m.y()), b = std::max(b, m.y());
            }
            if (!view.intersects(QRect(QPoint(l, t), QPoint(r, b)))) continue;
        }
        pts.clear();
        for (const QPoint& m : s.Points)
            pts.emplace_back(int((m.x() - x0) * zoom * 0.01), int((m.y() - y0) * zoom * 0.01));
        if (s.Kind == 0) {
            p.setPen(QPen(Q(s.Color), 0));
            p.setBrush(Q(s.Color));
            p.drawPolygon(pts.data(), int(pts.size()));
        } else {
            p.setPen(Pen(s.Color, int(s.Width * zoom * 0.01)));
            p.drawPolyline(pts.data(), int(pts.size()));
            if (s.SourceMarker) {
                p.setPen(QPen(Q(s.Color), 0));
                p.setBrush(QColor(255, 0, 0));
                p.drawEllipse(QRect(pts[0] - QPoint(5, 5), QSize(10, 10)));
            }
        }
    }
}

struct TView {
    int32_t X, Y, Zoom;
};
// The whole map; one percent of it; a view beside the map, where everything is
// skipped (the cost of skipping alone).
const TView Views[] = {{0, 0, 100}, {864, 486, 1000}, {100000, 100000, 1000}};
const char* const ViewNames[] = {"full view", "1 percent view", "empty view"};

void BM_PaintPage(benchmark::State& state)
{
    TScene& scene = Scene();
    const TView v = Views[state.range(0)];
    state.SetLabel(ViewNames[state.range(0)]);
    scene.Page->SetView(nullptr, 0, 0, ViewWidth, ViewHeight);
    scene.Page->set_Scale(v.Zoom);
    scene.Page->ViewX = v.X;
    scene.Page->ViewY = v.Y;
    for (auto _ : state) {
        QImage image = scene.Page->RenderImage();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PaintPageBaseline(benchmark::State& state)
{
    TScene& scene = Scene();
    const TView v = Views[state.range(0)];
    state.SetLabel(ViewNames[state.range(0)]);
    for (auto _ : state) {
        QImage image(ViewWidth, ViewHeight, QImage::Format_RGB32);
        PaintBaseline(image, scene, v.X, v.Y, v.Zoom, state.range(1) != 0);
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(BM_PaintPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
// Second argument: 1 with the box test.
BENCHMARK(BM_PaintPageBaseline)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Args({2, 1})->Unit(benchmark::kMillisecond);

constexpr int Rounds = 5;

// One round's subject: the page in the given bands (0: the default), or the baseline.
void PaintInRound(benchmark::State& state, int view, int bands, bool baseline)
{
    TScene& scene = Scene();
    const TView v = Views[view];
    if (baseline) {
        for (auto _ : state) {
            QImage image(ViewWidth, ViewHeight, QImage::Format_RGB32);
            // The full view draws everything; the detail view is box-tested.
            PaintBaseline(image, scene, v.X, v.Y, v.Zoom, view != 0);
            benchmark::DoNotOptimize(image.constBits());
        }
        return;
    }
    scene.Page->SetView(nullptr, 0, 0, ViewWidth, ViewHeight);
    scene.Page->set_Scale(v.Zoom);
    scene.Page->ViewX = v.X;
    scene.Page->ViewY = v.Y;
    const int old = ModelOptions().PaintBands;
    ModelOptions().PaintBands = bands;
    for (auto _ : state) {
        QImage image = scene.Page->RenderImage();
        benchmark::DoNotOptimize(image.constBits());
    }
    ModelOptions().PaintBands = old;
}

const char* const Subjects[] = {"one band", "default bands", "baseline"};

// The rounds: in each, for each view, one band, the default bands and the baseline.
void RegisterRounds()
{
    std::vector<std::pair<std::string, bench::TBenchRun>> runs;
    for (int view = 0; view < 2; ++view)
        for (int subject = 0; subject < 3; ++subject)
            runs.emplace_back(
                std::string("Bands/") + ViewNames[view] + "/" + Subjects[subject],
                [=](benchmark::State& state) { PaintInRound(state, view, subject == 0 ? 1 : 0, subject == 2); });
    bench::RegisterAlternately(Rounds, "/round:", runs, benchmark::kMillisecond);
}

void PrintMedians(const bench::TRoundsReporter& reporter)
{
    std::printf("\nMedians of %d alternating rounds (ms), %d cores, %d default bands:\n", Rounds,
                QThread::idealThreadCount(), PaintBandCount(ViewHeight));
    for (int view = 0; view < 2; ++view) {
        double m[3] = {0, 0, 0};
        for (int subject = 0; subject < 3; ++subject)
            m[subject] = reporter.MedianOf(std::string("Bands/") + ViewNames[view] + "/" + Subjects[subject]);
        if (m[2] <= 0) continue;
        std::printf("  %-15s one band %8.2f (%.2f x baseline)  default bands %8.2f (%.2f x baseline)  "
                    "baseline %8.2f\n",
                    ViewNames[view], m[0], m[0] / m[2], m[1], m[1] / m[2], m[2]);
    }
}

} // namespace

int main(int argc, char** argv)
{
    EnsureGui();
    return bench::RunRounds(argc, argv, RegisterRounds, PrintMedians);
}
