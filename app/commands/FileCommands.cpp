#include "app/commands/FileCommands.h"

#include <filesystem>
#include <system_error>

#include "app/commands/EditorHost.h"
#include "app/commands/NewPageForm.h"
#include "app/libraries/DazaZazuzev.h"
#include "app/settings/Settings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RecordFraming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/dialogs/DialogServices.h"
#include "platform/vcl/dialogs/FileDialogs.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/params/Params.h"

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
    // Nothing of the editing may outlive the map it was taken from.
    host.ResetEditing();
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

// True when the file was written; otherwise the old file stays whole.
bool WriteMap(IMapEditorHost& host, TMapDocument& document, const std::string& fileName)
{
    try {
        document.SaveToFile(fileName);
        return true;
    } catch (const std::exception&) {
        WarnUser(host, Utf8ToAnsi("Ошибка записи файла!"));
        return false;
    }
}

// The caption, scale, grid mark, page menu and view origins of a document just read.
void ShowMapView(IMapEditorHost& host)
{
    TMapDocument* document = host.Document();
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

// What open does with every document it leaves current, the old one after a cancel
// included.
void ShowOpenedMap(IMapEditorHost& host)
{
    TMapDocument* document = host.Document();
    if (!document) return;
    AutoConnectOff(*document);
    ApplyGridCoordsToPages(*document, host.Settings().GridCoords);
    ShowMapView(host);
}

} // namespace

AnsiString MapCaption(const AnsiString& fileName) { return "Velmora - " + Utf8ToAnsi(fileName); }

std::string MapFileNameWithExtension(const std::string& chosen)
{
    size_t slash = chosen.find_last_of('/');
    size_t dot = chosen.find_last_of('.');
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (hasExtension && chosen.compare(dot, std::string::npos, ".ovm") == 0) return chosen;
    return chosen + ".ovm";
}

void NewMapCommand(IMapEditorHost& host)
{
    host.SetTemplateLibrary(nullptr);
    TMapDocument* document = CreateDocument(host);
    TSettingData& settings = host.Settings();

    AnsiString commFile = SettingText(settings.CommFileName);
    if (!commFile.empty())
        document->LoadBaseLibrary(ProgramFilePath(host.ProgramFolder(), commFile));
    else
        AddBaseLibraryLevel(*document->LevelLibrary());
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

    if (!OpenMapFile(host, dialog.FileName)) {
        // The document has shown why; the user gets a new map instead.
        NewMapCommand(host);
        ShowOpenedMap(host);
    }
}

bool OpenMapFile(IMapEditorHost& host, const std::string& fileName, TOpenMapFrom from)
{
    const bool commandLine = from == TOpenMapFrom::CommandLine;
    TMapDocument* document = CreateDocument(host);
    // A map named at start-up keeps a base level when its file brings no levels.
    if (commandLine) AddBaseLibraryLevel(*document->LevelLibrary());
    host.SizeView();
    host.HideCommTools();
    if (document->Open(fileName) != lrOk) return false;
    host.SetFileName(fileName);

    AnsiString commFile = SettingText(host.Settings().CommFileName);
    if (document->CommMarks()->get_Count() == 0 && !commFile.empty()) {
        std::string path = ProgramFilePath(host.ProgramFolder(), commFile);
        if (commandLine)
            document->LoadBaseLibrary(path);
        else if (FileExists(path))
            document->ReadCommIconFile(path);
    }
    if (commandLine) {
        ShowMapView(host);
        return true;
    }
    host.SetTemplateLibrary(document->LevelLibrary());
    ShowOpenedMap(host);
    return true;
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
        AnsiString question =
            Utf8ToAnsi("Файл ") + Utf8ToAnsi(fileName) + Utf8ToAnsi(" уже существует.\nЗаменить его?");
        if (MessageBoxService().MessageBox(question, "Velmora", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    }
    // The window goes on naming the old file until the new one is written.
    if (!WriteMap(host, *document, fileName)) return;
    host.SetFileName(fileName);
    host.SetCaption(MapCaption(fileName));
}
