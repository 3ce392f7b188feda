/*
 * Frames nested, length-prefixed chunks on a seekable stream. Reading a head gives a chunk value
 * that holds the bounds but no cursor, so payload reads go through the stream's own position and
 * must follow the payload's order. Writing puts down a head first and fills in its size in Finish,
 * which has to come after the last payload byte.
 */
#include "trelvane/scripting/ScriptChunks.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"

namespace {

void Need(TStream& stream, const TScriptChunk& c, int64_t n)
{
    int64_t pos = stream.Position();
    // Comparing n with the remaining distance, not pos + n with the limit, keeps a huge n from
    // overflowing.
    if (n < 0 || pos < 0 || pos > c.Limit || c.Limit - pos < n) throw EReadError("Script chunk runs past its end");
}

} // namespace

TScriptChunk ReadScriptChunkHead(TStream& stream, int64_t start, int64_t limit)
{
    TScriptChunk c;
    int64_t size = stream.Size();
    if (limit < 0 || limit > size) limit = size;
    c.Start = start;
    c.BodyStart = start + 8;
    c.End = limit;
    c.Limit = limit;
    // Valid stays false and the stream unmoved; End and Limit both equal limit, so the chunk's
    // answer is limit.
    if (start < 0 || start > limit || limit - start < 8) return c;
    stream.SetPosition(start);
    c.Tag = stream.ReadU32();
    uint32_t length = stream.ReadU32();
    c.End = c.BodyStart + int64_t(length);
    // With start 100, length 20 and limit 120, End is 128 and Limit 120.
    c.Limit = std::min(c.End, limit);
    c.Valid = true;
    return c;
}

uint32_t ReadChunkU32(TStream& stream, const TScriptChunk& c)
{
    Need(stream, c, 4);
    return stream.ReadU32();
}

uint8_t ReadChunkU8(TStream& stream, const TScriptChunk& c)
{
    Need(stream, c, 1);
    return stream.ReadU8();
}

void ReadChunkBytes(TStream& stream, const TScriptChunk& c, void* out, int64_t n)
{
    Need(stream, c, n);
    stream.ReadBuffer(out, n);
}

AnsiString ReadChunkText(TStream& stream, const TScriptChunk& c)
{
    uint32_t n = ReadChunkU32(stream, c);
    Need(stream, c, n);
    AnsiString text(n, '\0');
    if (n) stream.ReadBuffer(text.data(), n);
    return text;
}

void WriteChunkText(TStream& stream, const AnsiString& text)
{
    if (text.size() > 0xFFFFFFFFu) throw EWriteError("Text too long for a script chunk");
    stream.WriteU32(static_cast<uint32_t>(text.size()));
    if (!text.empty()) stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

int64_t SeekScriptChunkEnd(TStream& stream, const TScriptChunk& c)
{
    int64_t end = ScriptChunkAnswer(c);
    try {
        stream.SetPosition(end);
    } catch (...) {}
    return end;
}

TScriptChunkWriter::TScriptChunkWriter(TStream& stream, int64_t start, uint32_t tag) : FStream(stream), FStart(start)
{
    stream.SetPosition(start);
    stream.WriteU32(tag);
    stream.WriteU32(0);
}

void TScriptChunkWriter::Placed(int64_t at, int64_t written)
{
    if (written < 8) throw EWriteError("A script chunk could not be written");
    // The next write starts right after the child, wherever its writer left the stream.
    FStream.SetPosition(at + written);
}

int64_t TScriptChunkWriter::Finish()
{
    int64_t end = FStream.Position();
    // With FStart 100 and the stream at 128, size is 20 and the result 28.
    int64_t size = end - FStart - 8;
    if (size < 0 || size > int64_t(0xFFFFFFFFu)) throw EWriteError("Script chunk too large");
    FStream.SetPosition(FStart + 4);
    FStream.WriteU32(static_cast<uint32_t>(size));
    FStream.SetPosition(end);
    return end - FStart;
}
