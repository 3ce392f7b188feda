/*
 * Maps property names to reads and writes on a designer control. The constructor lays out one name
 * list: the common names, those of the control's kind, then onClick. GetProperty and SetProperty
 * turn a name into its position in that list; positions below FCommonCount are handled directly,
 * the next range goes to the type-specific pair, and the last one holds the handler name. FType
 * picks both the row of TypeNames and the static_cast, so the class name given must match the
 * control's real class.
 */
#include "trelvane/scripting/DesignLib.h"

#include <climits>

#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/core/Controls.h"
#include "trelvane/model/core/DispatchFrame.h"
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/scripting/DesignerControls.h"
#include "trelvane/scripting/GridCells.h"

namespace {

// The position is the alignment's number, so SetProperty's text lookup depends on this order, and
// its limits of 7 and 6 on the seven entries.
const char* const AlignNames[] = {"None", "Top", "Bottom", "Left", "Right", "Client", "Custom"};
// The position becomes FType: a new class also needs a row in TypeNames and, for names beyond
// Caption, Font and Hint, a case in both type-specific switches.
const char* const ClassNames[] = {"TZQLabel",       "TZQButton", "TZQComboBox", "TZQGroupBox", "TZQCheckBox",
                                  "TZQRadioButton", "TZQEdit",   "TZQMemo",     "TZQListBox",  "TZQActiveX",
                                  "TZQSpeedButton", "TZQGrid",   "TZQImage"};
const char* const CommonNames[] = {"Align", "Enabled", "Height", "Left", "Name", "Top", "Visible", "Width"};

// One row for each entry of ClassNames, in the same order. For TZQEdit, row 6, the names Font,
// Text and PasswordChar follow the eight common ones at positions 8, 9 and 10, which leaves
// onClick at 11.
const std::vector<std::vector<const char*>> TypeNames = {
    {"Caption", "Font", "WordWrap"},
    {"Caption", "Font"},
    {"Font", "Items", "ItemIndex"},
    {"Caption"},
    {"Caption", "Checked", "Font"},
    {"Caption", "Checked", "Font"},
    {"Font", "Text", "PasswordChar"},
    {"Font", "Items"},
    {"Font", "Items", "ItemIndex"},
    {"GUID", "Interface"},
    {"AllowAllUp", "Flat", "GroupIndex", "Glyph", "Down", "Hint", "Caption"},
    {"ColCount", "RowCount", "FixedCols", "FixedRows", "Cells", "Col", "Row"},
    {"AutoSize", "Center", "Hint", "Bitmap", "Proportional", "Stretch", "Transparent"},
};

VARIANT Empty()
{
    VARIANT v;
    VariantSetEmpty(&v);
    return v;
}

VARIANT OfInt(int32_t n)
{
    VARIANT v = Empty();
    VariantSetInt(&v, n);
    return v;
}

VARIANT OfBool(bool b)
{
    VARIANT v = Empty();
    VariantSetBool(&v, b ? 1 : 0);
    return v;
}

VARIANT OfText(const AnsiString& s)
{
    VARIANT v = Empty();
    VariantSetText(&v, s);
    return v;
}

// Carries a bare address with no reference and no type: the receiver must know from the property
// what it points at, and the object stays with its owner.
VARIANT OfObject(const void* p)
{
    VARIANT v = Empty();
    v.vt = varVclObject;
    v.llVal = static_cast<int64_t>(reinterpret_cast<intptr_t>(p));
    return v;
}

bool IsText(const VARIANT& v) { return v.vt == VT_BSTR; }

// Text values; other VARIANTs go through the common text conversion.
AnsiString TextOf(const VARIANT& v) { return IsText(v) ? BstrToAnsi(v.bstrVal) : VariantToText(v); }

// Text is true unless it is exactly "false", so "False" and "0" count as true. Other values are
// judged by 16 bits, the width of a VARIANT_BOOL, whose true value is -1.
bool BoolOf(const VARIANT& v) { return IsText(v) ? DesignTextToBool(BstrToAnsi(v.bstrVal)) : v.uiVal != 0; }

bool IntOf(const VARIANT& v, int32_t& out)
{
    if (IsText(v)) {
        out = DesignTextToInt(BstrToAnsi(v.bstrVal));
        return true;
    }
    return VariantToInt(v, out);
}

// ItemIndex: the low 16 bits of a number, sign-extended.
int32_t IndexOf16(const VARIANT& v) { return IsText(v) ? DesignTextToInt(BstrToAnsi(v.bstrVal)) : int16_t(v.uiVal); }

} // namespace

