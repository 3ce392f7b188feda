#pragma once
// Helpers shared by the network's record readers (not part of any class's surface).
// Every reader parses a memory image bounded by a limit; a stream reader first reads
// its record whole (its length checked against the data) and parses that copy.
#include <cstdint>
#include <vector>

#include "platform/rtl/RecordFraming.h"
#include "platform/rtl/Streams.h"

namespace MapCommIO {

// The header of a record at offset in a buffer, which must end by limit.
TRecordHeader BufferHeader(const uint8_t* buffer, int64_t limit, int64_t offset);

// Runs parse (buffer, size) on a stream record read whole (see RecordFraming.h).
using ::ReadStreamRecord;

// Releases a counted object when the scope ends, unless taken.
template <class T> class TOwned {
public:
    explicit TOwned(T* p = nullptr) : FP(p) {}
    ~TOwned()
    {
        if (FP) FP->Release();
    }
    TOwned(const TOwned&) = delete;
    TOwned& operator=(const TOwned&) = delete;
    T* get() const { return FP; }
    T* operator->() const { return FP; }
    T* Take()
    {
        T* p = FP;
        FP = nullptr;
        return p;
    }

private:
    T* FP;
};

} // namespace MapCommIO
