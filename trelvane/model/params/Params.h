#pragma once
// Typed user parameters: a schema of definitions (TParams of TParam) that a container
// fixes for its items, and the values of one item (TObjectParam of TParamValue) that
// point to that schema. Records 0x10001 (one definition), 0x20001 (a schema) and
// 0x30001 (the values of one owner), each with a stream form and a memory image.
//
// Record calling form: writers take a stream (or a buffer, null to count only) and an
// absolute start, and answer the bytes written (8 + body). Readers take a stream (or a
// buffer and its size) and a start, and answer the absolute position just behind the
// record (start + 8 + body length), also when they skip it; a stream is left there.
// A record whose header or length runs past the data (or past the limit of an
// enclosing record) raises EReadError; damaged contents inside a well-framed record
// are refused and skipped by the record's length.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/ole/OleTypes.h"
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Streams.h"
#include "trelvane/model/core/DispatchFrame.h"

// Type codes of a definition and of its values.
enum : int32_t {
    ptInteger = 1,
    ptDecimal = 2,
    ptString = 3,
    ptColor = 4,
    ptPicture = 5,
};

// The ID space shared by every schema.
constexpr int32_t ParamIdUserFirst = 100000;     // first user parameter
constexpr int32_t ParamIdUserEnd = 199999;       // user parameters end before this
constexpr int32_t ParamIdDeletableEnd = 1000000; // 100000 up to this (exclusive) may be deleted
constexpr int32_t ParamIdGuid = 1000000;         // "GUID", a string parameter
constexpr int32_t ParamIdReading = 0xFFFFFF;     // placeholder ID while a definition is read
inline const char* const ParamNameGuid = "GUID";

constexpr bool IsUserParamId(int32_t id) { return id >= ParamIdUserFirst && id < ParamIdUserEnd; }
constexpr bool IsDeletableParamId(int32_t id) { return id >= ParamIdUserFirst && id < ParamIdDeletableEnd; }
constexpr bool IsParamTypeCode(int32_t type) { return type >= ptInteger && type <= ptPicture; }

// Record tags.
constexpr uint32_t ParamRecordTag = 0x00010001;       // one definition
constexpr uint32_t ParamsRecordTag = 0x00020001;      // a schema
constexpr uint32_t ObjectParamRecordTag = 0x00030001; // the values of one owner

// The picture wrapper of the automation interface (TXRQABitmap.h).
class TXRQABitmap;

// One definition.
class TParam : public TDispatchObject {
public:
    TParam(int32_t id, const AnsiString& name, int32_t typeCode, const AnsiString& defaultText = AnsiString());

    // A schema keeps its definitions in ID order: a definition it holds is not read
    // into again (the schema reader uses fresh placeholders).
    int32_t ID() const { return FID; }
    int32_t TypeCode() const { return FTypeCode; }
    void SetTypeCode(int32_t typeCode) { FTypeCode = typeCode; }
    AnsiString get_Name() const { return FName; }
    const AnsiString& Name() const { return FName; }
    void set_Name(const AnsiString& name) { FName = name; }
    // Stored and saved with the definition; no operation gives it a meaning.
    uint8_t Flag() const { return FFlag; }
    void SetFlag(uint8_t flag) { FFlag = flag; }
    // The empty text stores no default (length 0); any other text its bytes and NUL.
    void set_Default(const AnsiString& text);
    AnsiString get_Default() const { return FDefault; }
    // Bytes of the default with its NUL; 0 = no default.
    uint32_t DefaultLength() const { return FDefault.empty() ? 0 : static_cast<uint32_t>(FDefault.size() + 1); }

    // Record 0x10001. A reader given another tag leaves the definition unchanged;
    // so does one that refuses damaged contents (then Accepted() answers false).
    int64_t WriteToStream(TStream& stream, int64_t start) const;
    int64_t ReadFromStream(TStream& stream, int64_t start);
    int64_t ReadFromStream(TStream& stream, int64_t start, int64_t limit);
    int64_t WriteToBuffer(uint8_t* buffer, int64_t offset) const;
    int64_t ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset);
    // Whether the last read took a definition from its record.
    bool Accepted() const { return FAccepted; }

protected:
    ~TParam() override = default;

private:
    int32_t FID;
    int32_t FTypeCode;
    AnsiString FName;
    uint8_t FFlag = 0;
    AnsiString FDefault; // empty = no default
    bool FAccepted = false;
};

// One schema: counted definitions with unique IDs. Added ones go before the first
// greater ID; a schema read from a file keeps the file's order.
class TParams : public TDispatchObject {
public:
    TParams() = default;

