#pragma once
// The export to the mobile format: the export settings asked in a form of the dialog
// library, a folder chosen by the user, then the model's export of the current page.
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/AnsiString.h"
#include "trelvane/model/mobile/MapMobileExport.h"

class IMapEditorHost;
class TMapDocument;
class TMapPage;

// The form's description with one search-layer item per layer name (made safe here).
AnsiString ExportDescription(const std::vector<AnsiString>& layerNames);
// The presets of the form for a page: its content extent as the block.
ExportSettings ExportPresets(const TMapPage& page);

using TMobileExporter =
    std::function<TMobileExportResult(TMapDocument&, const std::string& folder, const ExportSettings&)>;
// The model's export unless replaced; an empty function puts it back.
void SetMobileExporter(TMobileExporter exporter);

// TMap::N5Click.
void MobileExportCommand(IMapEditorHost& host);
