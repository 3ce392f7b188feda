/*
 * Appends the pressed point, rounded to the grid while TBAlignNode is down, to the line under
 * construction, once its level is confirmed to belong to the pressed page.
 */
#include "app/tools/CommLineTool.h"

#include "app/tools/MouseEditFields.h"
#include "app/tools/MouseEditHost.h"
#include "app/tools/MousePress.h"
#include "app/tools/ToolButtons.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapComms.h"

using namespace tools;

void TCommLineTool::Press(const TMousePress& press)
{
    TMouseEditFields& f = H.Fields();
    // Without a line under construction the press does nothing.
    TMapComms* level = f.LiveNewCommLevel(&press.Page);
    // LiveNewCommLevel also refreshes NewCommIndex, so the index may be read only after that call.
    TMapComm* line = level ? level->CommObject(f.NewCommIndex) : nullptr;
    if (!line) return;
    TMapPt q = press.P;
    if (Down(H.Buttons().TBAlignNode)) q = {GridSnap(q.X), GridSnap(q.Y)};
    line->AddNode(q.X, q.Y);
}
