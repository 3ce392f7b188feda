#pragma once
// Helpers shared by the network's record readers (not part of any class's surface).
// Every reader parses a memory image bounded by a limit; a stream reader first reads
// its record whole (its length checked against the data) and parses that copy.
#include <cstdint>
#include <vector>

#include "platform/rtl/RecordFraming.h"
#include "platform/rtl/Streams.h"
#include "trelvane/model/core/CountedRef.h"

namespace MapCommIO {

// The header of a record at offset in a buffer, which must end by limit.
TRecordHeader BufferHeader(const uint8_t* buffer, int64_t limit, int64_t offset);

// Runs parse (buffer, size) on a stream record read whole (see RecordFraming.h).
using ::ReadStreamRecord;

} // namespace MapCommIO
