/*
 * Routes the mouse events of the view to the tools. MouseDown picks one tool from the buttons and
 * runs it inside an undo block; MouseMove converts the pixel distance since the last position to
 * map units and then drags, follows or hovers. Hover leaves its finding in EditState, which the
 * next press reads to decide what it grabs. MouseUp completes the selection and then lets go of
 * the grabs. Tool objects are built on the spot for each event, so what must last between events
 * is kept in TMouseEditFields and on the page.
 */
#include "app/tools/MouseEditor.h"

#include <initializer_list>
#include <utility>

#include "app/tools/AddObjectTool.h"
#include "app/tools/CommLineTool.h"
#include "app/tools/CommPlaceTool.h"
#include "app/tools/CommSelectTool.h"
#include "app/tools/DivideTool.h"
#include "app/tools/EditingWindows.h"
#include "app/tools/MouseEditFields.h"
#include "app/tools/MouseEditHost.h"
#include "app/tools/MousePress.h"
#include "app/tools/PolygonTool.h"
#include "app/tools/RasterTool.h"
#include "app/tools/SelectTool.h"
#include "app/tools/ToolButtons.h"
#include "app/tools/ViewDragTool.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapHistory.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"

using namespace tools;

namespace {

constexpr TCursor CursorMoveNode = 4;
constexpr TCursor CursorResize = 5;

// One block of the page's undo history round a press, closed however the press ends.
class TUndoBlock {
public:
    // The history is fetched once and kept, so the block is opened and closed on the same one. A
    // page without a history simply gets no block.
    explicit TUndoBlock(TMapPage& page) : FHistory(page.History())
    {
        if (FHistory) FHistory->BeginBlock();
    }
    ~TUndoBlock()
    {
        if (FHistory) FHistory->EndBlock();
    }
    TUndoBlock(const TUndoBlock&) = delete;
    TUndoBlock& operator=(const TUndoBlock&) = delete;

private:
    TMapHistory* FHistory;
};

bool AnyDown(std::initializer_list<const TSpeedButton*> buttons)
{
    for (const TSpeedButton* b : buttons)
        if (Down(b)) return true;
    return false;
}

bool HasPages(TMapDocument* document) { return document && document->Pages()->get_Count() > 0; }

} // namespace

void TMouseEditor::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TMouseEditFields& f = H.Fields();
    // The next move measures its distance from this point.
    f.LastX = x;
    f.LastY = y;
    // An emptied list and a cleared flag make the first step of the next drag gather the selection
    // afresh.
    f.DragObjects.clear();
    f.DragGathered = false;
    TMapPage* page = CurrentPage(H.Document());
    if (!page) return;
    {
        // The inner scope ends before the repaint, so the undo block is already closed when the
        // view is redrawn.
        TUndoBlock block(*page);
        const TMapPt p = ViewToMap(*page, x, y);
        TMousePress press{*page, p, page->ObjectAt(p.X, p.Y), button, shift};
        const TToolButtons& b = H.Buttons();
        const bool comms = H.CommMode();
        // The order decides when several conditions hold: a pending background comes before all
        // buttons, and the placing tools come before selection and drawing. At most one tool runs
        // for a press.
        if (H.BackgroundPending())
            TAddObjectTool(H).PlaceBackground(press);
        else if (Down(b.AddRastrObject))
            TAddObjectTool(H).AddRaster(press);
        else if (Down(b.AddRastrObject1))
            TAddObjectTool(H).AddRasterFromFile(press);
        else if (Down(b.AddMark))
            TAddObjectTool(H).AddIcon(press);
        else if (Down(b.AddMark1))
            TAddObjectTool(H).AddComplexIcon(press);
        else if (comms && Down(b.TBCommObj))
            TCommPlaceTool(H).NewPoint(press);
        else if (comms && Down(b.TBCommObj1))
            TCommPlaceTool(H).FromTemplate(press);
        else if (!comms && Down(b.TBSelect) && press.Left())
            TSelectTool(H).Press(press);
        else if (!comms && Down(b.TBSelect) && press.Right())
            TSelectTool(H).RightPress(press);
        else if (comms && Down(b.TBCommSelect))
            TCommSelectTool(H).Press(press);
        else if (Down(b.TBPen) && press.Left())
            TRasterTool(H).Pen(press);
        else if (Down(b.TBFill) || (Down(b.TBFillEx) && press.Left()))
            TRasterTool(H).Fill(press, !Down(b.TBFill));
        else if (AnyDown({b.TBLine, b.TBLineOrto, b.TBLineOrto1, b.TBRect, b.TBRect1, b.TBRect2}) && press.Left())
            TPolygonTool(H).Press(press);
        else if (Down(b.TBDiv) && press.Left())
            TDivideTool(H).Press(press);
        else if (Down(b.TBCommLine) && press.Left())
            TCommLineTool(H).Press(press);
        else if (Down(b.TBScan))
            TRasterTool(H).Recognise(press);
    }
    H.Repaint();
}

