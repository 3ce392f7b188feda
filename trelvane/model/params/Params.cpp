#include "trelvane/model/params/Params.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/RecordFraming.h"
#include "trelvane/model/core/CountedRef.h"
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/model/wrappers/XRQABitmap.h"

void TValueBytes::resize(size_t n)
{
    if (n <= FCap) {
        if (n > FSize) std::memset(data() + FSize, 0, n - FSize);
        FSize = static_cast<uint32_t>(n);
        return;
    }
    auto* grown = new uint8_t[n];
    std::memcpy(grown, data(), FSize);
    std::memset(grown + FSize, 0, n - FSize);
    if (FCap > kInline) delete[] FHeap;
    FHeap = grown;
    FCap = static_cast<uint32_t>(n);
    FSize = static_cast<uint32_t>(n);
}

void TValueBytes::assign(const uint8_t* first, const uint8_t* last)
{
    size_t n = static_cast<size_t>(last - first);
    if (n > FCap) {
        auto* grown = new uint8_t[n];
        if (FCap > kInline) delete[] FHeap;
        FHeap = grown;
        FCap = static_cast<uint32_t>(n);
    }
    if (n) std::memmove(data(), first, n);
    FSize = static_cast<uint32_t>(n);
}

namespace {

// A text of at most n bytes up to its first NUL; false when there is no NUL.
bool ZText(const uint8_t* p, int64_t n, AnsiString& out)
{
    const void* z = n > 0 ? std::memchr(p, 0, static_cast<size_t>(n)) : nullptr;
    if (!z) return false;
    out.assign(reinterpret_cast<const char*>(p), static_cast<const uint8_t*>(z) - p);
    return true;
}

// The text of a string value: up to its first NUL, never past its size.
AnsiString StoredText(const TParamValue& v)
{
    size_t n = std::min<size_t>(v.Size, v.Data.size());
    const void* z = n ? std::memchr(v.Data.data(), 0, n) : nullptr;
    if (z) n = static_cast<const uint8_t*>(z) - v.Data.data();
    return AnsiString(reinterpret_cast<const char*>(v.Data.data()), n);
}

int32_t StoredInt(const TParamValue& v)
{
    uint32_t u = 0;
    if (v.Data.size() >= 4)
        u = uint32_t(v.Data[0]) | uint32_t(v.Data[1]) << 8 | uint32_t(v.Data[2]) << 16 | uint32_t(v.Data[3]) << 24;
    return static_cast<int32_t>(u);
}

float StoredFloat(const TParamValue& v)
{
    uint32_t u = static_cast<uint32_t>(StoredInt(v));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

void StoreInt(TParamValue& v, int32_t n)
{
    uint32_t u = static_cast<uint32_t>(n);
    if (v.Data.size() < 4) v.Data.resize(4);
    v.Data[0] = uint8_t(u);
    v.Data[1] = uint8_t(u >> 8);
    v.Data[2] = uint8_t(u >> 16);
    v.Data[3] = uint8_t(u >> 24);
    v.Size = 4;
}

void StoreFloat(TParamValue& v, float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    StoreInt(v, static_cast<int32_t>(u));
}

// A decimal that a 32-bit float cannot hold is refused rather than cast.
bool FitsSingle(double d) { return !std::isfinite(d) || std::fabs(d) <= double(FLT_MAX); }

void StoreText(TParamValue& v, const AnsiString& text)
{
    // The block grows when the text reaches the size in use; a shorter text keeps it.
    if (text.size() >= v.Size) v.Data.resize(text.size() + 1);
    std::memcpy(v.Data.data(), text.c_str(), text.size() + 1);
    v.Size = static_cast<uint32_t>(text.size() + 1);
}

// Sets a value from a text by its stored type; conversions come first, so a text that
// is no number raises EConvertError and keeps the value.
void SetFromText(TParamValue& v, const AnsiString& text)
{
    switch (v.TypeCode) {
    case ptInteger:
    case ptColor: StoreInt(v, text.empty() ? 0 : StrToInt(text)); break;
    case ptDecimal: {
        double d = text.empty() ? 0.0 : StrToFloat(text);
        if (!FitsSingle(d)) throw EConvertError("'" + text + "' is not a valid floating point value");
        StoreFloat(v, static_cast<float>(d));
        break;
    }
    case ptString: StoreText(v, text); break;
    default:
        // Pictures come only through SetValue or a record.
        break;
    }
}

// Before the first definition with a greater ID.
std::vector<TParam*>::const_iterator UpperById(const std::vector<TParam*>& items, int32_t id)
{
    return std::upper_bound(items.begin(), items.end(), id, [](int32_t v, TParam* p) { return v < p->ID(); });
}

void CheckBody(int64_t body)
{
    if (body < 0 || body > int64_t(UINT32_MAX)) throw EWriteError("Record too large");
}

} // namespace

// --- TParam ---

TParam::TParam(int32_t id, const AnsiString& name, int32_t typeCode, const AnsiString& defaultText)
    : FID(id), FTypeCode(typeCode), FName(name)
{
    set_Default(defaultText);
}

void TParam::set_Default(const AnsiString& text) { FDefault = text; }

int64_t TParam::WriteToStream(TStream& stream, int64_t start) const
{
    TRecordWriter w(stream, start, ParamRecordTag);
    stream.WriteI32(FID);
    stream.WriteI32(FTypeCode);
    stream.WriteU8(FFlag);
    stream.WriteU32(static_cast<uint32_t>(FName.size() + 1));
    WriteZString(stream, FName);
    uint32_t d = DefaultLength();
    stream.WriteU32(d);
    if (d) WriteZString(stream, FDefault);
    return w.Finish();
}

int64_t TParam::WriteToBuffer(uint8_t* buffer, int64_t offset) const
{
    uint32_t d = DefaultLength();
    int64_t body = 18 + int64_t(FName.size()) + d;
    CheckBody(body);
    TBufferWriter w(buffer, offset);
    w.U32(ParamRecordTag);
    w.U32(static_cast<uint32_t>(body));
    w.I32(FID);
    w.I32(FTypeCode);
    w.U8(FFlag);
    w.U32(static_cast<uint32_t>(FName.size() + 1));
    w.ZString(FName);
    w.U32(d);
    if (d) w.ZString(FDefault);
    return w.Written();
}

int64_t TParam::ReadFromStream(TStream& stream, int64_t start) { return ReadFromStream(stream, start, stream.Size()); }

int64_t TParam::ReadFromStream(TStream& stream, int64_t start, int64_t limit)
{
    return ReadStreamRecord(stream, start, limit,
                            [this](const uint8_t* data, int64_t size) { ReadFromBuffer(data, size, 0); });
}

int64_t TParam::ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset)
{
    TRecordHeader h = ReadRecordHeader(buffer, size, offset, size);
    FAccepted = false;
    if (h.Tag != ParamRecordTag) return h.End;
    // Every length is checked against the body before it is used. A field that runs
    // past the body is a damaged record (a read error, as any record past its parent);
    // a name or default without its NUL refuses the definition.
    TBufferReader r(buffer, h.End, h.BodyStart);
    int32_t id = r.I32();
    int32_t type = r.I32();
    uint8_t flag = r.U8();
    int64_t n = r.U32();
    if (n > r.Remaining()) throw EReadError("Definition name past the end of its record");
    AnsiString name;
    if (!ZText(buffer + r.Position(), n, name)) return h.End;
    r.Skip(n);
    int64_t d = r.U32();
    if (d > r.Remaining()) throw EReadError("Definition default past the end of its record");
    AnsiString def;
    if (d > 0 && !ZText(buffer + r.Position(), d, def)) return h.End;
    FID = id;
    FTypeCode = type;
    FFlag = flag;
    FName = name;
    set_Default(def);
    FAccepted = true;
    return h.End;
}

