/*
 * Selects, drags and settles communications, steered by the EditState that hovering left behind.
 * Press turns state 5 into a held MoveComm and state 3 into a held EditComm with its NodeIndex; in
 * other states a left press anchors the selection rectangle. Drag then moves the held node, or
 * else all selected communications of the current level. Release reads the same fields for
 * snapping and editing, so it has to run before the caller clears them.
 */
#include "app/tools/CommSelectTool.h"

#include "app/tools/EditingWindows.h"
#include "app/tools/MouseEditFields.h"
#include "app/tools/MouseEditHost.h"
#include "app/tools/MousePress.h"
#include "app/tools/ToolButtons.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"

using namespace tools;

void TCommSelectTool::Press(const TMousePress& press)
{
    TMouseEditFields& f = H.Fields();
    TMapPage& page = press.Page;
    TMapCommLevels* levels = page.Communications();
    const int current = H.GetCurrentCommLevel();
    TMapComms* atNode = levels->LevelAtNode(press.P.X, press.P.Y);
    // Without Shift a left press away from all nodes clears the old selection first. A press on a
    // node keeps it.
    if (!press.WithShift() && press.Left()) {
        if (current != -1 && !atNode)
            if (TMapComms* level = levels->Layer(current)) {
                // Communications without nodes are deleted in passing. Stepping i back keeps the
                // next one from being skipped: after deleting index 1, the former index 2 sits at
                // 1 and is visited next.
                for (int i = 0; i < level->get_Count(); ++i) {
                    TMapComm* c = level->CommObject(i);
                    if (c->NodesCount() > 0)
                        c->Selected = 0;
                    else
                        level->Delete(i--);
                }
                H.PropertyWindow().SetCommLevel(level);
            }
        // The band is switched on even if a line or node is grabbed below. The rectangle then
        // stays zero and encloses nothing on release.
        for (int32_t& v : page.SelectionRect) v = 0;
        page.RubberBand = 1;
    }
    if (f.EditState == 5) {
        TMapComms* level = levels->LevelAtLine(press.P.X, press.P.Y);
        TMapComm* c = level ? level->CommAt(press.P.X, press.P.Y) : nullptr;
        if (!c) return;
        c->Selected = 1;
        ShowColours(H.Buttons(), c->Color, c->CaptionInfo().Color);
        H.PropertyWindow().SetMapComm(c);
        f.MoveComm = Hold(c);
    } else if (f.EditState == 3) {
        TMapComm* c = atNode ? atNode->CommAtNode(press.P.X, press.P.Y) : nullptr;
        if (!c) return;
        f.NodeIndex = c->NodeAt(press.P.X, press.P.Y);
        f.EditComm = Hold(c);
        c->Selected = 1;
        H.PropertyWindow().SetMapComm(c);
    } else if (press.Left()) {
        // Both corners start at the press, so a click without a drag leaves an empty rectangle.
        page.SelectionRect[0] = page.SelectionRect[2] = press.P.X;
        page.SelectionRect[1] = page.SelectionRect[3] = press.P.Y;
    }
}

bool TCommSelectTool::LinkedFollow(TShiftState shift)
{
    // Holding Shift suspends the linked following that TBLinkNode turns on; Drag and Release pass
    // the answer to Move.
    return !shift.Contains(ssShift) && Down(H.Buttons().TBLinkNode);
}

