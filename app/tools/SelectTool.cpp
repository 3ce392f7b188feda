/*
 * Places palette templates, selects map objects and carries out drags on them. EditState is
 * already set when a press arrives and decides what is grabbed: 1 for resizing a raster, 2 for
 * moving, 4 for a vertex. The press stores the object, and in state 4 the vertex index, in the
 * shared edit fields, and each drag step reads them back. EditObject must therefore be set before
 * a drag in state 1 or 4.
 */
#include "app/tools/SelectTool.h"

#include "app/tools/EditingWindows.h"
#include "app/tools/MouseEditFields.h"
#include "app/tools/MouseEditHost.h"
#include "app/tools/MousePress.h"
#include "app/tools/ToolButtons.h"
#include "platform/vcl/menus/Menus.h"
#include "trelvane//model/document/MapPage.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

using namespace tools;

void TSelectTool::Press(const TMousePress& press)
{
    TMapObject* tmpl = H.MapTemplate();
    // A line template is not placed by one press: the polygon tool takes its attributes when it
    // starts a line, so here the press selects.
    if (tmpl && tmpl->get_Type() != okLine)
        CopyTemplate(press, *tmpl);
    else
        Select(press);
}

void TSelectTool::CopyTemplate(const TMousePress& press, TMapObject& tmpl)
{
    TMapObjects* layer = press.Page.CurrentLayer();
    if (!layer) return;
    const int kind = tmpl.get_Type();
    // Other kinds leave before Add, so no empty object is left on the layer.
    if (kind != okRaster && kind != okComplexIcon && kind != okIcon) return;
    const int icon = kind == okIcon ? MapIconIntoDocument(H.PaletteDocument(), H.Document(), tmpl.get_MarkIndex()) : -1;
    TMapObject* o = layer->get_MapObject(layer->Add(kind));
    if (!o) return;
    CopyObject(tmpl, *o);
    if (kind == okIcon) o->set_MarkIndex(icon);
    o->SetPos(press.P.X, press.P.Y);
    o->get_Params()->SetValueText(ObjectNameParamId, AnsiString());
    H.RaiseMapPaletteButton();
}

void TSelectTool::Select(const TMousePress& press)
{
    TMouseEditFields& f = H.Fields();
    TMapPage& page = press.Page;
    TMapObject* hit = press.Hit;
    // Grabbing an edge or a vertex returns early and leaves the current selection as it is.
    if (f.EditState == 1) {
        f.EditObject = Hold(hit);
        return;
    }
    if (f.EditState == 4) {
        int vertex = -1;
        TMapObject* o = page.TopAt(press.P.X, press.P.Y, vertex);
        f.EditObject = Hold(o);
        f.VertexIndex = o ? vertex : -1;
        return;
    }
    // With Shift the old selection stays and the hit object joins it.
    if (!press.WithShift()) {
        if (TMapObjects* layer = page.CurrentLayer())
            for (int i = 0; i < layer->get_Count(); ++i) {
                // Fetch the objects ahead: the walk only reads each one's flag.
                __builtin_prefetch(layer->get_MapObject(i + 16));
                TMapObject* o = layer->get_MapObject(i);
                if (!o->Selected) continue;
                // A selected object without content is deleted instead of deselected, unless it is
                // the one pressed, which is selected again below. Stepping i back after a deletion
                // keeps the object that moves into the slot from being skipped.
                if (o->HasContent())
                    o->Selected = 0;
                else if (o != hit)
                    layer->Delete(i--);
            }
        for (int32_t& v : page.SelectionRect) v = 0;
        page.RubberBand = 1;
    }
    H.PropertyWindow().SetMapPage(&page);
    if (hit) {
        hit->Selected = 1;
        f.EditObject = Hold(hit);
        ShowColours(H.Buttons(), StoredColour(*hit), hit->get_CaptionColor());
        H.PropertyWindow().SetMapObject(hit);
    } else {
        // Both corners start at the press, so the rectangle has no area until it is stretched.
        page.SelectionRect[0] = page.SelectionRect[2] = press.P.X;
        page.SelectionRect[1] = page.SelectionRect[3] = press.P.Y;
    }
}

void TSelectTool::RightPress(const TMousePress& press)
{
    // A press off the selection stores null, which also drops the object of an earlier right
    // press.
    H.Fields().RightPressObject = Hold(press.Hit && press.Hit->Selected ? press.Hit : nullptr);
}

