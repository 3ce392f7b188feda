// The mouse handlers of the main window on a seeded page of 100 thousand map objects
// and 25 thousand communications (100 thousand nodes): hovering with the whole map in
// view in both modes beside a pass over a contiguous array of the same boxes; drag
// steps in a 1280 x 800 view showing about 4 thousand objects beside the paint of a
// page holding only what that view shows; a selection press and a rubber-band release.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include <QApplication>
#include <QImage>

#include "app/commands/EditorHost.h"
#include "app/main/MainWindow.h"
#include "app/main/StandInWindows.h"
#include "bench/BenchSupport.h"
#include "platform/vcl/controls/PageControl.h"
#include "platform/vcl/core/Application.h"
#include "trelvane/editors/MapLayersEdit.h"
#include "trelvane/model/core/ModelOptions.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

// At WholeZoom the map measures 60000 * 2 / 100 = 1200 by 37500 * 2 / 100 = 750 pixels, so it fits
// the 1280 x 800 view. A larger map would need a smaller WholeZoom, or the zoomed-out runs would
// no longer have all of it in view.
constexpr int32_t MapWidth = 60000, MapHeight = 37500;
constexpr int Objects = 100000, Comms = 25000;
constexpr int ViewWidth = 1280, ViewHeight = 800;
constexpr int WholeZoom = 2; // the whole map in a 1280 x 800 view, every object drawn
constexpr int DragZoom = 10; // about 4 thousand objects in view
// Half the drag view in map units: 1280 * 100 / 10 / 2 = 6400 and 800 * 100 / 10 / 2 = 4000. The
// view thus covers 12800 x 8000 of 60000 x 37500 units, about 4.5 percent of the map, which is
// where the 4 thousand objects come from.
constexpr int32_t HalfWidth = ViewWidth * 100 / DragZoom / 2, HalfHeight = ViewHeight * 100 / DragZoom / 2;

struct TBox {
    int32_t X, Y, W, H;
};

// The kind decides how the object is built, and every random value comes from the caller's
// generator. Adding, dropping or reordering a draw here changes all objects after it, and the
// communications too, so timings taken before and after such a change are not comparable.
void AddObject(TMapObjects* layer, std::mt19937& rng, int i)
{
    const int kind = int(rng() % 3);
    const int32_t x = int32_t(rng() % MapWidth), y = int32_t(rng() % MapHeight);
    TMapObject* o = layer->get_MapObject(kind == 0 ? layer->AddRasterObject() : layer->Add(kind));
    if (kind == 0) {
        o->SetMaskSize(100 + int(rng() % 40), 100 + int(rng() % 40));
        // The mask is at least 100 pixels on either side, so coordinates from 0 to 99 lie inside
        // it. Positions may repeat, so 60 is the upper bound of the pixels set.
        for (int k = 0; k < 60; ++k) o->SetPixel(int(rng() % 100), int(rng() % 100), true);
        o->SetPos(x, y);
    } else if (kind == 1) {
        // Four vertices: the start, one 100 to 299 units to its right, and two that lie 100 to 299
        // units below and up to 299 to the right.
        o->AddTop(x, y);
        o->AddTop(x + 100 + int32_t(rng() % 200), y);
        for (int k = 0; k < 2; ++k) o->AddTop(x + int32_t(rng() % 300), y + 100 + int32_t(rng() % 200));
        o->LineWidth() = uint8_t(rng() % 3);
    } else {
        // Index 0 is the single icon that Scene adds to the document's collection before it adds
        // any objects.
        o->set_MarkIndex(0);
        o->SetPos(x, y);
    }
    o->set_Color(rng() & 0xFFFFFF);
    // Captions go to one object in four, "C0", "C4", "C8" and so on, 25 thousand in all.
    if (i % 4 == 0) o->get_Params()->SetValueText(ObjectCaptionParamId, "C" + std::to_string(i));
}

