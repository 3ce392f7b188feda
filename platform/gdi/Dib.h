#pragma once
// Device-independent bitmaps as the map model keeps its raster masks: a
// 40-byte header, a two-entry palette and bottom-up rows of 1-bit pixels,
// each row padded to whole 32-bit words, the leftmost pixel in the most
// significant bit of a row's first byte.
#include <QImage>
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct TBitmapInfoHeader {
    uint32_t Size = 40;
    int32_t Width = 0;
    int32_t Height = 0; // > 0: rows stored bottom-up; < 0: top-down
    uint16_t Planes = 1;
    uint16_t BitCount = 1;
    uint32_t Compression = 0; // only uncompressed pixels
    uint32_t SizeImage = 0;
    int32_t XPelsPerMeter = 0;
    int32_t YPelsPerMeter = 0;
    uint32_t ClrUsed = 0;
    uint32_t ClrImportant = 0;
};

struct TRgbQuad {
    uint8_t Blue = 0;
    uint8_t Green = 0;
    uint8_t Red = 0;
    uint8_t Reserved = 0; // not a colour: the model keeps its own bits here
};

// Header and palette of a 1-bit bitmap, laid out as they follow each other in memory.
struct TBitmapInfo {
    TBitmapInfoHeader Header;
    TRgbQuad Colors[2];
};
#pragma pack(pop)

static_assert(sizeof(TBitmapInfoHeader) == 40);
static_assert(sizeof(TRgbQuad) == 4);
static_assert(sizeof(TBitmapInfo) == 48);

// Bytes in one stored row of a 1-bit bitmap of this width (whole 32-bit words).
constexpr int64_t DibRowBytes(int32_t width) { return (int64_t(width) + 31) / 32 * 4; }

// Whether the description is a 1-bit bitmap we can draw and bitsSize bytes
// hold all its rows.
bool DibIsUsable(const TBitmapInfo& info, size_t bitsSize);

// The bitmap turned into a colour image, top row first, each pixel in its
// palette colour (CreateDIBitmap). A null image when the description is not
// usable or the bits are too short.
QImage CreateDIBitmap(const TBitmapInfo& info, const void* bits, size_t bitsSize);
