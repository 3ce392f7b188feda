// Start-up of the editor with a map of 100 thousand objects on the command line, up to
// the first painted frame of the view (offscreen), beside the load of the same map and
// one paint of its page into an image of the view's size without any window.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "app/main/MainWindow.h"
#include "platform/vcl/core/Application.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPagePaint.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

std::string Scratch()
{
    static std::string folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("velmora_bench_startup" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f.string();
    }();
    return folder;
}

// Lines, polygons and icons over a square of 100 km, as the other benchmarks seed them.
std::string SeededMap(int objects)
{
    std::string name = Scratch() + "/map" + std::to_string(objects) + ".ovm";
    if (std::filesystem::exists(name)) return name;
    std::mt19937 rng(42);
    auto* doc = new TMapDocument;
    TMapPage* page = doc->Pages()->Page(doc->Pages()->AddPage());
    TMapObjects* layer = page->Layer(page->AddLayer());
    for (int i = 0; i < objects; ++i) {
        int kind = 1 + static_cast<int>(rng() % 2);
        TMapObject* o = layer->get_MapObject(layer->Add(kind));
        int32_t x = static_cast<int32_t>(rng() % 100000), y = static_cast<int32_t>(rng() % 100000);
        if (kind == 1) {
            for (int k = 0; k < 4; ++k)
                o->AddTop(x + static_cast<int32_t>(rng() % 200), y + static_cast<int32_t>(rng() % 200));
            o->set_Color(rng() & 0xFFFFFF);
            o->LineWidth() = static_cast<uint8_t>(rng() % 3);
        } else {
            o->SetPos(x, y);
        }
        o->get_Params()->SetValueText(2, "Caption " + std::to_string(i));
    }
    doc->SaveToFile(name);
    doc->Release();
    return name;
}

TApplication* App()
{
    static TApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("XDG_CONFIG_HOME", (Scratch() + "/config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (Scratch() + "/cache").c_str(), 1);
        static int argc = 1;
        static char name[] = "bench_startup";
        static char* argv[] = {name, nullptr};
        return new TApplication(argc, argv);
    }();
    return app;
}

void BM_StartupToFirstFrame(benchmark::State& state)
{
    App();
    std::string map = SeededMap(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TMap::SetCommandLineMap(map);
        auto* window = new TMap(nullptr);
        window->AfterConstruction();
        window->Show();
        // Shown on the (offscreen) screen with the page painted in the view.
        auto shown = [window] {
            QWidget* w = window->Widget();
            return w && w->windowHandle() && w->windowHandle()->isExposed() && !window->ViewImage().isNull();
        };
        while (!shown()) QApplication::processEvents();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window->ViewImage().constBits());
        state.PauseTiming();
        delete window;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// Keeps the image as the view would.
class TImageTarget : public TViewTarget {
public:
    QImage Image;
    void ShowPage(const QImage& image, int, int) override { Image = image; }
};

void BM_LoadAndPaintOnce(benchmark::State& state)
{
    App();
    std::string map = SeededMap(static_cast<int>(state.range(0)));
    TImageTarget target;
    for (auto _ : state) {
        auto* doc = new TMapDocument;
        doc->Open(map);
        TMapPage* page = doc->Pages()->Page(0);
        int32_t left = 0, top = 0, w = 0, h = 0;
        page->GetSize(left, top, w, h);
        page->SetViewCoord(left, top);
        // The size the window gives its view at start.
        doc->SetView(AsViewWindow(&target), 0, 0, 552, 350);
        page->Paint();
        benchmark::DoNotOptimize(target.Image.constBits());
        state.PauseTiming();
        doc->SetView(nullptr, 0, 0, 0, 0);
        doc->Release();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_StartupToFirstFrame)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadAndPaintOnce)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