// --- TParams ---

TParams::~TParams() { Clear(); }

int TParams::Add(int32_t id, const AnsiString& name, int32_t typeCode, const AnsiString& defaultText)
{
    if (FindById(id)) return -1;
    return Insert(PositionFor(id), new TParam(id, name, typeCode, defaultText));
}

bool TParams::Adopt(TParam* param)
{
    if (FindById(param->ID())) {
        param->Release();
        return false;
    }
    // Where the placeholder of the read was added: so the schema keeps the file's order.
    Insert(PositionFor(ParamIdReading), param);
    return true;
}

int TParams::PositionFor(int32_t id) const
{
    // Before the first definition with a greater ID, else at the end.
    if (FSorted) return static_cast<int>(UpperById(FItems, id) - FItems.begin());
    auto at = std::find_if(FItems.begin(), FItems.end(), [id](TParam* p) { return p->ID() > id; });
    return static_cast<int>(at - FItems.begin());
}

int TParams::Insert(int at, TParam* param)
{
    // A file may keep its definitions out of ID order; lookups then search the list.
    if (FSorted) {
        bool afterPrevious = at == 0 || FItems[size_t(at - 1)]->ID() < param->ID();
        bool beforeNext = at == get_Count() || param->ID() < FItems[size_t(at)]->ID();
        FSorted = afterPrevious && beforeNext;
    }
    FItems.insert(FItems.begin() + at, param);
    return at;
}

