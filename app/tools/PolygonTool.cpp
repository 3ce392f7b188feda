/*
 * Turns successive presses into a polygon: the first adds a line object to the current layer,
 * later ones extend it according to the drawing button that is down. Between presses the object
 * stays in the shared edit fields and ends with a floating vertex, which a press either leaves
 * fixed and follows with a new one, or removes and rebuilds. Shapes that complete themselves leave
 * one surplus last vertex and hand over to the select command, which strips it and lets the object
 * go. In a raster mask, PrevX and PrevY carry the previous point instead.
 */
#include "app/tools/PolygonTool.h"

#include <cmath>

#include "app/tools/MouseEditFields.h"
#include "app/tools/MouseEditHost.h"
#include "app/tools/MousePress.h"
#include "app/tools/ToolButtonCommands.h"
#include "app/tools/ToolButtons.h"
#include "platform/vcl/controls/Buttons.h"
#include "trelvane//model/document/MapPage.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"
#include "trelvane/model/render/MapDrawing.h"

using namespace tools;

void TPolygonTool::SelectTakesOver()
{
    if (TSpeedButton* select = H.Buttons().TBSelect) select->SetDown(true);
    TToolButtonCommands(H).TBSelectClick();
}

void TPolygonTool::SnapToVertex(const TMapObjects& layer, int32_t& x, int32_t& y)
{
    // The copies keep the pressed point fixed while x and y are overwritten, so the last match
    // wins and snaps do not chain. They are 64-bit so that adding 2 cannot overflow. With px = 10,
    // vertices at 9, 10 and 11 match, 8 and 12 do not.
    const int64_t px = x, py = y;
    for (int i = 0; i < layer.get_Count(); ++i) {
        const TMapObject* o = layer.get_MapObject(i);
        if (o->get_Type() != okLine) continue;
        for (const TMapPoint& v : o->Tops())
            if (px - 2 < v.X && v.X < px + 2 && py - 2 < v.Y && v.Y < py + 2) {
                x = v.X;
                y = v.Y;
            }
    }
}

void TPolygonTool::Press(const TMousePress& press)
{
    // Tested before the live polygon, so a press on a selected raster goes to its mask even while
    // a polygon is unfinished.
    if (press.Hit && press.Hit->Selected && press.Hit->get_Type() == okRaster) {
        DrawIntoMask(press, *press.Hit);
        return;
    }
    if (TMapObject* polygon = H.Fields().LiveNewObject(&press.Page))
        Extend(press, *polygon);
    else
        Start(press);
}

void TPolygonTool::DrawIntoMask(const TMousePress& press, TMapObject& raster)
{
    TMouseEditFields& f = H.Fields();
    const TToolButtons& b = H.Buttons();
    const int32_t lx = press.P.X - raster.get_X(), ly = press.P.Y - raster.get_Y();
    // PrevX of -1 means there is no earlier point, so this press only records one. Lines then
    // chain, each end starting the next, while a rectangle finishes on its second point and the
    // select command resets PrevX.
    if (f.PrevX == -1) {
        f.PrevX = lx;
        f.PrevY = ly;
    } else if (Down(b.TBLine)) {
        raster.MaskLine(f.PrevX, f.PrevY, lx, ly);
        f.PrevX = lx;
        f.PrevY = ly;
    } else if (Down(b.TBRect)) {
        raster.MaskRectangle(f.PrevX, f.PrevY, lx, ly);
        SelectTakesOver();
    }
}

void TPolygonTool::Start(const TMousePress& press)
{
    TMapObjects* layer = press.Page.CurrentLayer();
    if (!layer) return;
    TMouseEditFields& f = H.Fields();
    TMapObject* tmpl = H.MapTemplate();
    const bool lineTemplate = tmpl && tmpl->get_Type() == okLine;
    TMapObject* polygon = layer->get_MapObject(layer->Add(okLine));
    f.NewObject = Hold(polygon);
    f.NewObjectLayer = Hold(layer);
    if (lineTemplate) {
        const int icon = MapIconIntoDocument(H.PaletteDocument(), H.Document(), tmpl->get_MarkIndex());
        CopyObject(*tmpl, *polygon);
        polygon->set_MarkIndex(icon);
        // The template's name and vertices are dropped; otherwise the new polygon would begin with
        // the template's shape ahead of the pressed point.
        polygon->get_Params()->SetValueText(ObjectNameParamId, AnsiString());
        while (polygon->get_TopsCount() > 0) polygon->DeleteTop(0);
    }
    int32_t qx = press.P.X, qy = press.P.Y;
    if (Down(H.Buttons().TBAttract)) SnapToVertex(*layer, qx, qy);
    // The first vertex and the one that follows the mouse.
    polygon->AddTop(qx, qy);
    polygon->AddTop(qx, qy);
    // This width lasts while drawing: TBSelectClick sets it to 0 at the end unless the template is
    // a line.
    if (!lineTemplate) {
        polygon->set_Color(ObjectColour(H.Buttons()));
        polygon->set_CaptionColor(CaptionColour(H.Buttons()));
        polygon->LineWidth() = 1;
    }
}

