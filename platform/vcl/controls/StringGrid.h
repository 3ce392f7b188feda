#pragma once
// A string grid as the designer grid uses it: fixed rows and columns along the top and
// left, exact cell sizes, cells apart by the grid line, and owner drawing: each cell is
// first drawn plainly (fixed cells in the button face, others in the grid's colour),
// then handed to OnDrawCell with the grid's drawing context. Counts are kept at 1 or
// more; counts no grid can hold, and fixed counts not below the counts, raise
// EGridError.
#include <functional>

#include <QImage>

#include "platform/gdi/Geometry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/core/Controls.h"

class TDeviceContext;

class EInvalidGridOperation : public Exception {
    using Exception::Exception;
};

enum TStringGridDrawStateFlag : uint8_t { gsSelected = 1, gsFocused = 2, gsFixed = 4 };
using TStringGridDrawState = uint8_t;
using TStringGridDrawCellEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, TRect Rect, TStringGridDrawState State)>;

class TStringGrid : public TWinControl {
public:
    static constexpr int MaxSide = 4096;
    static constexpr int64_t MaxCells = 1000000;

    explicit TStringGrid(TComponent* owner);

    int ColCount() const { return FColCount; }
    void SetColCount(int count);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int count);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int count);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int count);
    int Col() const { return FCol; }
    void SetCol(int col);
    int Row() const { return FRow; }
    void SetRow(int row);
    int DefaultColWidth() const { return FColWidth; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return FRowHeight; }
    void SetDefaultRowHeight(int height);
    int GridLineWidth() const { return FLineWidth; }

    // The cell rectangle in client pixels.
    TRect CellRect(int col, int row) const;
    // Valid inside OnDrawCell only.
    TDeviceContext& Canvas();
    TStringGridDrawCellEvent OnDrawCell;

    // Draws the client area as the screen shows it.
    QImage PaintImage();

protected:
    void Paint() override;

private:
    int FColCount = 5, FRowCount = 5;
    int FFixedCols = 1, FFixedRows = 1;
    int FCol = 1, FRow = 1;
    int FColWidth = 64, FRowHeight = 24, FLineWidth = 1;
    TDeviceContext* FCanvas = nullptr;
};
