#pragma once
// Records of the mobile format: two type bytes (class, subtype), a u16 big-endian
// body length patched after the body, then the body with big-endian numbers.
// A body longer than 65535 bytes cannot be framed: End() refuses it rather than
// write a wrapped length.
#include <cstdint>
#include <vector>

#include "platform/rtl/Streams.h"

class TBigEndianWriter {
public:
    void U8(uint8_t v) { FBytes.push_back(v); }
    void U16(uint16_t v);
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Bytes(const void* data, size_t n);
    void Append(const TBigEndianWriter& other) { Bytes(other.FBytes.data(), other.FBytes.size()); }
    void PatchU16(size_t at, uint16_t v);
    size_t Size() const { return FBytes.size(); }
    const std::vector<uint8_t>& Data() const { return FBytes; }
    void Truncate(size_t size) { FBytes.resize(size); }

protected:
    std::vector<uint8_t> FBytes;
};

// Builds one record in memory; nothing reaches a stream until it is known to fit.
class TMobileRecord : public TBigEndianWriter {
public:
    TMobileRecord(uint8_t recordClass, uint8_t subtype);
    // Patches the body length; false (and the record unusable) when the body does not fit.
    bool End();
    size_t BodySize() const { return FBytes.size() - 4; }
    // Appends the record to a stream; false when it did not fit.
    bool WriteTo(TStream& stream);
    // Appends the record to a buffer of records; false when it did not fit.
    bool AppendTo(TBigEndianWriter& out);

    static constexpr size_t MaxBody = 0xFFFF;
};

// RGB555 of a COLORREF (red in the low byte).
constexpr uint16_t ColorToRGB555(uint32_t color)
{
    uint32_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    return static_cast<uint16_t>((r >> 3) | ((g >> 3) << 5) | ((b >> 3) << 10));
}