// A line of four nodes, each step going 20 to 219 units right and between 100 up and 99 down. With
// 25 thousand lines this gives the 100 thousand nodes. The later nodes may pass the edge of the
// map by a few hundred units.
void AddComm(TMapComms* level, std::mt19937& rng)
{
    TMapComm* c = level->CommObject(level->Add());
    int32_t x = int32_t(rng() % MapWidth), y = int32_t(rng() % MapHeight);
    for (int k = 0; k < 4; ++k) {
        c->AddNode(x, y);
        x += 20 + int32_t(rng() % 200);
        y += int32_t(rng() % 200) - 100;
    }
    c->Color = rng() & 0xFFFFFF;
}

struct TScene {
    TMap* Window = nullptr;
    TMapPage* Page = nullptr;
    TMapObjects* Layer = nullptr;
    TMapComms* Level = nullptr;
    std::vector<TBox> ObjectBoxes, CommBoxes;
    // The page of the baseline: only what the drag view shows.
    TMapDocument* Shown = nullptr;
    int ShownObjects = 0, ShownComms = 0;
    // The dragged items, in the middle of the drag view.
    int DragX = 0, DragY = 0;
};

// The folder is made once, on the first call, and carries the process id, so two benchmarks
// running at the same time do not write to the same file or settings.
std::string Scratch()
{
    static std::string folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("velmora_bench_mouse" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f.string();
    }();
    return folder;
}

// Built on the first call and shared by all benchmarks afterwards. The library calls a benchmark
// function several times while it settles the iteration count, so whatever a benchmark adds,
// selects or switches has to be put back, or the next run measures a different scene.
TScene& Scene()
{
    static TScene scene = [] {
        // These must be set before the application object exists, because Qt chooses its platform
        // when that is constructed. The platform is left alone if the caller has set one, while
        // the config and cache folders are overridden, which keeps the user's own settings out of
        // the measurement.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("XDG_CONFIG_HOME", (Scratch() + "/config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (Scratch() + "/cache").c_str(), 1);
        // Static, because Qt keeps referring to argc and argv for as long as the application
        // object lives, well past the end of this lambda.
        static int argc = 1;
        static char name[] = "bench_mouse";
        static char* argv[] = {name, nullptr};
        new TApplication(argc, argv);
        TMap::SetProgramFolder(Scratch());
        // One band: on a shared machine the threads of a banded paint wait on the
        // others' load, subject and baseline alike; one thread compares the work.
        ModelOptions().PaintBands = 1;
        TScene s;
        auto* doc = new TMapDocument;
        s.Page = doc->Pages()->Page(doc->Pages()->AddPage());
        doc->Pages()->set_CurrentPage(0);
        s.Layer = s.Page->Layer(s.Page->AddLayer());
        TMapObject* icon = doc->MapMarks()->get_MapObject(doc->MapMarks()->Add(okRaster));
        icon->SetMaskSize(120, 120);
        for (int k = 0; k < 120; ++k) icon->SetPixel(k, k, true);
        s.Page->CurrentLayerIndex = 0;
        s.Page->SetGridStep(0);
        // A fixed seed, so each run of the program measures the same map.
        std::mt19937 rng(7);
        for (int i = 0; i < Objects; ++i) AddObject(s.Layer, rng, i);
        TMapCommLevels* levels = s.Page->Communications();
        s.Level = levels->Layer(levels->Add());
        levels->SetCurrentLevelIndex(0);
        // Laid without auto-connection (each node would look at every other), then
        // saved and read back: the level read from the file connects as pages do.
        s.Level->SetAutoConnect(false);
        for (int i = 0; i < Comms; ++i) AddComm(s.Level, rng);
        const std::string file = Scratch() + "/mouse.ovm";
        doc->SaveToFile(file);
        // The page, layer and level pointers taken so far belong to the document released here.
        // All three are fetched again from the reopened document below, and nothing may use them
        // in between.
        doc->Release();
        doc = new TMapDocument;
        doc->Open(file);
        doc->Pages()->set_CurrentPage(0);
        s.Page = doc->Pages()->Page(0);
        s.Page->SetGridStep(0); // not kept in the file
        s.Layer = s.Page->Layer(0);
        s.Page->CurrentLayerIndex = 0;
        levels = s.Page->Communications();
        levels->SetCurrentLevelIndex(0);
        s.Level = levels->Layer(0);
        // The boxes are copied once, in index order, before any benchmark runs. Objects that the
        // drag benchmarks add for a while are therefore not in these arrays.
        for (int i = 0; i < s.Layer->get_Count(); ++i) {
            const TMapObject* o = s.Layer->get_MapObject(i);
            s.ObjectBoxes.push_back({o->get_X(), o->get_Y(), o->get_Width(), o->get_Height()});
        }
        for (int i = 0; i < s.Level->get_Count(); ++i) {
            const TMapComm* c = s.Level->CommObject(i);
            s.CommBoxes.push_back({c->BoxX(), c->BoxY(), c->get_HSize(), c->get_VSize()});
        }

        s.Window = new TMap(nullptr);
        s.Window->AfterConstruction();
        s.Window->Document = doc;
        // The tool panel's width is added so that it does not come out of the 1280 pixels meant
        // for the map. Code that needs the real view size asks MapView instead of relying on
        // ViewWidth.
        s.Window->SetClientWidth(ViewWidth + s.Window->MapTools->Width());
        s.Window->SetClientHeight(ViewHeight + 120);
        s.Window->Show();
        // Lets the pending show and resize events run now, so they do not fall into the first
        // measurement.
        QApplication::processEvents();
        return s;
    }();
    return scene;
}

