#include "app/FileCommands.h"

#include <filesystem>
#include <system_error>

#include "app/DazaZazuzev.h"
#include "app/EditorHost.h"
#include "app/NewPageForm.h"
#include "app/Settings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RecordFraming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/DialogServices.h"
#include "platform/vcl/FileDialogs.h"
#include "trelvane/model/MapCommLevels.h"
#include "trelvane/model/MapComms.h"
#include "trelvane/model/MapDocument.h"
#include "trelvane/model/MapMarks.h"
#include "trelvane/model/MapPage.h"
#include "trelvane/model/MapPages.h"
#include "trelvane/model/Params.h"

namespace {

AnsiString MapFilter() { return Utf8ToAnsi("Файлы карт (*.ovm)|*.ovm"); }

bool FileExists(const std::string& name)
{
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(name, ec);
}

// The window holds one reference: the old map goes before the new one is made.
TMapDocument* CreateDocument(IMapEditorHost& host)
{
    TMapDocument* old = host.Document();
    host.SetDocument(nullptr);
    if (old) old->Release();
    auto* document = new TMapDocument;
    host.SetDocument(document);
    return document;
}

void AutoConnectOff(TMapDocument& document)
{
    TMapCommLevels* library = document.LevelLibrary();
    for (int i = 0; i < library->get_Count(); ++i) library->Layer(i)->SetAutoConnect(false);
}

void ApplyGridCoordsToPages(TMapDocument& document, int32_t gridCoords)
{
    TMapPages* pages = document.Pages();
    for (int i = 0; i < pages->get_Count(); ++i) ApplyGridCoords(*pages->Page(i), gridCoords);
}

// A failure the user must hear of: through the dialog library, or the plain box when
// the library is missing, so a failed save never passes for a done one.
void ReportFailure(IMapEditorHost& host, const AnsiString& text)
{
    if (host.Dialogs().MsgBox("Velmora", text, "ICONWARNING") == -1)
        MessageBoxService().MessageBox(text, "Velmora", MB_OK | MB_ICONWARNING);
}

// True when the file was written; otherwise the old file stays whole.
bool WriteMap(IMapEditorHost& host, TMapDocument& document, const std::string& fileName)
{
    try {
        document.SaveToFile(fileName);
        return true;
    } catch (const std::exception&) {
        ReportFailure(host, Utf8ToAnsi("Ошибка записи файла!"));
        return false;
    }
}

// What open does with every document it leaves current, the old one after a cancel
// included.
void ShowOpenedMap(IMapEditorHost& host)
{
    TMapDocument* document = host.Document();
    if (!document) return;
    AutoConnectOff(*document);
    ApplyGridCoordsToPages(*document, host.Settings().GridCoords);
    host.SetCaption(MapCaption(host.FileName()));
    // The pages read from the file have no view window yet.
    host.SizeView();
    host.Scale100();
    host.SetGridItemChecked(true);
    TMapPages* pages = document->Pages();
    pages->set_CurrentPage(0);
    host.CreatePageMenu();
    for (int i = 0; i < pages->get_Count(); ++i) {
        TMapPage* page = pages->Page(i);
        int32_t left = 0, top = 0, width = 0, height = 0;
        page->GetSize(left, top, width, height);
        page->SetViewCoord(left, top);
    }
    host.Repaint();
}

}  // namespace

AnsiString MapCaption(const AnsiString& fileName) { return "Velmora - " + Utf8ToAnsi(fileName); }

std::string MapFileNameWithExtension(const std::string& chosen)
{
    size_t slash = chosen.find_last_of('/');
    size_t dot = chosen.find_last_of('.');
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (hasExtension && chosen.compare(dot, std::string::npos, ".ovm") == 0) return chosen;
    return chosen + ".ovm";
}

