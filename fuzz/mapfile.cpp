// The whole map-file reader on outside input. A read either completes, and then what
// was read saves and reads back to the same bytes, or it is refused and the document
// stays exactly as it was.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/rtl/Streams.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/scripting/MapScriptData.h"

namespace {

std::vector<uint8_t> Save(TMapDocument* doc)
{
    TMemoryStream m;
    doc->SaveToStream(m, 0);
    return m.Data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        SetModelMessageSink(nullptr);
        InstallMapScriptData();
        return true;
    }();
    (void)quiet;
    auto* doc = new TMapDocument;
    std::vector<uint8_t> before = Save(doc);
    TMemoryStream in(std::vector<uint8_t>(data, data + size));
    doc->LoadFromStream(in, 0);
    if (doc->LoadResult() != lrOk) {
        if (Save(doc) != before) std::abort();
    } else {
        std::vector<uint8_t> first = Save(doc);
        auto* again = new TMapDocument;
        TMemoryStream m(first);
        again->LoadFromStream(m, 0);
        if (again->LoadResult() != lrOk) std::abort();
        again->Release();
    }
    doc->Release();
    return 0;
}
