/*
 * Builds a big-endian record in memory: the constructor lays down the type bytes and a zero
 * length, the inherited writers append the body, and WriteTo or AppendTo has End() fill in the
 * length before copying the bytes out.
 */
#include "platform/rtl/MobileRecord.h"

void TBigEndianWriter::U16(uint16_t v)
{
    FBytes.push_back(uint8_t(v >> 8));
    FBytes.push_back(uint8_t(v));
}

void TBigEndianWriter::U32(uint32_t v)
{
    FBytes.push_back(uint8_t(v >> 24));
    FBytes.push_back(uint8_t(v >> 16));
    FBytes.push_back(uint8_t(v >> 8));
    FBytes.push_back(uint8_t(v));
}

void TBigEndianWriter::Bytes(const void* data, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(data);
    FBytes.insert(FBytes.end(), p, p + n);
}

void TBigEndianWriter::PatchU16(size_t at, uint16_t v)
{
    FBytes[at] = uint8_t(v >> 8);
    FBytes[at + 1] = uint8_t(v);
}

TMobileRecord::TMobileRecord(uint8_t recordClass, uint8_t subtype)
{
    U8(recordClass);
    U8(subtype);
    U16(0);
}

bool TMobileRecord::End()
{
    if (BodySize() > MaxBody) return false;
    // The length sits at offset 2, behind the two type bytes; a body of 300 bytes stores 01 2C.
    PatchU16(2, static_cast<uint16_t>(BodySize()));
    return true;
}

bool TMobileRecord::WriteTo(TStream& stream)
{
    if (!End()) return false;
    stream.WriteBuffer(FBytes.data(), static_cast<int64_t>(FBytes.size()));
    return true;
}

bool TMobileRecord::AppendTo(TBigEndianWriter& out)
{
    if (!End()) return false;
    out.Append(*this);
    return true;
}
