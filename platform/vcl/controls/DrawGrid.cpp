/*
 * Shows a grid through a Qt scroll area whose viewport displays an image drawn by PaintImage. The
 * setters limit their value and call UpdateScrollBar, which fits the top row and the bar to the
 * new sizes and asks for a repaint. Scrolling by the user comes back through the bar's
 * valueChanged signal into FTopRow. CellRect, MouseToCell and the line drawing all use the same
 * pitch, cell size plus line width, and must change together.
 */
#include "platform/vcl/controls/DrawGrid.h"

#include <algorithm>

#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>

#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/core/ControlWidget.h"

// The scrolling area: the viewport is the client area, the bar scrolls whole rows.
class TDrawGridArea : public TControlWidget<QAbstractScrollArea> {
public:
    explicit TDrawGridArea(TDrawGrid* grid) : TControlWidget<QAbstractScrollArea>(grid), FGrid(grid)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        viewport()->setMouseTracking(true);
        QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
            // The bar's range already limits v, so it is stored without going through SetTopRow.
            if (FGrid && FGrid->FTopRow != v) {
                FGrid->FTopRow = v;
                viewport()->update();
            }
        });
    }
    // Called by the grid's destructor: the widget is still there while the base class is torn
    // down, and its events must not reach the grid by then.
    void Detach() { FGrid = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!FGrid) return;
        QImage image;
        SafeCall(FGrid, [&] { image = FGrid->PaintImage(); });
        QPainter p(viewport());
        if (!image.isNull()) p.drawImage(0, 0, image);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        TControlWidget<QAbstractScrollArea>::resizeEvent(e);
        // A new height changes how many whole rows fit, and with it the scrolling range.
        if (FGrid) FGrid->UpdateScrollBar();
    }

private:
    TDrawGrid* FGrid;
};

TDrawGrid::TDrawGrid(TComponent* owner) : TWinControl(owner)
{
    FWidth = 320;
    FHeight = 120;
    FColor = clWindow;
    auto* area = new TDrawGridArea(this);
    // The viewport gets the mouse; the area hands its events to our handlers.
    SetWidget(area, area->viewport());
    UpdateScrollBar();
}

TDrawGrid::~TDrawGrid()
{
    if (auto* area = dynamic_cast<TDrawGridArea*>(Widget())) area->Detach();
}

void TDrawGrid::SetColor(TColor color)
{
    FColor = color;
    Invalidate();
}

void TDrawGrid::SetColCount(int count)
{
    FColCount = std::max(0, count);
    // Keeps the current column inside the grid: with column 4 current, a count of 3 makes it 2.
    // With no columns it rests at 0, though no such cell exists.
    FCol = std::min(FCol, std::max(0, FColCount - 1));
    UpdateScrollBar();
}

void TDrawGrid::SetRowCount(int count)
{
    FRowCount = std::max(0, count);
    FRow = std::min(FRow, std::max(0, FRowCount - 1));
    UpdateScrollBar();
}

void TDrawGrid::SetDefaultColWidth(int width)
{
    FColWidth = std::max(0, width);
    // The width does not alter the vertical range; the call is needed for the repaint it asks for.
    UpdateScrollBar();
}

void TDrawGrid::SetDefaultRowHeight(int height)
{
    FRowHeight = std::max(0, height);
    UpdateScrollBar();
}

void TDrawGrid::SetGridLineWidth(int width)
{
    FLineWidth = std::max(0, width);
    UpdateScrollBar();
}

// A row counts with its line: 24 + 1 pixels in a viewport 120 high give 4 rows. At least 1 is
// returned, so a viewport lower than one row can still scroll to the last one. A pitch of 0 counts
// all rows as fitting and avoids the division.
int TDrawGrid::VisibleRowCount() const
{
    int pitch = FRowHeight + FLineWidth;
    if (pitch <= 0) return FRowCount;
    int h = ClientHeight();
    if (auto* area = dynamic_cast<QAbstractScrollArea*>(Widget())) h = area->viewport()->height();
    return std::max(1, h / pitch);
}

void TDrawGrid::UpdateScrollBar()
{
    int top = std::max(0, FRowCount - VisibleRowCount());
    FTopRow = std::clamp(FTopRow, 0, top);
    if (auto* area = dynamic_cast<QAbstractScrollArea*>(Widget())) {
        QScrollBar* bar = area->verticalScrollBar();
        // Without the block, setRange could move the bar's old value and the signal would
        // overwrite FTopRow before setValue has passed it on.
        QSignalBlocker block(bar);
        bar->setRange(0, top);
        bar->setSingleStep(1);
        bar->setPageStep(std::max(1, VisibleRowCount()));
        bar->setValue(FTopRow);
        // The blocked signal asks for no repaint, so it is done here.
        area->viewport()->update();
    }
}