// Pixels to map units at the page's present scale, which is a percentage: 1280 pixels at scale 10
// are 1280 * 100 / 10 = 12800 units. The result changes with set_Scale, so set the scale first.
int32_t ViewWidthUnits(const TScene& s) { return s.Window->MapView->Width() * 100 / s.Page->get_Scale(); }
int32_t ViewHeightUnits(const TScene& s) { return s.Window->MapView->Height() * 100 / s.Page->get_Scale(); }

// Zoom and origin of the drag view, and the baseline page of what it shows.
void DragView(TScene& s)
{
    s.Page->set_Scale(DragZoom);
    s.Page->SetViewCoord(MapWidth / 2 - HalfWidth, MapHeight / 2 - HalfHeight);
    s.Window->FormPaint(s.Window);
    if (s.Shown) return;
    s.Shown = new TMapDocument;
    // The same icon collection, so the icons draw as on the big page.
    TMapObjects* marks = s.Window->Document->MapMarks();
    for (int i = 0; i < marks->get_Count(); ++i) {
        const TMapObject* entry = marks->get_MapObject(i);
        TMapObject* copy = s.Shown->MapMarks()->get_MapObject(s.Shown->MapMarks()->Add(entry->get_Type()));
        // The first call, with a null buffer, gives the size and the second fills the buffer, from
        // which the copy is then read. The objects below are copied in the same way.
        std::vector<uint8_t> image(size_t(entry->WriteToBuffer(nullptr, 0)));
        entry->WriteToBuffer(image.data(), 0);
        copy->ReadFromBuffer(image.data(), int64_t(image.size()), 0);
    }
    TMapPage* page = s.Shown->Pages()->Page(s.Shown->Pages()->AddPage());
    page->SetGridStep(0);
    TMapObjects* layer = page->Layer(page->AddLayer());
    TMapComms* level = page->Communications()->Layer(page->Communications()->Add());
    // Relies on the paint at the top of this method, as DrawnList stands for what the drag view
    // shows. The copies are added in the order of that list.
    for (TMapObject* o : s.Layer->DrawnList()) {
        TMapObject* copy =
            layer->get_MapObject(o->get_Type() == okRaster ? layer->AddRasterObject() : layer->Add(o->get_Type()));
        std::vector<uint8_t> image(size_t(o->WriteToBuffer(nullptr, 0)));
        o->WriteToBuffer(image.data(), 0);
        copy->ReadFromBuffer(image.data(), int64_t(image.size()), 0);
    }
    int32_t x0 = 0, y0 = 0;
    s.Page->GetViewCoord(x0, y0);
    for (int i = 0; i < s.Level->get_Count(); ++i) {
        TMapComm* c = s.Level->CommObject(i);
        // Boxes are taken relative to the view origin, and one that just touches an edge is kept.
        // With the origin at 23600 and a view 12800 units wide, a box starting at 36500 is skipped
        // (12900 > 12800), one at 23500 with width 50 is skipped (-50 < 0), and one there with
        // width 100 is kept.
        if (c->BoxX() - x0 > ViewWidthUnits(s) || c->BoxY() - y0 > ViewHeightUnits(s) ||
            c->BoxX() - x0 + c->get_HSize() < 0 || c->BoxY() - y0 + c->get_VSize() < 0)
            continue;
        // The copy is given the original's own box origin, so it lies in the same place on the
        // baseline page.
        level->Clone(c, c->BoxX(), c->BoxY());
        ++s.ShownComms;
    }
    s.ShownObjects = layer->get_Count();
    page->set_Scale(DragZoom);
    page->SetViewCoord(x0, y0);
    page->SetView(nullptr, 0, 0, s.Window->MapView->Width(), s.Window->MapView->Height());
}

