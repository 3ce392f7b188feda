/*
 * Adds to the plain controls what the form designer needs: design-mode drawing, a cell matrix
 * behind the grid, and replaceable hosted controls. The grid and its matrix must keep equal
 * counts, so sizes change through ResizeColumns and ResizeRows, and painting reads the matrix
 * through OnDrawCell. TZQActiveX passes a class to its new host by way of the pending class ID,
 * then shows either the host or a placeholder depending on FDesign.
 */
#include "trelvane/scripting/DesignerControls.h"

#include <QLabel>
#include <QLineEdit>

#include "platform/gdi/DeviceContext.h"
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/scripting/ActiveXHost.h"
#include "trelvane/scripting/GridCells.h"

namespace {

TLogFont CellFont(const GRIDCELLINFO& cell)
{
    TFont font;
    font.SetSize(cell.FontSize);
    TLogFont f;
    f.Height = font.Height(96);
    f.FaceName = "MS Sans Serif";
    f.Weight = (cell.FontStyle & fsBold) ? FW_BOLD : FW_NORMAL;
    f.Italic = (cell.FontStyle & fsItalic) != 0;
    f.Underline = (cell.FontStyle & fsUnderline) != 0;
    f.StrikeOut = (cell.FontStyle & fsStrikeOut) != 0;
    return f;
}

} // namespace

// --- TZQLabel ---

TZQLabel::TZQLabel(TComponent* owner) : TDesignerControl(owner, "TZQLabel")
{
    Transparent = true;
    SetAutoSize(false);
}

void TZQLabel::SetWordWrap(bool wrap)
{
    FWordWrap = wrap;
    if (auto* w = static_cast<QLabel*>(Widget())) w->setWordWrap(wrap);
}

void TZQLabel::Paint()
{
    // The base paints first, so the handles end up on top of the label.
    TDesignerControl::Paint();
    if (!FDesign || !EventWidget()) return;
    TDeviceContext dc(*EventWidget());
    FDesignLib->PaintDesignHandles(dc);
    dc.Flush();
}

// --- TZQEdit ---

void TZQEdit::SetPasswordChar(char c)
{
    FPasswordChar = c;
    // The widget learns only whether c is zero; Qt draws its own mask character, not this one.
    if (auto* w = static_cast<QLineEdit*>(Widget())) w->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

// --- TZQGrid ---

TZQGrid::TZQGrid(TComponent* owner) : TDesignerControl(owner, "TZQGrid"), FCells(new TGridCells)
{
    FCells->SetRowCount(RowCount());
    FCells->SetColCount(ColCount());
    OnDrawCell = [this](TObject* sender, int col, int row, TRect rect, TStringGridDrawState state) {
        DrawCell(sender, col, row, rect, state);
    };
}

TZQGrid::~TZQGrid() { FCells->Release(); }

void TZQGrid::ResizeColumns(int count)
{
    // The grid checks the count first, so a refused count leaves both as they were.
    SetColCount(count);
    // Read back from the grid, so the matrix follows the count the grid really has.
    FCells->SetColCount(ColCount());
}

void TZQGrid::ResizeRows(int count)
{
    SetRowCount(count);
    FCells->SetRowCount(RowCount());
}

// FonColor fills the cell and FontColor writes the text; the mask keeps their low 24 bits. Without
// cell data nothing is drawn.
void TZQGrid::DrawCell(TObject*, int col, int row, TRect rect, TStringGridDrawState)
{
    const GRIDCELLINFO* cell = FCells->GetCell(col, row);
    if (!cell) return;
    TDeviceContext& dc = Canvas();
    dc.SelectPen(TLogPen::Solid(1, cell->FonColor & 0xFFFFFF));
    dc.SelectBrush(TLogBrush::Solid(cell->FonColor & 0xFFFFFF));
    dc.FillRect(rect, TLogBrush::Solid(cell->FonColor & 0xFFFFFF));
    dc.SelectFont(CellFont(*cell));
    dc.SetTextColor(cell->FontColor & 0xFFFFFF);
    dc.SetBkMode(TRANSPARENT);
    TRegion clip = TRegion::CreateRectRgn(rect.Left, rect.Top, rect.Right, rect.Bottom);
    // Cuts text that is longer than the cell. The clip is removed afterwards, or later drawing on
    // the same canvas would be limited to this rectangle.
    dc.SelectClipRgn(&clip);
    dc.TextOut(rect.Left + 5, rect.Top + 5, cell->Text);
    dc.SelectClipRgn(nullptr);
}

// --- TZQActiveX ---

TZQActiveX::TZQActiveX(TComponent* owner) : TDesignerControl(owner, "TZQActiveX")
{
    // The class table must be filled before SetGUID looks a class up in it.
    RegisterScriptingOleClasses();
    SetBevelOuter(bvNone);
    if (auto* parent = dynamic_cast<TWinControl*>(owner)) SetParent(parent);
}

void TZQActiveX::SetGUID(const AnsiString& text)
{
    GUID guid = StringToGUID(text);
    if (!FindOleClass(guid)) throw EOleSysError(Utf8ToAnsi("Класс не зарегистрирован"), REGDB_E_CLASSNOTREG);
    // The new host is made before the old one goes, so a failure leaves the old one.
    GUID oldPending = PendingClassID();
    // TZQAX reads this while it is constructed, so it has to be set first; a failed construction
    // puts the old value back.
    PendingClassID() = guid;
    TZQAX* host = nullptr;
    try {
        host = new TZQAX(this);
    } catch (...) {
        PendingClassID() = oldPending;
        throw;
    }
    delete FHost;
    FHost = host;
    FHost->SetParent(this);
    FGUID = guid;
    FProgID = ProgIDFromCLSID(guid);
    // The new host has not seen the current mode yet; this hides or shows it to match.
    SetDesignMode(FDesign);
}

AnsiString TZQActiveX::GetGUID() const { return GUIDToString(FGUID); }

VARIANT TZQActiveX::GetInterface() const
{
    VARIANT v;
    VariantSetEmpty(&v);
    if (FHost && FHost->OleObject()) {
        FHost->OleObject()->AddRef();
        VariantSetDispatch(&v, FHost->OleObject());
    }
    return v;
}

// The host fills the panel, so it is hidden in design mode to let the placeholder from Paint show.
void TZQActiveX::SetDesignMode(bool design)
{
    FDesign = design;
    if (FHost) FHost->SetVisible(!design);
    Invalidate();
}

void TZQActiveX::Paint()
{
    TDesignerControl::Paint();
    if (!FDesign || !EventWidget()) return;
    TDeviceContext dc(*EventWidget());
    dc.SelectPen(TLogPen::Solid(1, 0));
    dc.SelectBrush(TLogBrush::Solid(0x7F7FFF));
    dc.Rectangle(0, 0, Width(), Height());
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(5, 5, Utf8ToAnsi("ActiveX компонент"));
    dc.TextOut(5, 20, FProgID);
    dc.Flush();
}