    // Index of the new definition, or -1 when the ID is present (nothing added).
    int Add(int32_t id, const AnsiString& name, int32_t typeCode, const AnsiString& defaultText = AnsiString());
    // Definition at position i, null outside 0..count-1.
    TParam* Item(int i) const;
    int get_Count() const { return static_cast<int>(FItems.size()); }
    TParam* FindById(int32_t id) const;
    // Position of the definition with this ID, -1.
    int IndexOfId(int32_t id) const;
    // Position of the first definition with exactly this name (case-sensitive), -1.
    int IndexOfName(const AnsiString& name) const;
    // Releases definition i and removes it; an invalid position does nothing.
    void Delete(int i);
    void Clear();
    // The first ID of 100000 up to 199999 (exclusive) that no definition uses, -1 when full.
    int32_t FirstFreeUserId() const;

    // Record 0x20001, nested records 0x10001 in list order.
    int64_t WriteToStream(TStream& stream, int64_t start) const;
    int64_t ReadFromStream(TStream& stream, int64_t start);
    int64_t ReadFromStream(TStream& stream, int64_t start, int64_t limit);
    int64_t WriteToBuffer(uint8_t* buffer, int64_t offset) const;
    int64_t ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset);

protected:
    ~TParams() override;

private:
    // Takes over the reference of a definition just read, where the read's placeholder
    // goes; false (and the definition released) when its ID is already present.
    bool Adopt(TParam* param);
    int PositionFor(int32_t id) const;
    int Insert(int at, TParam* param);
    std::vector<TParam*> FItems;
    bool FSorted = true; // ascending IDs: lookups may search by halves
};

// The data block of a value. Numbers and short texts stay inside it: a map holds
// millions of values, and a heap block each would cost more than the values.
class TValueBytes {
public:
    TValueBytes() = default;
    TValueBytes(const TValueBytes& o) { assign(o.data(), o.data() + o.size()); }
    TValueBytes(TValueBytes&& o) noexcept { Steal(o); }
    TValueBytes& operator=(const TValueBytes& o)
    {
        if (this != &o) assign(o.data(), o.data() + o.size());
        return *this;
    }
    TValueBytes& operator=(TValueBytes&& o) noexcept
    {
        if (this != &o) {
            Free();
            Steal(o);
        }
        return *this;
    }
    TValueBytes& operator=(const std::vector<uint8_t>& v)
    {
        assign(v.data(), v.data() + v.size());
        return *this;
    }
    ~TValueBytes() { Free(); }

    size_t size() const { return FSize; }
    uint8_t* data() { return FCap > kInline ? FHeap : FInline; }
    const uint8_t* data() const { return FCap > kInline ? FHeap : FInline; }
    uint8_t& operator[](size_t i) { return data()[i]; }
    uint8_t operator[](size_t i) const { return data()[i]; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + FSize; }
    // Keeps the bytes that stay and zero-fills new ones, as a vector does.
    void resize(size_t n);
    void assign(const uint8_t* first, const uint8_t* last);

private:
    static constexpr uint32_t kInline = 16;
    void Free()
    {
        if (FCap > kInline) delete[] FHeap;
        FCap = kInline;
        FSize = 0;
    }
    void Steal(TValueBytes& o) noexcept
    {
        FSize = o.FSize;
        FCap = o.FCap;
        if (o.FCap > kInline)
            FHeap = o.FHeap;
        else
            std::memcpy(FInline, o.FInline, kInline);
        o.FCap = kInline;
        o.FSize = 0;
    }
    union {
        uint8_t FInline[kInline] = {};
        uint8_t* FHeap;
    };
    uint32_t FSize = 0;
    uint32_t FCap = kInline;
};

// One value: ID, type code, the number of data bytes in use and the data block,
// whose size is the capacity (it may be larger than Size after a shorter text).
struct TParamValue {
    uint32_t ID = 0;
    uint32_t TypeCode = 0;
    uint32_t Size = 0;
    TValueBytes Data;

    const uint8_t* Bytes() const { return Data.data(); }
    uint32_t Capacity() const { return static_cast<uint32_t>(Data.size()); }
};

// The values of one owner, over the container's schema (a counted reference).
class TObjectParam : public TDispatchObject {
public:
    explicit TObjectParam(TParams* schema);

    TParams* Schema() const { return FSchema; }
    void SetSchema(TParams* schema);
    // Exchanges the values and the schemas of two owners (a document taking over the
    // contents of one it read, so that holders of the values see the new ones).
    void SwapContents(TObjectParam& other);

