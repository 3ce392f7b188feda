#pragma once
// A grid whose cells the program draws itself: exact column widths and row heights,
// cells apart by the grid line, vertical scrolling by whole rows. A click on a cell
// asks OnSelectCell; a right press makes the cell under the mouse current (no click),
// so that a popup command acts on the cell pointed at; painting hands each visible cell to OnDrawCell with the grid's
// drawing context.
#include <functional>
#include <memory>

#include <QImage>

#include "platform/gdi/Geometry.h"
#include "platform/vcl/core/Controls.h"

class TDeviceContext;
class TDrawGridArea;

enum TGridDrawStateFlag : uint8_t { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = uint8_t;

using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TDrawCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)>;

class TDrawGrid : public TWinControl {
public:
    explicit TDrawGrid(TComponent* owner);
    ~TDrawGrid() override;

    int ColCount() const { return FColCount; }
    void SetColCount(int count);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int count);
    int DefaultColWidth() const { return FColWidth; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return FRowHeight; }
    void SetDefaultRowHeight(int height);
    // Without scroll bars the grid shows its cells from the top row only.
    bool ScrollBars() const { return FScrollBars; }
    void SetScrollBars(bool show);
    int GridLineWidth() const { return FLineWidth; }
    void SetGridLineWidth(int width);
    // Fixed cells are not offered: the windows that use the grid have none.
    int FixedCols() const { return 0; }
    int FixedRows() const { return 0; }

    // The first row shown at the top; kept within the rows that can scroll.
    int TopRow() const { return FTopRow; }
    void SetTopRow(int row);
    // Rows that fit the client height whole.
    int VisibleRowCount() const;
    // The cell rectangle in client pixels (as shown with the current top row).
    TRect CellRect(int col, int row) const;
    // The cell at a client point; false on a grid line or outside the cells.
    bool MouseToCell(int x, int y, int& col, int& row) const;

    int Col() const { return FCol; }
    int Row() const { return FRow; }
    // Makes a cell current by code: no OnSelectCell; ignored outside the grid.
    void SetCurrentCell(int col, int row);

    // Valid inside OnDrawCell only.
    TDeviceContext& Canvas();

    TSelectCellEvent OnSelectCell;
    TDrawCellEvent OnDrawCell;

    // What a click on the cell does: OnSelectCell, then the cell becomes current
    // when allowed.
    void ClickCell(int col, int row);
    // Draws the client area as the screen shows it.
    QImage PaintImage();

    void SetColor(TColor color) override;

protected:
    friend class TDrawGridArea;
    void Paint() override;
    void WidgetMouseDown(TMouseButton button, TShiftState shift, int x, int y, bool dbl) override;
    void UpdateScrollBar();

private:
    int FColCount = 5, FRowCount = 5;
    int FColWidth = 64, FRowHeight = 24, FLineWidth = 1;
    int FTopRow = 0;
    bool FScrollBars = true;
    int FCol = 0, FRow = 0;
    TDeviceContext* FCanvas = nullptr;
};
