// Layers from outside input, with objects of every kind inside: the layer reader,
// then the object readers alone (stream record and memory image). Whatever a reader
// accepts must write back and read again to the same bytes, and every operation on
// the result (hit tests, renumbering moves, mask work, the mobile records) must stay
// defined.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

struct TLevels : IMapObjectRefs {
    std::vector<int32_t> Objects = {-1, 0, 1, 2, 5, 1000};
    void RenumberObjectRefs(int32_t, int32_t match, int32_t delta, int32_t high, int32_t low,
                            int32_t replacement) override
    {
        for (int32_t& o : Objects) {
            if (o == match)
                o = replacement;
            else if (low <= o && o <= high)
                o += delta;
        }
    }
    void RemapObjectRefs(int32_t, const std::vector<int32_t>& newIndex) override
    {
        for (int32_t& o : Objects)
            if (o >= 0 && o < int32_t(newIndex.size())) o = newIndex[size_t(o)];
    }
};

struct TPage : IMapPageLink {
    const TMapObjects* Layer = nullptr;
    TLevels Levels;
    int32_t IndexOfLayer(const TMapObjects* layer) const override { return layer == Layer ? 0 : -1; }
    IMapObjectRefs* CommLevels() override { return &Levels; }
    TMapObject* ObjectAt(int32_t, int32_t) override { return nullptr; }
};

struct TDocument : IMapDocumentLink {
    TMapObjects* Marks = nullptr;
    TMapObjects* MapMarks() override { return Marks; }
};

// The icon collection of the document: a raster icon and a complex icon.
TMapObjects* MakeMarks()
{
    auto* marks = new TMapObjects(nullptr, nullptr);
    marks->get_MapObject(marks->Add(okRaster))->SetMaskSize(5, 5);
    TMapObject* complex = marks->get_MapObject(marks->Add(okComplexIcon));
    TMapMarks* pictures = complex->get_PictList();
    pictures->get_Items(pictures->Add())->AddFigure(mfRectangle, 0, 0, 6, 6, 0, 0, 0, 0, 0, -1, 1);
    complex->set_Color(0);
    return marks;
}

std::vector<uint8_t> Record(const TMapObjects& layer)
{
    TMemoryStream s;
    int64_t n = layer.WriteToStream(s, 0);
    if (n != s.Size()) std::abort();
    return s.Data();
}

std::vector<uint8_t> Image(const TMapObject& o)
{
    std::vector<uint8_t> b(static_cast<size_t>(o.WriteToBuffer(nullptr, 0)));
    if (o.WriteToBuffer(b.data(), 0) != int64_t(b.size())) std::abort();
    return b;
}

void Exercise(TMapObjects& layer, TMapObjects* marks)
{
    std::vector<int32_t> numbers(static_cast<size_t>(marks->get_Count()), -1);
    TStringList keys, values;
    TMobileObjectOmissions omitted;
    TMemoryStream out;
    int64_t n = layer.WriteMobile(out, 0, -500, -500, 5000, 5000, &keys, &values, "0_0", &numbers, &omitted);
    if (n != out.Size() || n > 0xFFFF + 4) std::abort();
    for (int32_t v : numbers)
        if (v >= marks->get_Count()) std::abort();
    for (int i = 0; i < layer.get_Count(); ++i) {
        TMapObject* o = layer.get_MapObject(i);
        // Each object's memory image reads back to itself.
        std::vector<uint8_t> image = Image(*o);
        if (!image.empty()) {
            TMapObject* copy = new TMapObject(nullptr, layer.get_ObjectDefs(), o->get_Type(), nullptr);
            if (copy->ReadFromBuffer(image.data(), int64_t(image.size()), 0) != int64_t(image.size())) std::abort();
            copy->Release();
        }
        o->HitTest(o->get_X(), o->get_Y());
        // Coordinates wrap as the stored fields do.
        o->HitTest(int32_t(uint32_t(o->get_X()) + uint32_t(o->get_Width() / 2)),
                   int32_t(uint32_t(o->get_Y()) + uint32_t(o->get_Height() / 2)));
        o->TopAt(o->get_X(), o->get_Y());
        o->HasContent();
        if (o->get_Type() == okRaster && o->MaskBits().size() <= 4096) {
            o->FloodFill(o->get_Width() / 2, o->get_Height() / 2);
            o->SmoothMask();
            o->MaskLine(-1, -1, o->get_Width(), o->get_Height());
        }
    }
    layer.FindObject(0, 0);
    layer.FindByGuid("{x}");
    if (layer.get_Count() > 1) {
        layer.SendToBack(layer.get_Count() - 1);
        layer.BringToFront(0);
        layer.Insert(1, okLine);
        layer.Delete(0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    const int64_t n = static_cast<int64_t>(size);
    static TMapObjects* const marks = MakeMarks(); // nothing below changes it
    TDocument doc;
    doc.Marks = marks;
    TPage page;

    TMapObjects* layer = new TMapObjects(&doc, &page);
    page.Layer = layer;
    try {
        TMemoryStream s{std::vector<uint8_t>(bytes)};
        int64_t end = layer->ReadFromStream(s, 0);
        if (end > n || s.Position() != end) std::abort();
        // Written, read back and written again, an accepted layer gives the same bytes.
        std::vector<uint8_t> first = Record(*layer);
        TMapObjects* again = new TMapObjects(&doc, nullptr);
        TMemoryStream in(first);
        if (again->ReadFromStream(in, 0) != int64_t(first.size())) std::abort();
        if (Record(*again) != first) std::abort();
        again->Release();
        Exercise(*layer, marks);
    } catch (const EReadError&) {
        if (layer->get_Count() != 0) std::abort();
    }
    layer->Release();

    // The same bytes as one object record of each kind, both forms.
    TMapObjects* holder = new TMapObjects(&doc, nullptr);
    for (int32_t kind = okRaster; kind <= okComplexIcon; ++kind) {
        TMapObject* o = holder->get_MapObject(holder->Add(kind));
        try {
            TMemoryStream s{std::vector<uint8_t>(bytes)};
            if (o->ReadFromStream(s, 0) > n) std::abort();
        } catch (const EReadError&) {}
        try {
            if (o->ReadFromBuffer(bytes.data(), n, 0) > n) std::abort();
        } catch (const EReadError&) {}
    }
    Exercise(*holder, marks);
    holder->Release();
    return 0;
}