    int get_Count() const { return static_cast<int>(FValues.size()); }
    // ID of value i; a position outside the list raises EListError.
    int32_t ID(int i) const;
    // Value i, null outside 0..count-1.
    const TParamValue* Value(int i) const;
    // Position of the first value with this ID, -1; HasValue tells the same.
    int IndexOfValue(int32_t id) const;
    bool HasValue(int32_t id) const { return IndexOfValue(id) >= 0; }

    // Index of the new value, or -1 when the schema has no definition with this ID or
    // its type code is not 1 to 5. No test for an existing value with the same ID.
    int AddValue(int32_t id, const AnsiString& text);
    // Frees value i and removes it; an invalid position does nothing.
    void DeleteValue(int i);
    void Clear();
    // Adds an empty value, in schema order, for every definition the owner holds no
    // value for; answers how many were added.
    int EnsureValues();
    // Copies the values of another owner (same schema or one with the same IDs).
    void Assign(const TObjectParam& source);

    // Text form: "" without a value; numbers in decimal; "[BITMAP]" for a picture.
    AnsiString ValueText(int32_t id) const;
    // A text that is no number for an integer, colour or decimal value raises
    // EConvertError and keeps the old value. Pictures are not set from text.
    void SetValueText(int32_t id, const AnsiString& text);
    // A new VARIANT owned by the caller: VT_NULL without a value or for an empty
    // picture, VT_I4, VT_R8, VT_BSTR, or VT_DISPATCH of a new picture wrapper.
    VARIANT GetValue(int32_t id) const;
    // Takes what converts to the value's type; anything else leaves the value as it is.
    void SetValue(int32_t id, const VARIANT& value);
    // By the ID of the first definition with exactly this name.
    AnsiString ValueTextByName(const AnsiString& name) const;
    void SetValueTextByName(const AnsiString& name, const AnsiString& text);
    // The definition's name and type code for the owner's value with this ID; "" and 0
    // when the owner has no such value (use HasValue to tell an empty name apart).
    AnsiString Name(int32_t id) const;
    int32_t ValueType(int32_t id) const;

    // A picture value's BMP file image (empty for no picture or another type).
    std::vector<uint8_t> PictureData(int32_t id) const;
    // Stores a BMP file image into a picture value; false when there is none.
    bool SetPictureData(int32_t id, const std::vector<uint8_t>& image);

    // Record 0x30001: entries of ID, size and size data bytes, in list order.
    int64_t WriteToStream(TStream& stream, int64_t start) const;
    int64_t ReadFromStream(TStream& stream, int64_t start);
    int64_t ReadFromStream(TStream& stream, int64_t start, int64_t limit);
    int64_t WriteToBuffer(uint8_t* buffer, int64_t offset) const;
    int64_t ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset);

protected:
    ~TObjectParam() override;
    // Automation: Count, ID, Name, Value (ObjectParamDispatch.cpp).
    std::span<const TDispMember> Members() const override;
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override;

private:
    TParamValue* Find(int32_t id);
    const TParamValue* Find(int32_t id) const;
    // Adds the value of one stored entry as the reader does.
    void AddStoredEntry(uint32_t id, const uint8_t* data, uint32_t size);
    std::vector<TParamValue> FValues;
    TParams* FSchema;
};

// A user definition added to a schema together with an empty value of it in every
// owner (anything whose get_Params() answers its values), so that each owner keeps a
// value for each definition. False for an empty or taken name, a type outside the five
// or a full ID range.
template <class Owners> bool AddUserParamDef(TParams& defs, const Owners& owners, const AnsiString& name, int32_t type)
{
    if (name.empty() || !IsParamTypeCode(type) || defs.IndexOfName(name) >= 0) return false;
    int32_t id = defs.FirstFreeUserId();
    if (id < 0 || defs.Add(id, name, type) < 0) return false;
    for (const auto* o : owners)
        if (!o->get_Params()->HasValue(id)) o->get_Params()->AddValue(id, AnsiString());
    return true;
}

// Removes a deletable definition named name and every owner's value of it.
template <class Owners> bool DeleteUserParamDef(TParams& defs, const Owners& owners, const AnsiString& name)
{
    if (name.empty()) return false;
    int index = defs.IndexOfName(name);
    if (index < 0) return false;
    int32_t id = defs.Item(index)->ID();
    if (!IsDeletableParamId(id)) return false;
    for (const auto* o : owners) {
        int v = o->get_Params()->IndexOfValue(id);
        if (v >= 0) o->get_Params()->DeleteValue(v);
    }
    defs.Delete(index);
    return true;
}
