/*
 * Drives the designer controls through their property tables, writing and reading values by name
 * as a form description would. The first test runs a list of writes through Set and compares what
 * Read returns, then checks effects on the controls themselves. The second covers positions in the
 * property and type lists and the table's automation slots. The third changes a grid's row and
 * column counts and checks that its cell matrix follows, or that both stay as they were when a
 * count is refused.
 */
#include <gtest/gtest.h>

#include "platform/vcl/core/Forms.h"
#include "tests/model/document/AutomationHost.h"
#include "trelvane/scripting/DesignerControls.h"
#include "trelvane/scripting/GridCells.h"

namespace {

// A property value as read back: the number, flag or text it holds.
std::string Read(TDorvDesignLib& lib, const char* name)
{
    VARIANT v = lib.GetProperty(name);
    std::string out;
    // An alignment has a variant type of its own, so it gets a prefix: a client alignment reads
    // "align 5", which cannot be mistaken for the plain number 5.
    switch (v.vt) {
    case VT_I4: out = std::to_string(v.lVal); break;
    case VT_BOOL: out = v.boolVal ? "true" : "false"; break;
    case VT_BSTR: out = BstrToAnsi(v.bstrVal); break;
    case varAlignValue: out = "align " + std::to_string(v.lVal); break;
    case VT_EMPTY: out = "empty"; break;
    // An unexpected type becomes readable text, so a mismatch shows up in the failed comparison.
    default: out = "type " + std::to_string(v.vt);
    }
    // The caller owns the returned variant. It may be freed here because out already holds its own
    // copy of any text.
    VariantFreeOwned(&v);
    return out;
}

// The by-value parameter keeps the variant alive until SetProperty returns.
void Set(TDorvDesignLib& lib, const char* name, TVar value) { lib.SetProperty(name, value.V); }

} // namespace

TEST(DesignLib, ValuesConvertByTheirKind)
{
    TForm form(nullptr);
    auto* list = new TZQListBox(&form);
    list->SetParent(&form);
    for (const char* s : {"a", "b", "c"}) list->Items().Add(s);
    auto* edit = new TZQEdit(&form);
    auto* button = new TZQSpeedButton(&form);
    auto* label = new TZQLabel(&form);
    TDorvDesignLib& L = *list->DesignLib();
    TDorvDesignLib& E = *edit->DesignLib();
    TDorvDesignLib& B = *button->DesignLib();

    struct Case {
        TDorvDesignLib* lib;
        const char* name;
        // A function pointer instead of a stored TVar: the captureless lambdas convert to it, and
        // the value is made just when its row runs.
        TVar (*value)();
        const char* read;
    };
    // The rows run in order on shared controls, so "Middle" and 9 find the 5 left by "client".
    // Flag text is matched exactly: "False" and empty text give true, "false" gives false. Numbers
    // in text skip leading blanks and stop at the first other character, so " 12px" is 12 and "px"
    // is 0, while 99999999999 is held at the largest 32-bit value. For ItemIndex, 65537 is
    // 0x10001, whose low 16 bits are 1.
    const Case cases[] = {
        {&L, "Visible", [] { return TVar("False"); }, "true"},
        {&L, "Visible", [] { return TVar("false"); }, "false"},
        {&L, "Visible", [] { return TVar(""); }, "true"},
        {&L, "Enabled", [] { return TVar(0x10000); }, "false"}, // low 16 bits
        {&L, "Enabled", [] { return TVar::Bool(-1); }, "true"},
        {&L, "Height", [] { return TVar(" 12px"); }, "12"},
        {&L, "Height", [] { return TVar("px"); }, "0"},
        {&L, "Height", [] { return TVar("-7"); }, "-7"},
        {&L, "Height", [] { return TVar("99999999999"); }, "2147483647"},
        {&L, "width", [] { return TVar(40); }, "40"}, // names ignore case
        {&L, "Align", [] { return TVar("client"); }, "align 5"},
        {&L, "Align", [] { return TVar("Middle"); }, "align 5"}, // no such name: unchanged
        {&L, "Align", [] { return TVar(9); }, "align 5"},        // out of range: unchanged
        {&L, "Align", [] { return TVar(3); }, "align 3"},
        {&L, "Align", [] { return TVar(0x106); }, "align 6"}, // the low byte
        {&L, "ItemIndex", [] { return TVar(65537); }, "1"},
        {&L, "ItemIndex", [] { return TVar("2"); }, "2"},
        {&L, "onClick", [] { return TVar("ListClick"); }, "ListClick"},
        {&L, "Nothing", [] { return TVar(1); }, "empty"},
        {&E, "PasswordChar", [] { return TVar("ab"); }, "a"},
        {&E, "Text", [] { return TVar(42); }, "42"}, // a number as text
        {&B, "Hint", [] { return TVar("Подсказка"); }, "\xCF\xEE\xE4\xF1\xEA\xE0\xE7\xEA\xE0"},
        {&B, "GroupIndex", [] { return TVar("3 rd"); }, "3"},
        {&B, "Flat", [] { return TVar("false"); }, "false"},
    };
    for (const Case& c : cases) {
        // Writing and reading use the same spelling, so the "width" row tests the lookup in both
        // directions.
        Set(*c.lib, c.name, c.value());
        EXPECT_EQ(Read(*c.lib, c.name), std::string(c.read)) << c.name;
    }
    // The last alignment row wrote 0x106; its low byte 6 is the ordinal of alCustom.
    EXPECT_EQ(list->Align(), alCustom);
    EXPECT_EQ(edit->PasswordChar(), 'a');
    Set(E, "PasswordChar", TVar(""));
    EXPECT_EQ(edit->PasswordChar(), '\0');
    // Clearing the character leaves a zero character, and it reads back as a text of length one,
    // not as an empty text.
    EXPECT_EQ(Read(E, "PasswordChar"), std::string(1, '\0'));
    // Setting Hint also drives ShowHint: a text turned it on in the table above, and an empty text
    // turns it off again below.
    EXPECT_TRUE(button->ShowHint());
    Set(B, "Hint", TVar(""));
    EXPECT_FALSE(button->ShowHint());

    // Names must be identifiers and free among the owner's components.
    Set(L, "Name", TVar("List1"));
    EXPECT_EQ(list->Name(), "List1");
    EXPECT_THROW(Set(E, "Name", TVar("List1")), EComponentError);
    EXPECT_THROW(Set(E, "Name", TVar("1st")), EComponentError);
    // Neither refused name was stored, so the edit still has none.
    EXPECT_EQ(edit->Name(), "");

    // The object properties are read as pointers and never written.
    VARIANT font = label->DesignLib()->GetProperty("Font");
    EXPECT_EQ(font.vt, varVclObject);
    // The variant carries the address of the label's own font, not a copy, so it is good only
    // while the label lives.
    EXPECT_EQ(reinterpret_cast<const TFont*>(static_cast<intptr_t>(font.llVal)), &label->Font());
    // No value is checked after this write; the test needs it to return without raising.
    Set(*label->DesignLib(), "Font", TVar(5));
}

