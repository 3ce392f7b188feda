/*
 * Reads a record header with one limit serving as both buffer size and record bound.
 */
#include "trelvane/model/network/MapCommRecordIO.h"

#include "platform/rtl/Exceptions.h"

namespace MapCommIO {

TRecordHeader BufferHeader(const uint8_t* buffer, int64_t limit, int64_t offset)
{
    return ReadRecordHeader(buffer, limit, offset, limit);
}

} // namespace MapCommIO
