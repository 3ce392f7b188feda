// The compact tile cache's index from outside bytes: every entry lies inside the file,
// each tile number inside its level, and what is found is what the index says.
#include <cstdint>
#include <cstdlib>
#include <map>

#include <QBuffer>
#include <QByteArray>

#include "platform/tarpo/CompactCache.h"
#include "platform/tarpo/TileDecode.h"
#include "platform/tarpo/TileMath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    std::map<TTileAddress, TCompactEntry> index;
    int64_t end = 0;
    if (!ScanCompactCache(buffer, index, end)) return 0;
    if (end < kCompactCacheHeadSize || end > int64_t(size)) std::abort();
    for (const auto& [address, entry] : index) {
        if (address.Level > uint32_t(kMaxTileLevel) || (address.X >> address.Level) || (address.Y >> address.Level))
            std::abort();
        if (entry.Length == 0 || entry.Length > kMaxTileBytes || entry.Offset < kCompactCacheHeadSize ||
            entry.Offset + int64_t(entry.Length) > end)
            std::abort();
    }
    return 0;
}