TEST(DesignLib, ListsAndPositions)
{
    TForm form(nullptr);
    auto* label = new TZQLabel(&form);
    auto* button = new TZQSpeedButton(&form);
    auto* grid = new TZQGrid(&form);
    TDorvDesignLib& L = *label->DesignLib();
    // Tag holds the address of the control's table, which gives a way to the table from a plain
    // TControl pointer.
    EXPECT_EQ(reinterpret_cast<TDorvDesignLib*>(label->Tag), &L);
    // Twelve names take positions 0 to 11, with onClick last. PropName answers an empty text just
    // past the end and for -1.
    EXPECT_EQ(L.PropCount(), 12);
    EXPECT_EQ(L.IndexOf("onClick"), 11);
    EXPECT_EQ(button->DesignLib()->IndexOf("ONCLICK"), 15);
    EXPECT_EQ(grid->DesignLib()->PropCount(), 16);
    EXPECT_EQ(L.PropName(8), "Caption");
    EXPECT_EQ(L.PropName(12), "");
    EXPECT_EQ(L.PropName(-1), "");
    // Type names ignore case as well. TZQImage is the last of the thirteen types, at position 12,
    // and an unknown name gives -1.
    EXPECT_EQ(L.TypeIndex("tzqimage"), 12);
    EXPECT_EQ(L.TypeIndex("TLabel"), -1);

    // The table's automation slots answer names only.
    std::u16string name = u"caption";
    // The automation call takes pointers to writable text, hence the u16string in place of a
    // literal.
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    EXPECT_EQ(L.GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    // The dispatch id is the position in the property list, the same 8 that PropName(8) used
    // above.
    EXPECT_EQ(id, 8);
    // Starts out non-null so that the check below proves QueryInterface clears it on failure.
    void* p = &id;
    EXPECT_EQ(L.QueryInterface(IID_IDispatch, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
}

TEST(DesignLib, GridCountsKeepTheMatrixInStep)
{
    TForm form(nullptr);
    auto* grid = new TZQGrid(&form);
    TDorvDesignLib& G = *grid->DesignLib();
    // A new grid is 5 by 5, so this is the last cell. Its address is kept because an equal pointer
    // later shows that the matrix was not rebuilt.
    GRIDCELLINFO* kept = grid->Cells()->GetCell(4, 4);
    kept->Text = "keep";
    Set(G, "ColCount", TVar("5")); // the same count: the matrix stays untouched
    EXPECT_EQ(grid->Cells()->GetCell(4, 4), kept);
    Set(G, "ColCount", TVar(7));
    Set(G, "RowCount", TVar("2"));
    EXPECT_EQ(grid->ColCount(), 7);
    // Seven columns by two rows.
    EXPECT_EQ(grid->Cells()->CellCount(), 14);
    EXPECT_EQ(Read(G, "RowCount"), "2");
    Set(G, "ColCount", TVar(0)); // the grid keeps 1 or more
    EXPECT_EQ(grid->ColCount(), 1);
    EXPECT_EQ(grid->Cells()->ColCount(), 1);
    // One column by the two rows set earlier.
    EXPECT_EQ(grid->Cells()->CellCount(), 2);

    // Counts no grid can hold, and fixed counts not below the counts, raise and leave both.
    Set(G, "ColCount", TVar(3));
    EXPECT_THROW(Set(G, "ColCount", TVar(5000)), EInvalidGridOperation);
    EXPECT_THROW(Set(G, "RowCount", TVar(400000)), EInvalidGridOperation);
    EXPECT_EQ(grid->ColCount(), 3);
    // Still 3 columns by 2 rows after both refused writes.
    EXPECT_EQ(grid->Cells()->CellCount(), 6);
    // Three fixed columns out of three would leave none to scroll, so 2 is the most this grid
    // accepts.
    EXPECT_THROW(Set(G, "FixedCols", TVar(3)), EInvalidGridOperation);
    Set(G, "FixedCols", TVar(2));
    EXPECT_EQ(Read(G, "FixedCols"), "2");
    VARIANT cells = G.GetProperty("Cells");
    EXPECT_EQ(cells.vt, varVclObject);
    EXPECT_EQ(reinterpret_cast<TGridCells*>(static_cast<intptr_t>(cells.llVal)), grid->Cells());
}