// Puts the whole map in view and selects the mode: page 1 with the communication tools shown, or
// page 0 with them hidden. The mode is set before the paint, so the paint and the mouse calls that
// follow see the same state.
void WholeMap(TScene& s, bool comms)
{
    s.Page->set_Scale(WholeZoom);
    s.Page->SetViewCoord(0, 0);
    s.Window->LayersEdit->PageControl()->SetActivePageIndex(comms ? 1 : 0);
    if (comms)
        s.Window->CommTools->Show();
    else
        s.Window->CommTools->Hide();
    s.Window->FormPaint(s.Window);
}

void Hover(benchmark::State& state, bool comms)
{
    TScene& s = Scene();
    WholeMap(s, comms);
    std::mt19937 rng(3);
    std::vector<QPoint> points;
    // The points are drawn before the timed loop, so the random generator is not part of the hover
    // time. The loop walks round these 1024 points, and both modes use the same seed.
    for (int i = 0; i < 1024; ++i)
        points.emplace_back(int(rng() % uint32_t(s.Window->MapView->Width())),
                            int(rng() % uint32_t(s.Window->MapView->Height())));
    size_t i = 0;
    for (auto _ : state) {
        const QPoint& p = points[i++ % points.size()];
        // An empty shift state means no button is held, so this is a plain hover and not a drag.
        s.Window->FormMouseMove(s.Window, TShiftState(), p.x(), p.y());
    }
    state.counters["drawn"] = double(s.Layer->DrawnList().size());
    // Back to object mode, which the object benchmarks on the shared window expect.
    s.Window->LayersEdit->PageControl()->SetActivePageIndex(0);
    s.Window->CommTools->Hide();
}

void BM_HoverObjects(benchmark::State& state) { Hover(state, false); }
void BM_HoverComms(benchmark::State& state) { Hover(state, true); }

// The same boxes in one array, each tested for the point.
void BoxPass(benchmark::State& state, const std::vector<TBox>& boxes)
{
    std::mt19937 rng(3);
    for (auto _ : state) {
        const int32_t x = int32_t(rng() % MapWidth), y = int32_t(rng() % MapHeight);
        int hit = -1;
        // Goes from the last box to the first and stops at the first hit, so a later box wins
        // where several overlap. Testing before the decrement suits the unsigned index: three
        // boxes give 2, 1, 0, and an empty array gives no pass at all.
        for (size_t k = boxes.size(); k-- > 0;) {
            const TBox& b = boxes[k];
            if (b.X <= x && x <= b.X + b.W && b.Y <= y && y <= b.Y + b.H) {
                hit = int(k);
                break;
            }
        }
        // Without this the compiler could drop the search, since nothing else uses the result.
        benchmark::DoNotOptimize(hit);
    }
}

void BM_BaselineObjectBoxes(benchmark::State& state) { BoxPass(state, Scene().ObjectBoxes); }
void BM_BaselineCommBoxes(benchmark::State& state) { BoxPass(state, Scene().CommBoxes); }

// The repaint of the window showing a page that holds only what the drag view shows.
void BM_BaselineDragPaint(benchmark::State& state)
{
    TScene& s = Scene();
    // Needed before the swap below, because the first call creates the document in Shown.
    DragView(s);
    TMapDocument* own = s.Window->Document;
    // The window is lent the small document for the timed loop and then gets its own back.
    // SizeView follows the change both times, so the view is set up for the document it now shows.
    // Leaving early would strand the other benchmarks on the small page.
    s.Window->Document = s.Shown;
    s.Window->Host().SizeView();
    for (auto _ : state) s.Window->FormPaint(s.Window);
    s.Window->Document = own;
    s.Window->Host().SizeView();
    state.counters["objects"] = s.ShownObjects;
    state.counters["width"] = s.Window->MapView->Width();
    state.counters["height"] = s.Window->MapView->Height();
    state.counters["comms"] = s.ShownComms;
}

