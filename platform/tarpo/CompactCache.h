#pragma once
// The compact tile cache: one file, head "TGVC" and a 32-bit version, then records
// appended one after another: template key (u64), level, x, y, length (u32 each), then
// that many image bytes; all little-endian. The file is outside input: a record that does
// not fit, or whose fields are out of range, ends the index, and what follows it (a
// damaged tail) is cut off by the next append.
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include <QByteArray>
#include <QFile>
#include <QString>

class QIODevice;

inline constexpr char kCompactCacheMagic[4] = {'T', 'G', 'V', 'C'};
inline constexpr uint32_t kCompactCacheVersion = 1;
inline constexpr int kCompactCacheHeadSize = 8;
inline constexpr int kCompactRecordHeadSize = 24;

struct TTileAddress {
    uint64_t Key;
    uint32_t Level;
    uint32_t X;
    uint32_t Y;
    auto Tie() const { return std::tie(Key, Level, X, Y); }
    bool operator<(const TTileAddress& o) const { return Tie() < o.Tie(); }
};

struct TCompactEntry {
    int64_t Offset; // of the image bytes
    uint32_t Length;
};

// Reads the records of a compact cache from its head on. Answers false when the head is
// not ours; otherwise fills the index (a later record of the same tile wins) and sets
// the end of the last sound record.
bool ScanCompactCache(QIODevice& device, std::map<TTileAddress, TCompactEntry>& index, int64_t& soundEnd);

class TCompactCache {
public:
    // Opens the file, making it when missing; null when it cannot be opened or is not a
    // compact cache.
    static std::unique_ptr<TCompactCache> Open(const QString& fileName);

    // The image bytes, or empty when the tile is not there or cannot be read.
    QByteArray Find(const TTileAddress& address);
    // Appends a tile; false when it cannot be written (the index is unchanged then).
    bool Append(const TTileAddress& address, const QByteArray& bytes);
    size_t Count() const { return FIndex.size(); }

private:
    QFile FFile;
    std::map<TTileAddress, TCompactEntry> FIndex;
    int64_t FEnd = 0;
};
