#include "trelvane/model/document/PageGeography.h"

#include "trelvane/model/document/MapPage.h"

TDms PageLatitudeDMS(const TMapPage& page, int32_t y)
{
    TDms d;
    page.LatitudeDMS(y, d.Sign, d.Degrees, d.Minutes, d.Seconds);
    return d;
}

TDms PageLongitudeDMS(const TMapPage& page, int32_t x, int32_t y)
{
    TDms d;
    page.LongitudeDMS(x, y, d.Sign, d.Degrees, d.Minutes, d.Seconds);
    return d;
}

namespace {

// The page reads the sign off the degrees alone, so a negative angle of less than one
// degree (0 degrees) would come out positive: its minutes and seconds carry the sign
// then, which gives the same value.
void Arguments(const TDms& d, int32_t& degrees, int32_t& minutes, int32_t& seconds)
{
    int32_t whole = d.Degrees < 0 ? -d.Degrees : d.Degrees;
    if (d.Sign < 0 && whole == 0) {
        degrees = 0;
        minutes = -d.Minutes;
        seconds = -d.Seconds;
        return;
    }
    degrees = d.Sign < 0 ? -whole : whole;
    minutes = d.Minutes;
    seconds = d.Seconds;
}

} // namespace

void PageDMSToLinear(const TMapPage& page, const TDms& lon, const TDms& lat, int32_t& x, int32_t& y)
{
    int32_t a[3], b[3];
    Arguments(lon, a[0], a[1], a[2]);
    Arguments(lat, b[0], b[1], b[2]);
    page.DMSToLinear(a[0], a[1], a[2], b[0], b[1], b[2], x, y);
}

AnsiString PageLatitudeText(const TMapPage& page, int32_t y) { return page.LatitudeText(y); }

AnsiString PageLongitudeText(const TMapPage& page, int32_t x, int32_t y) { return page.LongitudeText(x, y); }
