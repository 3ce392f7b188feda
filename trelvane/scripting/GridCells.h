#pragma once
// The per-cell store of a designer grid: text, font colour, background colour, font
// size and style for every cell, row by row. Scripts reach it as the grid's Cells, an
// automation object with five properties indexed by (column, row). It has no link back
// to its grid, so a script may keep using it after the grid is gone.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/rtl/AnsiString.h"
#include "platform/vcl/controls/StringGrid.h"
#include "trelvane/model/core/DispatchFrame.h"

// The grid's error: counts no grid can hold (the string grid raises the same).
using EGridError = EInvalidGridOperation;

struct GRIDCELLINFO {
    AnsiString Text;
    uint32_t FontColor = 0;
    uint32_t FonColor = 0xFFFFFF;
    int32_t FontSize = 8;
    uint8_t FontStyle = 0; // bit 0 bold, 1 italic, 2 underline, 3 strikeout
};

class TGridCells : public TDispatchObject {
public:
    // Bounds of one side and of the whole matrix; larger counts raise EGridError and
    // change nothing.
    static constexpr int MaxSide = TStringGrid::MaxSide;
    static constexpr int64_t MaxCells = TStringGrid::MaxCells;

    TGridCells() = default;

    int ColCount() const { return FColCount; }
    int RowCount() const { return FRowCount; }
    // A count of 0 or less empties the matrix; the grid itself never passes one.
    void SetColCount(int n);
    void SetRowCount(int n);
    // The record at column + ColCount * row; columns past the last reach the next row.
    GRIDCELLINFO* GetCell(int col, int row);
    void Clear();
    int CellCount() const { return static_cast<int>(FCells.size()); }

    // "Bold,Italic,Underline,StrikeOut" for the set styles, in that order.
    static AnsiString StyleToText(uint8_t style);
    // The styles whose names occur anywhere in the text (case-sensitive).
    static uint8_t TextToStyle(const AnsiString& text);

protected:
    ~TGridCells() override = default;
    std::span<const TDispMember> Members() const override;
    void UnknownMemberResult(VARIANT* result) override;
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override;

private:
    static void CheckCounts(int64_t cols, int64_t rows);
    void Resize(int cols, int rows);

    int32_t FColCount = 0;
    int32_t FRowCount = 0;
    std::vector<std::unique_ptr<GRIDCELLINFO>> FCells;
};
