/*
 * Lays a rectangle of a page over printer sheets, previews it and prints the sheets left switched
 * on. Execute stores the rectangle; PrintersBoxChange then measures the printer into FDevice and
 * runs the handler of the checked radio button, which computes FLayout. SetLayout resets
 * FSelection along with it, one byte per sheet in row order, and the preview, the mouse handler
 * and printing index the one by the other. FReady is down while a handler writes counts into the
 * spin edits, so that their change events do not start a second layout.
 */
#include "app/dialogs/MapPrint.h"

#include <filesystem>
#include <string>

#include <QIcon>
#include <QPixmap>

#include "app/libraries/DazaZazuzev.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/vcl/dialogs/DialogServices.h"
#include "platform/vcl/dialogs/Printers.h"
#include "trelvane/model/document/MapPage.h"

namespace {

constexpr int32_t MaxSheetCount = 268435455;
constexpr TColor PreviewColor = 0x3F3F3F;

AnsiString Text(const char* utf8) { return Utf8ToAnsi(utf8); }
AnsiString Num(int64_t v) { return AnsiString(std::to_string(v)); }

// The range starts at 1 because a sheet count or a scale of zero has no layout.
TCSpinEdit* AddSpin(TMapPrint* form, TWinControl* parent, int left, int top, int width, int value)
{
    auto* s = new TCSpinEdit(form);
    s->SetParent(parent);
    s->SetBounds(left, top, width, 22);
    s->SetMinValue(1);
    s->SetMaxValue(MaxSheetCount);
    s->SetValue(value);
    return s;
}

TBitBtn* AddBitBtn(TMapPrint* form, TWinControl* parent, int left, int top, const char* caption, const char* icon)
{
    // The form owns the button, while the parent decides where it is shown and what its
    // coordinates are relative to.
    auto* b = new TBitBtn(form);
    b->SetParent(parent);
    b->SetBounds(left, top, 75, 25);
    b->SetCaption(Text(caption));
    b->SetGlyph(QIcon::fromTheme(QString::fromLatin1(icon)).pixmap(16, 16).toImage());
    return b;
}

} // namespace

TMapPrint* MapPrint = nullptr;