void TPolygonTool::Extend(const TMousePress& press, TMapObject& polygon)
{
    const TToolButtons& b = H.Buttons();
    // The count includes the floating vertex at n - 1, so n == 2 means one fixed vertex and this
    // is the second press.
    const int n = polygon.get_TopsCount();
    // The raw point is kept beside the snapped one because TBLineOrto, TBRect and TBRect2 build
    // from it.
    const int32_t px = press.P.X, py = press.P.Y;
    int32_t qx = px, qy = py;
    if (Down(b.TBAttract))
        if (TMapObjects* layer = press.Page.CurrentLayer()) SnapToVertex(*layer, qx, qy);
    auto top = [&](int i) {
        TMapPoint v;
        polygon.GetTopCoord(i, v.X, v.Y);
        return v;
    };
    if (Down(b.TBAutoText) && n == 2) {
        // The angle is in tenths of a degree, cut to whole degrees: from (0, 0) to (3, 4) the sine
        // is 0.8, or 53.13 degrees, giving -530. Only dy carries a sign, so (-3, 4) gives the
        // same.
        const TMapPoint v0 = top(0);
        const double dx = double(qx) - v0.X, dy = double(qy) - v0.Y;
        const double length = std::sqrt(dx * dx + dy * dy);
        // Q on the first vertex has no direction: the angle stays.
        if (length > 0) polygon.CaptionAngle = 10 * int32_t(std::trunc(-std::asin(dy / length) * 180 / M_PI));
    }
    if (Down(b.TBLine)) {
        polygon.AddTop(qx, qy);
    } else if (Down(b.TBLineOrto1)) {
        if (n < 3) {
            polygon.AddTop(qx, qy);
            return;
        }
        // Projects Q onto the perpendicular through the last fixed vertex. With a = (0, 0), bv =
        // (10, 0) and Q = (14, 7) the unit vector is (0, 1), along is 7 and the new vertex is (10,
        // 7).
        const TMapPoint a = top(n - 3), bv = top(n - 2);
        const double ux0 = -(double(bv.Y) - a.Y), uy0 = double(bv.X) - a.X;
        const double length = std::sqrt(ux0 * ux0 + uy0 * uy0);
        if (length == 0) {
            // Coinciding reference vertices give no direction: Q as the free tool.
            polygon.AddTop(qx, qy);
            return;
        }
        const double ux = ux0 / length, uy = uy0 / length;
        const double along = (double(qx) - bv.X) * ux + (double(qy) - bv.Y) * uy;
        const int32_t nx = RoundHalfAway(bv.X + along * ux), ny = RoundHalfAway(bv.Y + along * uy);
        polygon.SetTopCoord(n - 1, nx, ny);
        polygon.AddTop(nx, ny);
    } else if (Down(b.TBLineOrto)) {
        // The floating vertex goes first, so that AddTopOrthogonal finds only fixed ones.
        polygon.DeleteTop(n - 1);
        polygon.AddTopOrthogonal(px, py);
        polygon.AddTop(px, py);
    } else if (Down(b.TBRect)) {
        // From (0, 0), a press at (5, 3) adds (5, 0), (5, 3) and (0, 3), the last one twice to
        // give the select command its surplus vertex.
        const TMapPoint v0 = top(0);
        polygon.DeleteTop(n - 1);
        polygon.AddTop(px, v0.Y);
        polygon.AddTop(px, py);
        polygon.AddTop(v0.X, py);
        polygon.AddTop(v0.X, py);
        SelectTakesOver();
    } else if (Down(b.TBRect1) || Down(b.TBRect2)) {
        // The second press only fixes the first side; the third completes the shape.
        if (n == 2) {
            polygon.AddTop(qx, qy);
            return;
        }
        polygon.DeleteTop(n - 1);
        if (Down(b.TBRect1)) {
            const TMapPoint v0 = top(0), v1 = top(1);
            // The fourth corner is Q - v1 + v0: (0, 0), (10, 0) and Q = (12, 5) give (2, 5). The
            // sums are 64-bit so that the intermediate difference cannot overflow.
            const int32_t cx = int32_t(int64_t(qx) - v1.X + v0.X), cy = int32_t(int64_t(qy) - v1.Y + v0.Y);
            polygon.AddTop(qx, qy);
            polygon.AddTop(cx, cy);
            polygon.AddTop(cx, cy);
        } else {
            polygon.CompleteRectangle(px, py);
            polygon.AddTop(1, 1); // the placeholder the select tool takes off
        }
        SelectTakesOver();
    }
}

bool TPolygonTool::Follow(TMapPage& page, int32_t x, int32_t y)
{
    TMapObject* polygon = H.Fields().LiveNewObject(&page);
    // False means nothing was moved, because no line is being drawn on this page.
    if (!polygon || polygon->get_Type() != okLine) return false;
    polygon->SetTopCoord(polygon->get_TopsCount() - 1, x, y);
    return true;
}
