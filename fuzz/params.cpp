// The parameter readers on outside input: a definitions block followed by the values
// of one owner, each read both from a stream and from a memory image. Both readers
// must agree, and what they read must write and read back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/model/params/Params.h"

namespace {

template <class T> std::vector<uint8_t> Image(const T& obj)
{
    std::vector<uint8_t> b(static_cast<size_t>(obj.WriteToBuffer(nullptr, 0)));
    obj.WriteToBuffer(b.data(), 0);
    TMemoryStream s;
    obj.WriteToStream(s, 0);
    if (s.Data() != b) std::abort();
    return b;
}

void Check(bool ok)
{
    if (!ok) std::abort();
}

// Reads the same record by stream and by image; answers the end, or -1 when the
// framing was refused (by both readers alike).
template <class T> int64_t ReadTwice(T& a, T& b, const uint8_t* data, int64_t size, int64_t start)
{
    int64_t e1 = -1, e2 = -1;
    TMemoryStream s(std::vector<uint8_t>(data, data + size));
    try {
        e1 = a.ReadFromStream(s, start);
    } catch (const EReadError&) {}
    try {
        e2 = b.ReadFromBuffer(data, size, start);
    } catch (const EReadError&) {}
    Check(e1 == e2);
    if (e1 >= 0) {
        Check(e1 > start && e1 <= size && s.Position() == e1);
        Check(Image(a) == Image(b));
    }
    return e1;
}

template <class T, class Make> void RoundTrip(const T& obj, Make make)
{
    std::vector<uint8_t> first = Image(obj);
    T* again = make();
    Check(again->ReadFromBuffer(first.data(), static_cast<int64_t>(first.size()), 0) ==
          static_cast<int64_t>(first.size()));
    Check(Image(*again) == first);
    again->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1 << 20)) return 0;
    int64_t start = data[0] & 7;
    const uint8_t* rec = data + 1;
    int64_t n = static_cast<int64_t>(size - 1);

    auto* read1 = new TParams;
    auto* read2 = new TParams;
    int64_t pos = ReadTwice(*read1, *read2, rec, n, start);
    if (pos >= 0) {
        for (int i = 1; i < read1->get_Count(); ++i) Check(read1->Item(i - 1)->ID() < read1->Item(i)->ID());
        RoundTrip(*read1, [] { return new TParams; });
    } else {
        pos = start;
    }

    // Every type among the definitions, whatever the input declared.
    auto* schema = new TParams;
    const int32_t types[] = {ptString, ptInteger, ptDecimal, ptString, ptColor, ptPicture};
    for (int32_t id = 0; id < 6; ++id) schema->Add(id, "", types[id]);
    for (int i = 0; i < read1->get_Count(); ++i) {
        TParam* p = read1->Item(i);
        schema->Add(p->ID(), p->Name(), p->TypeCode(), p->get_Default());
    }

    auto* values1 = new TObjectParam(schema);
    auto* values2 = new TObjectParam(schema);
    if (ReadTwice(*values1, *values2, rec, n, pos) >= 0) {
        RoundTrip(*values1, [schema] { return new TObjectParam(schema); });
        for (int i = 0; i < values1->get_Count(); ++i) {
            int32_t id = values1->ID(i);
            values1->ValueText(id);
            VARIANT v = values1->GetValue(id);
            values1->SetValue(id, v);
            VariantFreeOwned(&v);
        }
        values1->EnsureValues();
    }

    values1->Release();
    values2->Release();
    schema->Release();
    read1->Release();
    read2->Release();
    return 0;
}