bool TCommSelectTool::Drag(TMapPage& page, TShiftState shift, int32_t dx, int32_t dy)
{
    TMouseEditFields& f = H.Fields();
    if (TMapComm* c = f.EditComm.get()) {
        if (!c->IsPolyline()) return true; // a point communication's node stays
        int32_t x = 0, y = 0;
        // The index is checked at each step because the node count can change during a drag. True
        // still reports the step as handled, which keeps the caller from stretching the rubber
        // band.
        if (f.NodeIndex < 0 || f.NodeIndex >= c->NodesCount()) return true;
        c->GetNodeCoord(f.NodeIndex, x, y);
        x += dx;
        y += dy;
        // The first step with Shift inserts a node and drags that one from then on. InsertOnce
        // blocks further insertions until the button is released; otherwise each mouse move would
        // add another node.
        if (shift.Contains(ssShift) && f.InsertOnce) {
            const int at = c->InsertNode(f.NodeIndex, x + 1, y + 1);
            if (at >= 0) f.NodeIndex = at;
            f.InsertOnce = false;
        } else {
            const int before = c->NodesCount();
            c->SetNodePos(f.NodeIndex, x, y);
            // Dropped onto its neighbour, the node merged away: the drag ends.
            if (c->NodesCount() < before) {
                f.NodeIndex = -1;
                f.EditComm = TOwned<TMapComm>();
            }
        }
        return true;
    }
    if (f.MoveComm) {
        if (dx == 0 && dy == 0) return true;
        TMapComms* level = page.Communications()->Layer(H.GetCurrentCommLevel());
        if (level)
            for (int i = 0; i < level->get_Count(); ++i)
                if (TMapComm* c = level->CommObject(i); c->Selected) c->Move(dx, dy, LinkedFollow(shift));
        return true;
    }
    return false;
}

void TCommSelectTool::SelectInside(TMapPage& page, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    TMapComms* level = page.Communications()->CurrentLevel();
    if (!level) return;
    for (TMapComm* c : level->CommsIn(x1, y1, x2, y2)) {
        const int64_t x = c->BoxX(), y = c->BoxY();
        // The sums are 64-bit, so a box near the int32 limit cannot wrap round. The comparison is
        // strict: with x2 at 100, a box at 90 with size 10 ends at 100 and is left out.
        if (x > x1 && y > y1 && x + c->get_HSize() < x2 && y + c->get_VSize() < y2) c->Selected = 1;
    }
}

void TCommSelectTool::Release(TMapPage& page, TMouseButton button, TShiftState shift, int x, int y)
{
    TMouseEditFields& f = H.Fields();
    TMapCommLevels* levels = page.Communications();
    if (TMapComm* c = f.EditComm.get(); c && c->IsPolyline())
        if (TMapCommNode* node = c->Node(f.NodeIndex)) {
            if (Down(H.Buttons().TBAlignNode) && button == mbLeft) {
                int32_t nx = 0, ny = 0;
                c->GetNodeCoord(f.NodeIndex, nx, ny);
                // A node already on multiples of four, such as 8 and 12, is left alone and causes
                // no repaint.
                if (nx % 4 != 0 || ny % 4 != 0) {
                    c->SetNodePos(f.NodeIndex, GridSnap(nx), GridSnap(ny));
                    H.Repaint();
                }
            } else if (button == mbRight) {
                const TPoint screen = H.ViewToScreen(x, y);
                H.NodeWindow().ShowNode(node, screen.X, screen.Y);
            }
        }
    if (TMapComm* moved = f.MoveComm.get()) {
        if (Down(H.Buttons().TBAlignNode)) {
            if (TMapComms* level = levels->Layer(H.GetCurrentCommLevel()))
                for (int i = 0; i < level->get_Count(); ++i) {
                    TMapComm* c = level->CommObject(i);
                    int32_t nx = 0, ny = 0;
                    if (!c->Selected || c->NodesCount() == 0) continue;
                    c->GetNodeCoord(0, nx, ny);
                    // The first node sets the shift for its whole communication, so the other
                    // nodes keep their distance to it and need not land on the grid themselves.
                    if (nx % 4 != 0 || ny % 4 != 0)
                        c->Move(GridFloor(nx) - nx, GridFloor(ny) - ny, LinkedFollow(shift));
                }
            H.Repaint();
        }
        // The model is built after the grid shift and the editor, so it sees the final positions
        // and states.
        if (!moved->IsPolyline()) {
            if (button == mbRight) H.CommEdit().Execute(moved, levels->GetCommMarks(), H.MarksList());
            levels->BuildModel();
            H.Repaint();
        }
    }
}
