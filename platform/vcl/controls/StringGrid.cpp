#include "platform/vcl/controls/StringGrid.h"

#include <algorithm>
#include <string>

#include <QPainter>
#include <QWidget>

#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/core/ControlWidget.h"

namespace {

void CheckSize(int64_t cols, int64_t rows)
{
    if (cols > TStringGrid::MaxSide || rows > TStringGrid::MaxSide || cols * rows > TStringGrid::MaxCells)
        throw EInvalidGridOperation("Grid too large for operation (" + std::to_string(cols) + " x " +
                                    std::to_string(rows) + ")");
}

} // namespace

TStringGrid::TStringGrid(TComponent* owner) : TWinControl(owner)
{
    FWidth = 320;
    FHeight = 120;
    FColor = 0xFFFFFF;
    SetWidget(new TControlWidget<QWidget>(this));
}

void TStringGrid::SetColCount(int count)
{
    count = std::max(count, 1);
    CheckSize(count, FRowCount);
    FColCount = count;
    FFixedCols = std::min(FFixedCols, count - 1);
    FCol = std::clamp(FCol, FFixedCols, count - 1);
    Invalidate();
}

void TStringGrid::SetRowCount(int count)
{
    count = std::max(count, 1);
    CheckSize(FColCount, count);
    FRowCount = count;
    FFixedRows = std::min(FFixedRows, count - 1);
    FRow = std::clamp(FRow, FFixedRows, count - 1);
    Invalidate();
}

void TStringGrid::SetFixedCols(int count)
{
    if (count < 0 || count >= FColCount)
        throw EInvalidGridOperation("Fixed column count must be less than column count");
    FFixedCols = count;
    FCol = std::max(FCol, count);
    Invalidate();
}

void TStringGrid::SetFixedRows(int count)
{
    if (count < 0 || count >= FRowCount) throw EInvalidGridOperation("Fixed row count must be less than row count");
    FFixedRows = count;
    FRow = std::max(FRow, count);
    Invalidate();
}

void TStringGrid::SetCol(int col)
{
    if (col < FFixedCols || col >= FColCount) throw EInvalidGridOperation("Grid index out of range");
    FCol = col;
    Invalidate();
}

void TStringGrid::SetRow(int row)
{
    if (row < FFixedRows || row >= FRowCount) throw EInvalidGridOperation("Grid index out of range");
    FRow = row;
    Invalidate();
}

void TStringGrid::SetDefaultColWidth(int width)
{
    FColWidth = std::max(width, 0);
    Invalidate();
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    FRowHeight = std::max(height, 0);
    Invalidate();
}

TRect TStringGrid::CellRect(int col, int row) const
{
    int left = col * (FColWidth + FLineWidth);
    int top = row * (FRowHeight + FLineWidth);
    return TRect(left, top, left + FColWidth, top + FRowHeight);
}

TDeviceContext& TStringGrid::Canvas()
{
    if (!FCanvas) throw EInvalidGridOperation("The grid's canvas is only there while a cell is drawn");
    return *FCanvas;
}

QImage TStringGrid::PaintImage()
{
    QImage image(std::max(FWidth, 1), std::max(FHeight, 1), QImage::Format_RGB32);
    TDeviceContext dc(image);
    dc.FillRect(TRect(0, 0, image.width(), image.height()), TLogBrush::Solid(0xC0C0C0));
    FCanvas = &dc;
    for (int r = 0; r < FRowCount; ++r) {
        if (CellRect(0, r).Top >= image.height()) break;
        for (int c = 0; c < FColCount; ++c) {
            TRect rect = CellRect(c, r);
            if (rect.Left >= image.width()) break;
            bool fixed = c < FFixedCols || r < FFixedRows;
            TStringGridDrawState state = fixed ? gsFixed : 0;
            if (c == FCol && r == FRow) state |= gsSelected | gsFocused;
            dc.FillRect(rect, TLogBrush::Solid(fixed ? 0xF0F0F0 : FColor & 0xFFFFFF));
            if (OnDrawCell) SafeCall(this, [&] { OnDrawCell(this, c, r, rect, state); });
        }
    }
    FCanvas = nullptr;
    dc.Flush();
    return image;
}

void TStringGrid::Paint()
{
    QWidget* w = EventWidget();
    if (!w) return;
    QImage image = PaintImage();
    QPainter p(w);
    p.drawImage(0, 0, image);
}
