#pragma once
// Web-Mercator tile addressing: 256-pixel tiles, level z has 2^z tiles a side.
#include <cstdint>

inline constexpr int kTileSide = 256;
inline constexpr int kMaxTileLevel = 20;
// The Mercator projection stops here; nearer the poles the map has no tiles.
inline constexpr double kMaxMercatorLatitude = 85.05112877980659;

// Centimetres on the ground of one tile pixel at that level and latitude (degrees).
double TilePixelCentimetres(int level, double latitude);
// The same rounded, never below 1; it never grows as the level grows.
int32_t TileDiscret(int level, double latitude);
// The world pixel of a point at a level (x east, y south), latitude clamped to the map.
double WorldPixelX(int level, double longitude);
double WorldPixelY(int level, double latitude);
