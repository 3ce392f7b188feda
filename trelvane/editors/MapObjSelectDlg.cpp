/*
 * Shows the items of a layer or level as a five-column grid of thumbnails and reports the one
 * clicked. ShowItems records the source, sizes the grid and opens the window; the grid then calls
 * back to draw cells, give hints and take the click. Cells map to positions as row * 5 + column,
 * and drawing and hints check that against ItemCount. At most one of FLayer and FLevel is set, and
 * both are plain pointers that hold no reference.
 */
#include "trelvane/editors/MapObjSelectDlg.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/core/Application.h"
#include "platform/vcl/core/Forms.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

constexpr int Columns = 5;
// Used for the grid's cells and for the mouse arithmetic in GridMouseMove, so both follow one
// value.
constexpr int CellSize = 50;
constexpr COLORREF Grey = 0x9F9F9F;

} // namespace

TMapObjSelectDlg::TMapObjSelectDlg(TWinControl* parent)
{
    FForm = new TForm(nullptr); // ours, as the property window's is
    FForm->SetParent(parent);
    FForm->SetFormStyle(fsStayOnTop);
    FForm->SetBorderStyle(bsNone);
    FForm->SetCaption(Utf8ToAnsi("Выбор объекта"));
    FForm->SetBounds(10, 50, 280, 157);
    FGrid = new TDrawGrid(FForm);
    FGrid->SetParent(FForm);
    FGrid->SetAlign(alClient);
    FGrid->SetShowHint(true);
    FGrid->SetColor(Grey);
    FGrid->SetDefaultColWidth(CellSize);
    FGrid->SetDefaultRowHeight(CellSize);
    // No grid lines: cells lie every 50 pixels, as the hint reckons positions.
    FGrid->SetGridLineWidth(0);
    FGrid->SetColCount(Columns);
    FGrid->SetRowCount(3);
    FGrid->OnSelectCell = Method(this, &TMapObjSelectDlg::SelectCell);
    FGrid->OnDrawCell = Method(this, &TMapObjSelectDlg::DrawCell);
    FGrid->OnMouseMove = Method(this, &TMapObjSelectDlg::GridMouseMove);
}

TMapObjSelectDlg::~TMapObjSelectDlg()
{
    // Unhooked first, because a form that loses activation while being destroyed would call
    // Cancel, which closes it again.
    FForm->OnDeactivate = nullptr;
    delete FForm;
}

// With no source the count is 0, so no cell is drawn and no hint is looked up.
int TMapObjSelectDlg::ItemCount() const
{
    if (FLayer) return FLayer->get_Count();
    if (FLevel) return FLevel->get_Count();
    return 0;
}

void TMapObjSelectDlg::ShowObjects(TMapObjects* layer, int x, int y) { ShowItems(layer, nullptr, x, y); }
void TMapObjSelectDlg::ShowComms(TMapComms* level, int x, int y) { ShowItems(nullptr, level, x, y); }

void TMapObjSelectDlg::ShowItems(TMapObjects* layer, TMapComms* level, int x, int y)
{
    if (FForm->Visible()) FForm->Close();
    FLayer = layer;
    FLevel = level;
    int rows = 3;
    if (layer || level) {
        int count = ItemCount();
        // 15 items fill three rows, 16 give 16 / 5 + 1 = 4, and 20 give 5 with the last row empty.
        // Empty cells are therefore normal.
        rows = count <= 15 ? 3 : count / Columns + 1;
    }
    FGrid->SetColCount(Columns);
    FGrid->SetRowCount(rows);
    FGrid->SetTopRow(0);
    FForm->OnDeactivate = Method(this, &TMapObjSelectDlg::Cancel);
    FForm->Show();
    FForm->SetTop(y);
    FForm->SetLeft(x);
    FGrid->Invalidate();
}

void TMapObjSelectDlg::SelectCell(TObject*, int ACol, int ARow, bool&)
{
    // Row 2, column 3 gives 13. The index is set before OnSelect and the window closes after it,
    // so the receiver reads the choice inside its handler.
    ItemIndex = ARow * Columns + ACol;
    if (OnSelect) OnSelect(nullptr);
    FForm->Close();
}

// OnSelect is not called, so the owner learns of a cancel only from ItemIndex.
void TMapObjSelectDlg::Cancel(TObject*)
{
    ItemIndex = -1;
    FForm->Close();
}

