// A host form to look at by eye under Xvfb (not run by ctest): the map view control
// with both navigators, a layer inspector beside it and the state picker on. Without
// an argument it shows a small made-up map: boxes, a line and three point
// communications with four saved states each (green, red, blue, yellow icons).
#include <cstdio>

#include <QApplication>

#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/core/Application.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/dialogs/DialogServices.h"
#include "tests/control/ControlTestSupport.h"
#include "trelvane/control/MapInspectors.h"
#include "trelvane/control/MapNavigate.h"
#include "trelvane/control/Trelvane.h"
#include "trelvane/editors/MapLayersEdit.h"

namespace {

// This builds a window by hand for looking at the map control: MakeDemo fills a document with
// boxes, a line and communications, and main creates the form, connects navigators and layer
// inspector to the control and enters the event loop. A file name as first argument is loaded
// instead of the demo. Handlers write the mouse position and clicks into a label, and clicks also
// to standard output.
void MakeDemo(TMapDocument* doc)
{
    TMapPage* page = doc->Pages()->Current();
    page->set_BGColor(0xFFFFFF);
    TMapObjects* layer = page->Layer(page->AddLayer());
    for (int i = 0; i < 6; ++i) {
        TMapObject* box = AddBox(layer, 40 + i * 90, 60 + (i % 2) * 120, 60, 40);
        // A diagonal across the box: k = 59 gives row 39, the last one of a mask 40 high.
        for (int k = 0; k < 60; ++k) box->SetPixel(k, k * 2 / 3, true);
        box->set_Color(0x808000);
    }
    TMapObject* line = layer->get_MapObject(layer->Add(1));
    line->AddTop(20, 300);
    line->AddTop(600, 340);
    line->set_Color(0x0000C0);
    TMapMarks* marks = doc->CommMarks();
    const int32_t colours[] = {0x00C000, 0x0000FF, 0xFF0000, 0x00FFFF};
    for (int32_t c : colours) {
        // The marks are added in order to a collection that is empty here, so colour s has mark
        // index s, which the states below rely on.
        int m = marks->Add();
        marks->get_Items(m)->AddFigure(mfEllipse, 0, 0, 16, 16, 0, 0, 0, 0, 0, c, 1);
    }
    TMapComms* level = page->Communications()->Layer(page->Communications()->Add());
    for (int k = 0; k < 3; ++k) {
        TMapComm* comm = level->CommObject(level->Add());
        comm->AddNode(120 + k * 160, 240);
        for (int s = 0; s < 4; ++s) {
            comm->set_MarkIndex(s);
            // The flags are set before AddState because it saves them as they are. State 1 is the
            // one with 0x08.
            comm->Node(0)->Flags() = s == 1 ? 0x08u : 0u;
            int i = comm->get_State()->AddState(true);
            comm->get_State()->SetStateMarkIndex(i, s);
        }
        // The loop leaves the communication with the last icon, so the first state is applied
        // again before the model is built.
        comm->get_State()->ApplyState(0);
    }
    page->Communications()->BuildModel();
    page->SetViewCoord(0, 0);
}

} // namespace

int main(int argc, char** argv)
{
    // The application object comes before the form, and is destroyed after it, since locals go in
    // reverse order.
    TApplication app(argc, argv);
    TForm host(nullptr);
    host.SetCaption("Trelvane");
    host.SetBounds(20, 20, 900, 600);
    auto* status = new TLabel(&host);
    status->SetParent(&host);
    status->SetBounds(420, 8, 460, 16);
    auto* x = new TMapNavigate(&host);
    x->SetParent(&host);
    x->SetBounds(4, 4, x->Width(), x->Height());
    auto* y = new TMapNavigate(&host);
    y->SetParent(&host);
    y->SetBounds(214, 4, y->Width(), y->Height());
    auto* map = new TTrelvane(&host);
    map->SetParent(&host);
    map->SetBounds(0, 36, 640, 520);
    map->CommStateSelector = true;
    map->SetXNavigator(x);
    map->SetYNavigator(y);
    auto* layers = new TMapLayerInspector(&host);
    layers->set_Parent(&host);
    layers->SetBounds(650, 36, 0, 0);
    map->SetLayerInspector(layers);
    // Set before the file is loaded, so messages raised during loading are shown too.
    SetModelMessageSink([](const AnsiString& text) { ShowMessage(text); });
    if (argc > 1)
        map->set_FileName(argv[1]);
    else
        MakeDemo(map->Document());
    map->setdoclayersedit();
    // The handlers capture locals of main by reference, which holds because the event loop runs
    // inside main.
    map->OnMapMouseMove = [&](TObject*, TShiftState, int mx, int my) {
        status->SetCaption("map " + std::to_string(mx) + ", " + std::to_string(my));
    };
    map->OnCommObjectClick = [&](TObject*, TMouseButton, TShiftState, TMapComm*) {
        status->SetCaption("communication clicked");
        std::printf("communication clicked\n");
        // Flushed at once, as output to a pipe would otherwise wait in the buffer.
        std::fflush(stdout);
    };
    map->OnMapObjectClick = [&](TObject*, TMouseButton, TShiftState, TMapObject*) {
        status->SetCaption("object clicked");
        std::printf("object clicked\n");
        std::fflush(stdout);
    };
    host.Show();
    layers->set_Visible(true);
    x->ShowCoord();
    y->ShowCoord();
    map->Paint();
    return QApplication::exec();
}