TMapPrint::TMapPrint(TComponent* owner) : TForm(owner)
{
    SetCaption(Text("Печать карты"));
    SetBorderStyle(bsDialog);
    SetBounds(0, 0, 500, 350);
    SetMinSize(500, 350);
    Position = poScreenCenter;
    // The controls' places were chosen for this font.
    TFont font;
    font.SetName("MS Sans Serif");
    font.SetSize(8);
    SetFont(font);

    Panel1 = new TPanel(this);
    Panel1->SetParent(this);
    Panel1->SetWidth(185);
    Panel1->SetAlign(alRight);
    Panel1->SetBevelOuter(bvNone);

    PrintersBox = new TComboBox(this);
    PrintersBox->SetParent(Panel1);
    PrintersBox->SetStyle(csDropDownList);
    PrintersBox->SetBounds(8, 8, 169, 21);
    PrintersBox->OnChange = Method(this, &TMapPrint::PrintersBoxChange);

    BitBtn3 = AddBitBtn(this, Panel1, 96, 32, "Свойства", "document-properties");
    BitBtn3->OnClick = Method(this, &TMapPrint::BitBtn3Click);

    Memo1 = new TMemo(this);
    Memo1->SetParent(Panel1);
    Memo1->SetBounds(8, 64, 169, 73);
    Memo1->SetColor(clWhite);
    Memo1->SetReadOnly(true);

    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetParent(Panel1);
    GroupBox1->SetBounds(8, 144, 169, 137);
    GroupBox1->SetCaption(Text("Количество листов"));

    RadioButton3 = new TRadioButton(this);
    RadioButton3->SetParent(GroupBox1);
    RadioButton3->SetBounds(8, 16, 113, 17);
    RadioButton3->SetCaption(Text("Автоматически"));
    RadioButton3->SetChecked(true);
    RadioButton3->OnClick = Method(this, &TMapPrint::RadioButton3Click);

    RadioButton1 = new TRadioButton(this);
    RadioButton1->SetParent(GroupBox1);
    RadioButton1->SetBounds(8, 32, 113, 17);
    RadioButton1->SetCaption(Text("Вручную"));
    RadioButton1->OnClick = Method(this, &TMapPrint::RadioButton1Click);

    Label1 = new TLabel(this);
    Label1->SetParent(GroupBox1);
    Label1->SetBounds(8, 56, 90, 13);
    Label1->SetCaption(Text("По горизонтали:"));
    Label2 = new TLabel(this);
    Label2->SetParent(GroupBox1);
    Label2->SetBounds(16, 80, 80, 13);
    Label2->SetCaption(Text("По вертикали:"));

    RadioButton2 = new TRadioButton(this);
    RadioButton2->SetParent(GroupBox1);
    RadioButton2->SetBounds(8, 112, 90, 17);
    RadioButton2->SetCaption(Text("В масштабе 1:"));
    RadioButton2->OnClick = Method(this, &TMapPrint::RadioButton2Click);

    PHS = AddSpin(this, GroupBox1, 104, 52, 57, 1);
    PVS = AddSpin(this, GroupBox1, 104, 76, 57, 1);
    PCS = AddSpin(this, GroupBox1, 100, 110, 61, 1000);
    // Attached after AddSpin has set the starting values, so building the form starts no layout.
    // Editing a number runs the same handler as clicking the radio button it belongs to.
    PHS->OnChange = Method(this, &TMapPrint::RadioButton1Click);
    PVS->OnChange = Method(this, &TMapPrint::RadioButton1Click);
    PCS->OnChange = Method(this, &TMapPrint::RadioButton2Click);
    PHS->SetEnabled(false);
    PVS->SetEnabled(false);
    PCS->SetEnabled(false);

    BitBtn1 = AddBitBtn(this, Panel1, 16, 288, "Печать", "document-print");
    BitBtn1->OnClick = Method(this, &TMapPrint::BitBtn1Click);
    BitBtn2 = AddBitBtn(this, Panel1, 96, 288, "Отмена", "dialog-cancel");
    BitBtn2->OnClick = Method(this, &TMapPrint::BitBtn2Click);

    Preview = new TForm(this);
    Preview->SetParent(this);
    Preview->SetBorderStyle(bsNone);
    Preview->SetColor(PreviewColor);
    Preview->SetAlign(alClient);
    Preview->OnPaint = Method(this, &TMapPrint::FormPaint);
    Preview->OnMouseDown = Method(this, &TMapPrint::FormMouseDown);
    Preview->Show();
}

TMapPrint::~TMapPrint()
{
    if (MapPrint == this) MapPrint = nullptr;
}

void TMapPrint::Execute(TMapPage* page, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!page) return;
    // One zero is enough to replace the whole rectangle, x and y included. If the extent is still
    // not positive, the call ends before it changes any state.
    if (w == 0 || h == 0) page->GetSize(x, y, w, h);
    if (w <= 0 || h <= 0) return;
    FPage = page;
    FX = x;
    FY = y;
    FW = w;
    FH = h;
    // Each run starts without a layout: one that cannot be made leaves nothing to print.
    FLayout = TSheetLayout();
    FSelection.clear();
    FMapImage = QImage();

    PrintersBox->Items().Clear();
    for (const AnsiString& name : Printer().Printers()) PrintersBox->Items().Add(name);
    PrintersBox->SetItemIndex(0);
    // With FReady down the handlers of the two counts return at once; otherwise writing them could
    // make a layout from the measures of the previous run's printer.
    FReady = false;
    PHS->SetValue(1);
    PVS->SetValue(1);
    FReady = true;
    // Called by hand so that the measures and the first layout exist before the window opens.
    PrintersBoxChange(this);

    ShowModal();
    // The page belongs to the caller. Without it FormPaint, PCSChange and BitBtn1Click return
    // early, so nothing touches it between runs.
    FPage = nullptr;
    FSelection.clear();
    FMapImage = QImage();
}

