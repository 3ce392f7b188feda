#pragma once
// The settings dialog "Настройки": the fields of the settings record on tabs, stored
// back only after "Ok", and buttons that save or replace the current map's icon
// libraries at once.
#include <memory>

#include "platform/vcl/controls/Buttons.h"
#include "platform/vcl/controls/PageControl.h"
#include "platform/vcl/controls/RadioButton.h"
#include "platform/vcl/controls/SpinEdit.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/controls/TrackBar.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/dialogs/FileDialogs.h"

struct TSettingData;
class TMapDocument;
class TDazaZazuzev;

class TSetting : public TForm {
public:
    explicit TSetting(TComponent* owner);
    ~TSetting() override;

    // --- form resource ---
    TPageControl* PageControl1;
    TTabSheet* TabGeneral;     // "Общие"
    TTabSheet* TabInterface;   // "Интерфейс"
    TTabSheet* TabRecognition; // "Распознание объектов"
    TTabSheet* TabGraphics;    // "Графика"
    TTabSheet* TabGoogle;      // "Google"
    TEdit* MarkFile;
    TBitBtn* BitBtn3; // map icons "Сохранить"
    TBitBtn* BitBtn4; // "Загрузить", no action
    TEdit* CommFile;
    TBitBtn* BitBtn1; // "Загрузить значки"
    TBitBtn* BitBtn2; // communication icons "Сохранить"
    TRadioButton* GCRound;
    TRadioButton* GCLine;
    TRadioButton* CCRound;
    TRadioButton* CCLine;
    TTrackBar* TrackRed;
    TTrackBar* TrackGreen;
    TTrackBar* TrackBlue;
    TCheckBox* Acsel;
    TGroupBox* StretchGroup; // "Режим масштабирования"
    TRadioButton* StretchButtons[4];
    TEdit* GCashe;
    TCheckBox* GDownload;
    TEdit* GProxy;
    TEdit* GProxyUser;
    TEdit* GProxyPass;
    TCheckBox* GPPS;
    TEdit* GKLat;
    TEdit* GKLon;
    TButton* Button1; // "Ok"
    TButton* Button2; // "Cancel"
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;

    // --- fields of its own ---
    bool Result = false;
    TMapDocument* Document = nullptr;
    TCSpinEdit* PortEdit;
    // The message box wrapper; replaceable (tests), the form owns it.
    TDazaZazuzev* Dialogs() const { return FDialogs.get(); }
    void SetDialogs(std::unique_ptr<TDazaZazuzev> dialogs);

    void FormCreate(TObject* Sender);
    void Execute(TSettingData* data, TMapDocument* document);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void AcselClick(TObject* Sender);
    void BitBtn3Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);
    void BitBtn1Click(TObject* Sender);

private:
    void Load(const TSettingData& data);
    void Store(TSettingData& data);
    std::string ChosenIconFile(TOpenDialog& dialog);
    void ReportWriteError();
    std::unique_ptr<TDazaZazuzev> FDialogs;
};

// The one settings dialog of the run; the entry function creates it after the main window.
extern TSetting* Setting;
