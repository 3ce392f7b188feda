// The script menu list reader on outside input: what it reads must write, read back and
// write again to the same bytes, and the reader must end inside the data.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/rtl/Streams.h"
#include "trelvane/model/core/CountedRef.h"
#include "trelvane/scripting/MapMenus.h"

namespace {

void Check(bool ok)
{
    if (!ok) std::abort();
}

std::vector<uint8_t> Image(const TMapMenus& menus)
{
    TMemoryStream s;
    int64_t n = menus.SaveToStream(s, 0);
    Check(n == s.Size());
    return s.Data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20)) return 0;
    TOwned<TMapMenus> menus(new TMapMenus);
    TMemoryStream in(std::vector<uint8_t>(data, data + size));
    int64_t end = menus->LoadFromStream(in, 0);
    Check(end >= 0 && end <= static_cast<int64_t>(size));
    Check(in.Position() == end);

    std::vector<uint8_t> first = Image(*menus.get());
    TOwned<TMapMenus> again(new TMapMenus);
    TMemoryStream back(first);
    Check(again->LoadFromStream(back, 0) == static_cast<int64_t>(first.size()));
    Check(Image(*again.get()) == first);
    return 0;
}
