#pragma once
// Tile images from outside (a server, the cache folder, the compact cache): only a
// 256 x 256 PNG or JPEG of at most kMaxTileBytes decodes; anything else is no tile.
#include <cstddef>
#include <cstdint>

#include <QImage>

inline constexpr size_t kMaxTileBytes = 1 << 20;

// The tile in Format_RGB32, or a null image.
QImage DecodeTile(const uint8_t* data, size_t size);
// "png", "jpg", or null when the bytes are neither.
const char* TileImageKind(const uint8_t* data, size_t size);
