// The print dialog's preview of a seeded page of 100 thousand map objects (filled
// polygons and lines in four layers) laid out over 2 x 2 A4 sheets at 300 dpi, at the
// preview's size of 315 x 350 pixels.
//
// First paint: the page drawn into the preview through its print rendering, grid and
// crosses; the baseline draws the same shapes once with plain QPainter into the same
// rectangle. Toggle: a sheet switched off and the preview painted again (the map is
// kept, only the crosses change). Seven rounds run the three one after the other, so
// the machine's noise hits all of them; the medians and the ratio come last.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "app/dialogs/MapPrint.h"
#include "bench/BenchSupport.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/vcl/dialogs/DialogServices.h"
#include "platform/vcl/dialogs/Printers.h"
#include "trelvane/model/core/ModelOptions.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"

namespace {

// Times the print dialog's preview without a window or a printer. main builds the seeded page,
// installs a printer and a modal service of its own and executes the form on the whole map. The
// service's RunModal is where the work happens: it sets the dialog to 2 x 2 sheets, takes the
// timings and answers with a cancel. The scene keeps each shape twice, as a map object for the
// dialog and as plain points for the baseline, so both sides paint the same geometry.
constexpr int MapWidth = 4000, MapHeight = 5600;
constexpr int ObjectCount = 100000;
constexpr int PreviewW = 315, PreviewH = 350;
constexpr int Rounds = 7;

struct TShape {
    bool Filled = true;
    uint32_t Color = 0;
    int Width = 1;
    std::vector<QPoint> Points;
};

// Red sits in the low byte and blue in the third: 0x102030 gives red 48, green 32, blue 16.
QColor Q(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// An A4 sheet at 300 dpi that prints nothing.
class TQuietPrinter : public TPrinter {
public:
    std::vector<AnsiString> Printers() override { return {"A4"}; }
    void SetPrinterIndex(int) override {}
    bool PrintsToFile() const override { return false; }
    int GetDeviceCaps(int index) override
    {
        // The pixel and millimetre sizes have to agree with the 300 of the default case: 2480 /
        // 210 * 25.4 is about 300 dpi, and so is 3508 / 297 * 25.4.
        switch (index) {
        case HORZRES: return 2480;
        case VERTRES: return 3508;
        case HORZSIZE: return 210;
        case VERTSIZE: return 297;
        default: return 300;
        }
    }
    bool BeginDoc() override { return false; }
    bool NewPage() override { return false; }
    TDeviceContext* Canvas() override { return nullptr; }
    bool EndDoc() override { return false; }
    bool Setup() override { return false; }
};

// Runs f once and returns fractional milliseconds. The steady clock cannot jump when the system
// time is set.
template <class F> double Millis(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

struct TScene {
    std::vector<TShape> Shapes;
    TMapDocument* Doc = new TMapDocument;
    TMapPage* Page = nullptr;
    TScene()
    {
        ModelOptions().Compass = false;
        Doc->Pages()->AddPage();
        Page = Doc->Pages()->Page(0);
        Page->SetGridStep(0);
        Page->set_BGColor(0xFFFFFF);
        for (int l = 0; l < 4; ++l) Page->AddLayer();
        // The fixed seed repeats the same scene on each run. Another standard library may give
        // other shapes, because the distribution's algorithm is not prescribed.
        std::mt19937 rng(2024);
        auto uni = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
        for (int i = 0; i < ObjectCount; ++i) {
            // Round robin over the layers: 25 thousand objects in each.
            TMapObjects* layer = Page->Layer(i % 4);
            TMapObject* o = layer->get_MapObject(layer->Add(okLine));
            TShape s;
            const int cx = uni(0, MapWidth), cy = uni(0, MapHeight);
            if (uni(0, 1) == 0) {
                const int n = uni(3, 6), r = uni(5, 30);
                for (int k = 0; k < n; ++k) {
                    // Corners of a regular polygon, cut to whole units: n = 4 and r = 10 give
                    // offsets (10, 0), (0, 10), (-10, 0) and (0, -10).
                    const double a = 2 * M_PI * k / n;
                    s.Points.emplace_back(cx + int(r * std::cos(a)), cy + int(r * std::sin(a)));
                }
                // Polygons and lines are both okLine objects; apart from their points and colour,
                // just the width set here tells them apart.
                o->LineWidth() = 0;
            } else {
                int x = cx, y = cy;
                // A random walk from the centre point. With four points it can end 180 units away
                // on each axis, so lines may leave the map's rectangle.
                for (int k = 0, n = uni(2, 4); k < n; ++k) {
                    s.Points.emplace_back(x, y);
                    x += uni(-60, 60);
                    y += uni(-60, 60);
                }
                s.Filled = false;
                o->LineWidth() = 1;
            }
            for (const QPoint& p : s.Points) o->AddTop(p.x(), p.y());
            s.Color = uint32_t(uni(0, 0xFFFFFF));
            o->set_Color(s.Color);
            Shapes.push_back(std::move(s));
        }
    }
    // The document is given up through Release. main declares the scene before the form, so the
    // page outlives the dialog that paints it.
    ~TScene() { Doc->Release(); }
};

// The same shapes into the map's rectangle of the preview, plainly.
void Baseline(const TScene& scene, const TPreviewGrid& grid, const TSize& map)
{
    QImage image(PreviewW, PreviewH, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.fillRect(grid.Left, grid.Top, grid.Width, grid.Height, Qt::white);
    // One factor from the width serves both axes. With map.cx = 200 it is 0.05, and the map point
    // (2000, 2800) lands 100 right of and 140 below the grid's corner.
    const double k = double(map.cx) / MapWidth;
    // Reused for all shapes: clear keeps the capacity, so the baseline does not pay for an
    // allocation per shape.
    std::vector<QPoint> pts;
    for (const TShape& s : scene.Shapes) {
        pts.clear();
        for (const QPoint& m : s.Points) pts.emplace_back(grid.Left + int(m.x() * k), grid.Top + int(m.y() * k));
        if (s.Filled) {
            p.setPen(QPen(Q(s.Color), 0));
            p.setBrush(Q(s.Color));
            p.drawPolygon(pts.data(), int(pts.size()));
        } else {
            p.setPen(QPen(Q(s.Color), 1));
            p.drawPolyline(pts.data(), int(pts.size()));
        }
    }
}

class TBenchModal : public TModalService {
public:
    explicit TBenchModal(TScene& scene) : FScene(scene) {}
    // The cast is unchecked: this service may run no form but TMapPrint.
    TModalResult RunModal(TForm& form) override
    {
        auto& f = static_cast<TMapPrint&>(form);
        f.RadioButton1->SetChecked(true);
        f.RadioButton1->Click();
        f.PHS->SetText("2");
        f.PVS->SetText("2");
        // An untimed paint at the final size, so that one-time costs stay out of the rounds; the
        // grid and layout are read after it.
        f.PreviewImage(PreviewW, PreviewH);
        const TPreviewGrid grid = f.Grid();
        const TSize map = PreviewMapSize(grid, MapWidth, MapHeight);
        const TRect cell = PreviewCell(grid, f.Layout(), 1, 1);
        std::vector<double> first, plain, toggle;
        for (int r = 0; r < Rounds; ++r) {
            // Dropping the kept preview belongs to the timed part and forces the map to be painted
            // again; without it the later rounds would measure a kept image.
            first.push_back(Millis([&] {
                f.ForgetPreview();
                f.PreviewImage(PreviewW, PreviewH);
            }));
            plain.push_back(Millis([&] { Baseline(FScene, grid, map); }));
            // Has to follow the first paint of its round, which leaves a kept map behind; the
            // baseline in between does not touch the form. The click goes to the middle of the
            // sheet's cell, clear of its borders.
            toggle.push_back(Millis([&] {
                f.FormMouseDown(f.Preview, mbLeft, TShiftState(), (cell.Left + cell.Right) / 2,
                                (cell.Top + cell.Bottom) / 2);
                f.PreviewImage(PreviewW, PreviewH);
            }));
        }
        const double a = bench::Median(first), b = bench::Median(plain), c = bench::Median(toggle);
        std::printf("preview first paint %.1f ms, plain QPainter %.1f ms, ratio %.2f; repaint after a toggle %.2f ms\n",
                    a, b, a / b, c);
        return mrCancel;
    }

private:
    TScene& FScene;
};

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform name while the application object is constructed, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TScene scene;
    TQuietPrinter printer;
    SetPrinter(&printer);
    TBenchModal modal(scene);
    SetModalService(&modal);
    {
        // The inner scope destroys the form while the printer and the modal service are still
        // installed. Both are locals, so their registrations are cleared before they go.
        TMapPrint form(nullptr);
        form.Execute(scene.Page, 0, 0, MapWidth, MapHeight);
    }
    SetModalService(nullptr);
    SetPrinter(nullptr);
    return 0;
}
