// The view: repaint with the status texts, the cursor read-out, the scale commands and
// the coordinate fields of the view origin.
#include <cstdint>

#include <QWidget>

#include "app/main/MainWindow.h"
#include "app/settings/Settings.h"
#include "platform/rtl/NumberText.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/document/PageGeography.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

// Gives the handlers one pointer to test: null stands both for no document and for a page index
// below zero. The document is tested first, because the index is read through it.
TMapPage* CurrentPage(TMapDocument* document)
{
    if (!document || document->Pages()->get_CurrentPage() < 0) return nullptr;
    return document->Pages()->Current();
}

} // namespace

void TMap::FormPaint(TObject*)
{
    PlaceColorPanels();
    TMapPage* page = CurrentPage(Document);
    if (!page || !MapView) return;
    // The page draws itself off-screen and hands the image to the view target. A
    // view not on the screen yet is skipped: its first paint event draws it anyway.
    QWidget* view = MapView->EventWidget();
    if (view && view->isVisible()) page->Paint();

    AnsiString name;
    // A level of -1 means that no communication level is chosen, so the texts describe the object
    // layers. A page without layers leaves panel 2 as it was.
    if (GetCurrentCommLevel() == -1) {
        if (page->LayerCount() > 0) {
            if (TMapObjects* layer = page->CurrentLayer()) name = layer->get_Params()->ValueText(1);
            int onLayer = page->CurrentLayer() ? page->CurrentLayer()->get_Count() : 0;
            StatusBar1->Panels(2)->SetText(Utf8ToAnsi(" Объектов: ") + IntToStr(page->ObjectCount()) + "/" +
                                           IntToStr(onLayer));
        }
    } else {
        TMapCommLevels* levels = page->Communications();
        int current = levels->CurrentLevelIndex();
        if (current != -1)
            if (TMapComms* level = levels->CurrentLevel()) name = level->get_Params()->ValueText(1);
        // The text reads total/current: levels of 4 and 3 communications with the second one
        // current give 7/3. Without levels, or with no current one, the panel keeps its old text.
        if (levels->get_Count() > 0 && current >= 0) {
            int all = 0;
            for (int i = 0; i < levels->get_Count(); ++i) all += levels->Layer(i)->get_Count();
            int onLevel = levels->CurrentLevel() ? levels->CurrentLevel()->get_Count() : 0;
            StatusBar1->Panels(2)->SetText(Utf8ToAnsi(" Коммуникаций: ") + IntToStr(all) + "/" + IntToStr(onLevel));
        }
    }
    // Written even when no name was found, so the name of an earlier layer or level doesn't stay
    // on show.
    StatusBar1->Panels(3)->SetText("   " + name);
}

// Turns a pixel of the view into map units and words them by the CursorCoords setting. At scale
// 200 with the origin at 10, pixel 50 gives 50 * 100 / 200 + 10 = 35.
AnsiString TMap::CursorText(int x, int y) const
{
    TMapPage* page = CurrentPage(Document);
    if (!page) return AnsiString();
    int32_t ox = 0, oy = 0;
    page->GetViewCoord(ox, oy);
    int32_t s = page->get_Scale();
    // The scale divides below, so zero is read as 100, where one pixel is one unit.
    if (s == 0) s = 100;
    // 64 bits: a far origin plus the pixel's distance must not wrap.
    auto unit = [s](int64_t pixel, int64_t origin) {
        int64_t v = pixel * 100 / s + origin;
        return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    };
    int32_t mx = unit(x, ox), my = unit(y, oy);
    if (SettingData.CursorCoords == 0) return "   X= " + IntToStr(mx) + "   Y= " + IntToStr(my);
    if (SettingData.CursorCoords == 1)
        return "   X= " + PageLongitudeText(*page, mx, my) + "   Y= " + PageLatitudeText(*page, my);
    // Another setting gives back what panel 0 already shows, so writing the result there changes
    // nothing.
    return StatusBar1->Panels(0)->Text();
}

