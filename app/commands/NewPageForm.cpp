/*
 * Asks for a new page's values in a dialog, then adds the page to the current document and shows
 * it. NewPageCommand drives the rest: it hands one NewPageParams block to the dialog, turns it
 * into a radius with NewPageRadius and asks again until NewPageRadiusFits accepts the result. The
 * document is not touched before that. The origin texts are read once the page exists, so a bad
 * one costs a warning and a zero origin, not the page.
 */
#include "app/commands/NewPageForm.h"

#include <cfloat>
#include <cmath>

#include "app/commands/EditorHost.h"
#include "app/libraries/DazaZazuzev.h"
#include "app/settings/Settings.h"
#include "platform/rtl/NumberText.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

const AnsiString& NewPageDescription()
{
    // The first number of each input control is the byte offset of its field in NewPageParams: 0
    // Surface, 4 Discret, 8 UseRadius, 12 Radius, 16 PageName, 272 Latitude, 528 Longitude. Moving
    // a field means changing its number here too.
    static const AnsiString d =
        Utf8ToAnsi("{OKBUTTON(1,115,245,70,20,0,Ok) LABEL(10,50,0,0,0,Поверхность: ) "
                   "COMBOBOX(0,100,50,0,0,0,0,Земля,Луна,Марс) CHECKBOX(8,10,90,0,0,0,Радиус [м]: ) "
                   "NUMBOX(12,100,90,100,0,0,0,1,2000000000) LABEL(10,130,0,0,0,Дискретность [см/точку]: ) "
                   "NUMBOX(4,150,130,80,0,0,0,1,100000) LABEL(10,10,0,0,0,Имя страницы: ) "
                   "EDIT(16,100,10,0,0,0,0) GROUPBOX(10,165,280,70,0,0,Смещение координат) "
                   "{LABEL(10,20,0,0,0,Широта: ) EDIT(272,80,20,0,0,0,0) LABEL(210,20,0,0,0,градусов ) "
                   "LABEL(10,40,0,0,0,Долгота: ) EDIT(528,80,40,0,0,0,0) LABEL(210,40,0,0,0,градусов ) } }");
    return d;
}

float SurfaceRadius(int32_t surface)
{
    switch (surface) {
    case 1: return 173800000.0f;
    case 2: return 677600000.0f;
    default: return 637103232.0f;
    }
}

float NewPageRadius(const NewPageParams& params)
{
    // In 64 bits: metres times 100 overflows 32 bits for the larger radii the form allows.
    float radius = params.UseRadius ? static_cast<float>(static_cast<double>(params.Radius) * 100.0)
                                    : SurfaceRadius(params.Surface);
    // Infinity fails the first test of NewPageRadiusFits, so a zero or negative Discret leads back
    // to the form and never reaches the division. With the presets the result is 637103232 / 100,
    // about 6371032 units.
    if (params.Discret <= 0) return INFINITY; // never fits
    return static_cast<float>(radius / static_cast<float>(params.Discret));
}

bool NewPageRadiusFits(float radius)
{
    constexpr double Pi = 3.141592653589793;
    // The comparisons are written so that NaN fails as well. The upper bound, a radius of about
    // 683565275, also keeps the cast to int32_t below in range.
    if (!(static_cast<double>(radius) * Pi <= 2147483648.0) || !(radius >= 0)) return false;
    // The page keeps its half circumference as a 32-bit float product; a radius just
    // under the limit above can still miss it, and the page would silently fall back
    // to another surface.
    int32_t half = 0;
    return TMapPage::HalfCircumferenceOf(static_cast<int32_t>(radius), half);
}

bool ReadOriginDegrees(const char (&text)[256], float& out)
{
    out = 0;
    double v = 0;
    // The range is checked while the value is still a double, so the narrowing below cannot turn a
    // huge number into infinity.
    if (!TryStrToFloat(SettingText(text), v) || !std::isfinite(v) || std::fabs(v) > FLT_MAX) return false;
    out = static_cast<float>(v);
    return true;
}

void ApplyGridCoords(TMapPage& page, int32_t gridCoords)
{
    if (gridCoords != 0 && gridCoords != 1) return;
    // Just bits 8 to 15 are replaced: a style of 0x0103 becomes 0x0003 for setting 0 and stays
    // 0x0103 for setting 1.
    page.SetGridStyle((page.GetGridStyle() & ~0xFF00u) | (static_cast<uint32_t>(gridCoords) << 8));
}

void NewPageCommand(IMapEditorHost& host)
{
    TMapDocument* document = host.Document();
    if (!document) return;
    TDazaZazuzev& dialogs = host.Dialogs();
    // Declared outside the loop, so a refused form is shown again with the values it last held.
    NewPageParams params;
    float radius = 0;
    for (;;) {
        // The form has no cancel button: its result only tells whether it was shown.
        int32_t result =
            dialogs.FreeDialog(Utf8ToAnsi("Параметры новой страницы"), NewPageDescription(), params, 300, 300);
        if (result == -1) params = NewPageParams(); // no library: the presets, which fit
        radius = NewPageRadius(params);
        if (NewPageRadiusFits(radius)) break;
        dialogs.MsgBox("Velmora",
                       Utf8ToAnsi("Невозможно построить карту с заданной дискретностью и радиусом поверхности. "
                                  "Нужно увеличить дискретность."),
                       "ICONWARNING");
    }

    TMapPages* pages = document->Pages();
    TMapPage* page = pages->Page(pages->Add(static_cast<int32_t>(radius), params.Discret));
    if (!page) return;

    float latitude = 0, longitude = 0;
    bool latitudeRead = ReadOriginDegrees(params.Latitude, latitude);
    bool longitudeRead = ReadOriginDegrees(params.Longitude, longitude);
    // One unreadable text resets both coordinates, so the origin is never half typed and half
    // default.
    if (!latitudeRead || !longitudeRead) {
        latitude = longitude = 0;
        dialogs.MsgBox(Utf8ToAnsi("Ошибка данных"),
                       Utf8ToAnsi("Неправильный формат координат начала отсчета. Начало координат будет в точке 0,0"),
                       "ICONWARNING");
    }
    page->OriginLatitude = latitude;
    page->OriginLongitude = longitude;

    int layer = page->AddLayer();
    page->CurrentLayerIndex = layer;
    page->Layer(layer)->get_Params()->SetValueText(LayerNameParamId, "Layer1");

    // Named before the page menu is rebuilt, so the menu shows the name.
    page->get_Params()->SetValueText(PageNameParamId, SettingText(params.PageName));
    host.CreatePageMenu();
    host.ShowViewCoordinates();
    page->Paint();
    ApplyGridCoords(*page, host.Settings().GridCoords);
}
