/*
 * Lets the user pick one of a communication's saved states from a grid of icons. Popup sizes the
 * grid to the number of states, marks the current one and places the form; DrawCell then paints
 * each icon, and GridClick applies the chosen state. A cell and a state are matched by row * 7 +
 * column in both handlers, and Popup uses the reverse. FComm holds the communication for all of
 * them and is given up on a click or when the form loses the focus.
 */
#include "trelvane/control/MapStateSelector.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/core/Screen.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommStatus.h"

namespace {

constexpr int CellSize = 32;
constexpr int PerRow = 7;
constexpr int CellMargin = 4;
// Panel border (5) and its bevel (1) on each side.
constexpr int PanelFrame = 6;

} // namespace

TMapStateSelector::TMapStateSelector(TComponent* owner)
{
    FOwnsForm = owner == nullptr;
    FForm = new TForm(owner);
    FForm->SetFormStyle(fsStayOnTop);
    FForm->SetBorderStyle(bsNone);
    FPanel = new TPanel(FForm);
    FPanel->SetParent(FForm);
    FPanel->SetCaption("");
    FGrid = new TDrawGrid(FPanel);
    FGrid->SetParent(FPanel);
    FGrid->SetScrollBars(false);
    FGrid->SetDefaultColWidth(CellSize);
    FGrid->SetDefaultRowHeight(CellSize);
    // Cells lie every 32 pixels, as the grid's size reckons them.
    FGrid->SetGridLineWidth(0);
    FGrid->SetColCount(1);
    FGrid->SetRowCount(1);
    // Starts with a single cell: 32 + 5 = 37 pixels of grid and 37 + 2 * 6 = 49 of panel. Popup
    // does the same sum for the real number of cells.
    FGrid->SetBounds(PanelFrame, PanelFrame, CellSize + 5, CellSize + 5);
    FPanel->SetBounds(0, 0, CellSize + 5 + 2 * PanelFrame, CellSize + 5 + 2 * PanelFrame);
    FForm->SetClientWidth(FPanel->Width());
    FForm->SetClientHeight(FPanel->Height());
    FForm->OnDeactivate = Method(this, &TMapStateSelector::FormDeactivate);
    FGrid->OnDrawCell = Method(this, &TMapStateSelector::DrawCell);
    FGrid->OnClick = Method(this, &TMapStateSelector::GridClick);
}

TMapStateSelector::~TMapStateSelector()
{
    OnSelect = nullptr;
    if (FForm) {
        // Cleared before Hide, so that hiding the form cannot call back into an object being
        // destroyed.
        FForm->OnDeactivate = nullptr;
        FForm->Hide();
    }
    // Deleted even when the form belongs to another owner: that form lives on, and its grid would
    // still call DrawCell and GridClick on this object.
    delete FGrid;
    FGrid = nullptr;
    // A form with an owner goes with it; one of our own goes here.
    if (FOwnsForm) delete FForm;
}

void TMapStateSelector::Close()
{
    // Does nothing on a hidden form, so the callers need not know whether the picker is open.
    if (FForm->Visible()) FForm->Close();
}

void TMapStateSelector::Popup(TMapComm* comm, int x, int y)
{
    Close();
    // The new reference is taken before FComm lets go of the old one, so opening again for the
    // same communication cannot free it in between.
    if (comm) comm->AddRef();
    FComm = TOwned<TMapComm>(comm);
    TMapCommStatus* states = comm ? comm->get_State() : nullptr;
    int n = states ? states->get_Count() : 0;
    if (n < 1) return;
    // Ten states give 2 rows and 7 columns, so a grid of 7 * 32 + 5 = 229 by 2 * 32 + 5 = 69
    // pixels. The cells left over in the last row have no state; DrawCell and GridClick ignore
    // them.
    int rows = n / PerRow + 1;
    int cols = n < PerRow + 1 ? n : PerRow;
    FGrid->SetColCount(cols);
    FGrid->SetRowCount(rows);
    int gridWidth = cols * CellSize + 5, gridHeight = rows * CellSize + 5;
    FGrid->SetBounds(PanelFrame, PanelFrame, gridWidth, gridHeight);
    FPanel->SetBounds(0, 0, gridWidth + 2 * PanelFrame, gridHeight + 2 * PanelFrame);
    FForm->SetClientWidth(FPanel->Width());
    FForm->SetClientHeight(FPanel->Height());

    // Nodes that match no saved state mark no cell (the grid keeps a cell of its own
    // inside the range).
    int current = states->CurrentState();
    FHasSelection = current >= 0 && current < n;
    int row = FHasSelection ? current / PerRow : 0;
    // State 9 lies in row 9 / 7 = 1, column 9 - 7 = 2.
    FGrid->ClickCell(FHasSelection ? current - row * PerRow : 0, row);

    // Near the right or bottom edge of the screen the form opens to the left of the point or above
    // it.
    int left = x + gridWidth > ScreenWidth() ? x - FForm->Width() : x;
    int top = y + gridHeight > ScreenHeight() ? y - FForm->Height() : y;
    FForm->SetBounds(left, top, FForm->Width(), FForm->Height());
    FForm->Show();
    FForm->Repaint();
}