void TDrawGrid::SetScrollBars(bool show)
{
    FScrollBars = show;
    if (auto* area = dynamic_cast<QAbstractScrollArea*>(Widget())) {
        area->setVerticalScrollBarPolicy(show ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
}

void TDrawGrid::SetTopRow(int row)
{
    FTopRow = std::clamp(row, 0, std::max(0, FRowCount - VisibleRowCount()));
    UpdateScrollBar();
}

// With the default sizes and top row 1, column 2 of row 3 is at left 130, top 50, right 194,
// bottom 74. Rows above the top row get negative coordinates; the indexes are not checked.
TRect TDrawGrid::CellRect(int col, int row) const
{
    int left = col * (FColWidth + FLineWidth);
    int top = (row - FTopRow) * (FRowHeight + FLineWidth);
    return TRect(left, top, left + FColWidth, top + FRowHeight);
}

bool TDrawGrid::MouseToCell(int x, int y, int& col, int& row) const
{
    int cw = FColWidth + FLineWidth, rh = FRowHeight + FLineWidth;
    // Negative points go first: division rounds toward zero, so -1 would pass for the first
    // column.
    if (x < 0 || y < 0 || cw <= 0 || rh <= 0) return false;
    int c = x / cw, r = y / rh + FTopRow;
    // With 64-pixel columns and a 1-pixel line, x = 64 is on the line and x = 65 opens column 1.
    // On false, col and row stay untouched.
    if (x % cw >= FColWidth || y % rh >= FRowHeight || c >= FColCount || r >= FRowCount) return false;
    col = c;
    row = r;
    return true;
}

TDeviceContext& TDrawGrid::Canvas()
{
    if (!FCanvas) throw Exception("The grid's canvas exists only while a cell is drawn");
    return *FCanvas;
}

void TDrawGrid::ClickCell(int col, int row)
{
    if (col < 0 || col >= FColCount || row < 0 || row >= FRowCount) return;
    // Starts as true, so a grid without a handler lets every cell be chosen.
    bool canSelect = true;
    if (OnSelectCell) OnSelectCell(this, col, row, canSelect);
    if (canSelect) {
        FCol = col;
        FRow = row;
        Invalidate();
    }
}

void TDrawGrid::WidgetMouseDown(TMouseButton button, TShiftState shift, int x, int y, bool dbl)
{
    // The base handles the press first; the cell is looked up afterwards, with the top row as it
    // then stands.
    TWinControl::WidgetMouseDown(button, shift, x, y, dbl);
    int col, row;
    if (!MouseToCell(x, y, col, row)) return;
    if (button == mbLeft)
        ClickCell(col, row);
    else if (button == mbRight)
        SetCurrentCell(col, row);
}

void TDrawGrid::SetCurrentCell(int col, int row)
{
    if (col < 0 || col >= FColCount || row < 0 || row >= FRowCount) return;
    FCol = col;
    FRow = row;
    Invalidate();
}

QImage TDrawGrid::PaintImage()
{
    int w = ClientWidth(), h = ClientHeight();
    if (auto* area = dynamic_cast<QAbstractScrollArea*>(Widget())) {
        w = area->viewport()->width();
        h = area->viewport()->height();
    }
    if (w <= 0 || h <= 0) return QImage();
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(ColorToQColor(FColor));
    TDeviceContext dc(image);
    FCanvas = &dc;
    // Clears FCanvas even when a cell handler throws, and before dc itself is destroyed, so Canvas
    // never returns a dead context.
    struct TReset {
        TDeviceContext*& C;
        ~TReset() { C = nullptr; }
    } reset{FCanvas};
    // Grid lines in a darker shade of the background.
    if (FLineWidth > 0) {
        COLORREF back = ColorToRGB(FColor);
        COLORREF line = RGB(GetRValue(back) * 3 / 4, GetGValue(back) * 3 / 4, GetBValue(back) * 3 / 4);
        TLogBrush brush = TLogBrush::Solid(line);
        for (int c = 1; c <= FColCount; ++c) {
            // Each line lies right of its column: the first at x = 64 with the default sizes. The
            // lines run through the whole client area, also below the last row.
            int x = c * (FColWidth + FLineWidth) - FLineWidth;
            dc.FillRect(TRect(x, 0, x + FLineWidth, h), brush);
        }
        for (int r = FTopRow + 1; r <= FRowCount; ++r) {
            int y = (r - FTopRow) * (FRowHeight + FLineWidth) - FLineWidth;
            dc.FillRect(TRect(0, y, w, y + FLineWidth), brush);
        }
    }
    for (int r = FTopRow; r < FRowCount; ++r) {
        TRect top = CellRect(0, r);
        // Stops only at a row starting below the edge, so a partly visible last row is drawn too.
        if (top.Top >= h) break;
        for (int c = 0; c < FColCount; ++c) {
            TRect rect = CellRect(c, r);
            if (rect.Left >= w) break;
            TGridDrawState state = (c == FCol && r == FRow) ? gdSelected : 0;
            if (OnDrawCell) OnDrawCell(this, c, r, rect, state);
        }
    }
    dc.Flush();
    return image;
}

// Empty because the scroll area's paintEvent draws the viewport through PaintImage.
void TDrawGrid::Paint() {}