// A drag grabbed at (x, y) going one pixel right and back per step.
void DragSteps(benchmark::State& state, TScene& s, int x, int y, TShiftState extra = TShiftState())
{
    // The left button is always held; of the extra state only Shift is passed on.
    const TShiftState held(uint8_t(ssLeft) | (extra.Contains(ssShift) ? ssShift : 0));
    s.Window->FormMouseMove(s.Window, TShiftState(), x, y);
    s.Window->FormMouseDown(s.Window, mbLeft, held, x, y);
    int step = 0;
    for (auto _ : state) {
        const int to = x + ((step++ & 1) ? 0 : 1);
        s.Window->FormMouseMove(s.Window, held, to, y);
    }
    s.Window->FormMouseUp(s.Window, mbLeft, TShiftState(), x, y);
}

// Pixel of a map point in the drag view.
QPoint ViewPixel(const TScene& s, int32_t mx, int32_t my)
{
    int32_t x0 = 0, y0 = 0;
    s.Page->GetViewCoord(x0, y0);
    return QPoint(int((mx - x0) * DragZoom / 100), int((my - y0) * DragZoom / 100));
}

void BM_DragObject(benchmark::State& state)
{
    TScene& s = Scene();
    DragView(s);
    // A polygon of its own in the middle of the view.
    TMapObject* o = s.Layer->get_MapObject(s.Layer->Add(okLine));
    int32_t x0 = 0, y0 = 0;
    s.Page->GetViewCoord(x0, y0);
    const int32_t cx = x0 + HalfWidth, cy = y0 + HalfHeight;
    for (TMapPoint p : {TMapPoint{cx, cy}, TMapPoint{cx + 2000, cy}, TMapPoint{cx + 2000, cy + 2000}})
        o->AddTop(p.X, p.Y);
    o->LineWidth() = 0;
    s.Window->FormPaint(s.Window);
    // The point lies inside the triangle, 40 pixels below its top edge and 50 from its right edge,
    // at pixel (790, 440). That keeps the press well away from the vertices, which BM_DragVertex
    // grabs.
    const QPoint p = ViewPixel(s, cx + 1500, cy + 400);
    DragSteps(state, s, p.x(), p.y());
    // Without this each run would leave another triangle in the middle of the shared page. The
    // index is looked up because Delete takes a position, not a pointer.
    s.Layer->Delete(s.Layer->IndexOf(o));
}

void BM_DragVertex(benchmark::State& state)
{
    TScene& s = Scene();
    DragView(s);
    TMapObject* o = s.Layer->get_MapObject(s.Layer->Add(okLine));
    int32_t x0 = 0, y0 = 0;
    s.Page->GetViewCoord(x0, y0);
    const int32_t cx = x0 + HalfWidth, cy = y0 + HalfHeight;
    for (TMapPoint p : {TMapPoint{cx, cy}, TMapPoint{cx + 2000, cy}, TMapPoint{cx + 2000, cy + 2000}})
        o->AddTop(p.X, p.Y);
    s.Window->FormPaint(s.Window);
    // Exactly on the second vertex, at pixel (840, 400), where BM_DragObject presses inside the
    // shape instead.
    const QPoint p = ViewPixel(s, cx + 2000, cy);
    DragSteps(state, s, p.x(), p.y());
    s.Layer->Delete(s.Layer->IndexOf(o));
}