TParam* TParams::Item(int i) const { return i >= 0 && i < get_Count() ? FItems[static_cast<size_t>(i)] : nullptr; }

int TParams::IndexOfId(int32_t id) const
{
    // The default definitions have IDs equal to their positions.
    if (id >= 0 && id < get_Count() && FItems[static_cast<size_t>(id)]->ID() == id) return id;
    // Otherwise a search of the list: a binary one while it is in ascending ID order.
    if (!FSorted) {
        auto at = std::find_if(FItems.begin(), FItems.end(), [id](TParam* p) { return p->ID() == id; });
        return at != FItems.end() ? static_cast<int>(at - FItems.begin()) : -1;
    }
    auto at = std::lower_bound(FItems.begin(), FItems.end(), id, [](TParam* p, int32_t v) { return p->ID() < v; });
    return at != FItems.end() && (*at)->ID() == id ? static_cast<int>(at - FItems.begin()) : -1;
}

TParam* TParams::FindById(int32_t id) const { return Item(IndexOfId(id)); }

int TParams::IndexOfName(const AnsiString& name) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->Name() == name) return static_cast<int>(i);
    return -1;
}

void TParams::Delete(int i)
{
    if (i < 0 || i >= get_Count()) return;
    TParam* p = FItems[static_cast<size_t>(i)];
    FItems.erase(FItems.begin() + i);
    p->Release();
    if (!FSorted)
        FSorted = std::is_sorted(FItems.begin(), FItems.end(), [](TParam* a, TParam* b) { return a->ID() < b->ID(); });
}

void TParams::Clear()
{
    std::vector<TParam*> items;
    items.swap(FItems);
    FSorted = true;
    for (TParam* p : items) p->Release();
}

int32_t TParams::FirstFreeUserId() const
{
    // The used IDs of the range in ascending order (the list may hold the file's order).
    std::vector<int32_t> used;
    for (TParam* p : FItems)
        if (p->ID() >= ParamIdUserFirst && p->ID() < ParamIdUserEnd) used.push_back(p->ID());
    if (!FSorted) std::sort(used.begin(), used.end());
    int32_t candidate = ParamIdUserFirst;
    for (int32_t id : used) {
        if (id > candidate) break;
        if (id == candidate) ++candidate;
    }
    return candidate < ParamIdUserEnd ? candidate : -1;
}

int64_t TParams::WriteToStream(TStream& stream, int64_t start) const
{
    TRecordWriter w(stream, start, ParamsRecordTag);
    int64_t pos = start + 8;
    for (TParam* p : FItems) pos += p->WriteToStream(stream, pos);
    return w.Finish();
}

int64_t TParams::WriteToBuffer(uint8_t* buffer, int64_t offset) const
{
    int64_t pos = offset + 8;
    for (TParam* p : FItems) pos += p->WriteToBuffer(buffer, pos);
    CheckBody(pos - offset - 8);
    TBufferWriter w(buffer, offset);
    w.U32(ParamsRecordTag);
    w.U32(static_cast<uint32_t>(pos - offset - 8));
    return pos - offset;
}

