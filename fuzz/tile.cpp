// Tile images from a server or a cache: whatever decodes is exactly one 256 x 256 tile.
#include <cstdint>
#include <cstdlib>

#include <QImage>

#include "platform/tarpo/TileDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QImage tile = DecodeTile(data, size);
    if (!tile.isNull() && (tile.width() != 256 || tile.height() != 256 || tile.format() != QImage::Format_RGB32))
        std::abort();
    if (!tile.isNull() && !TileImageKind(data, size)) std::abort();
    return 0;
}
