#pragma once
// The printer in use: the system's printers, then one entry of ours that prints into a
// PDF file. A document is begun, drawn on through its drawing context page by page, and
// ended. Replaceable like the dialog services, so tests record the jobs and never reach
// a real printer.
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "platform/rtl/AnsiString.h"

class QPrinter;
class TDeviceContext;

class TPrinter {
public:
    virtual ~TPrinter() = default;

    // The names in the system's order, the PDF entry last.
    virtual std::vector<AnsiString> Printers() = 0;
    int PrinterIndex() const { return FPrinterIndex; }
    // An index outside the list keeps the printer in use.
    virtual void SetPrinterIndex(int index) = 0;
    // The current entry writes a file: FileName must be set before BeginDoc.
    virtual bool PrintsToFile() const = 0;
    std::string FileName;

    // HORZRES, VERTRES, HORZSIZE, VERTSIZE, LOGPIXELSX, LOGPIXELSY of the printer in use.
    virtual int GetDeviceCaps(int index) = 0;
    // False, with no document begun, when the printer or the file cannot be opened.
    virtual bool BeginDoc() = 0;
    // The next page of the document begun.
    virtual bool NewPage() = 0;
    // The page's drawing context while a document is open, else null.
    virtual TDeviceContext* Canvas() = 0;
    // Ends the document; false when it could not be completed (a file is then left
    // as it was).
    virtual bool EndDoc() = 0;
    bool Printing() const { return FPrinting; }

    // The printer setup dialog; true when closed with OK.
    virtual bool Setup() = 0;

protected:
    int FPrinterIndex = 0;
    bool FPrinting = false;
};

// The name of the PDF entry, "Файл PDF".
const AnsiString& PdfPrinterName();

// The printer over Qt's: QPrinterInfo's printers and a PDF writer at PdfResolution dpi.
class TQtPrinter : public TPrinter {
public:
    TQtPrinter();
    ~TQtPrinter() override;

    int PdfResolution = 300;

    std::vector<AnsiString> Printers() override;
    void SetPrinterIndex(int index) override;
    bool PrintsToFile() const override;
    int GetDeviceCaps(int index) override;
    bool BeginDoc() override;
    bool NewPage() override;
    TDeviceContext* Canvas() override { return FCanvas.get(); }
    bool EndDoc() override;
    bool Setup() override;

private:
    std::vector<QString> SystemPrinters();
    void ApplyPrinter();
    std::unique_ptr<QPrinter> FPrinter;
    std::unique_ptr<TDeviceContext> FCanvas;
    std::vector<QString> FNames;
    std::string FTempFile;
};

TPrinter& Printer();
// A null printer puts Qt's back. The caller keeps the object alive while installed.
void SetPrinter(TPrinter* printer);