int64_t TParams::ReadFromStream(TStream& stream, int64_t start) { return ReadFromStream(stream, start, stream.Size()); }

int64_t TParams::ReadFromStream(TStream& stream, int64_t start, int64_t limit)
{
    return ReadStreamRecord(stream, start, limit,
                            [this](const uint8_t* data, int64_t size) { ReadFromBuffer(data, size, 0); });
}

int64_t TParams::ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset)
{
    TRecordHeader h = ReadRecordHeader(buffer, size, offset, size);
    Clear();
    if (h.Tag != ParamsRecordTag) return h.End;
    int64_t pos = h.BodyStart;
    while (pos < h.End) {
        // A nested record that runs past the block is a damaged block.
        TRecordHeader nested = ReadRecordHeader(buffer, size, pos, h.End);
        uint32_t tag = nested.Tag;
        int64_t end = nested.End;
        if (tag == ParamRecordTag) {
            // Each definition is read into a placeholder of its own, so a record of
            // another tag before it costs nothing but itself.
            TOwned<TParam> p(new TParam(ParamIdReading, AnsiString(), 0));
            p->ReadFromBuffer(buffer, h.End, pos);
            if (p->Accepted()) Adopt(p.Take());
        }
        pos = end;
    }
    return h.End;
}

// --- TObjectParam ---

// The values hold a reference on their schema: a script may keep the values of an
// item whose container (and with it the schema's other holder) is gone.
TObjectParam::TObjectParam(TParams* schema) : FSchema(schema)
{
    if (FSchema) FSchema->AddRef();
}

TObjectParam::~TObjectParam()
{
    if (FSchema) FSchema->Release();
}

void TObjectParam::SetSchema(TParams* schema)
{
    if (schema) schema->AddRef();
    if (FSchema) FSchema->Release();
    FSchema = schema;
}

void TObjectParam::SwapContents(TObjectParam& other)
{
    std::swap(FValues, other.FValues);
    std::swap(FSchema, other.FSchema);
}

int32_t TObjectParam::ID(int i) const
{
    if (i < 0 || i >= get_Count()) throw EListError("List index out of bounds (" + std::to_string(i) + ")");
    return static_cast<int32_t>(FValues[static_cast<size_t>(i)].ID);
}

const TParamValue* TObjectParam::Value(int i) const
{
    return i >= 0 && i < get_Count() ? &FValues[static_cast<size_t>(i)] : nullptr;
}

int TObjectParam::IndexOfValue(int32_t id) const
{
    for (size_t i = 0; i < FValues.size(); ++i)
        if (FValues[i].ID == static_cast<uint32_t>(id)) return static_cast<int>(i);
    return -1;
}

TParamValue* TObjectParam::Find(int32_t id)
{
    int i = IndexOfValue(id);
    return i >= 0 ? &FValues[static_cast<size_t>(i)] : nullptr;
}

const TParamValue* TObjectParam::Find(int32_t id) const { return Value(IndexOfValue(id)); }

int TObjectParam::AddValue(int32_t id, const AnsiString& text)
{
    TParam* def = FSchema ? FSchema->FindById(id) : nullptr;
    if (!def || !IsParamTypeCode(def->TypeCode())) return -1;
    TParamValue v;
    v.ID = static_cast<uint32_t>(id);
    v.TypeCode = static_cast<uint32_t>(def->TypeCode());
    if (v.TypeCode != ptString && v.TypeCode != ptPicture) StoreInt(v, 0);
    // The text goes to the new value itself (not to an older value with the same ID),
    // and a text that does not convert adds nothing.
    SetFromText(v, text);
    FValues.push_back(std::move(v));
    return get_Count() - 1;
}

void TObjectParam::DeleteValue(int i)
{
    if (i < 0 || i >= get_Count()) return;
    FValues.erase(FValues.begin() + i);
}

void TObjectParam::Clear() { FValues.clear(); }

int TObjectParam::EnsureValues()
{
    if (!FSchema) return 0;
    int added = 0;
    for (int i = 0; i < FSchema->get_Count(); ++i) {
        int32_t id = FSchema->Item(i)->ID();
        if (!HasValue(id) && AddValue(id, AnsiString()) >= 0) ++added;
    }
    return added;
}