void BM_DragNode(benchmark::State& state)
{
    TScene& s = Scene();
    DragView(s);
    // Nodes are dragged in communication mode, so it is switched on before the paint and off again
    // at the end.
    s.Window->LayersEdit->PageControl()->SetActivePageIndex(1);
    s.Window->CommTools->Show();
    int32_t x0 = 0, y0 = 0;
    s.Page->GetViewCoord(x0, y0);
    const int32_t cx = x0 + HalfWidth, cy = y0 + HalfHeight;
    TMapComm* c = s.Level->CommObject(s.Level->Add());
    c->AddNode(cx, cy);
    c->AddNode(cx + 3000, cy);
    // The line is marked as selected before the press on its second node, which falls on pixel
    // (940, 400).
    c->Selected = 1;
    s.Window->FormPaint(s.Window);
    const QPoint p = ViewPixel(s, cx + 3000, cy);
    DragSteps(state, s, p.x(), p.y());
    s.Level->Delete(s.Level->IndexOf(c));
    s.Window->LayersEdit->PageControl()->SetActivePageIndex(0);
    s.Window->CommTools->Hide();
}

void BM_DragRubberBand(benchmark::State& state)
{
    TScene& s = Scene();
    DragView(s);
    // A press on empty ground starts the band.
    int32_t x0 = 0, y0 = 0;
    s.Page->GetViewCoord(x0, y0);
    QPoint ground(ViewWidth / 2, ViewHeight / 2);
    // Tries a grid of 100 by 100 points, 3 pixels apart, from (320, 200) to (617, 497), row by
    // row, and takes the first with no object under it. For example k = 101 gives (323, 203). If
    // all are covered, the centre of the view is used.
    for (int k = 0; k < 10000; ++k) {
        const QPoint p(ViewWidth / 4 + (k % 100) * 3, ViewHeight / 4 + (k / 100) * 3);
        if (!s.Page->ObjectAt(x0 + p.x() * 100 / DragZoom, y0 + p.y() * 100 / DragZoom)) {
            ground = p;
            break;
        }
    }
    DragSteps(state, s, ground.x(), ground.y());
    // Clears what the band may have selected, so the next benchmark starts with no object
    // selected.
    for (int i = 0; i < s.Layer->get_Count(); ++i) s.Layer->get_MapObject(i)->Selected = 0;
}

// The zoomed-out drag: a rubber band over the whole map in view, every object drawn,
// beside the plain repaint of that view.
void BM_DragZoomedOut(benchmark::State& state)
{
    TScene& s = Scene();
    WholeMap(s, false);
    // At scale 2 a pixel is 50 units, so this is map point (62500, 42500), past the 60000 x 37500
    // area in which objects are placed.
    DragSteps(state, s, 1250, 850); // beyond the content: empty ground
    for (int i = 0; i < s.Layer->get_Count(); ++i) s.Layer->get_MapObject(i)->Selected = 0;
}

void BM_BaselineWholePaint(benchmark::State& state)
{
    TScene& s = Scene();
    WholeMap(s, false);
    for (auto _ : state) s.Window->FormPaint(s.Window);
}

void BM_SelectPress(benchmark::State& state)
{
    TScene& s = Scene();
    DragView(s);
    const QPoint p(ViewWidth / 2, ViewHeight / 2);
    for (auto _ : state) {
        s.Window->FormMouseDown(s.Window, mbLeft, TShiftState(ssLeft), p.x(), p.y());
        // The release is left out of the time but still needed, so that the next press starts with
        // the button up.
        state.PauseTiming();
        s.Window->FormMouseUp(s.Window, mbLeft, TShiftState(), p.x(), p.y());
        state.ResumeTiming();
    }
}

void BM_RubberBandRelease(benchmark::State& state)
{
    TScene& s = Scene();
    DragView(s);
    // A band over the middle quarter of the view.
    int32_t x0 = 0, y0 = 0;
    s.Page->GetViewCoord(x0, y0);
    for (auto _ : state) {
        state.PauseTiming();
        // The selection and the band are set up afresh, untimed, before every release, so that
        // each one does the same work rather than finding the objects already selected.
        for (int i = 0; i < s.Layer->get_Count(); ++i) s.Layer->get_MapObject(i)->Selected = 0;
        s.Page->RubberBand = 1;
        // The band is in map units, from 3200 to 9600 across and 2000 to 6000 down from the view
        // origin. That is 6400 x 4000 units, a quarter of the view's area.
        s.Page->SelectionRect[0] = x0 + HalfWidth / 2;
        s.Page->SelectionRect[1] = y0 + HalfHeight / 2;
        s.Page->SelectionRect[2] = x0 + HalfWidth * 3 / 2;
        s.Page->SelectionRect[3] = y0 + HalfHeight * 3 / 2;
        state.ResumeTiming();
        s.Window->FormMouseUp(s.Window, mbLeft, TShiftState(), 10, 10);
    }
    for (int i = 0; i < s.Layer->get_Count(); ++i) s.Layer->get_MapObject(i)->Selected = 0;
}

