// The page's geographic frame: a sinusoidal projection about the page origin, with
// its angles and coordinates brought into their bands by one period at most, and
// the degree-minute-second texts of the grid labels and the status bar.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/rtl/NumberText.h"
#include "trelvane/model/document/MapPage.h"

namespace {

constexpr double Pi = 3.141592653589793;

// One step of one period: a value further out stays outside.
double Band(double v, bool upper, bool lower, double period)
{
    if (upper) return v - period;
    if (lower) return v + period;
    return v;
}

// The limits themselves stay in the band, so 90 and -90 are kept, while 100 becomes -80 and 300
// only comes down to 120.
double BandLatitude(double v) { return Band(v, v > 90, v < -90, 180); }
double BandLongitude(double v) { return Band(v, v > 180, v < -180, 360); }

int32_t Trunc32(double v)
{
    // NaN is unequal to itself and gives 0. The clamp below is needed because casting a double
    // outside the int32 range is undefined.
    if (!(v == v)) return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(v), double(INT32_MIN), double(INT32_MAX)));
}

// The sign is returned apart so that -0.5 stays negative although its degrees are 0. For
// -12.515625 the parts are 12 degrees, 30 minutes from 0.515625 * 60 = 30.9375, and 56 seconds
// from 0.9375 * 60 = 56.25; each part is cut, not rounded.
void SplitDMS(double v, int32_t& sign, int32_t& degrees, int32_t& minutes, int32_t& seconds)
{
    sign = v < 0 ? -1 : 1;
    const double a = std::fabs(v);
    const double whole = std::trunc(a);
    const double m = (a - whole) * 60;
    degrees = Trunc32(whole);
    minutes = Trunc32(m);
    seconds = Trunc32((m - std::trunc(m)) * 60);
}

AnsiString DMSText(int32_t sign, int32_t d, int32_t m, int32_t s, char negative, char positive)
{
    return IntToStr(d) + char(176) + IntToStr(m) + "'" + IntToStr(s) + "\" " + (sign == -1 ? negative : positive);
}

} // namespace

// HalfCircumference units stand for 180 degrees, so a latitude difference of 90 gives y = H / 2.
// Along x the scale shrinks with the cosine: at latitude 60 a longitude difference of 90 gives
// about H / 4.
void TMapPage::GeoToLinearCoord(int32_t& x, int32_t& y, float latitude, float longitude) const
{
    const double H = HalfCircumference;
    const float dlat = float(BandLatitude(latitude - OriginLatitude));
    const float dlon = float(BandLongitude(longitude - OriginLongitude));
    y = Trunc32(double(dlat) / 180 * H);
    // The cosine of the given latitude, not of the difference.
    x = Trunc32(std::cos(double(latitude) * Pi / 180) * H * double(dlon) / 180);
}

void TMapPage::LinearToGeoCoord(int32_t x, int32_t y, float& latitude, float& longitude, float latitudeFactor,
                                float longitudeFactor) const
{
    const double H = HalfCircumference;
    // Latitude repeats every H units: 0.6 * H becomes -0.4 * H, or -72 degrees. The lower limit is
    // excluded, so -0.5 * H turns into 0.5 * H.
    const double by = Band(y, y > 0.5 * H, y <= -0.5 * H, H);
    latitude = float(BandLatitude(double(float(by * 180 / H)) * latitudeFactor + OriginLatitude));
    // The latitude must be final here, because c is half the width of its parallel and x wraps by
    // the full width 2 * c.
    const double c = std::cos(double(latitude) * Pi / 180) * H;
    const double bx = Band(x, x > c, x <= -c, 2 * c);
    const float raw = c == 0 ? 180.0f : float(bx * 180 / c);
    longitude = float(BandLongitude(double(raw) * longitudeFactor + OriginLongitude));
}