void TObjectParam::Assign(const TObjectParam& source)
{
    if (&source != this) FValues = source.FValues;
}

AnsiString TObjectParam::ValueText(int32_t id) const
{
    const TParamValue* v = Find(id);
    if (!v) return AnsiString();
    switch (v->TypeCode) {
    case ptInteger:
    case ptColor: return IntToStr(StoredInt(*v));
    case ptDecimal: return FloatToStr(static_cast<double>(StoredFloat(*v)));
    case ptString: return StoredText(*v);
    case ptPicture: return "[BITMAP]";
    default: return AnsiString();
    }
}

void TObjectParam::SetValueText(int32_t id, const AnsiString& text)
{
    if (TParamValue* v = Find(id)) SetFromText(*v, text);
}

VARIANT TObjectParam::GetValue(int32_t id) const
{
    VARIANT result{};
    VariantClearValue(&result);
    const TParamValue* v = Find(id);
    if (!v) return result;
    switch (v->TypeCode) {
    case ptInteger:
    case ptColor: VariantSetInt(&result, StoredInt(*v)); break;
    case ptDecimal: VariantSetDouble(&result, static_cast<double>(StoredFloat(*v))); break;
    case ptString: VariantSetText(&result, StoredText(*v)); break;
    case ptPicture: {
        if (v->Size == 0) break;
        auto* wrapper = new TXRQABitmap(nullptr);
        try {
            wrapper->Bitmap()->LoadFromBmpData(v->Data.data(), std::min<int64_t>(v->Size, v->Data.size()));
        } catch (const Exception&) {
            // A stored picture that does not decode gives no picture.
            wrapper->Release();
            break;
        }
        VariantSetDispatch(&result, wrapper);
        break;
    }
    default: break;
    }
    return result;
}

void TObjectParam::SetValue(int32_t id, const VARIANT& value)
{
    TParamValue* v = Find(id);
    if (!v) return;
    switch (v->TypeCode) {
    case ptInteger:
    case ptColor: {
        int32_t n = 0;
        if (value.vt == VT_NULL || VariantToInt(value, n)) StoreInt(*v, n);
        break;
    }
    case ptDecimal: {
        double d = 0;
        if ((value.vt == VT_NULL || VariantToDouble(value, d)) && FitsSingle(d)) StoreFloat(*v, static_cast<float>(d));
        break;
    }
    case ptString:
        if (value.vt == VT_BSTR) StoreText(*v, BstrToAnsi(value.bstrVal));
        break;
    case ptPicture: {
        if (value.vt != VT_DISPATCH) break;
        TXRQABitmap* wrapper = TXRQABitmap::FromDispatch(value.pdispVal);
        if (!wrapper || !wrapper->Bitmap()) break;
        std::vector<uint8_t> image = wrapper->Bitmap()->SaveToBmpData();
        v->Size = static_cast<uint32_t>(image.size());
        v->Data = std::move(image);
        break;
    }
    default: break;
    }
}

AnsiString TObjectParam::ValueTextByName(const AnsiString& name) const
{
    // By the definition's ID: the owner's values need not stand in schema order.
    TParam* def = FSchema ? FSchema->Item(FSchema->IndexOfName(name)) : nullptr;
    return def ? ValueText(def->ID()) : AnsiString();
}

void TObjectParam::SetValueTextByName(const AnsiString& name, const AnsiString& text)
{
    TParam* def = FSchema ? FSchema->Item(FSchema->IndexOfName(name)) : nullptr;
    if (def) SetValueText(def->ID(), text);
}

AnsiString TObjectParam::Name(int32_t id) const
{
    if (!HasValue(id) || !FSchema) return AnsiString();
    TParam* def = FSchema->FindById(id);
    return def ? def->Name() : AnsiString();
}

int32_t TObjectParam::ValueType(int32_t id) const
{
    if (!HasValue(id) || !FSchema) return 0;
    TParam* def = FSchema->FindById(id);
    return def ? def->TypeCode() : 0;
}