// Subject and baseline pairs, run alternately round after round.
struct TPair {
    const char* Subject;
    void (*SubjectRun)(benchmark::State&);
    const char* Baseline;
    void (*BaselineRun)(benchmark::State&);
    double Limit;      // the subject at most this many times the baseline (0: none)
    double AbsoluteMs; // and at most this long (0: none)
};

// The paint baseline is measured anew beside each subject that names it, so each ratio compares
// runs made close together. A limit of 1.25 lets a drag step take 5 ms where the paint takes 4.
const TPair Pairs[] = {
    {"HoverObjects", BM_HoverObjects, "ObjectBoxes", BM_BaselineObjectBoxes, 4, 1},
    {"HoverComms", BM_HoverComms, "CommBoxes", BM_BaselineCommBoxes, 4, 1},
    {"DragObject", BM_DragObject, "DragPaint", BM_BaselineDragPaint, 1.25, 0},
    {"DragVertex", BM_DragVertex, "DragPaint", BM_BaselineDragPaint, 1.25, 0},
    {"DragNode", BM_DragNode, "DragPaint", BM_BaselineDragPaint, 1.25, 0},
    {"DragRubberBand", BM_DragRubberBand, "DragPaint", BM_BaselineDragPaint, 1.25, 0},
    {"DragZoomedOut", BM_DragZoomedOut, "WholePaint", BM_BaselineWholePaint, 0, 0},
    {"SelectPress", BM_SelectPress, "DragPaint", BM_BaselineDragPaint, 0, 16},
    {"RubberBandRelease", BM_RubberBandRelease, "DragPaint", BM_BaselineDragPaint, 0, 16},
};
constexpr int Rounds = 7;

// Each pair's subject, then its baseline, under the pair's name.
std::vector<std::pair<std::string, bench::TBenchRun>> PairRuns()
{
    std::vector<std::pair<std::string, bench::TBenchRun>> runs;
    for (const TPair& pair : Pairs) {
        runs.emplace_back(std::string("Mouse/") + pair.Subject + "/subject:" + pair.Subject, pair.SubjectRun);
        runs.emplace_back(std::string("Mouse/") + pair.Subject + "/baseline:" + pair.Baseline, pair.BaselineRun);
    }
    return runs;
}

void PrintMedians(const bench::TRoundsReporter& reporter)
{
    std::printf("\nMedians of %d alternating rounds:\n", Rounds);
    const auto runs = PairRuns();
    for (size_t p = 0; p < std::size(Pairs); ++p) {
        // Times in microseconds, as the runs report them.
        const double subject = reporter.MedianOf(runs[2 * p].first),
                     baseline = reporter.MedianOf(runs[2 * p + 1].first);
        // A pair without a positive time on both sides is left out, which also avoids dividing by
        // zero.
        if (subject <= 0 || baseline <= 0) continue;
        std::printf("  %-18s %10.1f us   %-12s %10.1f us   ratio %5.2f", Pairs[p].Subject, subject, Pairs[p].Baseline,
                    baseline, subject / baseline);
        if (Pairs[p].Limit > 0) std::printf("  (target %.2f)", Pairs[p].Limit);
        // This target is in milliseconds while the times beside it are in microseconds: 16 stands
        // for 16000.0 in the columns. Both targets are printed for the reader and do not affect
        // the result of the program.
        if (Pairs[p].AbsoluteMs > 0) std::printf("  (target under %.0f ms)", Pairs[p].AbsoluteMs);
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Builds the scene before any benchmark is registered, so its cost falls in no measurement.
    Scene();
    return bench::RunRounds(
        argc, argv, [] { bench::RegisterAlternately(Rounds, "/round:", PairRuns(), benchmark::kMicrosecond, 0.2); },
        PrintMedians);
}
