/*
 * Checks the grid's cell store twice over: through its C++ methods and through the IDispatch
 * interface that scripts use. The helpers build a grid of a given size and write each cell's own
 * position into it, so a test that resizes can tell whether a text stayed with its column and row.
 * The script tests keep the C++ object beside the dispatch pointer, write through one side and
 * read through the other. Cells are addressed column first, then row.
 */
#include <gtest/gtest.h>

#include "tests/model/document/AutomationHost.h"
#include "trelvane/scripting/GridCells.h"

namespace {

// The returned owner must stay in scope while a test uses the IDispatch pointer taken from it,
// since that pointer is held raw.
TOwned<TGridCells> NewCells(int cols, int rows)
{
    TOwned<TGridCells> cells(new TGridCells);
    cells->SetRowCount(rows);
    cells->SetColCount(cols);
    return cells;
}

// Marks every cell with its own position so that moves show.
void Mark(TGridCells& cells)
{
    for (int r = 0; r < cells.RowCount(); ++r)
        for (int c = 0; c < cells.ColCount(); ++c)
            cells.GetCell(c, r)->Text = std::to_string(c) + ":" + std::to_string(r);
}

} // namespace

TEST(GridCells, ColumnsGrowAndShrinkInPlace)
{
    auto cells = NewCells(2, 2);
    Mark(*cells.get());
    // Going from 2 to 3 columns shifts the later rows in row order: cell (1, 1) moves from
    // position 1 * 2 + 1 = 3 to 1 * 3 + 1 = 4 and must take its text along.
    cells->SetColCount(3);
    ASSERT_EQ(cells->CellCount(), 6);
    EXPECT_EQ(cells->GetCell(0, 0)->Text, "0:0");
    EXPECT_EQ(cells->GetCell(1, 1)->Text, "1:1");
    EXPECT_EQ(cells->GetCell(2, 0)->Text, "");
    EXPECT_EQ(cells->GetCell(2, 1)->FonColor, 0xFFFFFFu);
    cells->GetCell(2, 1)->Text = "new";
    cells->SetColCount(2);
    ASSERT_EQ(cells->CellCount(), 4);
    EXPECT_EQ(cells->GetCell(1, 0)->Text, "1:0");
    EXPECT_EQ(cells->GetCell(0, 1)->Text, "0:1");
    EXPECT_EQ(cells->GetCell(1, 1)->Text, "1:1");

    // No columns frees every cell; coming back gives default cells only.
    cells->SetRowCount(4);
    cells->SetColCount(0);
    EXPECT_EQ(cells->CellCount(), 0);
    EXPECT_EQ(cells->GetCell(0, 0), nullptr);
    cells->SetColCount(3);
    ASSERT_EQ(cells->CellCount(), 12);
    EXPECT_EQ(cells->GetCell(2, 3)->Text, "");
    EXPECT_EQ(cells->GetCell(0, 0)->FontSize, 8);
}

TEST(GridCells, OversizedCountsRaiseAndChangeNothing)
{
    auto cells = NewCells(3, 2);
    EXPECT_THROW(cells->SetColCount(TGridCells::MaxSide + 1), EGridError);
    EXPECT_THROW(cells->SetRowCount(1000000), EGridError);
    // Limits apply to the product as well as to each side: 3 * 1000 cells are accepted here, while
    // 1001 * 1000 on the next line are refused. The refused call must leave 3 columns and 3000
    // cells.
    cells->SetRowCount(1000);
    EXPECT_THROW(cells->SetColCount(1001), EGridError);
    EXPECT_EQ(cells->ColCount(), 3);
    EXPECT_EQ(cells->CellCount(), 3000);
}

TEST(GridCells, ScriptReadsAndWritesCells)
{
    auto cells = NewCells(5, 5);
    IDispatch* d = cells.get();
    EXPECT_EQ(Get(d, "Text", 0, 0).Text(), "");
    EXPECT_EQ(Get(d, "FonColor", 4, 4).Int(), 16777215);
    EXPECT_EQ(Get(d, "FontSize", 2, 3).Int(), 8);

    Put(d, "FontStyle", 1, 1, "StrikeOut,Bold");
    // Reading gives the style names in the grid's own order, not in the order they were written.
    EXPECT_EQ(Get(d, "FontStyle", 1, 1).Text(), "Bold,StrikeOut");
    // Style names match by exact case. The unknown "bold" is no error, but the assignment still
    // replaces the old style, so Bold and StrikeOut are both gone.
    Put(d, "FontStyle", 1, 1, "bold");
    EXPECT_EQ(Get(d, "FontStyle", 1, 1).Text(), "");

    // A column past the last reaches the next row.
    Put(d, "Text", 5, 0, "wrapped");
    EXPECT_EQ(cells->GetCell(0, 1)->Text, "wrapped");
    Put(d, "FontColor", 2, 2, 255);
    EXPECT_EQ(cells->GetCell(2, 2)->FontColor, 255u);

    // No cell there: empty text, and the number 0 for the others (FontStyle too).
    EXPECT_EQ(Get(d, "Text", 9, 9).Text(), "");
    EXPECT_EQ(Get(d, "FontStyle", -1, 0).Int(), 0);
    Put(d, "FontSize", 9, 9, 20); // ignored, succeeds
}

TEST(GridCells, CallFormsAndTypesAreChecked)
{
    auto cells = NewCells(2, 2);
    IDispatch* d = cells.get();
    struct Case {
        const char* name;
        WORD flags;
        // A plain function pointer is enough because the lambdas capture nothing. The arguments
        // are built anew when the case runs.
        std::vector<TVar> (*args)();
        HRESULT hr;
    };
    const Case cases[] = {
        {"Text", DISPATCH_PROPERTYGET, [] { return Args(0); }, DISP_E_BADPARAMCOUNT},
        {"Text", DISPATCH_METHOD, [] { return Args(0, 0); }, DISP_E_BADPARAMCOUNT},
        {"Text", DISPATCH_PROPERTYGET, [] { return Args("a", 0); }, DISP_E_TYPEMISMATCH},
        {"Text", DISPATCH_PROPERTYPUT, [] { return Args(0, 0, 5); }, DISP_E_TYPEMISMATCH},
        {"FontSize", DISPATCH_PROPERTYPUT, [] { return Args(0, 0, "9"); }, DISP_E_TYPEMISMATCH},
        {"FontStyle", DISPATCH_PROPERTYPUT, [] { return Args(0, 0, 1); }, DISP_E_TYPEMISMATCH},
    };
    for (const Case& c : cases) {
        THostCall call = Invoke(d, c.name, c.flags, c.args());
        EXPECT_EQ(call.Hr, c.hr) << c.name;
        // The expected argument index equals the number of slots, one past the last zero-based
        // slot, so it singles out no argument.
        EXPECT_EQ(call.ArgErr, UINT(call.Slots.size())) << c.name;
    }
    EXPECT_EQ(cells->GetCell(0, 0)->FontSize, 8);
    // Member names are matched by exact case, so "text" finds nothing although "Text" exists.
    EXPECT_EQ(DispIdOf(d, "text"), DISPID_UNKNOWN);
    // An id without a member is not a failure: the call succeeds and answers VT_NULL.
    THostCall unknown = InvokeId(d, 6, DISPATCH_PROPERTYGET, {});
    EXPECT_EQ(unknown.Hr, S_OK);
    EXPECT_EQ(unknown.Result.Type(), VT_NULL);
}