void TMapObjSelectDlg::GridMouseMove(TObject*, TShiftState, int X, int Y)
{
    // Negative coordinates are tested first, as -10 / 50 rounds to 0 and would count as the first
    // column. With the top row at 1, the point (120, 60) gives (1 + 1) * 5 + 2 = 12.
    int position = X < 0 || Y < 0 ? -1 : (Y / CellSize + FGrid->TopRow()) * Columns + X / CellSize;
    AnsiString hint;
    if (position >= 0 && position < ItemCount()) {
        TObjectParam* values =
            FLayer ? FLayer->get_MapObject(position)->get_Params() : FLevel->CommObject(position)->get_Params();
        if (values) hint = values->ValueText(ObjectNameParamId);
    }
    FGrid->SetHint(hint);
    if (Application) Application->ActivateHint(FGrid->ClientToScreen(TPoint(X, Y)));
}

// Small items stay at 100 percent and are centred; larger ones shrink to the inner box, which is
// taken as square. In a 50 by 50 cell, an item of 98 by 48 at (200, 100) is reckoned as 100 by 50:
// drawn width 46, height 23, Oy 11, zoom 46, origin (200, 76).
TMapObjSelectDlg::TCellFit TMapObjSelectDlg::FitCell(int cellWidth, int cellHeight, int32_t itemX, int32_t itemY,
                                                     int32_t itemWidth, int32_t itemHeight)
{
    TCellFit f;
    int32_t w = cellWidth - 4, h = cellHeight - 4;
    int32_t cw = itemWidth + 2, ch = itemHeight + 2;
    if (cw <= 0 || ch <= 0) return f;
    if (cw <= w && ch <= h) {
        f.DrawnWidth = cw;
        f.Ox = (w - cw) / 2;
        f.Oy = (h - ch) / 2;
    } else if (cw > ch) {
        f.DrawnWidth = w;
        // Multiplied in 64 bits, so a very large item cannot overflow before the division.
        int32_t dh = static_cast<int32_t>(int64_t(w) * ch / cw);
        f.Ox = 0;
        f.Oy = (w - dh) / 2;
    } else {
        f.DrawnWidth = static_cast<int32_t>(int64_t(h) * cw / ch);
        f.Ox = (h - f.DrawnWidth) / 2;
        f.Oy = 0;
    }
    f.Zoom = static_cast<float>(f.DrawnWidth) / static_cast<float>(cw) * 100.0f;
    // A very thin item can round to a drawn width of 0, which must not reach the divisions below;
    // DrawCell then skips it.
    if (f.Zoom <= 0) return f;
    f.X0 = TruncToInt(static_cast<float>(itemX) - static_cast<float>(f.Ox) / f.Zoom * 100.0f);
    f.Y0 = TruncToInt(static_cast<float>(itemY) - static_cast<float>(f.Oy) / f.Zoom * 100.0f);
    return f;
}

void TMapObjSelectDlg::DrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState)
{
    int p = ARow * Columns + ACol;
    if (p < 0 || p >= ItemCount()) return; // the grid's own grey
    int rw = Rect.Width(), rh = Rect.Height();
    int w = rw - 4, h = rh - 4;
    TDeviceContext& canvas = FGrid->Canvas();
    // The item is drawn off screen and only the inner part is copied, 2 pixels in from each edge,
    // so nothing spills into neighbouring cells.
    TDeviceContext cell(rw, rh);
    cell.FillRect(TRect(0, 0, rw, rh), TLogBrush::Solid(Grey));
    canvas.FillRect(Rect, TLogBrush::Solid(Grey));
    if (FLayer) {
        const TMapObject* o = FLayer->get_MapObject(p);
        TCellFit f = FitCell(rw, rh, o->get_X(), o->get_Y(), o->get_Width(), o->get_Height());
        if (f.Zoom > 0) o->Draw(cell, f.X0, f.Y0, w, h, f.Zoom);
    } else {
        const TMapComm* c = FLevel->CommObject(p);
        TCellFit f = FitCell(rw, rh, c->BoxX(), c->BoxY(), c->get_HSize(), c->get_VSize());
        if (f.Zoom > 0) c->Draw(cell, f.X0, f.Y0, w, h, f.Zoom);
    }
    canvas.BitBlt(Rect.Left + 2, Rect.Top + 2, w, h, cell, 0, 0, SRCCOPY);
}