void TMouseEditor::Advance(int x, int y, int32_t dx, int32_t dy)
{
    TMouseEditFields& f = H.Fields();
    // An axis advances only when it moved by at least one map unit, so small pixel steps add up
    // instead of being lost. If PixelsToMap first answers 1 at four pixels, three moves of one
    // pixel leave LastX alone and the fourth gives a dx of 1.
    if (dx != 0) f.LastX = x;
    if (dy != 0) f.LastY = y;
}

void TMouseEditor::MouseMove(TShiftState shift, int x, int y)
{
    if (!HasPages(H.Document())) return;
    TMapPage* page = CurrentPage(H.Document());
    if (!page) return;
    TMouseEditFields& f = H.Fields();
    const TToolButtons& b = H.Buttons();
    const TMapPt p = ViewToMap(*page, x, y);
    const int32_t dx = PixelsToMap(*page, x - f.LastX), dy = PixelsToMap(*page, y - f.LastY);
    const bool left = shift.Contains(ssLeft);
    // The right button drags the view whichever tool is chosen, so it is tested before the tools.
    if (shift.Contains(ssRight)) {
        TViewDragTool(H).Drag(*page, dx, dy);
        Advance(x, y, dx, dy);
        H.Repaint();
        return; // the read-out stays
    }
    // This branch is empty on purpose: it keeps Hover from changing the cursor and EditState while
    // an item waits to be placed.
    if (H.BackgroundPending() ||
        AnyDown({b.AddRastrObject, b.AddRastrObject1, b.AddMark, b.AddMark1, b.TBCommObj, b.TBCommObj1})) {
        // placing tools wait for their press
    } else if (left && Down(b.TBPen)) {
        TRasterTool(H).PenDrag(*page, p.X, p.Y);
        H.Repaint();
    } else if (AnyDown({b.TBPen, b.TBLine, b.TBLineOrto, b.TBLineOrto1, b.TBRect, b.TBRect1, b.TBRect2, b.TBDiv})) {
        // No button needs to be held here, as a construction follows the pointer between its
        // presses. TBPen gets this far only while the left button is up.
        if (TPolygonTool(H).Follow(*page, p.X, p.Y)) H.Repaint();
    } else if (left && Down(b.TBSelect)) {
        // Grabs are asked before the rubber band, because a communication press sets RubberBand
        // even when it grabs something.
        if (f.EditObject) {
            TSelectTool(H).Drag(*page, shift, dx, dy);
            Advance(x, y, dx, dy);
            H.Repaint();
        } else if (TCommSelectTool(H).Drag(*page, shift, dx, dy)) {
            Advance(x, y, dx, dy);
            H.Repaint();
        } else if (page->RubberBand) {
            // Only the second corner follows the pointer, so it may end up left of or above the
            // first.
            page->SelectionRect[2] = p.X;
            page->SelectionRect[3] = p.Y;
            H.Repaint();
        }
    } else {
        Hover(*page, p.X, p.Y);
    }
    H.ShowCursorText(x, y);
}