bool ReadCommIconFile(TMapDocument& document, const std::string& fileName)
{
    TMemoryStream data;
    uint32_t head = 0;
    try {
        data.LoadFromFile(fileName);
        head = data.ReadU32();
    } catch (const Exception&) {
        return false;
    }
    if (head != MarksRecordTagOld && head != MarksRecordTag) return false;
    // Read into scratch libraries first, so a damaged file changes nothing.
    auto* marks = new TMapMarks;
    auto* levels = new TMapCommLevels(document.CommMarks(), nullptr);
    bool good = true;
    try {
        int64_t pos = marks->ReadFromStream(data, 0);
        ReadRecordHeader(data, pos);
        levels->ReadFromStream(data, pos);
    } catch (const Exception&) {
        good = false;
    }
    levels->Release();
    marks->Release();
    if (!good) return false;
    int64_t pos = document.CommMarks()->ReadFromStream(data, 0);
    document.LevelLibrary()->ReadFromStream(data, pos);
    return true;
}

void NewMapCommand(IMapEditorHost& host)
{
    host.SetTemplateLibrary(nullptr);
    TMapDocument* document = CreateDocument(host);
    TSettingData& settings = host.Settings();

    AnsiString commFile = SettingText(settings.CommFileName);
    if (!commFile.empty()) {
        document->LoadBaseLibrary(ProgramFilePath(host.ProgramFolder(), commFile));
    } else {
        TMapCommLevels* library = document->LevelLibrary();
        library->Layer(library->Add())->get_Params()->SetValueText(1, "Base Library");
    }
    AutoConnectOff(*document);
    host.SetTemplateLibrary(document->LevelLibrary());

    host.SizeView();
    NewPageCommand(host);

    host.HideCommTools();
    host.SetFileName(AnsiString());
    host.SetCaption("Velmora");
    host.Scale100();
    host.SetGridItemChecked(true);
    host.CreatePageMenu();
    ApplyGridCoordsToPages(*document, settings.GridCoords);

    AnsiString markFile = SettingText(settings.MarkFileName);
    if (!markFile.empty()) host.LoadMarks(*document, ProgramFilePath(host.ProgramFolder(), markFile));
    host.Repaint();
}

void OpenMapCommand(IMapEditorHost& host)
{
    host.SetTemplateLibrary(nullptr);
    TOpenDialog dialog(nullptr);
    dialog.Filter = MapFilter();
    if (!dialog.Execute()) {
        if (TMapDocument* current = host.Document()) host.SetTemplateLibrary(current->LevelLibrary());
        ShowOpenedMap(host);
        return;
    }

    TMapDocument* document = CreateDocument(host);
    host.SizeView();
    host.HideCommTools();
    if (document->Open(dialog.FileName) != lrOk) {
        // The document has shown why; the user gets a new map instead.
        NewMapCommand(host);
        ShowOpenedMap(host);
        return;
    }
    host.SetFileName(dialog.FileName);

    AnsiString commFile = SettingText(host.Settings().CommFileName);
    if (document->CommMarks()->get_Count() == 0 && !commFile.empty()) {
        std::string path = ProgramFilePath(host.ProgramFolder(), commFile);
        if (FileExists(path)) ReadCommIconFile(*document, path);
    }
    host.SetTemplateLibrary(document->LevelLibrary());
    ShowOpenedMap(host);
}

void SaveMapCommand(IMapEditorHost& host)
{
    TMapDocument* document = host.Document();
    if (!document) return;
    AnsiString fileName = host.FileName();
    if (fileName.empty()) {
        SaveMapAsCommand(host);
        return;
    }
    WriteMap(host, *document, fileName);
}

void SaveMapAsCommand(IMapEditorHost& host)
{
    TMapDocument* document = host.Document();
    if (!document) return;
    TSaveDialog dialog(nullptr);
    dialog.Filter = MapFilter();
    // The chooser then asks about the file that is written when the user gives no
    // extension; for any other extension the question is asked below.
    dialog.DefaultExt = "ovm";
    if (!dialog.Execute()) return;
    std::string fileName = MapFileNameWithExtension(dialog.FileName);
    if (fileName != dialog.FileName && FileExists(fileName)) {
        AnsiString question = Utf8ToAnsi("Файл ") + Utf8ToAnsi(fileName) + Utf8ToAnsi(" уже существует.\nЗаменить его?");
        if (MessageBoxService().MessageBox(question, "Velmora", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    }
    // The window goes on naming the old file until the new one is written.
    if (!WriteMap(host, *document, fileName)) return;
    host.SetFileName(fileName);
    host.SetCaption(MapCaption(fileName));
}