// A 32 x 32 cell leaves 24 x 24 inside its margins. A 22 x 22 icon keeps its size and starts at 4
// + 1 = 5. A 48 x 24 icon is too wide: it becomes 24 wide and 24 * 24 / 48 = 12 high, starting at
// 4 + 6 = 10 from the top. Choosing the limiting side by w <= h relies on the cells being square.
TRect TMapStateSelector::FitIconRect(const TRect& cell, int w, int h)
{
    int cw = cell.Width() - 2 * CellMargin, ch = cell.Height() - 2 * CellMargin;
    int left = cell.Left + CellMargin, top = cell.Top + CellMargin;
    if (w <= cw && h <= ch) {
        left += (cw - w) / 2;
        top += (ch - h) / 2;
        return TRect(left, top, left + w, top + h);
    }
    if (w <= h) {
        int sw = int(int64_t(ch) * w / h);
        left += (cw - sw) / 2;
        return TRect(left, top, left + sw, top + ch);
    }
    int sh = int(int64_t(h) * cw / w);
    top += (ch - sh) / 2;
    return TRect(left, top, left + cw, top + sh);
}

void TMapStateSelector::DrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState State)
{
    TMapComm* comm = FComm.get();
    TMapCommStatus* states = comm ? comm->get_State() : nullptr;
    int i = ARow * PerRow + ACol;
    if (!states || i < 0 || i >= states->get_Count()) return;
    bool selected = FHasSelection && (State & gdSelected) != 0;
    COLORREF back = selected ? 0xCFFFCF : 0xFFFFFF;
    TDeviceContext& canvas = FGrid->Canvas();
    canvas.FillRect(Rect, TLogBrush::Solid(back));

    TMapCommLevels* levels = comm->get_Levels();
    TMapMarks* marks = levels ? levels->GetCommMarks() : nullptr;
    TMapMark* mark = marks ? marks->get_Items(states->StateMarkIndex(i)) : nullptr;
    if (!mark) return;
    int w = comm->get_HSize() + 2, h = comm->get_VSize() + 2;
    // A size the bitmap cannot have draws nothing.
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return;
    // The icon is first painted in full size on a bitmap with the cell's background, because the
    // mark is drawn at its own size and only the finished picture is scaled.
    TDeviceContext icon(w, h);
    icon.FillRect(TRect(0, 0, w, h), TLogBrush::Solid(back));
    mark->Paint(icon, 0, 0, 100);
    TRect to = FitIconRect(Rect, w, h);
    // This mode drops surplus pixel rows and columns when shrinking instead of combining them.
    canvas.SetStretchBltMode(COLORONCOLOR);
    canvas.StretchBlt(to.Left, to.Top, to.Width(), to.Height(), icon, 0, 0, w, h, SRCCOPY);
}

void TMapStateSelector::GridClick(TObject*)
{
    TMapComm* comm = FComm.get();
    TMapCommStatus* states = comm ? comm->get_State() : nullptr;
    int i = FGrid->Row() * PerRow + FGrid->Col();
    if (!states || i < 0 || i >= states->get_Count()) return;
    // Keeps the communication while the trace and the owner's repaint run.
    TOwned<TMapComm> keep = std::move(FComm);
    states->ApplyState(i);
    // The trace follows the new state and comes before OnSelect, so the owner repaints an
    // up-to-date network.
    if (TMapCommLevels* levels = comm->get_Levels()) levels->BuildModel();
    Close();
    if (OnSelect) OnSelect(nullptr);
}

void TMapStateSelector::FormDeactivate(TObject*)
{
    Close();
    FComm = TOwned<TMapComm>();
}