void TMapPrint::PrintersBoxChange(TObject*)
{
    TPrinter& printer = Printer();
    printer.SetPrinterIndex(PrintersBox->ItemIndex());
    // The RES values are in pixels, the LOGPIXELS values in dots per inch and the SIZE values in
    // millimetres.
    FDevice.VertRes = printer.GetDeviceCaps(VERTRES);
    FDevice.HorzRes = printer.GetDeviceCaps(HORZRES);
    FDevice.LogPixelsX = printer.GetDeviceCaps(LOGPIXELSX);
    FDevice.LogPixelsY = printer.GetDeviceCaps(LOGPIXELSY);
    FDevice.HorzSize = printer.GetDeviceCaps(HORZSIZE);
    FDevice.VertSize = printer.GetDeviceCaps(VERTSIZE);
    Memo1->SetText(Text("Разрешение: ") + Num(FDevice.LogPixelsX) + "x" + Num(FDevice.LogPixelsY) + " dpi\n" +
                   Text("Страница: ") + Num(FDevice.HorzRes) + "x" + Num(FDevice.VertRes) + "\n" + Text("Карта: ") +
                   Num(FW) + "x" + Num(FH));
    // A layout depends on the device, so the current mode computes it anew. Manual mode keeps the
    // entered counts, while the other two may overwrite them. A new layout also switches all
    // sheets back on.
    if (RadioButton1->Checked())
        RadioButton1Click(this);
    else if (RadioButton2->Checked())
        RadioButton2Click(this);
    else
        RadioButton3Click(this);
    PaintPreview();
}

void TMapPrint::BitBtn3Click(TObject* Sender)
{
    Printer().Setup();
    // The printer is the same, but its properties may have changed, so it is measured again as
    // after a new choice.
    PrintersBoxChange(Sender);
}

// Layout and selection change together here: with a larger layout and the old selection, the sheet
// loops would read past the end of the vector.
void TMapPrint::SetLayout(const TSheetLayout& layout)
{
    FLayout = layout;
    NewSelection();
}

// A 1 means the sheet is printed. A layout without sheets gives an empty selection, which the
// mouse and print handlers take as nothing to do.
void TMapPrint::NewSelection() { FSelection.assign(size_t(FLayout.Sheets()), 1); }

void TMapPrint::RadioButton3Click(TObject*)
{
    FReady = false;
    PHS->SetEnabled(false);
    PVS->SetEnabled(false);
    PCS->SetEnabled(false);
    TSheetLayout layout;
    // If no layout can be made, the previous one stays with its selection and counts.
    if (AutoLayout(FDevice, FW, FH, layout)) {
        PHS->SetValue(layout.H);
        PVS->SetValue(layout.V);
        SetLayout(layout);
    }
    // Has to be up again before PaintPreview, which asks for no repaint while it is down.
    FReady = true;
    PaintPreview();
}

void TMapPrint::RadioButton1Click(TObject*)
{
    // While another layout writes the counts it makes the layout itself.
    if (!FReady) return;
    PHS->SetEnabled(true);
    PVS->SetEnabled(true);
    PCS->SetEnabled(false);
    // A field is empty while its number is being retyped; the last layout stays until there are
    // digits again.
    if (PHS->Text().empty() || PVS->Text().empty()) return;
    TSheetLayout layout;
    if (FitLayout(PHS->Value(), PVS->Value(), FDevice, FW, FH, layout)) SetLayout(layout);
    PaintPreview();
}

void TMapPrint::RadioButton2Click(TObject*)
{
    if (!FReady) return;
    PHS->SetEnabled(false);
    PVS->SetEnabled(false);
    PCS->SetEnabled(true);
    if (PCS->Text().empty()) return;
    try {
        PCSChange(this);
    } catch (...) {
        // PCSChange may have thrown with FReady down. Left that way, the manual and scale handlers
        // would return at once and the preview would no longer be refreshed.
        FReady = true; // the previous layout stays
    }
}

void TMapPrint::PCSChange(TObject*)
{
    // The scale also needs the page's Discret, so there is no scale layout outside a run.
    if (!FPage) return;
    FReady = false;
    TSheetLayout layout;
    if (ScaleLayout(FDevice, FW, FH, FPage->Discret, PCS->Value(), layout)) {
        PHS->SetValue(layout.H);
        PVS->SetValue(layout.V);
        SetLayout(layout);
    }
    FReady = true;
    PaintPreview();
}

void TMapPrint::PaintPreview()
{
    if (FReady && Preview) Preview->Invalidate();
}

QImage TMapPrint::PreviewImage() { return PreviewImage(Preview->ClientWidth(), Preview->ClientHeight()); }