void TMouseEditor::Hover(TMapPage& page, int32_t px, int32_t py)
{
    TMouseEditFields& f = H.Fields();
    const TToolButtons& b = H.Buttons();
    if (H.GetCurrentCommLevel() != -1) {
        TMapCommLevels* levels = page.Communications();
        // Nodes are tested before lines: where both answer at the same point, the node has to win
        // or it could not be grabbed.
        if (levels->LevelAtNode(px, py)) {
            H.SetViewCursor(CursorMoveNode);
            f.EditState = 3;
        } else if (levels->LevelAtLine(px, py)) {
            H.SetViewCursor(crHandPoint);
            f.EditState = 5;
        } else {
            H.SetViewCursor(crDefault);
            f.EditState = 0;
        }
        return;
    }
    if (H.LayersWindow().ActivePageIndex() != 0) return; // levels tab without a level
    TMapObject* o = page.ObjectAt(px, py);
    H.SetViewCursor(o ? crHandPoint : crDefault);
    // This is the provisional answer; a raster edge or a polygon vertex found below replaces it
    // with 1 or 4.
    f.EditState = o ? 2 : 0;
    const bool select = Down(b.TBSelect);
    if (o && o->get_Type() == okRaster) {
        // The resize edge is the last column or row of the raster: with x 10 and width 50 it is x
        // 59. The 64-bit sums keep objects near the int32 limit from wrapping round.
        if (select && (int64_t(px) == int64_t(o->get_X()) + o->get_Width() - 1 ||
                       int64_t(py) == int64_t(o->get_Y()) + o->get_Height() - 1)) {
            H.SetViewCursor(CursorResize);
            f.EditState = 1;
        }
        return;
    }
    int vertex = -1;
    // TopAt is asked even when no object lies under the pointer. The vertex number is not stored
    // here, only the state that announces it.
    if (select && page.TopAt(px, py, vertex)) {
        H.SetViewCursor(CursorMoveNode);
        f.EditState = 4;
    }
}

void TMouseEditor::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (!HasPages(H.Document())) return;
    TMapPage* page = CurrentPage(H.Document());
    if (!page) return;
    TMouseEditFields& f = H.Fields();
    ITileBackground& tiles = H.TileBackground();
    if (tiles.Active()) tiles.Reload();
    if (page->RubberBand) {
        page->RubberBand = 0;
        int32_t* r = page->SelectionRect;
        // A band drawn from (80, 60) to (20, 10) becomes (20, 10) to (80, 60), since SelectInside
        // expects the smaller coordinates first.
        if (r[0] > r[2]) std::swap(r[0], r[2]);
        if (r[1] > r[3]) std::swap(r[1], r[3]);
        if (H.CommMode())
            TCommSelectTool(H).SelectInside(*page, r[0], r[1], r[2], r[3]);
        else
            TSelectTool(H).SelectInside(*page, r[0], r[1], r[2], r[3]);
        H.Repaint();
    }
    // Runs in all modes but acts only on a held communication. It must come before the resets
    // below, which drop EditComm and MoveComm.
    TCommSelectTool(H).Release(*page, button, shift, x, y);
    // The pointer is borrowed; RightPressObject keeps the object alive while the icon list is
    // open.
    TMapObject* pressed = f.RightPressObject.get();
    if (pressed && pressed->get_Type() == okComplexIcon) {
        IMarksList& list = H.MarksList();
        list.SetCallbacksConnected(false);
        const int r = list.Execute(pressed->get_PictList(), pressed->get_PictIndex());
        list.SetCallbacksConnected(true);
        // The chosen picture goes into the top byte and the lower 24 bits keep the colour: picture
        // 3 with colour 0x112233 gives 0x03112233. A negative answer changes nothing.
        if (r >= 0) pressed->set_Color((StoredColour(*pressed) & 0xFFFFFF) | (uint32_t(r) << 24 & 0xFF000000u));
    }
    // Only what belongs to a single hold is dropped. NewObject, the line being laid and the
    // template span several presses and stay.
    f.EditObject = TOwned<TMapObject>();
    f.RightPressObject = TOwned<TMapObject>();
    f.MoveComm = TOwned<TMapComm>();
    f.EditComm = TOwned<TMapComm>();
    f.InsertOnce = true;
    f.DragObjects.clear();
    f.DragGathered = false;
}

bool TMouseEditor::MouseWheel(TShiftState, int wheelDelta)
{
    // False means the wheel was not used; SpeedButton13 has to be down before the selection tool
    // is asked.
    if (!Down(H.Buttons().SpeedButton13)) return false;
    TMapPage* page = CurrentPage(H.Document());
    if (!page || !TSelectTool(H).Wheel(*page, wheelDelta)) return false;
    H.Repaint();
    return true;
}
