/*
 * Frames records as tag, length and body, and reads them back from a stream or a memory image. On
 * a stream the length is written as zero and patched by Finish(); the header readers check the
 * whole record against the limit before they return its positions. TBufferWriter and TBufferReader
 * move single fields in memory through a running position. The writer is given no size, so its
 * caller must provide the room; the reader checks against its size.
 */
#include "platform/rtl/RecordFraming.h"
#include "platform/rtl/ByteOrder.h"

#include "platform/rtl/Exceptions.h"

TRecordWriter::TRecordWriter(TStream& stream, int64_t start, uint32_t tag) : FStream(stream), FStart(start)
{
    FStream.SetPosition(start);
    FStream.WriteU32(tag);
    FStream.WriteU32(0);
}

int64_t TRecordWriter::Finish()
{
    int64_t end = FStream.Position();
    // The body is whatever lies between the header and the current position, so the stream must
    // stand at the body's end here. With a start of 100 and an end of 128, the body is 20 and the
    // answer 28.
    int64_t body = end - FStart - 8;
    if (body < 0 || body > int64_t(UINT32_MAX)) throw EWriteError("Record too large");
    FStream.SetPosition(FStart + 4);
    FStream.WriteU32(static_cast<uint32_t>(body));
    FStream.SetPosition(end);
    return body + 8;
}

TRecordHeader ReadRecordHeader(TStream& stream, int64_t start)
{
    return ReadRecordHeader(stream, start, stream.Size());
}

TRecordHeader ReadRecordHeader(TStream& stream, int64_t start, int64_t limit)
{
    int64_t size = stream.Size();
    if (limit > size) limit = size;
    if (start < 0 || start + 8 > limit) throw EReadError("Record header past the end of the data");
    stream.SetPosition(start);
    TRecordHeader h;
    h.Tag = stream.ReadU32();
    h.Length = stream.ReadU32();
    h.Start = start;
    h.BodyStart = start + 8;
    // Added in 64 bits, since a length near 4 GiB would wrap in 32.
    h.End = start + 8 + int64_t(h.Length);
    if (h.End > limit) throw EReadError("Record length past the end of the data");
    return h;
}

TRecordHeader ReadRecordHeader(const uint8_t* buffer, int64_t size, int64_t offset, int64_t limit)
{
    if (!buffer) size = 0;
    if (limit > size) limit = size;
    // Checking limit first and then subtracting avoids offset + 8, which could overflow for a huge
    // offset.
    if (offset < 0 || limit < 8 || offset > limit - 8) throw EReadError("Record header past the end of the data");
    TBufferReader r(buffer, size, offset);
    TRecordHeader h;
    h.Tag = r.U32();
    h.Length = r.U32();
    h.Start = offset;
    h.BodyStart = offset + 8;
    h.End = offset + 8 + int64_t(h.Length);
    if (h.End > limit) throw EReadError("Record length past the end of the data");
    return h;
}

std::vector<uint8_t> ReadWholeRecord(TStream& stream, int64_t start, int64_t limit, TRecordHeader& h)
{
    // Comes before the allocation, so a false length raises instead of asking for up to 4 GiB.
    h = ReadRecordHeader(stream, start, limit);
    std::vector<uint8_t> bytes(static_cast<size_t>(h.End - h.Start));
    // Reading the header left the stream at the body, but the result includes the header.
    stream.SetPosition(start);
    stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
}

AnsiString ReadZString(TStream& stream, int64_t limit)
{
    AnsiString s;
    // Tested before each byte, so the terminator itself must lie before limit. On success the
    // stream stands just behind it.
    while (stream.Position() < limit) {
        char c = static_cast<char>(stream.ReadU8());
        if (c == 0) return s;
        s += c;
    }
    throw EReadError("Text without its terminating zero");
}

void WriteZString(TStream& stream, const AnsiString& s)
{
    stream.WriteBuffer(s.c_str(), static_cast<int64_t>(s.size()) + 1);
}

// --- TBufferWriter ---

void TBufferWriter::Bytes(const void* data, int64_t n)
{
    if (FBuffer && n > 0) std::memcpy(FBuffer + FPos, data, static_cast<size_t>(n));
    // Advances without a buffer too, so a counting run of the same calls yields the size to
    // allocate.
    FPos += n;
}

void TBufferWriter::U16(uint16_t v)
{
    uint8_t b[2];
    PackLE(v, b);
    Bytes(b, 2);
}

void TBufferWriter::U32(uint32_t v)
{
    uint8_t b[4];
    PackLE(v, b);
    Bytes(b, 4);
}

void TBufferWriter::F32(float v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    U32(u);
}

void TBufferWriter::F64(double v)
{
    uint64_t u;
    std::memcpy(&u, &v, 8);
    // Low half first, which makes the two words one little-endian 64-bit value.
    U32(static_cast<uint32_t>(u));
    U32(static_cast<uint32_t>(u >> 32));
}

void TBufferWriter::PatchU32(int64_t at, uint32_t v)
{
    if (!FBuffer) return;
    PackLE(v, FBuffer + at);
}

// --- TBufferReader ---

void TBufferReader::Bytes(void* out, int64_t n)
{
    // The constructor takes any offset, so a negative position is caught here; one past the end
    // leaves Remaining() at 0.
    if (n < 0 || !FBuffer || FPos < 0 || n > Remaining()) throw EReadError("Read past the end of the image");
    if (n) std::memcpy(out, FBuffer + FPos, static_cast<size_t>(n));
    FPos += n;
}

uint8_t TBufferReader::U8()
{
    uint8_t b;
    Bytes(&b, 1);
    return b;
}

uint16_t TBufferReader::U16()
{
    uint8_t b[2];
    Bytes(b, 2);
    return UnpackLE<uint16_t>(b);
}

void TBufferReader::Overrun() { throw EReadError("Read past the end of the image"); }

float TBufferReader::F32()
{
    uint32_t u = U32();
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

double TBufferReader::F64()
{
    // Separate statements fix the order of the reads: low half, then high.
    uint64_t lo = U32();
    uint64_t hi = U32();
    uint64_t u = lo | (hi << 32);
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

AnsiString TBufferReader::ZString()
{
    AnsiString s;
    while (FPos >= 0 && FPos < FSize) {
        char c = static_cast<char>(FBuffer[FPos++]);
        if (c == 0) return s;
        s += c;
    }
    throw EReadError("Text without its terminating zero");
}

void TBufferReader::Skip(int64_t n)
{
    if (n < 0 || n > Remaining()) throw EReadError("Read past the end of the image");
    FPos += n;
}

void TBufferReader::SetPosition(int64_t pos)
{
    // The position just behind the last byte is allowed; Remaining() is then 0.
    if (pos < 0 || pos > FSize) throw EReadError("Position outside the image");
    FPos = pos;
}
