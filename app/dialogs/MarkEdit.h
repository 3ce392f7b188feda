#pragma once
// The map icon collection window: shows the document's icon collection entry by
// entry with a zoom, adds an entry from the clipboard (inserted or replacing), deletes
// an entry no object uses and saves the collection. Also loads a collection file into
// a document for the new-map command.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "app/tools/EditingWindows.h"
#include "platform/vcl/controls/Buttons.h"
#include "platform/vcl/controls/GraphicControls.h"
#include "platform/vcl/controls/StatusBar.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/dialogs/FileDialogs.h"

class TDazaZazuzev;
class TMapDocument;
class TMapObjects;

class TMarkEdit : public TForm, public IMarkEdit {
public:
    explicit TMarkEdit(TComponent* owner);
    ~TMarkEdit() override;

    // --- form resource ---
    TComboBox* ComboBox1;
    TSpeedButton* SpeedButton5; // zoom out
    TSpeedButton* SpeedButton6; // zoom in
    TSpeedButton* SpeedButton1; // save
    TBevel* Bevel1;
    TBitBtn* BitBtn4; // "Новый из буфера"
    TBitBtn* BitBtn5; // "Новый из файла", disabled
    TBitBtn* BitBtn2; // "Изменить", hidden
    TBitBtn* BitBtn3; // "Удалить"
    TBitBtn* BitBtn1; // "Ok"
    TStatusBar* StatusBar1;
    TSaveDialog* SaveDialog1;

    // --- fields of its own ---
    TForm* Area; // the 150 x 150 drawing area
    int32_t Zoom = 1;
    int32_t OffsetX = 0, OffsetY = 0;
    int32_t LastX = 0, LastY = 0;
    bool InsertMode = true;

    int Execute(TMapDocument* document, int index) override;
    // Loads a collection file into the document's collection; a missing file, a
    // folder or a damaged file changes nothing.
    static void LoadMarks(TMapDocument* document, const std::string& fileName);
    bool DeleteMark(int index);

    void ComboBox1Change(TObject* Sender);
    // Every key pressed in the list repaints; Insert toggles the mode.
    void ComboBox1KeyDown(uint16_t key);
    void SpeedButton5Click(TObject* Sender);
    void SpeedButton6Click(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void BitBtn4Click(TObject* Sender);
    void BitBtn3Click(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void AreaPaint(TObject* Sender);
    void AreaMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void AreaMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    // The drawing area as painting shows it.
    QImage AreaImage();
    // Writes the collection to the file through the safe save; false when it cannot.
    bool SaveTo(const std::string& fileName);
    int Result() const { return FResult; }

    // The message box and form wrapper; replaceable (tests), the form owns it.
    TDazaZazuzev* Dialogs() const { return FDialogs.get(); }
    void SetDialogs(std::unique_ptr<TDazaZazuzev> dialogs);
    // Where the clipboard's "MapObjectFormat" bytes come from: false when the
    // clipboard does not offer the format. The system clipboard unless set (tests).
    using TClipboardSource = std::function<bool(std::vector<uint8_t>& bytes)>;
    void SetClipboardSource(TClipboardSource source) { FClipboard = std::move(source); }

private:
    void SelectEntry();
    void FillList(int current);
    void SetZoomCaption();
    void ClearSelected();
    void RaiseReferences(int p);
    void ReportWriteError();

    TMapDocument* FDocument = nullptr;
    TMapObjects* FMarks = nullptr;
    int FResult = -1;
    std::unique_ptr<TDazaZazuzev> FDialogs;
    TClipboardSource FClipboard;
};

extern TMarkEdit* MarkEdit;