std::span<const char* const> DesignAlignNames() { return AlignNames; }
std::span<const char* const> DesignClassNames() { return ClassNames; }

// The digits are gathered as a magnitude and negated at the end. "-12px" stops at the p and gives
// -12; "--5" gives 0, because one sign is consumed and the second is not a digit.
int32_t DesignTextToInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping in each round keeps long digit runs from overflowing int64_t. The cap is one
        // above INT32_MAX so that "-2147483648" survives negation; without a minus, Clamp32 lowers
        // it to 2147483647.
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    return Clamp32(value);
}

TDorvDesignLib::TDorvDesignLib(TControl* control, const AnsiString& className) : FControl(control)
{
    FControl->Tag = reinterpret_cast<intptr_t>(this);
    for (const char* n : ClassNames) FClassNames.emplace_back(n);
    for (const char* n : CommonNames) FNames.emplace_back(n);
    FCommonCount = static_cast<int>(FNames.size());
    // For an unknown class FType is -1 and no type names are added, so FTypeCount equals
    // FCommonCount and TypeNames is never indexed with -1.
    FType = TypeIndex(className);
    if (FType >= 0)
        for (const char* n : TypeNames[size_t(FType)]) FNames.emplace_back(n);
    FTypeCount = static_cast<int>(FNames.size());
    FNames.emplace_back("onClick");
}

// Case is ignored and the first match wins, so a type name equal to a common one would be hidden
// by it.
int TDorvDesignLib::IndexOf(const AnsiString& name) const
{
    for (size_t i = 0; i < FNames.size(); ++i)
        if (AnsiSameText(FNames[i], name)) return static_cast<int>(i);
    return -1;
}

int TDorvDesignLib::TypeIndex(const AnsiString& className) const
{
    for (size_t i = 0; i < FClassNames.size(); ++i)
        if (AnsiSameText(FClassNames[i], className)) return static_cast<int>(i);
    return -1;
}

AnsiString TDorvDesignLib::PropName(int index) const
{
    return index >= 0 && index < PropCount() ? FNames[size_t(index)] : AnsiString();
}

VARIANT TDorvDesignLib::GetProperty(const AnsiString& name) const
{
    int i = IndexOf(name);
    TControl* c = FControl;
    switch (i) {
    case 0: {
        VARIANT v = Empty();
        // The mark tells an alignment from a plain number. SetProperty accepts it through the low
        // byte, so a value read here can be written to another control.
        v.vt = varAlignValue;
        v.lVal = c->Align();
        return v;
    }
    case 1: return OfBool(c->Enabled());
    case 2: return OfInt(c->Height());
    case 3: return OfInt(c->Left());
    case 4: return OfText(c->Name());
    case 5: return OfInt(c->Top());
    case 6: return OfBool(c->Visible());
    case 7: return OfInt(c->Width());
    }
    if (i >= FCommonCount && i < FTypeCount) return GetTypeProperty(i - FCommonCount);
    if (i >= 0 && i == FTypeCount) return OfText(FHandlerName);
    return Empty();
}

