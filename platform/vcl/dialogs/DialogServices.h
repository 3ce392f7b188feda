#pragma once
// Every window that asks the user something goes through one of these services: message
// boxes, file, folder and colour choosers, and modal forms. The defaults show Qt's
// windows; a test installs answers of its own (TScriptedDialogs), so no test waits on a
// window.
#include <string>

#include <QString>

#include "platform/rtl/AnsiString.h"
#include "platform/vcl/core/Colors.h"
#include "platform/vcl/core/VclTypes.h"

class QPrinter;
class TForm;

// Message box styles and answers, with the platform's values.
constexpr int MB_OK = 0x00;
constexpr int MB_OKCANCEL = 0x01;
constexpr int MB_ABORTRETRYIGNORE = 0x02;
constexpr int MB_YESNOCANCEL = 0x03;
constexpr int MB_YESNO = 0x04;
constexpr int MB_RETRYCANCEL = 0x05;
constexpr int MB_ICONHAND = 0x10;
constexpr int MB_ICONSTOP = MB_ICONHAND;
constexpr int MB_ICONERROR = MB_ICONHAND;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONEXCLAMATION = 0x30;
constexpr int MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr int MB_DEFBUTTON2 = 0x100;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class TMessageBoxService {
public:
    virtual ~TMessageBoxService() = default;
    // Answers the ID of the button chosen; IDCANCEL when closed without one.
    virtual int MessageBox(const AnsiString& text, const AnsiString& caption, int flags) = 0;
};

// What a file chooser is asked: the platform's filter text ("Bitmaps (*.bmp)|*.bmp"),
// file names as UTF-8 paths of the host.
struct TFileChooseArgs {
    bool Save = false;
    AnsiString Title;
    AnsiString Filter;
    int FilterIndex = 1; // 1-based, as the platform counts
    std::string InitialDir;
    std::string FileName;
    AnsiString DefaultExt; // without the dot
};

class TChooserService {
public:
    virtual ~TChooserService() = default;
    // On true, fileName holds the chosen file and filterIndex the filter it was chosen with.
    virtual bool ChooseFile(const TFileChooseArgs& args, std::string& fileName, int& filterIndex) = 0;
    virtual bool ChooseFolder(const AnsiString& caption, std::string& folder) = 0;
    virtual bool ChooseColor(TColor& color) = 0;
    // The printer setup dialog on the printer in use; true when closed with OK.
    virtual bool SetupPrinter(QPrinter& printer) = 0;
};

class TModalService {
public:
    virtual ~TModalService() = default;
    // Shows the form modally and answers its modal result.
    virtual TModalResult RunModal(TForm& form) = 0;
};

TMessageBoxService& MessageBoxService();
TChooserService& ChooserService();
TModalService& ModalService();
// A null service puts Qt's own back. The caller keeps the object alive while installed.
void SetMessageBoxService(TMessageBoxService* service);
void SetChooserService(TChooserService* service);
void SetModalService(TModalService* service);

// The plain message box: the text with an OK button, titled with the application's title.
void ShowMessage(const AnsiString& text);

// The platform's filter text as Qt's, each name showing its patterns once:
// "A (*.a)|*.a|B|*.b;*.c" -> "A (*.a);;B (*.b *.c)".
QString FilterToQt(const AnsiString& filter);
