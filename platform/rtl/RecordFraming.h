#pragma once
// The framing of every record of the map and icon files: u32 tag, u32 body length,
// body, little-endian. Writers seek to their start, write the tag and a zero length,
// then the body, patch the length and answer 8 + body. Readers answer the absolute
// position just after the record, also when they skip it.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Streams.h"

constexpr uint32_t MakeRecordTag(uint16_t kind, uint16_t version) { return (uint32_t(kind) << 16) | version; }
constexpr uint16_t RecordKind(uint32_t tag) { return static_cast<uint16_t>(tag >> 16); }
constexpr uint16_t RecordVersion(uint32_t tag) { return static_cast<uint16_t>(tag & 0xFFFF); }

class TRecordWriter {
public:
    // Seeks to start and writes the tag and a zero length.
    TRecordWriter(TStream& stream, int64_t start, uint32_t tag);
    TStream& Stream() { return FStream; }
    // Patches the length, leaves the stream at the record's end, answers 8 + body.
    // A body of 4 GiB or more cannot be framed and raises EWriteError.
    int64_t Finish();

private:
    TStream& FStream;
    int64_t FStart;
};

struct TRecordHeader {
    uint32_t Tag = 0;
    uint32_t Length = 0;
    int64_t Start = 0;
    int64_t BodyStart = 0; // Start + 8
    int64_t End = 0;       // Start + 8 + Length, in 64 bits
};

// Reads the tag and length at start and leaves the stream at the body. Raises
// EReadError when the header or the body would run past the end of the data.
TRecordHeader ReadRecordHeader(TStream& stream, int64_t start);
// Same, but bounded by an enclosing record's end as well.
TRecordHeader ReadRecordHeader(TStream& stream, int64_t start, int64_t limit);

// The header of a record at offset in a memory image of size bytes, which must also
// end by limit; raises EReadError like the stream form. A null buffer has no bytes.
TRecordHeader ReadRecordHeader(const uint8_t* buffer, int64_t size, int64_t offset, int64_t limit);
// The bytes of the record at start (header included), its length checked against the
// data and the limit first, so that stream and memory-image readers share one parser.
std::vector<uint8_t> ReadWholeRecord(TStream& stream, int64_t start, int64_t limit, TRecordHeader& h);
// Runs parse (buffer, size) on a stream record read whole, leaves the stream behind
// the record and answers that position.
template <class Parse> int64_t ReadStreamRecord(TStream& stream, int64_t start, int64_t limit, Parse parse)
{
    TRecordHeader h;
    std::vector<uint8_t> bytes = ReadWholeRecord(stream, start, limit, h);
    parse(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(h.End);
    return h.End;
}

// Reads a zero-terminated single-byte text that must end before limit; raises
// EReadError when the terminator is missing.
AnsiString ReadZString(TStream& stream, int64_t limit);
void WriteZString(TStream& stream, const AnsiString& s);

// Memory-image twins: the same bytes at buffer + offset. A null buffer only counts.
class TBufferWriter {
public:
    TBufferWriter(uint8_t* buffer, int64_t offset) : FBuffer(buffer), FPos(offset), FStart(offset) {}
    void Bytes(const void* data, int64_t n);
    void U8(uint8_t v) { Bytes(&v, 1); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v);
    void F64(double v);
    void ZString(const AnsiString& s) { Bytes(s.c_str(), static_cast<int64_t>(s.size()) + 1); }
    // Writes a u32 at an earlier place (a length known only after the body).
    void PatchU32(int64_t at, uint32_t v);
    int64_t Position() const { return FPos; }
    int64_t Written() const { return FPos - FStart; }
    bool Counting() const { return FBuffer == nullptr; }

private:
    uint8_t* FBuffer;
    int64_t FPos;
    int64_t FStart;
};

// Bounded reader over a memory image; a read past size raises EReadError.
class TBufferReader {
public:
    TBufferReader(const uint8_t* buffer, int64_t size, int64_t offset) : FBuffer(buffer), FSize(size), FPos(offset) {}
    void Bytes(void* out, int64_t n);
    uint8_t U8();
    uint16_t U16();
    // Inline: every reader calls it for each field.
    uint32_t U32()
    {
        if (!FBuffer || FPos < 0 || FSize - FPos < 4) Overrun();
        const uint8_t* b = FBuffer + FPos;
        FPos += 4;
        return UnpackLE<uint32_t>(b);
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32();
    double F64();
    AnsiString ZString();
    void Skip(int64_t n);
    int64_t Position() const { return FPos; }
    void SetPosition(int64_t pos);
    int64_t Size() const { return FSize; }
    int64_t Remaining() const { return FPos >= FSize ? 0 : FSize - FPos; }

private:
    [[noreturn]] static void Overrun();
    const uint8_t* FBuffer;
    int64_t FSize;
    int64_t FPos;
};
