/*
 * Turns the 8-byte tag and length that open a record into checked bounds, from a buffer or from a
 * stream.
 */
#include "trelvane/model/MapCommRecordIO.h"

#include "platform/rtl/Exceptions.h"

namespace MapCommIO {

TRecordHeader BufferHeader(const uint8_t* buffer, int64_t limit, int64_t offset)
{
    if (!buffer) limit = 0;
    // Testing limit < 8 first keeps limit - 8 from going negative: with limit 20, offset 12 is the
    // last one accepted.
    if (offset < 0 || limit < 8 || offset > limit - 8) throw EReadError("Record header past the end of the data");
    TBufferReader r(buffer, limit, offset);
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
    h = ReadRecordHeader(stream, start, limit);
    std::vector<uint8_t> bytes(static_cast<size_t>(h.End - h.Start));
    // Back to the start, so the copy includes the header and its offsets count from 0.
    stream.SetPosition(start);
    stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
}

} // namespace MapCommIO
