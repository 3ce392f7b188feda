/*
 * Keeps a designer grid's cell texts, colours and font data in one flat vector and serves them to
 * scripts as indexed properties. A change of either count is checked against the limits first,
 * then the vector is rebuilt and the records that still fit are moved over. Script calls convert
 * their arguments, find the record and read or write one field. A cell that does not exist is no
 * error: reads give an empty or zero value and puts are dropped.
 */
#include "trelvane/scripting/GridCells.h"

#include <algorithm>
#include <string>

#include "trelvane/model/core/VariantRoutines.h"

namespace {

// InvokeMember takes the position plus 1 as its case number, so the order here must match its
// switches.
const TDispMember CellMembers[] = {
    {"Text", dkGetPut, 2},      {"FontColor", dkGetPut, 2}, {"FontSize", dkGetPut, 2},
    {"FontStyle", dkGetPut, 2}, {"FonColor", dkGetPut, 2},
};

// Position i names style bit i. TextToStyle searches for these as substrings, so no name may
// contain another.
const char* const StyleNames[] = {"Bold", "Italic", "Underline", "StrikeOut"};

} // namespace

void TGridCells::CheckCounts(int64_t cols, int64_t rows)
{
    // A count of 0 or less holds no cells (the matrix is emptied).
    if (cols <= 0 || rows <= 0) return;
    // Sides come as 64-bit values so that their product cannot overflow. The throw comes before
    // Resize, so counts and cells stay as they were.
    if (cols > MaxSide || rows > MaxSide || cols * rows > MaxCells)
        throw EGridError("Grid too large for operation (" + std::to_string(cols) + " x " + std::to_string(rows) + ")");
}

void TGridCells::Resize(int cols, int rows)
{
    // Rows keep their cells in place: a new column is added at the end of every row,
    // a dropped one goes from every row, new rows come at the end.
    std::vector<std::unique_ptr<GRIDCELLINFO>> cells;
    if (cols > 0 && rows > 0) {
        cells.reserve(size_t(cols) * size_t(rows));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                std::unique_ptr<GRIDCELLINFO> old;
                // Clear drops the cells but keeps the counts, so the counts alone do not prove
                // that an old record exists.
                if (c < FColCount && r < FRowCount && !FCells.empty()) {
                    // The old column count must be used here, which is why the counts change last.
                    // Going from 2 to 3 columns, the first cell of row 1 moves from 0 + 2 * 1 = 2
                    // to place 3.
                    size_t at = size_t(c) + size_t(FColCount) * size_t(r);
                    if (at < FCells.size()) old = std::move(FCells[at]);
                }
                cells.push_back(old ? std::move(old) : std::make_unique<GRIDCELLINFO>());
            }
    }
    FCells = std::move(cells);
    FColCount = cols;
    FRowCount = rows;
}

void TGridCells::SetColCount(int n)
{
    CheckCounts(n, FRowCount);
    Resize(n, FRowCount);
}

void TGridCells::SetRowCount(int n)
{
    CheckCounts(FColCount, n);
    Resize(FColCount, n);
}

GRIDCELLINFO* TGridCells::GetCell(int col, int row)
{
    int64_t at = int64_t(col) + int64_t(FColCount) * int64_t(row);
    // Only the combined index is checked: with 3 columns, (-1, 1) gives 2, the last cell of row 0.
    // The record stays owned by the vector, so the pointer must not be kept across a Clear or a
    // change of counts.
    if (at < 0 || at >= static_cast<int64_t>(FCells.size())) return nullptr;
    return FCells[size_t(at)].get();
}

// The counts stay, so GetCell answers null until a count is set again, which fills the matrix with
// default records.
void TGridCells::Clear() { FCells.clear(); }

// Style 5 has bits 0 and 2 and gives "Bold,Underline"; bits above 3 are ignored.
AnsiString TGridCells::StyleToText(uint8_t style)
{
    AnsiString text;
    for (int i = 0; i < 4; ++i)
        if (style & (1 << i)) {
            if (!text.empty()) text += ',';
            text += StyleNames[i];
        }
    return text;
}

uint8_t TGridCells::TextToStyle(const AnsiString& text)
{
    uint8_t style = 0;
    for (int i = 0; i < 4; ++i)
        if (text.find(StyleNames[i]) != AnsiString::npos) style |= uint8_t(1 << i);
    return style;
}

std::span<const TDispMember> TGridCells::Members() const { return CellMembers; }

void TGridCells::UnknownMemberResult(VARIANT* result) { VariantClearValue(result); }

HRESULT TGridCells::InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result)
{
    int32_t col = 0, row = 0;
    if (!args.Int(0, col) || !args.Int(1, row)) return args.TypeMismatch();
    const int dispId = index + 1;
    if (form == ifGet) {
        if (!result) return S_OK;
        const GRIDCELLINFO* cell = GetCell(col, row);
        if (!cell) {
            // Only Text answers an empty string for a missing cell; FontStyle, a text for a real
            // cell, answers the integer 0.
            if (dispId == 1)
                VariantSetText(result, AnsiString());
            else
                VariantSetInt(result, 0);
            return S_OK;
        }
        switch (dispId) {
        case 1: VariantSetText(result, cell->Text); break;
        case 2: VariantSetInt(result, static_cast<int32_t>(cell->FontColor)); break;
        case 3: VariantSetInt(result, cell->FontSize); break;
        case 4: VariantSetText(result, StyleToText(cell->FontStyle)); break;
        case 5: VariantSetInt(result, static_cast<int32_t>(cell->FonColor)); break;
        }
        return S_OK;
    }
    // Put: column, row, value; the value is converted before anything changes.
    AnsiString text;
    int32_t number = 0;
    if (dispId == 1 || dispId == 4) {
        if (!args.Text(2, text)) return args.TypeMismatch();
    } else if (!args.Int(2, number)) {
        return args.TypeMismatch();
    }
    GRIDCELLINFO* cell = GetCell(col, row);
    if (!cell) return S_OK;
    switch (dispId) {
    case 1: cell->Text = text; break;
    // The cast keeps all 32 bits, so a script that writes -1 reads -1 back.
    case 2: cell->FontColor = static_cast<uint32_t>(number); break;
    case 3: cell->FontSize = number; break;
    case 4: cell->FontStyle = TextToStyle(text); break;
    case 5: cell->FonColor = static_cast<uint32_t>(number); break;
    }
    return S_OK;
}
