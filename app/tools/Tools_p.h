#pragma once
// Helpers the mouse tools share: the view transform, grid snapping, button states and
// the copying of templates and their icons into the document.
#include <cstdint>

#include "platform/vcl/core/VclTypes.h"

class TSpeedButton;
class TMapDocument;
class TMapPage;
class TMapObject;
class TMapObjects;
class TMapComm;
class TMapMarks;
struct TToolButtons;
class IMouseEditHost;

namespace tools {

struct TMapPt {
    int32_t X = 0;
    int32_t Y = 0;
};

TMapPage* CurrentPage(TMapDocument* document);
// origin + pixel x 100 / zoom, integer division, kept inside 32 bits.
TMapPt ViewToMap(const TMapPage& page, int x, int y);
// A pixel distance in map units (truncating toward zero).
int32_t PixelsToMap(const TMapPage& page, int pixels);
// 4 x trunc(v / 4).
inline int32_t GridSnap(int32_t v) { return v / 4 * 4; }
// The grid point at or below v: 5 gives 4, -5 gives -8.
inline int32_t GridFloor(int32_t v) { return v >= 0 ? v / 4 * 4 : -((-(int64_t)v + 3) / 4 * 4); }

bool Down(const TSpeedButton* button);
// The colour of "Цвет объекта" and the font colour of "Цвет подписи".
uint32_t ObjectColour(const TToolButtons& b);
uint32_t CaptionColour(const TToolButtons& b);
void ShowColours(TToolButtons& b, uint32_t colour, uint32_t captionColour);

// Record copies through a memory stream; the target keeps a value for every
// definition of its own schema.
void CopyObject(const TMapObject& from, TMapObject& to);
void CopyComm(const TMapComm& from, TMapComm& to);
// Icon index in the document's collection of the palette map's entry index, looked up
// by its GUID and appended when missing; -1 for an index naming no palette entry.
int MapIconIntoDocument(TMapDocument* palette, TMapDocument* document, int index);
// The same for the communication icon libraries.
int MapCommMarkIntoDocument(TMapMarks* palette, TMapMarks* document, int index);
// Red, green and blue of an object's colour (for a complex icon get_Color answers
// only the picture index; an icon's high byte selects a picture).
uint32_t StoredColour(const TMapObject& object);
// Deletes every object of the layer that has no content.
void DeleteEmptyObjects(TMapObjects& layer);

} // namespace tools