void TSelectTool::Drag(TMapPage& page, TShiftState shift, int32_t dx, int32_t dy)
{
    TMouseEditFields& f = H.Fields();
    TMapObject* o = f.EditObject.get();
    if (f.EditState == 1 && o->get_Type() == okRaster) {
        o->ResizeMask(o->get_Width() + dx, o->get_Height() + dy);
    } else if (f.EditState == 2) {
        TMenuItem* captions = H.Buttons().N22;
        // With N22 checked only the caption of the grabbed object shifts, not the object or the
        // rest of the selection.
        if (captions && captions->Checked()) {
            o->CaptionX += dx;
            o->CaptionY += dy;
        } else if (TMapObjects* layer = page.CurrentLayer()) {
            // The selection is gathered on the first step and reused by later ones. The flag and
            // the list must be cleared before another drag, or it would move the earlier objects.
            if (!f.DragGathered) {
                for (int i = 0; i < layer->get_Count(); ++i) {
                    __builtin_prefetch(layer->get_MapObject(i + 16));
                    if (layer->get_MapObject(i)->Selected) f.DragObjects.push_back(Hold(layer->get_MapObject(i)));
                }
                f.DragGathered = true;
            }
            for (const TOwned<TMapObject>& moved : f.DragObjects) moved->Move(dx, dy);
        }
    } else if (f.EditState == 4) {
        DragVertex(*o, shift, dx, dy);
    }
}

void TSelectTool::DragVertex(TMapObject& o, TShiftState shift, int32_t dx, int32_t dy)
{
    TMouseEditFields& f = H.Fields();
    int32_t x = 0, y = 0;
    if (!o.GetTopCoord(f.VertexIndex, x, y)) return;
    x += dx;
    y += dy;
    // Shift inserts one vertex per drag: InsertOnce is used up here, and VertexIndex passes to the
    // new vertex so that later steps move it. A negative answer keeps the old index.
    if (shift.Contains(ssShift) && f.InsertOnce) {
        const int at = o.InsertTop(f.VertexIndex, x, y);
        if (at >= 0) f.VertexIndex = at;
        f.InsertOnce = false;
        return;
    }
    o.SetTopCoord(f.VertexIndex, x, y);
    // A vertex dragged onto its neighbour merges with it and the drag ends.
    auto mergeWith = [&](int neighbour) {
        int32_t nx = 0, ny = 0;
        // Only exactly equal coordinates merge. A vertex at (4, 4) moved by (1, 0) merges with a
        // neighbour at (5, 4), but not with one at (6, 4).
        if (!o.GetTopCoord(neighbour, nx, ny) || nx != x || ny != y) return false;
        o.DeleteTop(f.VertexIndex);
        f.VertexIndex = -1;
        // State 0 matches no branch of Drag, so the remaining steps of this drag do nothing.
        f.EditState = 0;
        return true;
    };
    // Stops after a merge, since VertexIndex is then -1. The first and last vertices do not count
    // as neighbours of each other.
    if (f.VertexIndex > 0 && mergeWith(f.VertexIndex - 1)) return;
    if (f.VertexIndex >= 0 && f.VertexIndex < o.get_TopsCount() - 1) mergeWith(f.VertexIndex + 1);
}

void TSelectTool::SelectInside(TMapPage& page, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    TMapObjects* layer = page.CurrentLayer();
    if (!layer) return;
    // What lies strictly inside meets the rectangle: the layer's grid finds it.
    for (TMapObject* o : layer->ObjectsIn(x1, y1, x2, y2)) {
        // 64-bit sums keep position plus size from overflowing. For a rectangle from 0 to 10, an
        // object at 1 with width 8 ends at 9 and is selected; width 9 touches the edge and is not.
        const int64_t x = o->get_X(), y = o->get_Y();
        if (x > x1 && y > y1 && x + o->get_Width() < x2 && y + o->get_Height() < y2) o->Selected = 1;
    }
}

bool TSelectTool::Wheel(TMapPage& page, int wheelDelta)
{
    TMapObjects* layer = page.CurrentLayer();
    if (!layer) return false;
    for (int i = 0; i < layer->get_Count(); ++i)
        if (TMapObject* o = layer->get_MapObject(i); o->Selected) {
            // A delta of 120 adds 12. Division drops the remainder, so a delta under 10 turns
            // nothing yet still answers true.
            o->CaptionAngle += wheelDelta / 10;
            return true;
        }
    return false;
}
