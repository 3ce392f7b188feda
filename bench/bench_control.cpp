// A right-button pan step of the map view control (both navigators attached) on a
// seeded page of 100 thousand map objects at 1920 x 1080, beside the page's own paint
// of the same view, in alternating rounds; the medians close the output.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <QApplication>

#include "bench/BenchSupport.h"
#include "platform/vcl/core/Application.h"
#include "platform/vcl/core/Forms.h"
#include "trelvane/control/MapNavigate.h"
#include "trelvane/control/Trelvane.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"

namespace {

constexpr int32_t MapWidth = 60000, MapHeight = 37500;
constexpr int Objects = 100000;
constexpr int ViewWidth = 1920, ViewHeight = 1080;
// At this zoom the view spans 19200 x 10800 map units, about 9% of the map's area.
constexpr int Zoom = 10; // about 9 thousand objects in view
constexpr int Rounds = 5;

// The controls are created with Host as their owner; the scene is never torn down and serves every
// round.
struct TScene {
    TForm* Host = nullptr;
    TTrelvane* Map = nullptr;
    TMapNavigate* X = nullptr;
    TMapNavigate* Y = nullptr;
    TMapPage* Page = nullptr;
    int Step = 0;
};

// Built on the first call and shared afterwards, so both benchmarks work on the same page.
TScene& Scene()
{
    static TScene scene = [] {
        // The last argument 0 keeps a platform already set in the environment. This has to come
        // before the application object, because Qt chooses its platform when that is created.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Static, because Qt needs argc and argv to live as long as the application.
        static int argc = 1;
        static char name[] = "bench_control";
        static char* argv[] = {name, nullptr};
        new TApplication(argc, argv);
        TScene s;
        s.Host = new TForm(nullptr);
        s.Host->SetClientWidth(ViewWidth);
        // The extra 40 pixels lie above the map, which starts at y = 40 and so keeps its full
        // height.
        s.Host->SetClientHeight(ViewHeight + 40);
        s.Map = new TTrelvane(s.Host);
        s.Map->SetParent(s.Host);
        s.Map->SetBounds(0, 40, ViewWidth, ViewHeight);
        s.X = new TMapNavigate(s.Host);
        s.X->SetParent(s.Host);
        s.Y = new TMapNavigate(s.Host);
        s.Y->SetParent(s.Host);
        s.Y->SetLeft(300);
        s.Map->SetXNavigator(s.X);
        s.Map->SetYNavigator(s.Y);
        s.Page = s.Map->Document()->Pages()->Current();
        s.Page->SetGridStep(0);
        TMapObjects* layer = s.Page->Layer(s.Page->AddLayer());
        // The fixed seed gives the same triangles in every run.
        std::mt19937 rng(7);
        for (int i = 0; i < Objects; ++i) {
            const int32_t x = int32_t(rng() % MapWidth), y = int32_t(rng() % MapHeight);
            TMapObject* o = layer->get_MapObject(layer->Add(1 + int(rng() % 2)));
            o->AddTop(x, y);
            o->AddTop(x + 100 + int32_t(rng() % 200), y);
            o->AddTop(x + int32_t(rng() % 300), y + 100 + int32_t(rng() % 200));
            o->set_Color(rng() & 0xFFFFFF);
        }
        s.Page->set_Scale(Zoom);
        // Half the view is 1920 * 50 / 10 = 9600 map units wide, so the origin's x is 30000 - 9600
        // = 20400 and the map's centre lies mid-view.
        s.Page->SetViewCoord(MapWidth / 2 - ViewWidth * 50 / Zoom, MapHeight / 2 - ViewHeight * 50 / Zoom);
        s.Host->Show();
        QApplication::processEvents();
        // The right button goes down once and is never released: PanStep only sends moves, which
        // continue this drag from 500, 500.
        s.Map->FormMouseDown(s.Map, mbRight, TShiftState(ssRight), 500, 500);
        return s;
    }();
    return scene;
}

// One pan step of 20 pixels, back and forth so that the view stays over the map.
void PanStep(benchmark::State& state)
{
    TScene& s = Scene();
    for (auto _ : state) {
        // Step is kept in the scene, so a new round goes on from where the last one stopped and
        // each move still covers 20 pixels.
        s.Step ^= 1;
        s.Map->FormMouseMove(s.Map, TShiftState(ssRight), s.Step ? 520 : 500, 500);
    }
}

// The baseline: the same page painted directly, without a mouse event or the control's own work.
void PagePaint(benchmark::State& state)
{
    TScene& s = Scene();
    for (auto _ : state) s.Page->Paint();
}

} // namespace

int main(int argc, char** argv)
{
    // Builds the scene before any run starts, which keeps the seeding out of the measured times.
    Scene();
    return bench::RunRounds(
        argc, argv,
        [] {
            bench::RegisterAlternately(Rounds,
                                       "/round:", {{"Control/PanStep", PanStep}, {"Control/PagePaint", PagePaint}},
                                       benchmark::kMillisecond);
        },
        [](const bench::TRoundsReporter& reporter) {
            // The names must match the registered ones without the round tag. A run that was
            // filtered out has median 0, and the ratio then prints as 0 instead of dividing by
            // zero.
            const double pan = reporter.MedianOf("Control/PanStep"), paint = reporter.MedianOf("Control/PagePaint");
            std::printf("\nMedians of %d alternating rounds (ms): pan step %.2f, page paint %.2f, ratio %.3f\n", Rounds,
                        pan, paint, paint > 0 ? pan / paint : 0.0);
        });
}
