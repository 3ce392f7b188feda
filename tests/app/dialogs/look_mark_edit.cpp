// Windows to look at by eye (not run by ctest): the icon collection window on a small
// collection at zoom 2, or (argument "comm") the state editor on a point
// communication with two states.
#include <cstring>

#include "app/dialogs/CommEdit.h"
#include "app/dialogs/MarkEdit.h"
#include "platform/vcl/core/Application.h"
#include "platform/vcl/dialogs/DialogServices.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommLinks.h"
#include "trelvane/model/network/MapCommNode.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

// Shows one of two editors for real, chosen by the first argument, on data built in memory. A
// modal service set before the branches takes over the running of forms, so it can press a button
// on the icon window before the user sees it. The "comm" branch needs a page with a level, its
// icons and a communication with saved states, plus an icon list that answers without opening. The
// default branch fills the document's object collection with one line object and one raster
// object.
class TLookModal : public TModalService {
public:
    TModalResult RunModal(TForm& form) override
    {
        // The service runs whichever form the branch opens, so the cast is checked: the state
        // editor fails it and is shown as it is.
        if (auto* m = dynamic_cast<TMarkEdit*>(&form)) m->SpeedButton6Click(m);
        return form.ExecModalLoop();
    }
};

class TNoList : public IMarksList {
public:
    // -1 stands for no icon chosen, so asking for an icon here opens no further window.
    int Execute(TMapMarks*, int) override { return -1; }
    void SetCallbacksConnected(bool) override {}
};

} // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TLookModal modal;
    SetModalService(&modal);
    auto* doc = new TMapDocument;
    if (argc > 1 && std::strcmp(argv[1], "comm") == 0) {
        TMapPage* page = doc->Pages()->Page(doc->Pages()->AddPage());
        TMapCommLevels* levels = page->Communications();
        TMapComms* level = levels->Layer(levels->Add());
        TMapMarks* marks = levels->GetCommMarks();
        const uint32_t colors[] = {0x0000FF, 0x00C000};
        for (uint32_t c : colors) {
            TMapMark* m = marks->get_Items(marks->Add());
            m->AddFigure(mfEllipse, 0, 0, 30, 30, 0, 0, 0, 0, 0, int32_t(c), 2);
        }
        TMapComm* comm = level->CommObject(level->Add());
        comm->AddNode(40, 40);
        comm->AddNode(60, 50);
        comm->set_MarkIndex(0);
        comm->AddState();
        // The node's flags and the icon both change between the two saves, so that the second
        // state differs from the first.
        comm->Node(0)->Flags() ^= cnStateFlags;
        comm->set_MarkIndex(1);
        comm->AddState();
        TCommEdit* form = nullptr;
        app.CreateForm(form);
        TNoList list;
        form->Execute(comm, marks, list);
    } else {
        TMapObjects* marks = doc->MapMarks();
        TMapObject* tree = marks->get_MapObject(marks->Add(okLine));
        tree->LineWidth() = 0;
        for (auto [x, y] : {std::pair{20, 0}, {40, 40}, {0, 40}}) tree->AddTop(x, y);
        tree->set_Color(0x008000);
        tree->get_Params()->SetValueText(ObjectNameParamId, "Tree");
        TMapObject* dot = marks->get_MapObject(marks->Add(okRaster));
        dot->SetMaskSize(16, 16);
        // Sets a disc around (8, 8): a pixel is on while its squared distance is below 40, so row
        // 8 is filled from x = 2 to 14 (6 * 6 = 36) and x = 1 (49) stays off.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) dot->SetPixel(x, y, (x - 8) * (x - 8) + (y - 8) * (y - 8) < 40);
        dot->get_Params()->SetValueText(ObjectNameParamId, "Well");
        TMarkEdit* form = nullptr;
        app.CreateForm(form);
        form->Execute(doc, 0);
    }
    // The service is a local of this function, so the global pointer to it is dropped before it
    // goes out of scope.
    SetModalService(nullptr);
    return 0;
}
