// Windows to look at by eye (not run by ctest): the communication template picker on a
// small level library, then the vector icon list on a few communication icons.
#include "app/dialogs/CommList.h"
#include "app/dialogs/MarksList.h"
#include "platform/vcl/core/Application.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/params/Params.h"

// Builds a document in memory and shows two modal windows on it, one after the other. The document
// gets two icons made of plain figures and a level library of two levels with nine communications
// each. The picker is given the library, and the icon list is given the same icon collection that
// the communications refer to by index.
int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    auto* document = new TMapDocument;
    TMapMarks* marks = document->CommMarks();
    TMapMark* well = marks->get_Items(marks->Add());
    well->AddFigure(mfEllipse, 0, 0, 20, 20, 0, 0, 0, 0, 0, 0x00D0FF, 2);
    well->AddFigure(mfLine, 10, 0, 10, 20, 0, 0, 0, 0, 0, -1, 1);
    TMapMark* valve = marks->get_Items(marks->Add());
    valve->AddFigure(mfTriangle, 0, 0, 10, 10, -10, 10, 0, 0, 0x0000C0, 0xFF8080, 1);
    valve->AddFigure(mfRectangle, 0, 10, 30, 14, 0, 0, 0, 0, 0, 0x404040, 1);
    TMapCommLevels* library = document->LevelLibrary();
    const char* names[] = {"Водопровод", "Связь"};
    for (int l = 0; l < 2; ++l) {
        TMapComms* level = library->Layer(library->Add());
        level->get_Params()->SetValueText(1, Utf8ToAnsi(names[l]));
        for (int i = 0; i < 9; ++i) {
            TMapComm* c = level->CommObject(level->Add());
            // One communication in three has a single node and an icon: i = 2, 5 and 8 take icons
            // 0, 1 and 0, both added above. The rest are three-node lines of width 1 or 2.
            if (i % 3 == 2) {
                c->AddNode(0, 0);
                c->set_MarkIndex(i % 2);
            } else {
                c->AddNode(0, 0);
                c->AddNode(10 + 5 * i, 30 - 3 * i);
                c->AddNode(40, 5 * i);
                c->set_Width(1 + i % 3);
                c->Color = l ? 0x00A000 : 0xC00000;
            }
        }
    }
    auto* picker = new TCommList(nullptr);
    picker->SetCollection(library);
    int level = -1;
    picker->Execute(-1, -1, level);
    auto* list = new TMarksList(nullptr);
    list->Execute(marks, 1);
    // Both windows were handed collections that belong to the document, so they go before it is
    // released.
    delete list;
    delete picker;
    document->Release();
    return 0;
}