// Builds the preview in two stages: the map with the sheet lines, kept in FMapImage, and a copy of
// it with a cross over each sheet that is switched off.
QImage TMapPrint::PreviewImage(int32_t aw, int32_t ah)
{
    // A QImage with a zero side is null and cannot be painted on, hence at least one pixel each
    // way; the requested size is tested separately below.
    QImage image(std::max(aw, 1), std::max(ah, 1), QImage::Format_RGB32);
    image.fill(QColor(0x3F, 0x3F, 0x3F));
    // Reset first, so an early return leaves no old grid for FormMouseDown to test clicks against.
    FGrid = TPreviewGrid();
    if (!FPage || FLayout.Sheets() <= 0 || aw <= 0 || ah <= 0) return image;
    const TPreviewGrid grid = PreviewGrid(aw, ah, FLayout, FDevice);
    FGrid = grid;
    // The selection is left out of the comparison because crosses are not in the stored picture.
    // The page is compared by address, so a change of its contents goes unnoticed until
    // ForgetPreview is called.
    const bool cached = !FMapImage.isNull() && FMapImage.size() == image.size() && FMapImagePage == FPage &&
                        FMapImageLayout.H == FLayout.H && FMapImageLayout.V == FLayout.V &&
                        FMapImageLayout.F == FLayout.F && FMapImageRect[0] == FX && FMapImageRect[1] == FY &&
                        FMapImageRect[2] == FW && FMapImageRect[3] == FH;
    if (!cached) {
        FMapImage = image;
        TDeviceContext dc(FMapImage);
        dc.FillRect(TRect(0, 0, aw, ah), TLogBrush::Solid(RGB(0, 0, 0)));
        dc.FillRect(TRect(grid.Left, grid.Top, grid.Left + grid.Width, grid.Top + grid.Height),
                    TLogBrush::Solid(RGB(255, 255, 255)));
        const TSize map = PreviewMapSize(grid, FW, FH);
        int32_t mw = FW, mh = FH;
        if (RadioButton2->Checked()) {
            // The scale layout keeps the sheets' true scale: the map part the grid
            // holds is drawn, not the whole map stretched over it.
            const float k = float(double(map.cx) / (double(FLayout.H) * FDevice.HorzRes));
            // Both are divisors below; if either is zero, the whole rectangle is drawn instead.
            if (k > 0 && FLayout.F > 0) {
                mw = Clamp32(int64_t(double(map.cx) / FLayout.F / k));
                mh = Clamp32(int64_t(double(map.cy) / FLayout.F / k));
            }
        }
        FPage->PrintTo(dc, FX, FY, mw, mh, grid.Left, grid.Top, map.cx, map.cy);
        const TLogPen oldPen = dc.SelectPen(TLogPen::Solid(1, RGB(0, 0, 0)));
        for (int32_t c = 0; c < FLayout.H; ++c) {
            // Multiplying before dividing spreads the rounding: three columns over 200 pixels
            // start at 0, 66 and 133, where a fixed step of 66 would drift. The 64-bit product
            // does not overflow with large counts. The loop ends before the right edge, which gets
            // no line.
            const int32_t x = Clamp32(grid.Left + int64_t(c) * grid.Width / FLayout.H);
            dc.MoveTo(x, grid.Top);
            dc.LineTo(x, grid.Top + grid.Height);
        }
        for (int32_t r = 0; r < FLayout.V; ++r) {
            const int32_t y = Clamp32(grid.Top + int64_t(r) * grid.Height / FLayout.V);
            dc.MoveTo(grid.Left, y);
            dc.LineTo(grid.Left + grid.Width, y);
        }
        dc.SelectPen(oldPen);
        dc.Flush();
        FMapImagePage = FPage;
        FMapImageLayout = FLayout;
        FMapImageRect[0] = FX;
        FMapImageRect[1] = FY;
        FMapImageRect[2] = FW;
        FMapImageRect[3] = FH;
    }
    // copy() has pixels of its own, so the crosses drawn next stay out of the stored map.
    image = FMapImage.copy();
    TDeviceContext dc(image);
    dc.SelectPen(TLogPen::Solid(3, RGB(255, 0, 0)));
    for (int32_t r = 0; r < FLayout.V; ++r)
        for (int32_t c = 0; c < FLayout.H; ++c) {
            // Row order: in a layout three sheets wide, column 1 of row 2 is entry 2 * 3 + 1 = 7.
            if (FSelection[size_t(int64_t(r) * FLayout.H + c)]) continue;
            const TRect cell = PreviewCell(grid, FLayout, c, r);
            dc.MoveTo(cell.Left, cell.Top);
            dc.LineTo(cell.Right, cell.Bottom);
            dc.MoveTo(cell.Right, cell.Top);
            dc.LineTo(cell.Left, cell.Bottom);
        }
    dc.Flush();
    return image;
}