void TMapPage::LatitudeDMS(int32_t y, int32_t& sign, int32_t& degrees, int32_t& minutes, int32_t& seconds) const
{
    const double H = HalfCircumference;
    // The period here is a full turn: 1.5 * H becomes -0.5 * H, or -90 degrees, before the origin
    // is added.
    const double by = Band(y, y > H, y <= -H, 2 * H);
    SplitDMS(BandLatitude(by * 180 / H + OriginLatitude), sign, degrees, minutes, seconds);
}

void TMapPage::LongitudeDMS(int32_t x, int32_t y, int32_t& sign, int32_t& degrees, int32_t& minutes,
                            int32_t& seconds) const
{
    const double H = HalfCircumference;
    const double by = Band(y, y > H, y <= -H, 2 * H);
    const double latitude = BandLatitude(by * 180 / H + OriginLatitude);
    // Cut to whole units, w is 0 close to a pole; the longitude is then the origin plus 180
    // instead of a division by zero.
    const double w = std::trunc(std::cos(latitude * Pi / 180) * H);
    const double bx = Band(x, x > w, x <= -w, 2 * w);
    const double longitude = w == 0 ? OriginLongitude + 180.0 : bx * 180 / w + OriginLongitude;
    SplitDMS(BandLongitude(longitude), sign, degrees, minutes, seconds);
}

AnsiString TMapPage::LatitudeText(int32_t y) const
{
    int32_t s, d, m, sec;
    LatitudeDMS(y, s, d, m, sec);
    // Latitude grows with y, which runs down the window, so negative means north.
    return DMSText(s, d, m, sec, 'N', 'S');
}

AnsiString TMapPage::LongitudeText(int32_t x, int32_t y) const
{
    int32_t s, d, m, sec;
    LongitudeDMS(x, y, s, d, m, sec);
    return DMSText(s, d, m, sec, 'W', 'O');
}

void TMapPage::DMSToLinear(int32_t lonDegrees, int32_t lonMinutes, int32_t lonSeconds, int32_t latDegrees,
                           int32_t latMinutes, int32_t latSeconds, int32_t& x, int32_t& y) const
{
    // Only the degrees carry the sign.
    const double s1 = lonDegrees < 0 ? -1 : 1, s2 = latDegrees < 0 ? -1 : 1;
    // For -12, 30, 0 this gives -(12 + 0.5) = -12.5; zero degrees count as positive.
    const double lon = s1 * (std::fabs(double(lonDegrees)) + lonMinutes / 60.0 + lonSeconds / 3600.0);
    const double lat = s2 * (std::fabs(double(latDegrees)) + latMinutes / 60.0 + latSeconds / 3600.0);
    GeoToLinearCoord(x, y, float(lat), float(lon));
}

AnsiString TMapPage::GridText(int64_t v) const
{
    // 128 bits: a far coordinate times the metres per unit stays exact.
    const int64_t m = static_cast<int64_t>(static_cast<__int128>(v) * Discret / 100);
    // Quotient and remainder both take the sign of m, so km carries it and the metres are shown
    // without one: -1005 gives "-1 005". Below a kilometre r keeps its own sign.
    const int64_t km = m / 1000, r = m % 1000;
    if (km == 0) return std::to_string(r);
    const int64_t a = r < 0 ? -r : r;
    AnsiString metres = std::to_string(a);
    metres.insert(0, 3 - metres.size(), '0');
    return std::to_string(km) + " " + metres;
}

// Like SplitDMS, but the rest of the minute comes in ten-thousandths: 12.515625 gives 12, 30 and
// 9375. The degrees must fit a byte.
void SplitDegrees(float angle, uint8_t& degrees, uint8_t& minutes, uint16_t& tenThousandths, uint8_t& negative)
{
    negative = angle < 0 ? 1 : 0;
    const double a = std::fabs(double(angle));
    const double whole = std::trunc(a);
    const double m = (a - whole) * 60;
    degrees = uint8_t(Trunc32(whole));
    minutes = uint8_t(Trunc32(m));
    tenThousandths = uint16_t(Trunc32((m - std::trunc(m)) * 10000));
}
