// The layer record 0x50001 and the mobile layer record. A layer may hold a million
// objects: its records move in blocks, never field by field through the stream.
#include <algorithm>

#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MobileRecord.h"
#include "platform/rtl/RecordFraming.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

// Object records gather in a block of about this size before they go to the stream.
constexpr size_t WriteBlockSize = size_t(1) << 20;

uint32_t LoadU32(const uint8_t* p) { return UnpackLE<uint32_t>(p); }

} // namespace

int64_t TMapObjects::WriteToStream(TStream& stream, int64_t start) const
{
    std::vector<uint8_t> block;
    int64_t head = 12 + FObjectDefs->WriteToBuffer(nullptr, 0) + FLayerDefs->WriteToBuffer(nullptr, 0) +
                   FLayerValues->WriteToBuffer(nullptr, 0);
    block.resize(size_t(head));
    TBufferWriter w(block.data(), 0);
    w.U32(LayerRecordTag);
    w.U32(0); // patched once the objects are written
    w.U32(Visible ? 1 : 0);
    int64_t pos = w.Position();
    pos += FObjectDefs->WriteToBuffer(block.data(), pos);
    pos += FLayerDefs->WriteToBuffer(block.data(), pos);
    pos += FLayerValues->WriteToBuffer(block.data(), pos);

    stream.SetPosition(start);
    int64_t total = 0;
    auto flush = [&] {
        stream.WriteBuffer(block.data(), static_cast<int64_t>(block.size()));
        total += static_cast<int64_t>(block.size());
        block.clear();
    };
    for (const TMapObject* o : FObjects) {
        int64_t size = o->WriteStreamRecord(nullptr, 0);
        if (size == 0) continue; // an object of no known kind is not kept
        size_t at = block.size();
        block.resize(at + size_t(size));
        o->WriteStreamRecord(block.data(), static_cast<int64_t>(at));
        if (block.size() >= WriteBlockSize) flush();
    }
    flush();
    int64_t body = total - 8;
    if (body > int64_t(UINT32_MAX)) throw EWriteError("Layer record too large");
    stream.SetPosition(start + 4);
    stream.WriteU32(static_cast<uint32_t>(body));
    stream.SetPosition(start + total);
    return total;
}

int64_t TMapObjects::ReadFromStream(TStream& stream, int64_t start)
{
    // The header first: a record that runs past the data leaves the layer whole.
    TRecordHeader h = ReadRecordHeader(stream, start);
    Clear(true);
    if (h.Tag != LayerRecordTag) {
        stream.SetPosition(h.End);
        return h.End;
    }
    std::vector<uint8_t> data(8 + size_t(h.Length));
    TBufferWriter head(data.data(), 0);
    head.U32(h.Tag);
    head.U32(h.Length);
    stream.ReadBuffer(data.data() + 8, h.Length);
    try {
        ReadBody(data.data(), static_cast<int64_t>(data.size()));
    } catch (...) {
        Clear(false);
        throw;
    }
    stream.SetPosition(h.End);
    return h.End;
}

void TMapObjects::ReadBody(const uint8_t* data, int64_t size)
{
    TBufferReader r(data, size, 8);
    Visible = r.U32() == 1 ? 1 : 0;
    int64_t pos = r.Position();
    pos = FObjectDefs->ReadFromBuffer(data, size, pos);
    EnsureDefaultParams();
    pos = FLayerDefs->ReadFromBuffer(data, size, pos);
    pos = FLayerValues->ReadFromBuffer(data, size, pos);
    EnsureLayerParams();
    // Every object record takes at least its 8-byte header, so the objects made are
    // bounded by the data the record really holds.
    while (pos < size) {
        if (size - pos < 8) throw EReadError("Object record header past the end of its layer");
        uint32_t tag = LoadU32(data + pos);
        uint32_t low = tag & 0xFFFF;
        // Raster shapes read from a file have no icon collection. A record the
        // object reads brings its values; one it skips leaves the new object's.
        bool read = (tag >> 16) == ObjectRecordKind && low >= 1 && low <= 4;
        FObjects.push_back(NewObject(low >= 2 && low <= 4 ? KindFromTag(low) : okRaster, false));
        Index(FObjects.back());
        pos = FObjects.back()->ReadStreamRecord(data, size, pos);
        if (!read) FObjects.back()->EnsureParamValues();
    }
}

int TMapObjects::AppendCopies(const std::vector<const TMapObject*>& objects)
{
    const int first = get_Count();
    std::vector<uint8_t> record;
    for (const TMapObject* from : objects) {
        const int64_t size = from->WriteStreamRecord(nullptr, 0);
        if (size <= 0) continue;
        record.resize(size_t(size));
        from->WriteStreamRecord(record.data(), 0);
        FObjects.push_back(NewObject(KindFromTag(LoadU32(record.data())), false));
        FObjects.back()->ReadStreamRecord(record.data(), size, 0);
        FObjects.back()->EnsureParamValues();
        Index(FObjects.back());
    }
    return first;
}

int64_t TMapObjects::WriteMobile(TStream& stream, int64_t position, int32_t x0, int32_t y0, int32_t squareWidth,
                                 int32_t squareHeight, TStringList* keys, TStringList* values,
                                 const AnsiString& squareText, std::vector<int32_t>* iconNumbers,
                                 TMobileObjectOmissions* omitted) const
{
    TMobileRecord rec(MobileLayerClass, 1);
    for (int i = 0; i < get_Count(); ++i) {
        const TMapObject* o = FObjects[size_t(i)];
        size_t room = TMobileRecord::MaxBody - rec.BodySize();
        if (!o->AppendMobile(rec, x0, y0, squareWidth, squareHeight, iconNumbers, omitted, i, room)) continue;
        if (!keys || !values) continue;
        AnsiString key = AnsiUpperCase(o->Caption());
        int64_t ax = int64_t(o->get_X()) + o->CaptionX, ay = int64_t(o->get_Y()) + o->CaptionY;
        if (!key.empty() && x0 < ax && ax < int64_t(x0) + squareWidth && y0 < ay && ay < int64_t(y0) + squareHeight)
            InsertSortedUnique(*keys, *values, key, squareText);
    }
    rec.End(); // fits: every object was given only the room that was left
    stream.SetPosition(position);
    stream.WriteBuffer(rec.Data().data(), static_cast<int64_t>(rec.Size()));
    return static_cast<int64_t>(rec.Size());
}

void InsertSortedUnique(TStringList& keys, TStringList& values, const AnsiString& key, const AnsiString& value)
{
    // The list is in ascending byte order: the place is behind the last key that is
    // not greater, and an equal key can only stand right before it.
    int lo = 0, hi = keys.Count();
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (keys.Get(mid) <= key)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo > 0 && keys.Get(lo - 1) == key) return;
    keys.Insert(lo, key);
    values.Insert(lo, value);
}
