/*
 * Asks for the export settings in a form, then for a folder, and runs the export with both. The
 * form is a text built from the page's layer names, and it edits a settings block preset with the
 * page's extent. The export is called through a replaceable function held by Exporter, so the
 * command can run with another one in its place. Cancelling the form or the folder choice ends the
 * command before anything is exported.
 */
#include "app/commands/MobileExportCommand.h"

#include <cstring>

#include "app/commands/EditorHost.h"
#include "app/libraries/DazaZazuzev.h"
#include "platform/vcl/dialogs/DialogServices.h"
#include "platform/vcl/dialogs/FileDialogs.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

TMobileExportResult ModelExport(TMapDocument& document, const std::string& folder, const ExportSettings& settings)
{
    return ExportMobile(document, folder, settings);
}

TMobileExporter& Exporter()
{
    // Made on the first call and shared from then on, so a replacement stays in force until
    // SetMobileExporter is called again.
    static TMobileExporter exporter = ModelExport;
    return exporter;
}

AnsiString ResultText(const TMobileExportResult& result) { return result.Report(); }

} // namespace

void SetMobileExporter(TMobileExporter exporter)
{
    // Calling an empty std::function throws, so the model's export is stored in its place.
    Exporter() = exporter ? std::move(exporter) : TMobileExporter(ModelExport);
}

AnsiString ExportDescription(const std::vector<AnsiString>& layerNames)
{
    // This piece stops inside the COMBOBOX item. The loop adds a comma and a name per layer, and
    // the last piece opens with the bracket that closes the item, so layers A and B end it as
    // "0,0,0,A,B)".
    AnsiString d = Utf8ToAnsi("{OKBUTTON(1,85,270,70,20,0,Ok) CANCELBUTTON(2,165,270,70,20,0,Cancel) LABEL(10,10,0,0,0,"
                              "Название карты: )  EDIT(12,100,8,180,0,0,0)LABEL(10,30,0,0,0,Слой поиска: )  "
                              "COMBOBOX(4,100,28,180,0,0,0");
    // A "," or ")" in a name would shift the items, and so the layer the index names.
    for (const auto& name : layerNames) {
        d += ',';
        d += TDazaZazuzev::SafeItem(name);
    }
    d += Utf8ToAnsi(")CHECKBOX(0,10,60,280,0,0,Создать файл списка карт)GROUPBOX(5,90,310,65,0,0,Экспортируемый "
                    "блок) {LABEL(5,15,0,0,0,X: ) NUMBOX(268,50,15,100,0,0,0,-2000000000,2000000000) "
                    "LABEL(160,15,0,0,0,Y: ) NUMBOX(272,205,15,100,0,0,0,-2000000000,2000000000) "
                    "LABEL(5,35,0,0,0,Ширина: ) NUMBOX(276,50,35,100,0,0,0,-2000000000,2000000000) "
                    "LABEL(160,35,0,0,0,Высота: ) NUMBOX(280,205,35,100,0,0,0,-2000000000,2000000000) "
                    "}GROUPBOX(5,160,310,40,0,0,Цвет фона) {RADIOBUTTON(284,5,15,0,0,0,Черный) "
                    "RADIOBUTTON(288,105,15,0,0,0,Серый) RADIOBUTTON(292,205,15,80,0,0,Белый) "
                    "}LABEL(5,214,0,0,0,Размер квадрата: ) NUMBOX(296,100,210,50,0,0,0,1000,5000) "
                    "LABEL(160,214,0,0,0,Перекрытие: ) NUMBOX(300,240,210,50,0,0,0,0,1000) "
                    "LABEL(5,244,0,0,0,Минимальный масштаб отображения текста: ) "
                    "NUMBOX(304,240,240,50,0,0,0,10,100)}");
    return d;
}

ExportSettings ExportPresets(const TMapPage& page)
{
    ExportSettings settings;
    // GetSize fills only the four block fields; the others keep the defaults of ExportSettings.
    page.GetSize(settings.BlockX, settings.BlockY, settings.BlockWidth, settings.BlockHeight);
    return settings;
}

void MobileExportCommand(IMapEditorHost& host)
{
    TMapDocument* document = host.Document();
    TMapPage* page = document ? document->Pages()->Current() : nullptr;
    if (!page) return;
    ExportSettings settings = ExportPresets(*page);
    std::vector<AnsiString> names;
    // The names are taken in layer order, so the position of an item in the list is the index of
    // its layer.
    for (int i = 0; i < page->LayerCount(); ++i)
        names.push_back(page->Layer(i)->get_Params()->ValueText(LayerNameParamId));
    const AnsiString description = ExportDescription(names);
    const AnsiString title = Utf8ToAnsi("Экспорт в мобильный формат");

    TDazaZazuzev& dialogs = host.Dialogs();
    for (;;) {
        // An answer of 1 is the OK button's number; any other ends the command. The settings live
        // outside the loop, so after the warning the form opens on the values just entered.
        if (dialogs.FreeDialog(title, description, settings, 325, 325) != 1) return;
        // Makes sure that the title ends inside its array, even if the form filled it to the last
        // byte.
        settings.MapTitle[sizeof settings.MapTitle - 1] = '\0';
        // Squares that do not advance would never cover the block.
        if (settings.SquareSize - settings.Overlap > 0) break;
        // By the limits given in the form, 1000 to 5000 for the square and 0 to 1000 for the
        // overlap, this is the case of 1000 and 1000, a step of 0.
        WarnUser(host, Utf8ToAnsi("Перекрытие должно быть меньше размера квадрата."));
    }

    std::string folder;
    if (!SelectDirectory(title, folder) || folder.empty()) return;
    TMobileExportResult result = Exporter()(*document, folder, settings);
    // A complete export ends without a message; otherwise the user sees the result's own report.
    if (!result.Complete()) WarnUser(host, ResultText(result));
}
