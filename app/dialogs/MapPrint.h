#pragma once
// The print dialog "Печать карты": a rectangle of a page over a grid of printer sheets,
// laid out automatically, by hand or at a true scale, with a preview in which single
// sheets are switched off, printed one job per sheet (one file page per sheet for the
// PDF entry).
#include <cstdint>
#include <vector>

#include <QImage>

#include "app/dialogs/PrintLayout.h"
#include "platform/vcl/controls/Buttons.h"
#include "platform/vcl/controls/RadioButton.h"
#include "platform/vcl/controls/SpinEdit.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/core/Forms.h"

class TMapPage;
class TDazaZazuzev;

class TMapPrint : public TForm {
public:
    explicit TMapPrint(TComponent* owner);
    ~TMapPrint() override;

    // --- form resource ---
    TPanel* Panel1;
    TComboBox* PrintersBox;
    TBitBtn* BitBtn3; // "Свойства"
    TMemo* Memo1;
    TGroupBox* GroupBox1;
    TRadioButton* RadioButton3; // "Автоматически"
    TRadioButton* RadioButton1; // "Вручную"
    TRadioButton* RadioButton2; // "В масштабе 1:"
    TLabel* Label1;
    TLabel* Label2;
    TBitBtn* BitBtn1; // "Печать"
    TBitBtn* BitBtn2; // "Отмена"
    TCSpinEdit* PHS;  // columns
    TCSpinEdit* PVS;  // rows
    TCSpinEdit* PCS;  // scale 1:N
    TForm* Preview;   // the borderless preview window

    // Where a file that cannot be written is reported; without it the plain box.
    TDazaZazuzev* Dialogs = nullptr;

    // Runs the dialog on the page; a zero width or height takes the page's extent.
    void Execute(TMapPage* page, int32_t x, int32_t y, int32_t w, int32_t h);

    void PrintersBoxChange(TObject* Sender);
    void BitBtn3Click(TObject* Sender);
    void RadioButton3Click(TObject* Sender);
    void RadioButton1Click(TObject* Sender);
    void RadioButton2Click(TObject* Sender);
    void PCSChange(TObject* Sender);
    void FormPaint(TObject* Sender);
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void BitBtn1Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);

    // --- state, for the tests ---
    const TSheetLayout& Layout() const { return FLayout; }
    const TPrintDevice& Device() const { return FDevice; }
    const std::vector<uint8_t>& Selection() const { return FSelection; }
    const TPreviewGrid& Grid() const { return FGrid; }
    // The preview as FormPaint shows it, at the preview window's size.
    QImage PreviewImage();
    QImage PreviewImage(int32_t aw, int32_t ah);
    // The map is drawn again at the next paint (the page changed under the dialog).
    void ForgetPreview() { FMapImage = QImage(); }

private:
    void ManualLayout(TObject* Sender);
    void NewSelection();
    void PaintPreview();
    void SetLayout(const TSheetLayout& layout);
    bool PrintSheets();
    void ReportWriteError();

    TMapPage* FPage = nullptr;
    int32_t FX = 0, FY = 0, FW = 0, FH = 0;
    TPrintDevice FDevice;
    TSheetLayout FLayout;
    std::vector<uint8_t> FSelection;
    bool FReady = true;
    TPreviewGrid FGrid;
    // The grid with the map on it, drawn once per layout and size; toggles only add
    // their crosses to a copy.
    QImage FMapImage;
    TSheetLayout FMapImageLayout;
    const TMapPage* FMapImagePage = nullptr;
    int32_t FMapImageRect[4] = {0, 0, 0, 0};
};

// The one print dialog of the run; the entry function creates it after the main window.
extern TMapPrint* MapPrint;