std::vector<uint8_t> TObjectParam::PictureData(int32_t id) const
{
    const TParamValue* v = Find(id);
    if (!v || v->TypeCode != ptPicture) return {};
    return std::vector<uint8_t>(v->Data.begin(), v->Data.begin() + std::min<size_t>(v->Size, v->Data.size()));
}

bool TObjectParam::SetPictureData(int32_t id, const std::vector<uint8_t>& image)
{
    TParamValue* v = Find(id);
    if (!v || v->TypeCode != ptPicture) return false;
    v->Data = image;
    v->Size = static_cast<uint32_t>(image.size());
    return true;
}

int64_t TObjectParam::WriteToStream(TStream& stream, int64_t start) const
{
    TRecordWriter w(stream, start, ObjectParamRecordTag);
    for (const TParamValue& v : FValues) {
        stream.WriteU32(v.ID);
        stream.WriteU32(v.Size);
        if (v.Size) stream.WriteBuffer(v.Data.data(), v.Size);
    }
    return w.Finish();
}

int64_t TObjectParam::WriteToBuffer(uint8_t* buffer, int64_t offset) const
{
    int64_t body = 0;
    for (const TParamValue& v : FValues) body += 8 + int64_t(v.Size);
    CheckBody(body);
    TBufferWriter w(buffer, offset);
    w.U32(ObjectParamRecordTag);
    w.U32(static_cast<uint32_t>(body));
    for (const TParamValue& v : FValues) {
        w.U32(v.ID);
        w.U32(v.Size);
        w.Bytes(v.Data.data(), v.Size);
    }
    return w.Written();
}

int64_t TObjectParam::ReadFromStream(TStream& stream, int64_t start)
{
    return ReadFromStream(stream, start, stream.Size());
}

int64_t TObjectParam::ReadFromStream(TStream& stream, int64_t start, int64_t limit)
{
    return ReadStreamRecord(stream, start, limit,
                            [this](const uint8_t* data, int64_t size) { ReadFromBuffer(data, size, 0); });
}

void TObjectParam::AddStoredEntry(uint32_t id, const uint8_t* data, uint32_t size)
{
    TParam* def = FSchema ? FSchema->FindById(static_cast<int32_t>(id)) : nullptr;
    if (!def) return;
    if (def->TypeCode() == ptString) {
        // A text without its NUL is taken as far as its entry goes.
        AnsiString text;
        if (!ZText(data, size, text)) text.assign(reinterpret_cast<const char*>(data), size);
        AddValue(static_cast<int32_t>(id), text);
        return;
    }
    int index = AddValue(static_cast<int32_t>(id), AnsiString());
    if (index < 0) return;
    TParamValue& v = FValues[static_cast<size_t>(index)];
    if (v.TypeCode == ptPicture) {
        v.Data.assign(data, data + size);
        v.Size = size;
    } else {
        // A number holds its 4 bytes, whatever size was stored.
        std::memcpy(v.Data.data(), data, std::min<size_t>(size, 4));
    }
}

int64_t TObjectParam::ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset)
{
    TRecordHeader h = ReadRecordHeader(buffer, size, offset, size);
    Clear();
    if (h.Tag != ObjectParamRecordTag) return h.End;
    int64_t pos = h.BodyStart;
    // Count the entries first: a map holds millions of value lists, and growing each
    // one step by step costs more than reading it.
    {
        size_t entries = 0;
        for (int64_t p = pos; h.End - p >= 8; ++entries) {
            TBufferReader r(buffer, h.End, p + 4);
            uint32_t n = r.U32();
            if (int64_t(n) > r.Remaining()) break;
            p = r.Position() + int64_t(n);
        }
        FValues.reserve(entries);
    }
    // An entry that runs past the body is a damaged record, as a record past its parent
    // is; every entry advances by at least its 8 header bytes.
    while (pos < h.End) {
        TBufferReader r(buffer, h.End, pos);
        uint32_t id = r.U32();
        uint32_t n = r.U32();
        if (int64_t(n) > r.Remaining()) throw EReadError("Value past the end of its record");
        AddStoredEntry(id, buffer + r.Position(), n);
        pos = r.Position() + int64_t(n);
    }
    return h.End;
}
