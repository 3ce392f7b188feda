/*
 * Gives the mouse tools their common ground: pixels become map units through the page's origin and
 * zoom, colours are read from and shown on the two panels, and objects, communications and icons
 * are copied. Copies travel as records through a memory stream. The two palette imports look an
 * icon up by its GUID in the document first and append it only when missing, so picking one icon
 * twice gives the same index. No function here keeps state between calls.
 */
#include <algorithm>

#include "app/tools/ToolButtons.h"
#include "app/tools/Tools_p.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/controls/Buttons.h"
#include "platform/vcl/controls/StdControls.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace tools {

namespace {

// Callers calculate in 64 bits; a result outside the 32-bit range stops at its nearer end instead
// of wrapping.
int32_t Clamp(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A zoom of 0 or less counts as 100, which keeps the divisions below from dividing by zero.
int32_t Zoom(const TMapPage& page) { return page.get_Scale() > 0 ? page.get_Scale() : 100; }

} // namespace

TMapPage* CurrentPage(TMapDocument* document)
{
    if (!document || document->Pages()->get_CurrentPage() < 0) return nullptr;
    return document->Pages()->Current();
}

TMapPt ViewToMap(const TMapPage& page, int x, int y)
{
    int32_t ox = 0, oy = 0;
    page.GetViewCoord(ox, oy);
    const int64_t s = Zoom(page);
    // At zoom 50 with origin 1000, pixel 30 gives 1000 + 3000 / 50 = 1060.
    return {Clamp(ox + int64_t(x) * 100 / s), Clamp(oy + int64_t(y) * 100 / s)};
}

int32_t PixelsToMap(const TMapPage& page, int pixels) { return Clamp(int64_t(pixels) * 100 / Zoom(page)); }

bool Down(const TSpeedButton* button) { return button && button->Down(); }

uint32_t ObjectColour(const TToolButtons& b) { return b.TBColor ? b.TBColor->Color() : 0; }

uint32_t CaptionColour(const TToolButtons& b) { return b.TBColorT ? b.TBColorT->Font().Color() : 0; }

void ShowColours(TToolButtons& b, uint32_t colour, uint32_t captionColour)
{
    if (b.TBColor) b.TBColor->SetColor(colour);
    if (b.TBColorT) {
        // The font is changed as a copy and handed back whole, so its other attributes stay.
        TFont font = b.TBColorT->Font();
        font.SetColor(captionColour);
        b.TBColorT->SetFont(font);
    }
}

void CopyObject(const TMapObject& from, TMapObject& to)
{
    TMemoryStream stream;
    from.WriteToStream(stream, 0);
    to.ReadFromStream(stream, 0);
    to.EnsureParamValues();
}

void CopyComm(const TMapComm& from, TMapComm& to)
{
    TMemoryStream stream;
    from.WriteToStream(stream, 0);
    to.ReadFromStream(stream, 0);
    to.EnsureParams();
}

int MapIconIntoDocument(TMapDocument* palette, TMapDocument* document, int index)
{
    TMapObjects* from = palette ? palette->MapMarks() : nullptr;
    TMapObjects* to = document ? document->MapMarks() : nullptr;
    TMapObject* entry = from ? from->get_MapObject(index) : nullptr;
    // No palette, no document or no such entry all end here, before the document has changed.
    if (!entry || !to) return -1;
    int found = to->FindByGuid(entry->get_Params()->ValueText(ObjectGuidParamId));
    if (found >= 0) return found;
    // The new entry needs the source's type before the record is read into it.
    int added = to->Add(entry->get_Type());
    if (added < 0) return -1;
    CopyObject(*entry, *to->get_MapObject(added));
    return added;
}

int MapCommMarkIntoDocument(TMapMarks* palette, TMapMarks* document, int index)
{
    TMapMark* mark = palette ? palette->get_Items(index) : nullptr;
    if (!mark || !document) return -1;
    int found = document->FindByGuid(mark->get_Params()->ValueText(MarkGuidParamId));
    if (found >= 0) return found;
    int added = document->Add();
    TMapMark* target = document->get_Items(added);
    if (!target) return -1;
    TMemoryStream stream;
    mark->WriteToStream(stream, 0);
    target->ReadFromStream(stream, 0);
    return added;
}

uint32_t StoredColour(const TMapObject& object)
{
    if (object.get_Type() != okComplexIcon) return object.get_Color() & 0xFFFFFF;
    // The colour pass holds NOT blue, green, red of the colour.
    const TMaskBitmapInfo pass = object.ColorPass();
    // Palette bytes 255, 255, 0 invert to 0, 0, 255 and give 0x0000FF, red in the low byte.
    return uint32_t(uint8_t(~pass.Palette[1][2])) | uint32_t(uint8_t(~pass.Palette[1][1])) << 8 |
           uint32_t(uint8_t(~pass.Palette[1][0])) << 16;
}

void DeleteEmptyObjects(TMapObjects& layer)
{
    // The step back after a deletion tests the object that moved into the freed index; without it
    // the second of two empty neighbours would stay.
    for (int i = 0; i < layer.get_Count(); ++i)
        if (!layer.get_MapObject(i)->HasContent()) layer.Delete(i--);
}

} // namespace tools
