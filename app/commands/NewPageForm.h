#pragma once
// The new-page command: the surface of a new page asked in a form of the dialog library,
// refused until its circumference fits the page's 32-bit coordinates.
#include <cstddef>
#include <cstdint>

#include "platform/rtl/AnsiString.h"

class IMapEditorHost;
class TMapPage;

// The block of the new-page form, filled by offset.
struct NewPageParams {
    int32_t Surface = 0;      // 0 Earth, 1 Moon, 2 Mars
    int32_t Discret = 100;    // centimetres per map unit
    int32_t UseRadius = 0;    // 1: Radius below instead of the surface's
    int32_t Radius = 6371000; // metres
    char PageName[256] = "New page";
    char Latitude[256] = "0,0"; // origin, degrees, as typed
    char Longitude[256] = "0,0";
};
static_assert(sizeof(NewPageParams) == 784);
static_assert(offsetof(NewPageParams, PageName) == 16 && offsetof(NewPageParams, Latitude) == 272 &&
              offsetof(NewPageParams, Longitude) == 528);

const AnsiString& NewPageDescription();

// The radius of a surface in centimetres (Earth for anything but 1 and 2).
float SurfaceRadius(int32_t surface);
// The page radius in map units the form's values give.
float NewPageRadius(const NewPageParams& params);
// Whether a page of that radius fits 32-bit coordinates.
bool NewPageRadiusFits(float radius);

// An origin text as degrees; false (out 0) for anything that is not a finite number.
// Takes the comma and the dot alike.
bool ReadOriginDegrees(const char (&text)[256], float& out);

// The second byte of the grid style word from the settings' grid labels (0 linear,
// 1 angular); any other setting leaves the word as it is.
void ApplyGridCoords(TMapPage& page, int32_t gridCoords);

// TMap::N6Click: asks for the page, adds it to the current document as its current page
// with the layer "Layer1", and shows it.
void NewPageCommand(IMapEditorHost& host);
