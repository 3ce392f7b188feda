#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "trelvane/model/params/Params.h"
#include "trelvane/model/wrappers/XRQABitmap.h"

namespace {

template <class T> struct Owned {
    T* p;
    explicit Owned(T* obj) : p(obj) {}
    ~Owned()
    {
        if (p) p->Release();
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
    T* get() const { return p; }
};

using Bytes = std::vector<uint8_t>;

void PutU32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void PutText(Bytes& b, const char* s) { b.insert(b.end(), s, s + std::strlen(s) + 1); }

// A record of the given tag around a body.
Bytes Record(uint32_t tag, const Bytes& body)
{
    Bytes b;
    PutU32(b, tag);
    PutU32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes Definition(int32_t id, int32_t type, const char* name, const char* def)
{
    Bytes body;
    PutU32(body, static_cast<uint32_t>(id));
    PutU32(body, static_cast<uint32_t>(type));
    body.push_back(0);
    PutU32(body, static_cast<uint32_t>(std::strlen(name) + 1));
    PutText(body, name);
    PutU32(body, def[0] ? static_cast<uint32_t>(std::strlen(def) + 1) : 0);
    if (def[0]) PutText(body, def);
    return Record(ParamRecordTag, body);
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// The stream form written at an offset behind some leading bytes, and the memory
// image, must hold the same bytes; both readers must answer the record's end.
template <class T> Bytes WriteBoth(const T& obj, int64_t lead = 3)
{
    TMemoryStream s;
    s.SetSize(lead);
    int64_t n = obj.WriteToStream(s, lead);
    EXPECT_EQ(s.Position(), lead + n);
    Bytes streamBytes(s.Data().begin() + lead, s.Data().end());
    int64_t counted = obj.WriteToBuffer(nullptr, 0);
    EXPECT_EQ(counted, n);
    Bytes image(static_cast<size_t>(counted + lead), 0xEE);
    EXPECT_EQ(obj.WriteToBuffer(image.data(), lead), n);
    EXPECT_EQ(Bytes(image.begin() + lead, image.end()), streamBytes);
    return streamBytes;
}

template <class T> void ReadBoth(T& fromStream, T& fromImage, const Bytes& record, int64_t lead = 5)
{
    Bytes data(static_cast<size_t>(lead), 0xAB);
    data.insert(data.end(), record.begin(), record.end());
    data.push_back(0x99); // whatever follows is not read
    TMemoryStream s(data);
    int64_t end = lead + static_cast<int64_t>(record.size());
    EXPECT_EQ(fromStream.ReadFromStream(s, lead), end);
    EXPECT_EQ(s.Position(), end);
    EXPECT_EQ(fromImage.ReadFromBuffer(data.data(), static_cast<int64_t>(data.size()), lead), end);
}

struct Schema {
    Owned<TParams> s{new TParams};
    Schema()
    {
        s->Add(0, Utf8ToAnsi("Ключ"), ptString);
        s->Add(1, "Count", ptInteger, "12");
        s->Add(2, "Ratio", ptDecimal);
        s->Add(100000, Utf8ToAnsi("Цвет"), ptColor, "255");
        s->Add(100001, "Photo", ptPicture);
        s->Add(ParamIdGuid, "GUID", ptString);
    }
};

void ExpectSameSchema(TParams& a, TParams& b)
{
    ASSERT_EQ(a.get_Count(), b.get_Count());
    for (int i = 0; i < a.get_Count(); ++i) {
        EXPECT_EQ(a.Item(i)->ID(), b.Item(i)->ID());
        EXPECT_EQ(a.Item(i)->TypeCode(), b.Item(i)->TypeCode());
        EXPECT_EQ(a.Item(i)->Name(), b.Item(i)->Name());
        EXPECT_EQ(a.Item(i)->get_Default(), b.Item(i)->get_Default());
        EXPECT_EQ(a.Item(i)->Flag(), b.Item(i)->Flag());
    }
}

} // namespace

TEST(ParamRecords, DefinitionLayout)
{
    Owned<TParam> p(new TParam(100000, "Width", ptInteger, ""));
    EXPECT_EQ(WriteBoth(*p.get()), Definition(100000, 1, "Width", ""));
    Owned<TParam> q(new TParam(3, Utf8ToAnsi("Имя"), ptString, "abc"));
    Bytes b = WriteBoth(*q.get());
    EXPECT_EQ(b, Definition(3, 3, Utf8ToAnsi("Имя").c_str(), "abc"));
    EXPECT_EQ(b.size(), 8u + 18 + 3 + 4); // body = 18 + name length + D
}

TEST(ParamRecords, DefinitionRoundTripAndForeignTag)
{
    Owned<TParam> src(new TParam(5, Utf8ToAnsi("Глубина"), ptDecimal, "1,5"));
    src->SetFlag(7);
    Bytes rec = WriteBoth(*src.get());
    Owned<TParam> a(new TParam(0, "", 0)), b(new TParam(0, "", 0));
    ReadBoth(*a.get(), *b.get(), rec);
    for (TParam* p : {a.get(), b.get()}) {
        EXPECT_TRUE(p->Accepted());
        EXPECT_EQ(p->ID(), 5);
        EXPECT_EQ(p->TypeCode(), ptDecimal);
        EXPECT_EQ(p->Name(), Utf8ToAnsi("Глубина"));
        EXPECT_EQ(p->get_Default(), "1,5");
        EXPECT_EQ(p->Flag(), 7);
    }
    // A default stored as a lone NUL reads as no default.
    Bytes body;
    PutU32(body, 9);
    PutU32(body, 3);
    body.push_back(0);
    PutU32(body, 2);
    PutText(body, "W");
    PutU32(body, 1);
    body.push_back(0);
    ReadBoth(*a.get(), *b.get(), Record(ParamRecordTag, body));
    EXPECT_EQ(a->DefaultLength(), 0u);
    EXPECT_EQ(b->Name(), "W");
    // Another tag leaves the definition unchanged and is skipped by its length.
    ReadBoth(*a.get(), *b.get(), Record(0x00990001, Bytes(11, 1)));
    EXPECT_FALSE(a->Accepted());
    EXPECT_EQ(a->ID(), 9);
    EXPECT_EQ(b->Name(), "W");
}

TEST(ParamRecords, SchemaRoundTrip)
{
    Schema src;
    Bytes rec = WriteBoth(*src.s.get());
    Owned<TParams> a(new TParams), b(new TParams);
    a->Add(42, "stale", ptInteger);
    ReadBoth(*a.get(), *b.get(), rec);
    ExpectSameSchema(*src.s.get(), *a.get());
    ExpectSameSchema(*src.s.get(), *b.get());
    // The body is the nested records in list order.
    Bytes nested;
    for (int i = 0; i < src.s->get_Count(); ++i) {
        TParam* p = src.s->Item(i);
        nested = Cat({nested, Definition(p->ID(), p->TypeCode(), p->Name().c_str(), p->get_Default().c_str())});
    }
    EXPECT_EQ(rec, Record(ParamsRecordTag, nested));
    // An empty schema and another outer tag.
    Owned<TParams> empty(new TParams);
    EXPECT_EQ(WriteBoth(*empty.get()), Record(ParamsRecordTag, {}));
    ReadBoth(*a.get(), *b.get(), Record(0x00010001, Definition(1, 1, "x", "")));
    EXPECT_EQ(a->get_Count(), 0);
    EXPECT_EQ(b->get_Count(), 0);
}

TEST(ParamRecords, SchemaReadsPastForeignAndDamagedDefinitions)
{
    // Definition 2 without its name's NUL, a foreign record, a duplicate ID: each is
    // skipped by its length and costs nothing else.
    Bytes noNul = Definition(2, 1, "ab", "");
    noNul[8 + 13 + 2] = 'c'; // the name's NUL
    Bytes rec = Record(ParamsRecordTag, Cat({Definition(1, 3, "one", ""), noNul, Record(0x00770001, Bytes(6, 0)),
                                             Definition(3, 2, "three", ""), Definition(1, 1, "dup", ""),
                                             Definition(ParamIdReading, 1, "high", "")}));
    Owned<TParams> a(new TParams), b(new TParams);
    ReadBoth(*a.get(), *b.get(), rec);
    for (TParams* s : {a.get(), b.get()}) {
        ASSERT_EQ(s->get_Count(), 3);
        EXPECT_EQ(s->Item(0)->Name(), "one");
        EXPECT_EQ(s->Item(1)->Name(), "three");
        EXPECT_EQ(s->Item(2)->ID(), ParamIdReading);
    }
}

TEST(ParamRecords, SchemaKeepsTheFileOrder)
{
    // Out of ID order as another writer may store them: read in that order, found by ID,
    // and written back as they were.
    Bytes rec = Record(ParamsRecordTag, Cat({Definition(5, 3, "five", ""), Definition(1, 3, "one", ""),
                                             Definition(100001, 1, "u1", ""), Definition(100000, 2, "u0", "")}));
    Owned<TParams> a(new TParams), b(new TParams);
    ReadBoth(*a.get(), *b.get(), rec);
    for (TParams* s : {a.get(), b.get()}) {
        ASSERT_EQ(s->get_Count(), 4);
        const int32_t order[] = {5, 1, 100001, 100000};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(s->Item(i)->ID(), order[i]);
            EXPECT_EQ(s->IndexOfId(order[i]), i);
        }
        EXPECT_EQ(s->FindById(2), nullptr);
        EXPECT_EQ(WriteBoth(*s), rec);
        // The first free user ID, whatever the order.
        EXPECT_EQ(s->FirstFreeUserId(), 100002);
        // A new definition goes before the first greater ID, the others stay in place.
        EXPECT_EQ(s->Add(3, "three", ptString), 0);
        EXPECT_EQ(s->Add(1, "again", ptString), -1);
        EXPECT_EQ(s->IndexOfId(100000), 4);
        s->Delete(0);
        EXPECT_EQ(s->IndexOfId(1), 1);
    }
    // The read's placeholder has the ID 16777215: a definition stored behind one with a
    // higher ID lands before it, as the placeholder did.
    Bytes high =
        Record(ParamsRecordTag, Cat({Definition(ParamIdReading + 1, 3, "high", ""), Definition(7, 3, "seven", "")}));
    ReadBoth(*a.get(), *b.get(), high);
    EXPECT_EQ(a->Item(0)->ID(), 7);
    EXPECT_EQ(b->Item(1)->ID(), ParamIdReading + 1);
}

TEST(ParamRecords, DamagedDefinitionsAreRefusedOrAReadError)
{
    // A field that runs past the record is a damaged file (a read error, so a map load
    // fails whole instead of dropping the definition); a text without its NUL only
    // refuses the definition.
    struct Case {
        const char* what;
        Bytes body;
        bool readError;
    };
    auto head = [](uint32_t n) {
        Bytes b;
        PutU32(b, 1);
        PutU32(b, 1);
        b.push_back(0);
        PutU32(b, n);
        return b;
    };
    Bytes longName = head(0xFFFFFFF0u);
    PutText(longName, "x");
    Bytes hugeName = head(0x7FFFFFF0u);
    PutText(hugeName, "x");
    PutU32(hugeName, 0);
    Bytes zeroName = head(0);
    PutU32(zeroName, 0);
    Bytes noD = head(2);
    PutText(noD, "x");
    Bytes longDefault = head(2);
    PutText(longDefault, "x");
    PutU32(longDefault, 100);
    PutText(longDefault, "d");
    Bytes hugeDefault = head(2);
    PutText(hugeDefault, "x");
    PutU32(hugeDefault, 0x7FFFFFF0u);
    Bytes defaultNoNul = head(2);
    PutText(defaultNoNul, "x");
    PutU32(defaultNoNul, 2);
    defaultNoNul.push_back('d');
    defaultNoNul.push_back('e');
    const Case cases[] = {
        {"short body", Bytes(5, 0), true},
        {"name past the body", longName, true},
        {"name length 0x7FFFFFF0", hugeName, true},
        {"no name", zeroName, false},
        {"no default length", noD, true},
        {"default past the body", longDefault, true},
        {"default size 0x7FFFFFF0", hugeDefault, true},
        {"default without NUL", defaultNoNul, false},
    };
    for (const Case& c : cases) {
        Owned<TParam> a(new TParam(8, "keep", 3)), b(new TParam(8, "keep", 3));
        Bytes rec = Record(ParamRecordTag, c.body);
        if (c.readError) {
            TMemoryStream s(rec);
            EXPECT_THROW(a->ReadFromStream(s, 0), EReadError) << c.what;
            EXPECT_THROW(b->ReadFromBuffer(rec.data(), int64_t(rec.size()), 0), EReadError) << c.what;
        } else {
            ReadBoth(*a.get(), *b.get(), rec);
        }
        EXPECT_FALSE(a->Accepted()) << c.what;
        EXPECT_FALSE(b->Accepted()) << c.what;
        EXPECT_EQ(a->Name(), "keep") << c.what;
        EXPECT_EQ(b->ID(), 8) << c.what;
    }
}

TEST(ParamRecords, RecordPastTheDataIsAReadError)
{
    Bytes rec = Definition(1, 1, "x", "");
    Bytes huge = rec;
    huge[4] = 0xFF, huge[5] = 0xFF, huge[6] = 0xFF, huge[7] = 0xFF; // length ~4 GiB
    Owned<TParams> schema(new TParams);
    schema->Add(1, "keep", 1);
    Owned<TObjectParam> values(new TObjectParam(schema.get()));
    Owned<TParam> p(new TParam(1, "keep", 1));
    for (const Bytes& data : {huge, Bytes(rec.begin(), rec.begin() + 6), Bytes(rec.begin(), rec.end() - 1)}) {
        TMemoryStream s(data);
        EXPECT_THROW(p->ReadFromStream(s, 0), EReadError);
        EXPECT_THROW(p->ReadFromBuffer(data.data(), static_cast<int64_t>(data.size()), 0), EReadError);
        EXPECT_THROW(schema->ReadFromStream(s, 0), EReadError);
        EXPECT_THROW(values->ReadFromBuffer(data.data(), static_cast<int64_t>(data.size()), 0), EReadError);
    }
    EXPECT_EQ(p->Name(), "keep");
    EXPECT_EQ(schema->get_Count(), 1);
    // Offsets outside the image, and a limit from the enclosing record.
    EXPECT_THROW(p->ReadFromBuffer(rec.data(), static_cast<int64_t>(rec.size()), -1), EReadError);
    EXPECT_THROW(p->ReadFromBuffer(rec.data(), static_cast<int64_t>(rec.size()), INT64_MAX), EReadError);
    EXPECT_THROW(p->ReadFromBuffer(nullptr, 100, 0), EReadError);
    TMemoryStream s(rec);
    EXPECT_THROW(p->ReadFromStream(s, 0, static_cast<int64_t>(rec.size()) - 1), EReadError);
    // A nested definition that runs past its schema, or a cut nested header, is a read
    // error too, as any record past its parent is.
    Bytes outer = Record(ParamsRecordTag, Cat({Definition(1, 1, "a", ""), Definition(2, 1, "b", "")}));
    outer[8 + 4 + 8 + 0 + (Definition(1, 1, "a", "").size() - 8)] += 0x40; // second length
    Bytes cut = Record(ParamsRecordTag, Cat({Definition(1, 1, "a", ""), Bytes(5, 0)}));
    for (const Bytes& bad : {outer, cut}) {
        TMemoryStream os(bad);
        EXPECT_THROW(schema->ReadFromStream(os, 0), EReadError);
        EXPECT_THROW(schema->ReadFromBuffer(bad.data(), int64_t(bad.size()), 0), EReadError);
    }
}

struct ValueRecords : ::testing::Test {
    Schema schema;
    Owned<TObjectParam> values{new TObjectParam(schema.s.get())};
};

TEST_F(ValueRecords, RoundTripOfEveryType)
{
    values->AddValue(0, Utf8ToAnsi("Трансформатор"));
    values->AddValue(1, "-3");
    values->AddValue(2, "0.25");
    values->AddValue(100000, "65535");
    values->AddValue(100001, ""); // an empty picture
    values->AddValue(100001, ""); // and a BMP picture
    Owned<TXRQABitmap> bmp(new TXRQABitmap(nullptr));
    bmp->Bitmap()->SetSize(4, 4);
    bmp->Bitmap()->Canvas().SetPixel(1, 2, 0x123456);
    Bytes image = bmp->Bitmap()->SaveToBmpData();
    values->SetPictureData(100001, {});
    // The second picture value only through a record of its own bytes.
    Bytes entries;
    for (int i = 0; i < values->get_Count(); ++i) {
        const TParamValue* v = values->Value(i);
        PutU32(entries, v->ID);
        bool second = i == 5;
        PutU32(entries, second ? static_cast<uint32_t>(image.size()) : v->Size);
        if (second)
            entries.insert(entries.end(), image.begin(), image.end());
        else
            entries.insert(entries.end(), v->Bytes(), v->Bytes() + v->Size);
    }
    Bytes rec = Record(ObjectParamRecordTag, entries);
    Owned<TObjectParam> a(new TObjectParam(schema.s.get())), b(new TObjectParam(schema.s.get()));
    ReadBoth(*a.get(), *b.get(), rec);
    for (TObjectParam* v : {a.get(), b.get()}) {
        ASSERT_EQ(v->get_Count(), 6);
        EXPECT_EQ(v->ValueText(0), Utf8ToAnsi("Трансформатор"));
        EXPECT_EQ(v->ValueText(1), "-3");
        EXPECT_EQ(v->ValueText(2), "0.25");
        EXPECT_EQ(v->ValueText(100000), "65535");
        EXPECT_EQ(v->Value(4)->Size, 0u);
        EXPECT_EQ(v->Value(5)->Size, image.size());
        EXPECT_EQ(Bytes(v->Value(5)->Bytes(), v->Value(5)->Bytes() + image.size()), image);
        // And written back byte for byte.
        EXPECT_EQ(WriteBoth(*v), rec);
    }
}

TEST_F(ValueRecords, LayoutStoresOnlyTheSizeInUse)
{
    values->AddValue(0, "hello");
    values->SetValueText(0, "hi");
    values->AddValue(1, "258");
    Bytes body;
    PutU32(body, 0);
    PutU32(body, 3);
    PutText(body, "hi");
    PutU32(body, 1);
    PutU32(body, 4);
    PutU32(body, 258);
    EXPECT_EQ(WriteBoth(*values.get()), Record(ObjectParamRecordTag, body));
    Owned<TObjectParam> none(new TObjectParam(schema.s.get()));
    EXPECT_EQ(WriteBoth(*none.get()), Record(ObjectParamRecordTag, {}));
}

TEST_F(ValueRecords, EntriesAsTheReaderTakesThem)
{
    Bytes body;
    auto entry = [&](uint32_t id, Bytes data) {
        PutU32(body, id);
        PutU32(body, static_cast<uint32_t>(data.size()));
        body.insert(body.end(), data.begin(), data.end());
    };
    entry(555, {1, 2, 3, 4});           // no definition: dropped
    entry(1, {7, 0, 0, 0, 9, 9, 9, 9}); // a number keeps its 4 bytes
    entry(100000, {5, 1});              // a short number: the bytes that are there
    entry(0, {'a', 'b', 0, 'z', 0});    // a text up to its first NUL
    entry(ParamIdGuid, {'g', 'u'});     // a text without NUL: as far as its entry goes
    Owned<TObjectParam> a(new TObjectParam(schema.s.get())), b(new TObjectParam(schema.s.get()));
    a->AddValue(1, "99"); // emptied by the read
    ReadBoth(*a.get(), *b.get(), Record(ObjectParamRecordTag, body));
    for (TObjectParam* v : {a.get(), b.get()}) {
        ASSERT_EQ(v->get_Count(), 4);
        EXPECT_EQ(v->ValueText(1), "7");
        EXPECT_EQ(v->ValueText(100000), "261");
        EXPECT_EQ(v->Value(1)->Size, 4u);
        EXPECT_EQ(v->ValueText(0), "ab");
        EXPECT_EQ(v->Value(2)->Size, 3u);
        EXPECT_EQ(v->ValueText(ParamIdGuid), "gu");
    }
    // Another tag leaves the owner without values; without a schema nothing is kept.
    ReadBoth(*a.get(), *b.get(), Record(0x00030002, body));
    EXPECT_EQ(a->get_Count(), 0);
    Owned<TObjectParam> orphan(new TObjectParam(nullptr));
    Owned<TObjectParam> orphan2(new TObjectParam(nullptr));
    ReadBoth(*orphan.get(), *orphan2.get(), Record(ObjectParamRecordTag, body));
    EXPECT_EQ(orphan->get_Count(), 0);
}

TEST_F(ValueRecords, EntriesPastTheirRecordAreAReadError)
{
    // Not the entry dropped and the rest read (the next save would lose it): the whole
    // load fails, as for every record that runs past its parent.
    struct Case {
        const char* what;
        uint32_t size;
        size_t extra;
        size_t tail; // bytes of a cut entry header at the end
    };
    const Case cases[] = {
        {"size past the body", 40, 10, 0}, {"size 0x7FFFFFF0", 0x7FFFFFF0u, 4, 0},
        {"huge size", 0xFFFFFFFFu, 4, 0},  {"size that would wrap 12 + size", 0xFFFFFFF4u, 0, 0},
        {"a cut entry header", 4, 4, 3},
    };
    for (const Case& c : cases) {
        Bytes body;
        PutU32(body, 1);
        PutU32(body, 4);
        PutU32(body, 11);
        PutU32(body, 100001);
        PutU32(body, c.size);
        body.insert(body.end(), c.extra, 0x42);
        body.insert(body.end(), c.tail, 0);
        Bytes rec = Record(ObjectParamRecordTag, body);
        Owned<TObjectParam> a(new TObjectParam(schema.s.get())), b(new TObjectParam(schema.s.get()));
        TMemoryStream s(rec);
        EXPECT_THROW(a->ReadFromStream(s, 0), EReadError) << c.what;
        EXPECT_THROW(b->ReadFromBuffer(rec.data(), int64_t(rec.size()), 0), EReadError) << c.what;
    }
}
