// The script data reader on outside input: it ends inside the data, and what it read
// saves, reads back and saves again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/rtl/Streams.h"
#include "trelvane/scripting/MapScriptData.h"

namespace {

void Check(bool ok)
{
    if (!ok) std::abort();
}

std::vector<uint8_t> Image(TMapScriptData& data)
{
    TMemoryStream s;
    int64_t n = data.Save(s, 0);
    Check(n == s.Size());
    return s.Data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20)) return 0;
    TMapScriptData first;
    TMemoryStream in(std::vector<uint8_t>(data, data + size));
    int64_t end = first.Load(in, 0);
    Check(end >= 0 && end <= static_cast<int64_t>(size));
    Check(in.Position() == end);
    std::vector<uint8_t> saved = Image(first);

    TMapScriptData again;
    TMemoryStream back(saved);
    Check(again.Load(back, 0) == static_cast<int64_t>(saved.size()));
    Check(Image(again) == saved);
    return 0;
}
