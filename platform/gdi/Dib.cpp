/*
 * Checks a 1-bit bitmap description against its buffer size, then expands the pixels through the
 * two-entry palette into a 32-bit image. The copying loop has no bounds checks of its own and
 * relies on that test.
 */
#include "platform/gdi/Dib.h"

#include <limits>

bool DibIsUsable(const TBitmapInfo& info, size_t bitsSize)
{
    const TBitmapInfoHeader& h = info.Header;
    if (h.Size < sizeof(TBitmapInfoHeader) || h.Planes != 1 || h.BitCount != 1 || h.Compression != 0) return false;
    // The minimum int32_t has no positive counterpart, so CreateDIBitmap could not negate it as an
    // int.
    if (h.Width <= 0 || h.Height == 0 || h.Height == std::numeric_limits<int32_t>::min()) return false;
    const int64_t rows = h.Height < 0 ? -int64_t(h.Height) : int64_t(h.Height);
    // Below 2^29 bytes times at most 2^31 rows, the product fits in 64 bits.
    return DibRowBytes(h.Width) * rows <= int64_t(std::min<size_t>(bitsSize, INT64_MAX));
}

QImage CreateDIBitmap(const TBitmapInfo& info, const void* bits, size_t bitsSize)
{
    if (!bits || !DibIsUsable(info, bitsSize)) return QImage();
    const int w = info.Header.Width;
    const int rows = info.Header.Height < 0 ? -info.Header.Height : info.Header.Height;
    QImage image(w, rows, QImage::Format_RGB32);
    if (image.isNull()) return image; // too large to allocate
    QRgb palette[2];
    for (int i = 0; i < 2; ++i) palette[i] = qRgb(info.Colors[i].Red, info.Colors[i].Green, info.Colors[i].Blue);
    const int64_t stride = DibRowBytes(w);
    const auto* src = static_cast<const uint8_t*>(bits);
    for (int r = 0; r < rows; ++r) {
        const int stored = info.Header.Height > 0 ? rows - 1 - r : r; // bottom-up unless negative
        const uint8_t* line = src + stored * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(r));
        // For x = 10 this reads byte 1, bit 5.
        for (int x = 0; x < w; ++x) out[x] = palette[(line[x >> 3] >> (7 - (x & 7))) & 1];
    }
    return image;
}
