#pragma once
// The view origin in degrees, minutes and seconds, and back, through the page's own
// conversions; the editor and the map view control reach them through this header, which keeps
// the sign of an angle between 0 and -1 degree.
#include <cstdint>

#include "platform/rtl/AnsiString.h"

class TMapPage;

struct TDms {
    int32_t Sign = 1; // +1 or -1; the degrees below are never negative
    int32_t Degrees = 0;
    int32_t Minutes = 0;
    int32_t Seconds = 0;
};

TDms PageLatitudeDMS(const TMapPage& page, int32_t y);
TDms PageLongitudeDMS(const TMapPage& page, int32_t x, int32_t y);
// The angles with their own signs (a longitude of -0 degrees 30 minutes keeps its sign)
// into a map point.
void PageDMSToLinear(const TMapPage& page, const TDms& lon, const TDms& lat, int32_t& x, int32_t& y);
// 55°45'7" N style texts (code page 1251).
AnsiString PageLatitudeText(const TMapPage& page, int32_t y);
AnsiString PageLongitudeText(const TMapPage& page, int32_t x, int32_t y);
