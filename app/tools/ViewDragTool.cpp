/*
 * Turns a right-button drag into a move of either the view's origin or the background picture, and
 * keeps the drag-mode menu items and buttons in step. Drag asks only N10: while it is unchecked or
 * absent, the picture moves, if the page has one. N9 and N10 exclude each other, while N22 toggles
 * on its own.
 */
#include "app/tools/ViewDragTool.h"

#include "app/tools/MouseEditHost.h"
#include "app/tools/ToolButtons.h"
#include "platform/vcl/controls/Buttons.h"
#include "platform/vcl/menus/Menus.h"
#include "trelvane//model/document/MapPage.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/render/MapBackground.h"

void TViewDragTool::Drag(TMapPage& page, int32_t dx, int32_t dy)
{
    TMenuItem* map = H.Buttons().N10;
    if (map && map->Checked()) {
        int32_t x = 0, y = 0;
        page.GetViewCoord(x, y);
        // The origin moves against the mouse, so the map follows it: origin 1000 and dx 20 give
        // 980.
        page.SetViewCoord(int32_t(int64_t(x) - dx), int32_t(int64_t(y) - dy));
        H.ShowViewCoordinates();
    } else if (TBMP* picture = page.Background()) {
        picture->X = int32_t(int64_t(picture->X) + dx);
        picture->Y = int32_t(int64_t(picture->Y) + dy);
    }
}

void TViewDragTool::N9Click()
{
    TToolButtons& b = H.Buttons();
    if (b.N9) b.N9->SetChecked(true);
    if (b.N10) b.N10->SetChecked(false);
    if (b.SpeedButton12) b.SpeedButton12->SetDown(true);
}

void TViewDragTool::N10Click()
{
    TToolButtons& b = H.Buttons();
    if (b.N10) b.N10->SetChecked(true);
    if (b.N9) b.N9->SetChecked(false);
    if (b.SpeedButton7) b.SpeedButton7->SetDown(true);
}

void TViewDragTool::N22Click()
{
    TToolButtons& b = H.Buttons();
    if (!b.N22) return;
    // The item flips first, since the button copies its new state.
    b.N22->SetChecked(!b.N22->Checked());
    if (b.SpeedButton13) b.SpeedButton13->SetDown(b.N22->Checked());
}