void TMap::Scale1Click(TObject*)
{
    if (!Document || Document->Pages()->get_Count() == 0) return;
    int i = ScaleBox->ItemIndex();
    // The last entry of the list is the end of the steps in this direction; going on would select
    // an index past the list.
    if (i == ScaleBox->Items().Count() - 1) return;
    ScaleBox->SetItemIndex(i + 1);
    // The handler is called directly, as it is what brings the newly selected text to the page.
    ScaleBoxSelect(ScaleBox);
}

void TMap::Scale2Click(TObject*)
{
    if (!Document || Document->Pages()->get_Count() == 0) return;
    int i = ScaleBox->ItemIndex();
    if (i == 0) return;
    ScaleBox->SetItemIndex(i - 1);
    ScaleBoxSelect(ScaleBox);
}

void TMap::N1001Click(TObject*)
{
    if (!Document || Document->Pages()->get_Count() == 0) return;
    ScaleBox->SetItemIndex(ScaleBox->Items().IndexOf("100"));
    ScaleBoxSelect(ScaleBox);
}

void TMap::ScaleBoxSelect(TObject*)
{
    TMapPage* page = CurrentPage(Document);
    if (!page) return;
    page->set_Scale(StrToInt(ScaleBox->Text())); // a foreign text raises; the zoom stays
    FormPaint(this);
}

// Fills the six fields from the page's origin, the reverse of OfsChange. CoordEditsLive is off
// meanwhile, otherwise a field's change could send a half-filled set of coordinates back to the
// page.
void TMap::ShowViewCoordinates()
{
    TMapPage* page = CurrentPage(Document);
    if (!page) return;
    int32_t x = 0, y = 0;
    page->GetViewCoord(x, y);
    CoordEditsLive = false;
    auto show = [](const TDms& d, TCSpinEdit* deg, TCSpinEdit* min, TCSpinEdit* sec) {
        // A negative angle is written as text, since its degrees may be zero: for 0 degrees 30
        // minutes west the field must read "-0", and SetValue(0) would drop the sign.
        if (d.Sign < 0) {
            AnsiString text(1, '-');
            text += IntToStr(d.Degrees);
            deg->SetText(text);
        } else
            deg->SetValue(d.Degrees);
        min->SetValue(d.Minutes);
        sec->SetValue(d.Seconds);
    };
    show(PageLongitudeDMS(*page, x, y), XDegEdit, XMinEdit, XSecEdit);
    show(PageLatitudeDMS(*page, y), YDegEdit, YMinEdit, YSecEdit);
    CoordEditsLive = true;
}

namespace {

// The sign is the text's: "-0" is a negative angle of less than one degree, which the
// value alone (0) would lose.
TDms ReadDms(const TCSpinEdit* deg, const TCSpinEdit* min, const TCSpinEdit* sec)
{
    TDms d;
    AnsiString text = deg->Text();
    // Leading blanks are skipped, so " -5" counts as negative too. A text of blanks finds no
    // position and isn't indexed.
    size_t first = text.find_first_not_of(' ');
    bool negative = first != AnsiString::npos && text[first] == '-';
    int v = deg->Value();
    // "-0" has the value 0 but gets Sign -1 with Degrees 0; "-12" gets Sign -1 with Degrees 12.
    // The degrees are stored without their sign.
    d.Sign = negative || v < 0 ? -1 : 1;
    d.Degrees = v < 0 ? -v : v;
    d.Minutes = min->Value();
    d.Seconds = sec->Value();
    return d;
}

} // namespace

void TMap::OfsChange(TObject*)
{
    // A field is empty for a moment while its number is retyped; the view then stays where it is
    // until the six fields hold text again.
    for (const TCSpinEdit* e : {XDegEdit, XMinEdit, XSecEdit, YDegEdit, YMinEdit, YSecEdit})
        if (!e || e->Text().empty()) return;
    // Changes made by ShowViewCoordinates stop here, as they come from the page and mustn't move
    // it.
    if (!CoordEditsLive) return;
    TMapPage* page = CurrentPage(Document);
    if (!page) return;
    int32_t x = 0, y = 0;
    PageDMSToLinear(*page, ReadDms(XDegEdit, XMinEdit, XSecEdit), ReadDms(YDegEdit, YMinEdit, YSecEdit), x, y);
    page->SetViewCoord(x, y);
    FormPaint(this);
}
