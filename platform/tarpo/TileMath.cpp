/*
 * Derives ground size and world-pixel position from one world side, 256 pixels doubled per level,
 * so scale and position agree.
 */
#include "platform/tarpo/TileMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kEquatorCentimetres = 2.0 * std::numbers::pi * 6378137.0 * 100.0;

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
double WorldSide(int level) { return std::ldexp(double(kTileSide), level); }
} // namespace

double TilePixelCentimetres(int level, double latitude)
{
    double lat = std::clamp(latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude);
    return kEquatorCentimetres * std::cos(Radians(lat)) / WorldSide(level);
}

int32_t TileDiscret(int level, double latitude)
{
    // At the equator level 20 gives about 14.93 cm, hence 15.
    return std::max<int32_t>(1, static_cast<int32_t>(std::lround(TilePixelCentimetres(level, latitude))));
}

double WorldPixelX(int level, double longitude) { return (longitude + 180.0) / 360.0 * WorldSide(level); }

double WorldPixelY(int level, double latitude)
{
    double lat = Radians(std::clamp(latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude));
    // The clamp latitude makes asinh(tan) reach pi: y runs from 0 at the north edge through half
    // at the equator.
    return (1.0 - std::asinh(std::tan(lat)) / std::numbers::pi) / 2.0 * WorldSide(level);
}
