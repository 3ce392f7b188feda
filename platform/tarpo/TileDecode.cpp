/*
 * Lets a picture through only after its byte count, its leading bytes and the size in its header
 * have been checked, in that order, before any pixels are decoded.
 */
#include "platform/tarpo/TileDecode.h"

#include <cstring>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "platform/tarpo/TileMath.h"

const char* TileImageKind(const uint8_t* data, size_t size)
{
    static constexpr uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::memcmp(data, png, 8) == 0) return "png";
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return "jpg";
    return nullptr;
}

QImage DecodeTile(const uint8_t* data, size_t size)
{
    if (!data || size > kMaxTileBytes) return {};
    const char* kind = TileImageKind(data, size);
    if (!kind) return {};
    // No copy is made, so data must stay valid until the read below is done.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, kind);
    reader.setDecideFormatFromContent(false);
    // The size is read from the header before any pixel memory is taken.
    if (reader.size() != QSize(kTileSide, kTileSide)) return {};
    QImage image;
    // The decoded size is compared as well, since the header only announces it.
    if (!reader.read(&image) || image.size() != QSize(kTileSide, kTileSide)) return {};
    return image.convertToFormat(QImage::Format_RGB32);
}
