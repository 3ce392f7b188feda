#pragma once
// The framing of the script data inside a map file: a u32 tag 0x80KK000V, a u32
// payload size and the payload, little-endian. Texts inside a payload are a u32 byte
// count and that many bytes. A reader ends at start + 8 + size whatever its children
// consumed, and never reads past its chunk or the stream; a writer answers 8 + size.
#include <cstdint>

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Streams.h"

constexpr uint32_t MenuItemChunkTag = 0x80030001;
constexpr uint32_t MenuChunkTag = 0x80040001;
constexpr uint32_t MenuListChunkTag = 0x80050001;

struct TScriptChunk {
    uint32_t Tag = 0;
    int64_t Start = 0;
    int64_t BodyStart = 0;
    // Where the chunk says it ends (start + 8 + size), and where its payload may be read
    // to: the same, unless the chunk runs past its enclosing end or the stream.
    int64_t End = 0;
    int64_t Limit = 0;
    bool Valid = false; // the 8-byte head was there
};

// Reads the head at start, bounded by limit (an enclosing chunk's end; negative for the
// stream's end). Leaves the stream at the payload.
TScriptChunk ReadScriptChunkHead(TStream& stream, int64_t start, int64_t limit = -1);
// The position a reader answers: the chunk's end, or its limit when it ran past it.
inline int64_t ScriptChunkAnswer(const TScriptChunk& c) { return c.End < c.Limit ? c.End : c.Limit; }

// Payload fields, bounded by the chunk's limit: a count or length that runs past it
// raises EReadError before anything is allocated.
uint32_t ReadChunkU32(TStream& stream, const TScriptChunk& c);
uint8_t ReadChunkU8(TStream& stream, const TScriptChunk& c);
AnsiString ReadChunkText(TStream& stream, const TScriptChunk& c);
void ReadChunkBytes(TStream& stream, const TScriptChunk& c, void* out, int64_t n);

void WriteChunkText(TStream& stream, const AnsiString& text);

// Seeks to the answer of a reader and answers it; a stream error leaves it unmoved.
int64_t SeekScriptChunkEnd(TStream& stream, const TScriptChunk& c);

// Writes a chunk head at start with a zero size; Finish patches the size. A child
// writer that answered 0 failed: Child raises EWriteError so the failure reaches the
// caller instead of leaving a short chunk.
class TScriptChunkWriter {
public:
    TScriptChunkWriter(TStream& stream, int64_t start, uint32_t tag);
    // Writes a child chunk where the payload has got to: write(at) answers its bytes.
    template <class Write> void Child(Write write)
    {
        int64_t at = FStream.Position();
        Placed(at, write(at));
    }
    int64_t Finish();

private:
    void Placed(int64_t at, int64_t written);
    TStream& FStream;
    int64_t FStart;
};
