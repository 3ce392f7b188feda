/*
 * Keeps image tiles in one growing file, with an index in memory from tile address to byte range.
 * Open writes a head into an empty file and scans the records; Find then reads a single range, and
 * Append writes at FEnd. FEnd and the index move together, and only after a record has been
 * written and flushed whole.
 */
#include "platform/tarpo/CompactCache.h"

#include <cstring>

#include "platform/rtl/ByteOrder.h"
#include "platform/tarpo/TileDecode.h"
#include "platform/tarpo/TileMath.h"

using byte_order::PackLE;
using byte_order::UnpackLE;

bool ScanCompactCache(QIODevice& device, std::map<TTileAddress, TCompactEntry>& index, int64_t& soundEnd)
{
    index.clear();
    soundEnd = 0;
    uint8_t head[kCompactCacheHeadSize];
    if (!device.seek(0) || device.read(reinterpret_cast<char*>(head), sizeof head) != qint64(sizeof head)) return false;
    if (std::memcmp(head, kCompactCacheMagic, 4) != 0 || UnpackLE<uint32_t>(head + 4) != kCompactCacheVersion)
        return false;
    int64_t size = device.size();
    int64_t at = kCompactCacheHeadSize;
    soundEnd = at;
    while (size - at >= kCompactRecordHeadSize) {
        uint8_t r[kCompactRecordHeadSize];
        if (!device.seek(at) || device.read(reinterpret_cast<char*>(r), sizeof r) != qint64(sizeof r)) break;
        TTileAddress a{UnpackLE<uint64_t>(r), UnpackLE<uint32_t>(r + 8), UnpackLE<uint32_t>(r + 12),
                       UnpackLE<uint32_t>(r + 16)};
        uint32_t length = UnpackLE<uint32_t>(r + 20);
        // Level n has 2^n tiles each way: at level 3, x = 7 passes, while 8 >> 3 is 1 and fails.
        // The level is tested first because shifting a 32-bit value by 32 or more is undefined.
        if (a.Level > uint32_t(kMaxTileLevel) || (a.X >> a.Level) != 0 || (a.Y >> a.Level) != 0) break;
        if (length == 0 || length > kMaxTileBytes) break;
        int64_t body = at + kCompactRecordHeadSize;
        // A body cut short ends the scan: a record at 8 with 100 image bytes needs a file of at
        // least 132.
        if (size - body < int64_t(length)) break;
        index[a] = TCompactEntry{body, length};
        at = body + length;
        soundEnd = at;
    }
    return true;
}

std::unique_ptr<TCompactCache> TCompactCache::Open(const QString& fileName)
{
    auto cache = std::unique_ptr<TCompactCache>(new TCompactCache);
    cache->FFile.setFileName(fileName);
    if (!cache->FFile.open(QIODevice::ReadWrite)) return nullptr;
    // The scan below refuses a file without a head, so an empty one gets it first.
    if (cache->FFile.size() == 0) {
        uint8_t head[kCompactCacheHeadSize];
        std::memcpy(head, kCompactCacheMagic, 4);
        PackLE<uint32_t>(kCompactCacheVersion, head + 4);
        if (cache->FFile.write(reinterpret_cast<const char*>(head), sizeof head) != qint64(sizeof head) ||
            !cache->FFile.flush())
            return nullptr;
    }
    if (!ScanCompactCache(cache->FFile, cache->FIndex, cache->FEnd)) return nullptr;
    return cache;
}

QByteArray TCompactCache::Find(const TTileAddress& address)
{
    auto it = FIndex.find(address);
    if (it == FIndex.end() || !FFile.seek(it->second.Offset)) return {};
    QByteArray bytes = FFile.read(it->second.Length);
    // A short read answers empty, so the caller never gets part of an image.
    if (bytes.size() != qsizetype(it->second.Length)) return {};
    return bytes;
}

bool TCompactCache::Append(const TTileAddress& address, const QByteArray& bytes)
{
    // The same limits as in the scan: a record outside them would end the index at the next
    // opening and hide all records after it.
    if (bytes.isEmpty() || size_t(bytes.size()) > kMaxTileBytes) return false;
    uint8_t r[kCompactRecordHeadSize];
    PackLE<uint64_t>(address.Key, r);
    PackLE<uint32_t>(address.Level, r + 8);
    PackLE<uint32_t>(address.X, r + 12);
    PackLE<uint32_t>(address.Y, r + 16);
    PackLE<uint32_t>(uint32_t(bytes.size()), r + 20);
    // A damaged tail goes: the new record follows the last sound one.
    if (FFile.size() != FEnd && !FFile.resize(FEnd)) return false;
    if (!FFile.seek(FEnd)) return false;
    bool ok = FFile.write(reinterpret_cast<const char*>(r), sizeof r) == qint64(sizeof r) &&
              FFile.write(bytes) == bytes.size() && FFile.flush();
    if (!ok) {
        // Cuts off the half-written record; FEnd and the index have not moved yet.
        FFile.resize(FEnd);
        return false;
    }
    // Uses FEnd before it advances: the first record starts at 8, so its image lies at 32. An
    // older record of the same tile stays in the file but is no longer reached.
    FIndex[address] = TCompactEntry{FEnd + kCompactRecordHeadSize, uint32_t(bytes.size())};
    FEnd += kCompactRecordHeadSize + bytes.size();
    return true;
}