// Names shared by several kinds are answered first, whatever the type. In each case below the
// final return stands for the one name left over, so a name added to a TypeNames row needs its own
// test ahead of it.
VARIANT TDorvDesignLib::GetTypeProperty(int k) const
{
    TControl* c = FControl;
    const char* name = TypeNames[size_t(FType)][size_t(k)];
    const std::string_view n(name);
    if (n == "Caption") return OfText(c->Caption());
    if (n == "Font") return OfObject(&c->Font());
    if (n == "Hint") return OfText(c->Hint());
    switch (FType) {
    case 0: return OfBool(static_cast<TZQLabel*>(c)->WordWrap());
    case 2: {
        auto* box = static_cast<TZQComboBox*>(c);
        return n == "Items" ? OfObject(&box->Items()) : OfInt(box->ItemIndex());
    }
    case 4: return OfBool(static_cast<TZQCheckBox*>(c)->Checked());
    case 5: return OfBool(static_cast<TZQRadioButton*>(c)->Checked());
    case 6: {
        auto* edit = static_cast<TZQEdit*>(c);
        return n == "Text" ? OfText(edit->Text()) : OfText(AnsiString(1, edit->PasswordChar()));
    }
    // A memo's Items is the memo itself, not a list as for the combo box and list box.
    case 7: return OfObject(static_cast<TZQMemo*>(c));
    case 8: {
        auto* list = static_cast<TZQListBox*>(c);
        return n == "Items" ? OfObject(&list->Items()) : OfInt(list->ItemIndex());
    }
    case 9: {
        auto* ax = static_cast<TZQActiveX*>(c);
        // GetInterface adds a reference that the receiver has to release, unlike the borrowed
        // pointers from OfObject.
        return n == "GUID" ? OfText(ax->GetGUID()) : ax->GetInterface();
    }
    case 10: {
        auto* b = static_cast<TZQSpeedButton*>(c);
        if (n == "AllowAllUp") return OfBool(b->AllowAllUp());
        if (n == "Flat") return OfBool(b->Flat());
        if (n == "GroupIndex") return OfInt(b->GroupIndex());
        if (n == "Glyph") return OfObject(&b->Glyph());
        return OfBool(b->Down());
    }
    case 11: {
        auto* g = static_cast<TZQGrid*>(c);
        if (n == "ColCount") return OfInt(g->ColCount());
        if (n == "RowCount") return OfInt(g->RowCount());
        if (n == "FixedCols") return OfInt(g->FixedCols());
        if (n == "FixedRows") return OfInt(g->FixedRows());
        if (n == "Cells") return OfObject(g->Cells());
        if (n == "Col") return OfInt(g->Col());
        return OfInt(g->Row());
    }
    case 12: {
        auto* im = static_cast<TZQImage*>(c);
        if (n == "AutoSize") return OfBool(im->AutoSize());
        if (n == "Center") return OfBool(im->Center);
        if (n == "Bitmap") return OfObject(&im->Picture());
        if (n == "Proportional") return OfBool(im->Proportional);
        if (n == "Stretch") return OfBool(im->Stretch);
        return OfBool(im->Transparent);
    }
    }
    return Empty();
}

void TDorvDesignLib::SetProperty(const AnsiString& name, const VARIANT& value)
{
    int i = IndexOf(name);
    TControl* c = FControl;
    int32_t n = 0;
    switch (i) {
    case 0: {
        // A name or a number that is no alignment leaves Align as it was.
        int align = -1;
        // A text by its type word alone: the VARIANT routines leave the reserved words as
        // they find them, so they may hold anything.
        if (value.vt == VT_BSTR) {
            AnsiString text = BstrToAnsi(value.bstrVal);
            for (int a = 0; a < 7; ++a)
                if (AnsiSameText(text, AlignNames[a])) align = a;
        } else {
            // Only the low byte counts: 5 gives Client, and 255 fails the range test below.
            align = value.bVal;
        }
        if (align >= 0 && align <= 6) c->SetAlign(static_cast<TAlign>(align));
        return;
    }
    case 1: c->SetEnabled(BoolOf(value)); return;
    case 6: c->SetVisible(BoolOf(value)); return;
    case 4: c->SetName(TextOf(value)); return;
    case 2:
    case 3:
    case 5:
    case 7:
        // Text without digits writes 0, while a number that cannot be converted leaves the size or
        // position alone.
        if (!IntOf(value, n)) return;
        if (i == 2) c->SetHeight(n);
        if (i == 3) c->SetLeft(n);
        if (i == 5) c->SetTop(n);
        if (i == 7) c->SetWidth(n);
        return;
    }
    if (i >= FCommonCount && i < FTypeCount) {
        SetTypeProperty(i - FCommonCount, value);
    } else if (i >= 0 && i == FTypeCount) {
        FHandlerName = TextOf(value);
    }
}

