/*
 * Puts a communication on the page's current level at the pressed point, either as a fresh item
 * with one node that goes to the state editor or as a copy of a template. A palette template takes
 * precedence; without one, the library template remembered in the fields is cloned if it is still
 * alive. Both methods press the communication selection button even when there is no current
 * level, so the tool ends after one press.
 */
#include "app/tools/CommPlaceTool.h"

#include "app/tools/EditingWindows.h"
#include "app/tools/MouseEditFields.h"
#include "app/tools/MouseEditHost.h"
#include "app/tools/MousePress.h"
#include "app/tools/ToolButtons.h"
#include "platform/vcl/controls/Buttons.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommStatus.h"
#include "trelvane/model/network/MapComms.h"

using namespace tools;

namespace {

TMapPt Snapped(IMouseEditHost& h, TMapPt p)
{
    if (Down(h.Buttons().TBAlignNode)) return {GridSnap(p.X), GridSnap(p.Y)};
    return p;
}

void CommSelectDown(IMouseEditHost& h)
{
    if (TSpeedButton* select = h.Buttons().TBCommSelect) select->SetDown(true);
}

} // namespace

void TCommPlaceTool::NewPoint(const TMousePress& press)
{
    H.SetWindowCursor(crDefault);
    CommSelectDown(H);
    TMapCommLevels* levels = press.Page.Communications();
    TMapComms* level = levels->CurrentLevel();
    if (!level) return;
    TMapComm* c = level->CommObject(level->Add());
    const TMapPt q = Snapped(H, press.P);
    c->AddNode(q.X, q.Y);
    // The communication stays whatever the editor answers.
    H.CommEdit().Execute(c, levels->GetCommMarks(), H.MarksList());
}

void TCommPlaceTool::FromTemplate(const TMousePress& press)
{
    H.SetViewCursor(crDefault);
    const TMapPt q = Snapped(H, press.P);
    TMapComm* tmpl = H.CommPaletteTemplate();
    TMapCommLevels* levels = press.Page.Communications();
    TMapComms* level = levels->CurrentLevel();
    if (level && !tmpl) {
        // A template that has been deleted in the meantime is answered as null, and then nothing
        // is placed.
        if (TMapComm* library = H.Fields().LiveCommTemplate(H.Document(), H.PaletteDocument()))
            level->Clone(library, q.X, q.Y);
    } else if (level) {
        TMapComm* c = level->CommObject(level->Add());
        CopyComm(*tmpl, *c);
        TMapDocument* palette = H.PaletteDocument();
        TMapDocument* document = H.Document();
        TMapCommStatus* states = c->get_State();
        const TMapCommStatus* from = tmpl->get_State();
        // State marks are indexes into the mark list of their own document, so each is translated
        // from the palette's list to this document's. The loop stops at the smaller of the two
        // state counts.
        for (int i = 0; i < from->get_Count() && i < states->get_Count(); ++i)
            states->SetStateMarkIndex(i, MapCommMarkIntoDocument(palette ? palette->CommMarks() : nullptr,
                                                                 document ? document->CommMarks() : nullptr,
                                                                 from->StateMarkIndex(i)));
        states->ApplyState(states->CurrentState());
        // The move is the distance from the copy's box to the press: a box at x 30 and a press at
        // x 50 give a shift of 20.
        c->Move(press.P.X - c->BoxX(), press.P.Y - c->BoxY(), false);
        H.RaiseCommPaletteButton();
    }
    CommSelectDown(H);
}
