// Icon libraries from outside input: the stream reader and the memory image reader,
// then the icon reader alone. Whatever a reader accepts must write back and read
// again to the same bytes, and every operation on the result must stay defined.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/params/Params.h"

namespace {

std::vector<uint8_t> Image(const TMapMarks& m)
{
    std::vector<uint8_t> b(static_cast<size_t>(m.WriteToBuffer(nullptr, 0)));
    m.WriteToBuffer(b.data(), 0);
    return b;
}

void Exercise(TMapMarks& m)
{
    TMemoryStream out;
    TMobileOmissions omitted;
    int64_t n = m.WriteMobile(out, 0, &omitted);
    if (n != out.Size() || n > 0xFFFF + 4) std::abort();
    for (int i = 0; i < m.get_Count(); ++i) {
        TMapMark* k = m.get_Items(i);
        int32_t w, h;
        k->GetSize(w, h);
        k->Extent(w, h);
        k->FigureAt(w / 2, h / 2);
        k->HandleAt(0, 0);
        k->Rotate();
    }
    m.FindByGuid("{x}");
}

// Written, read back and written again, an accepted library gives the same bytes.
void RoundTrip(const TMapMarks& m)
{
    std::vector<uint8_t> first = Image(m);
    TMemoryStream s;
    if (m.WriteToStream(s, 0) != int64_t(first.size()) || s.Data() != first) std::abort();
    TMapMarks* again = new TMapMarks();
    if (again->ReadFromBuffer(first.data(), int64_t(first.size()), 0) != int64_t(first.size())) std::abort();
    if (Image(*again) != first) std::abort();
    again->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    const int64_t n = static_cast<int64_t>(size);

    TMapMarks* fromStream = new TMapMarks();
    try {
        TMemoryStream s{std::vector<uint8_t>(bytes)};
        int64_t end = fromStream->ReadFromStream(s, 0);
        if (end > n || s.Position() != end) std::abort();
        RoundTrip(*fromStream);
        Exercise(*fromStream);
    } catch (const EReadError&) {}
    fromStream->Release();

    TMapMarks* fromImage = new TMapMarks();
    try {
        int64_t end = fromImage->ReadFromBuffer(bytes.data(), n, 0);
        if (end > n) std::abort();
        RoundTrip(*fromImage);
        Exercise(*fromImage);
    } catch (const EReadError&) {}
    fromImage->Release();

    TMapMarks* lib = new TMapMarks();
    lib->Add();
    TMapMark* icon = lib->get_Items(0);
    try {
        TMemoryStream s{std::vector<uint8_t>(bytes)};
        if (icon->ReadFromStream(s, 0) > n) std::abort();
        icon->ReadFromBuffer(bytes.data(), n, 0);
        Exercise(*lib);
        RoundTrip(*lib);
    } catch (const EReadError&) {}
    lib->Release();
    return 0;
}