void TDorvDesignLib::SetTypeProperty(int k, const VARIANT& value)
{
    TControl* c = FControl;
    const std::string_view n(TypeNames[size_t(FType)][size_t(k)]);
    // These are reached as objects: a change goes through what GetProperty returns, and assigning
    // one is ignored without an error.
    if (n == "Font" || n == "Items" || n == "Glyph" || n == "Bitmap" || n == "Cells" || n == "Interface") return;
    if (n == "Caption") {
        c->SetCaption(TextOf(value));
        return;
    }
    if (n == "Hint") {
        AnsiString hint = TextOf(value);
        c->SetHint(hint);
        // Showing follows the text, so writing an empty hint also turns it off.
        c->SetShowHint(!hint.empty());
        return;
    }
    int32_t num = 0;
    switch (FType) {
    case 0: static_cast<TZQLabel*>(c)->SetWordWrap(BoolOf(value)); return;
    // The number 65535 becomes -1 through IndexOf16, while the text "65535" keeps its full value.
    case 2: static_cast<TZQComboBox*>(c)->SetItemIndex(IndexOf16(value)); return;
    case 4: static_cast<TZQCheckBox*>(c)->SetChecked(BoolOf(value)); return;
    case 5: static_cast<TZQRadioButton*>(c)->SetChecked(BoolOf(value)); return;
    case 6: {
        auto* edit = static_cast<TZQEdit*>(c);
        AnsiString text = TextOf(value);
        if (n == "Text")
            edit->SetText(text);
        else
            edit->SetPasswordChar(text.empty() ? '\0' : text[0]);
        return;
    }
    case 8: static_cast<TZQListBox*>(c)->SetItemIndex(IndexOf16(value)); return;
    case 9:
        if (IsText(value)) static_cast<TZQActiveX*>(c)->SetGUID(BstrToAnsi(value.bstrVal));
        return;
    case 10: {
        auto* b = static_cast<TZQSpeedButton*>(c);
        if (n == "AllowAllUp") b->SetAllowAllUp(BoolOf(value));
        if (n == "Flat") b->SetFlat(BoolOf(value));
        if (n == "Down") b->SetDown(BoolOf(value));
        if (n == "GroupIndex" && IntOf(value, num)) b->SetGroupIndex(num);
        return;
    }
    case 11: {
        auto* g = static_cast<TZQGrid*>(c);
        if (!IntOf(value, num)) return;
        if (n == "ColCount") {
            // An equal count skips the resize of grid and matrix but still repaints.
            if (num != g->ColCount()) g->ResizeColumns(num);
            g->Repaint();
        } else if (n == "RowCount") {
            if (num != g->RowCount()) g->ResizeRows(num);
            g->Repaint();
        } else if (n == "FixedCols") {
            g->SetFixedCols(num);
        } else if (n == "FixedRows") {
            g->SetFixedRows(num);
        } else if (n == "Col") {
            g->SetCol(num);
        } else if (n == "Row") {
            g->SetRow(num);
        }
        return;
    }
    case 12: {
        auto* im = static_cast<TZQImage*>(c);
        bool b = BoolOf(value);
        if (n == "AutoSize") im->SetAutoSize(b);
        if (n == "Center") im->Center = b;
        if (n == "Proportional") im->Proportional = b;
        if (n == "Stretch") im->Stretch = b;
        if (n == "Transparent") im->Transparent = b;
        // The four flags above are assigned as fields, so the redraw is asked for here.
        im->Invalidate();
        return;
    }
    }
}

void TDorvDesignLib::PaintDesignHandles(TDeviceContext& canvas) const
{
    int w = FControl->Width(), h = FControl->Height();
    canvas.SelectPen(TLogPen::Solid(1, 0));
    canvas.Rectangle(0, 0, 2, 2);
    canvas.Rectangle(w - 2, h - 2, w, h);
    canvas.Rectangle(w - 2, 0, w, 2);
    canvas.Rectangle(0, h - 2, 2, h);
}

HRESULT TDorvDesignLib::QueryInterface(const IID&, void** ppv)
{
    if (ppv) *ppv = nullptr;
    return E_NOINTERFACE;
}

// Looks up the first name only and leaves the entries for argument names as they were. An unknown
// name yields -1, the value of DISPID_UNKNOWN, together with S_OK.
HRESULT TDorvDesignLib::GetIDsOfNames(const IID&, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId)
{
    if (rgszNames && rgDispId && cNames > 0) rgDispId[0] = IndexOf(OleNameToAnsi(rgszNames[0]));
    return S_OK;
}