void TMapPrint::FormPaint(TObject*)
{
    TDeviceContext* canvas = Preview->Canvas();
    if (!canvas || !FPage) return;
    const QImage image = PreviewImage(canvas->Width(), canvas->Height());
    canvas->StretchBlt(0, 0, image.width(), image.height(), image, 0, 0, image.width(), image.height(), SRCCOPY);
}

void TMapPrint::FormMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    int32_t c = 0, r = 0;
    // FGrid comes from the last PreviewImage call, so a click is judged against the grid last
    // drawn. The mouse button does not matter.
    if (FSelection.empty() || !SheetAt(FGrid, FLayout, X, Y, c, r)) return;
    uint8_t& sheet = FSelection[size_t(int64_t(r) * FLayout.H + c)];
    sheet = sheet ? 0 : 1;
    PaintPreview();
}

void TMapPrint::ReportWriteError()
{
    const AnsiString text = Text("Ошибка записи файла!");
    // A result of -1 from Dialogs falls back to the plain message box, as a missing Dialogs does.
    if (!Dialogs || Dialogs->MsgBox("Velmora", text, "ICONWARNING") == -1)
        MessageBoxService().MessageBox(text, "Velmora", MB_OK | MB_ICONWARNING);
}

// Returns true when the dialog may close, which includes a selection with no sheet switched on. A
// file becomes one document with a page per sheet; a printer gets a separate job per sheet, so a
// refusal half-way does not take back the sheets already sent.
bool TMapPrint::PrintSheets()
{
    TPrinter& printer = Printer();
    const bool toFile = printer.PrintsToFile();
    // Found out beforehand, so that no file name is asked for and no document begun when there is
    // nothing to print.
    bool anySelected = false;
    for (uint8_t s : FSelection) anySelected = anySelected || s;
    if (toFile && anySelected) {
        TFileChooseArgs args;
        args.Save = true;
        args.Filter = "PDF (*.pdf)|*.pdf";
        args.DefaultExt = "pdf";
        std::string fileName;
        int filterIndex = 1;
        if (!ChooserService().ChooseFile(args, fileName, filterIndex) || fileName.empty()) return false;
        // The name "map" becomes "map.pdf", while a name that already has an extension is kept.
        if (std::filesystem::path(fileName).extension().empty()) fileName += ".pdf";
        printer.FileName = fileName;
        if (!printer.BeginDoc()) {
            ReportWriteError();
            return false;
        }
    }
    bool first = true;
    for (int64_t i = 0; i < FLayout.Sheets(); ++i) {
        if (!FSelection[size_t(i)]) continue;
        // The inverse of the row order index: with three columns, sheet 7 is row 7 / 3 = 2 and
        // column 7 - 6 = 1.
        const int32_t row = int32_t(i / FLayout.H), column = int32_t(i - int64_t(row) * FLayout.H);
        const TSheetPart part = SheetPart(FX, FY, FLayout, FDevice, column, row);
        if (toFile) {
            // BeginDoc has already opened the first page; a new page before the first sheet would
            // leave a blank one.
            if (!first) printer.NewPage();
        } else if (!printer.BeginDoc()) {
            return false; // the printer refused the job; the dialog stays
        }
        first = false;
        // The sheet's part of the map is stretched over the full printable area, which SheetPart
        // has to allow for when it sizes the part.
        FPage->PrintTo(*printer.Canvas(), part.X, part.Y, part.Width, part.Height, 0, 0, FDevice.HorzRes,
                       FDevice.VertRes);
        if (!toFile) printer.EndDoc();
    }
    // The file is complete only once EndDoc succeeds, so its failure counts as a write error and
    // keeps the dialog open.
    if (toFile && anySelected && !printer.EndDoc()) {
        ReportWriteError();
        return false;
    }
    return true;
}

void TMapPrint::BitBtn1Click(TObject*)
{
    if (!FPage || FSelection.empty()) return;
    if (PrintSheets()) SetModalResult(mrOk);
}

void TMapPrint::BitBtn2Click(TObject*) { SetModalResult(mrCancel); }
