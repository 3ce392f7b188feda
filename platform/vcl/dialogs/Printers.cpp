#include "platform/vcl/dialogs/Printers.h"

#include <cstdio>
#include <filesystem>

#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/vcl/core/QtText.h"
#include "platform/vcl/dialogs/DialogServices.h"

const AnsiString& PdfPrinterName()
{
    static const AnsiString name = Utf8ToAnsi("Файл PDF");
    return name;
}

TQtPrinter::TQtPrinter() : FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

TQtPrinter::~TQtPrinter()
{
    if (FPrinting) {
        FCanvas.reset();
        if (!FTempFile.empty()) std::remove(FTempFile.c_str());
    }
}

std::vector<QString> TQtPrinter::SystemPrinters()
{
    std::vector<QString> names;
    for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n);
    return names;
}

std::vector<AnsiString> TQtPrinter::Printers()
{
    FNames = SystemPrinters();
    std::vector<AnsiString> list;
    for (const QString& n : FNames) list.push_back(QStringToAnsi(n));
    list.push_back(PdfPrinterName());
    return list;
}

void TQtPrinter::SetPrinterIndex(int index)
{
    if (FPrinting) return;
    if (FNames.empty()) FNames = SystemPrinters();
    if (index < 0 || index > int(FNames.size())) return;
    FPrinterIndex = index;
    ApplyPrinter();
}

bool TQtPrinter::PrintsToFile() const { return FPrinterIndex >= int(FNames.size()); }

void TQtPrinter::ApplyPrinter()
{
    if (PrintsToFile()) {
        FPrinter->setOutputFormat(QPrinter::PdfFormat);
        FPrinter->setResolution(PdfResolution);
        // Paper in a file has no unprintable edge: the whole page is printed on.
        FPrinter->setFullPage(true);
    } else {
        FPrinter->setOutputFormat(QPrinter::NativeFormat);
        FPrinter->setPrinterName(FNames[FPrinterIndex]);
        FPrinter->setFullPage(false);
    }
}

int TQtPrinter::GetDeviceCaps(int index)
{
    if (PrintsToFile() && FPrinter->resolution() != PdfResolution) FPrinter->setResolution(PdfResolution);
    switch (index) {
    case HORZRES: return FPrinter->width();
    case VERTRES: return FPrinter->height();
    case HORZSIZE: return FPrinter->widthMM();
    case VERTSIZE: return FPrinter->heightMM();
    case LOGPIXELSX: return FPrinter->logicalDpiX();
    case LOGPIXELSY: return FPrinter->logicalDpiY();
    default: return 0;
    }
}

bool TQtPrinter::BeginDoc()
{
    if (FPrinting) return false;
    FTempFile.clear();
    if (PrintsToFile()) {
        if (FileName.empty()) return false;
        // Written beside the target and renamed over it at the end, so a failed job
        // leaves the old file whole.
        FTempFile = FileName + ".part";
        FPrinter->setResolution(PdfResolution);
        FPrinter->setOutputFileName(QString::fromStdString(FTempFile));
    } else {
        FPrinter->setOutputFileName(QString());
    }
    FCanvas = std::make_unique<TDeviceContext>(*FPrinter);
    if (!FCanvas->Start()) {
        FCanvas.reset();
        if (!FTempFile.empty()) std::remove(FTempFile.c_str());
        return false;
    }
    FPrinting = true;
    return true;
}

bool TQtPrinter::NewPage() { return FPrinting && FPrinter->newPage(); }

bool TQtPrinter::EndDoc()
{
    if (!FPrinting) return false;
    FCanvas->Flush();
    FCanvas.reset();
    FPrinting = false;
    const bool ok = FPrinter->printerState() != QPrinter::Error;
    if (FTempFile.empty()) return ok;
    std::error_code error;
    if (ok) std::filesystem::rename(FTempFile, FileName, error);
    if (!ok || error) std::remove(FTempFile.c_str());
    FTempFile.clear();
    return ok && !error;
}

bool TQtPrinter::Setup()
{
    if (FPrinting) return false;
    const bool ok = ChooserService().SetupPrinter(*FPrinter);
    // The dialog may have switched to another printer or to a file; the entry chosen
    // in the list stays the one in use.
    ApplyPrinter();
    return ok;
}

namespace {

TPrinter* CurrentPrinter = nullptr;

TQtPrinter& QtPrinter()
{
    // Kept to the end of the process: Qt's printer must not outlive the application's
    // teardown in a static destructor.
    static TQtPrinter* printer = new TQtPrinter;
    return *printer;
}

} // namespace

TPrinter& Printer() { return CurrentPrinter ? *CurrentPrinter : QtPrinter(); }
void SetPrinter(TPrinter* printer) { CurrentPrinter = printer; }
