/*
 * Changes raster objects through their pixels, fills and mask smoothing, mostly on the object a
 * press hit. Pen and Fill need that object to be selected and otherwise end in the select tool,
 * whereas Recognise works on whatever the page finds at the point.
 */
#include "app/tools/RasterTool.h"

#include "app/settings/Settings.h"
#include "app/tools/MouseEditHost.h"
#include "app/tools/MousePress.h"
#include "app/tools/ToolButtonCommands.h"
#include "app/tools/ToolButtons.h"
#include "platform/vcl/controls/Buttons.h"
#include "trelvane//model/document/MapPage.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"

using namespace tools;

void TRasterTool::SelectTakesOver()
{
    if (TSpeedButton* select = H.Buttons().TBSelect) select->SetDown(true);
    TToolButtonCommands(H).TBSelectClick();
}

void TRasterTool::Pen(const TMousePress& press)
{
    TMapObject* o = press.Hit;
    if (!o || !o->Selected) {
        SelectTakesOver();
        return;
    }
    // The state of TBColorM decides which value the pixel gets.
    o->SetPixel(press.P.X - o->get_X(), press.P.Y - o->get_Y(), Down(H.Buttons().TBColorM));
}

void TRasterTool::Fill(const TMousePress& press, bool betweenObjects)
{
    TMapObject* o = press.Hit;
    if (!o || !o->Selected) {
        SelectTakesOver();
        return;
    }
    // Fills take coordinates relative to the object: at position (100, 50), a press at (103, 58)
    // starts at (3, 8).
    const int32_t x = press.P.X - o->get_X(), y = press.P.Y - o->get_Y();
    if (betweenObjects)
        o->FloodFillBetween(x, y, press.Page);
    else
        o->FloodFill(x, y);
}

void TRasterTool::PenDrag(TMapPage& page, int32_t x, int32_t y)
{
    if (TMapObject* o = page.ObjectAt(x, y)) o->SetPixel(x - o->get_X(), y - o->get_Y(), Down(H.Buttons().TBColorM));
}

void TRasterTool::Recognise(const TMousePress& press)
{
    const TSettingData& s = H.Settings();
    TMapObject* o = press.Page.QueryPoint(press.P.X, press.P.Y, s.ColorSimilarity[0], s.ColorSimilarity[1],
                                          s.ColorSimilarity[2], 1);
    if (!o) return;
    // Each pass smooths the previous result; a count of 0 leaves the object as found.
    for (int i = 0; i < s.SmoothPasses; ++i) o->SmoothMask();
}
