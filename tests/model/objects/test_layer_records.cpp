// The layer record 0x50001 and the mobile layer record with the search index.
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RecordFraming.h"
#include "tests/model/objects/test_object_fakes.h"

namespace {

uint32_t U32At(const std::vector<uint8_t>& v, size_t at)
{
    return uint32_t(v[at]) | uint32_t(v[at + 1]) << 8 | uint32_t(v[at + 2]) << 16 | uint32_t(v[at + 3]) << 24;
}

void PutU32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i) v[at + size_t(i)] = uint8_t(x >> (8 * i));
}

std::vector<uint8_t> Record(const TMapObjects& layer)
{
    TMemoryStream s;
    int64_t n = layer.WriteToStream(s, 0);
    EXPECT_EQ(n, s.Size());
    return s.Data();
}

struct LayerRecords : ::testing::Test {
    TRef<TMapObjects> Marks{MakeIconCollection()};
    TFakeDocument Doc;
    TFakePage Page;
    TRef<TMapObjects> L{new TMapObjects(&Doc, &Page)};

    LayerRecords()
    {
        Doc.Marks = Marks.get();
        Page.Layers = {L.get()};
    }

    TMapObjects* NewLayer() { return new TMapObjects(&Doc, &Page); }

    // One object of every kind, a user parameter and a layer value.
    void Fill(TMapObjects& layer)
    {
        layer.AddParamDef("Depth", ptInteger);
        layer.get_Params()->SetValueText(LayerNameParamId, Utf8ToAnsi("Дороги"));
        TMapObject* raster = layer.get_MapObject(layer.Add(okRaster));
        raster->SetMaskSize(20, 4);
        raster->MaskLine(0, 0, 19, 3);
        TMapObject* line = layer.get_MapObject(layer.Add(okLine));
        line->AddTop(0, 0);
        line->AddTop(50, 60);
        line->get_Params()->SetValueText(100000, "17");
        TMapObject* icon = layer.get_MapObject(layer.Add(okIcon));
        icon->set_MarkIndex(1);
        icon->SetPos(5, 5);
        TMapObject* complex = layer.get_MapObject(layer.Add(okComplexIcon));
        TMapMarks* pictures = complex->get_PictList();
        pictures->get_Items(pictures->Add())->AddFigure(mfTriangle, 0, 0, 8, 0, 4, 6, 0, 0, 0, 0xFF, 1);
        pictures->get_Items(0)->get_Params()->SetValueText(MarkNameParamId, "Tri");
        complex->set_Color(0);
        complex->get_Params()->SetValueText(ObjectCaptionParamId, "Peak");
    }
};

TEST_F(LayerRecords, RoundTrip)
{
    Fill(*L);
    L->Visible = 0;
    std::vector<uint8_t> rec = Record(*L);
    EXPECT_EQ(U32At(rec, 0), LayerRecordTag);
    EXPECT_EQ(U32At(rec, 4), rec.size() - 8);
    EXPECT_EQ(U32At(rec, 8), 0u);
    EXPECT_EQ(U32At(rec, 12), 0x20001u);

    TRef<TMapObjects> copy(NewLayer());
    TMemoryStream in(rec);
    EXPECT_EQ(copy->ReadFromStream(in, 0), int64_t(rec.size()));
    EXPECT_EQ(in.Position(), int64_t(rec.size()));
    EXPECT_EQ(Record(*copy), rec);
    EXPECT_EQ(copy->Visible, 0);
    ASSERT_EQ(copy->get_Count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(copy->get_MapObject(i)->get_Type(), i);
    EXPECT_EQ(copy->get_MapObject(0)->get_MapMarks(), nullptr); // raster shapes from a file
    EXPECT_EQ(copy->get_MapObject(2)->get_MapMarks(), Marks.get());
    EXPECT_EQ(copy->get_MapObject(1)->get_Params()->ValueTextByName("Depth"), "17");
    EXPECT_EQ(copy->get_Params()->ValueTextByName("LayerName"), Utf8ToAnsi("Дороги"));
    EXPECT_EQ(copy->get_MapObject(3)->Caption(), "Peak");

    // Chained after other bytes, at a start of its own.
    TMemoryStream s;
    s.WriteBuffer("xyz", 3);
    int64_t n = L->WriteToStream(s, 3);
    EXPECT_EQ(n, int64_t(rec.size()));
    TRef<TMapObjects> again(NewLayer());
    EXPECT_EQ(again->ReadFromStream(s, 3), 3 + n);
}

TEST_F(LayerRecords, VisibleIsSetOnlyByOne)
{
    for (auto [stored, read] : {std::pair{1u, 1}, {2u, 0}, {0u, 0}, {0x101u, 0}}) {
        std::vector<uint8_t> rec = Record(*L);
        PutU32(rec, 8, stored);
        TRef<TMapObjects> copy(NewLayer());
        TMemoryStream in(rec);
        copy->ReadFromStream(in, 0);
        EXPECT_EQ(copy->Visible, read) << stored;
    }
    L->Visible = 255; // a script's true
    EXPECT_EQ(U32At(Record(*L), 8), 1u);
}

TEST_F(LayerRecords, ReadingReplacesTheObjectsAndUnbindsTheirReferences)
{
    Fill(*L);
    Page.Levels.Nodes = {{0, 0}, {0, 3}, {0, 4}, {1, 1}};
    TRef<TMapObjects> source(NewLayer());
    source->Add(okLine);
    std::vector<uint8_t> rec = Record(*source);
    TMemoryStream in(rec);
    L->ReadFromStream(in, 0);
    EXPECT_EQ(L->get_Count(), 1);
    // Nodes of the four old objects are unbound; index 4 named none of them.
    EXPECT_EQ(Page.Levels.Nodes, (std::vector<TFakeLevels::TNode>{{-1, -1}, {-1, -1}, {0, 4}, {1, 1}}));
    EXPECT_EQ(Page.Levels.UnbindCalls, 1);
    // The user parameter left with the file's schema.
    EXPECT_EQ(L->get_ObjectDefs()->FindById(100000), nullptr);
}

TEST_F(LayerRecords, AnotherTagLeavesAnEmptyLayer)
{
    Fill(*L);
    std::vector<uint8_t> rec = {1, 0, 6, 0, 4, 0, 0, 0, 9, 9, 9, 9};
    TMemoryStream in(rec);
    EXPECT_EQ(L->ReadFromStream(in, 0), 12);
    EXPECT_EQ(L->get_Count(), 0);
    EXPECT_NE(L->get_ObjectDefs()->FindById(100000), nullptr); // schemas unchanged
}

TEST_F(LayerRecords, ObjectRecordsOfOtherTagsBecomeRasterObjects)
{
    std::vector<uint8_t> rec = Record(*L);
    // Two foreign records in the object part: each gives an empty raster shape.
    std::vector<uint8_t> foreign = {0x07, 0, 4, 0, 0, 0, 0, 0, 0x02, 0, 0x99, 0, 4, 0, 0, 0, 1, 2, 3, 4};
    rec.insert(rec.end(), foreign.begin(), foreign.end());
    PutU32(rec, 4, uint32_t(rec.size() - 8));
    TMemoryStream in(rec);
    L->ReadFromStream(in, 0);
    ASSERT_EQ(L->get_Count(), 2);
    EXPECT_EQ(L->get_MapObject(0)->get_Type(), okRaster);
    // Low half 2 makes a line, which then skips the record of another tag.
    EXPECT_EQ(L->get_MapObject(1)->get_Type(), okLine);
    EXPECT_EQ(L->get_MapObject(1)->CaptionSize, 0);
    EXPECT_EQ(L->get_MapObject(1)->get_Params()->get_Count(), 4);
}

TEST_F(LayerRecords, DamagedLayersAreRefused)
{
    Fill(*L);
    const std::vector<uint8_t> good = Record(*L);

    // Cut short: the header promises more than the data holds. Nothing is read,
    // the layer keeps its objects.
    for (size_t keep : {size_t(4), size_t(12), good.size() - 1}) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + keep);
        TMemoryStream in(cut);
        EXPECT_THROW(L->ReadFromStream(in, 0), EReadError) << keep;
        EXPECT_EQ(L->get_Count(), 4) << keep;
    }
    // A huge length over a few bytes creates nothing.
    std::vector<uint8_t> huge = {1, 0, 5, 0, 0xF0, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0};
    TMemoryStream hugeIn(huge);
    EXPECT_THROW(L->ReadFromStream(hugeIn, 0), EReadError);
    EXPECT_EQ(L->get_Count(), 4);

    // An object record that runs past its layer, and one cut to half a header.
    size_t lastObject = good.size();
    {
        // The complex icon is the last record: find it from the end of the icon's.
        TRef<TMapObjects> three(NewLayer());
        Fill(*three);
        three->Delete(3);
        lastObject = Record(*three).size();
    }
    std::vector<uint8_t> past = good;
    PutU32(past, lastObject + 4, 0x00FFFFFF);
    std::vector<uint8_t> half(good.begin(), good.begin() + lastObject + 4);
    PutU32(half, 4, uint32_t(half.size() - 8));
    for (const auto& bad : {past, half}) {
        TRef<TMapObjects> target(NewLayer());
        TMemoryStream in(bad);
        EXPECT_THROW(target->ReadFromStream(in, 0), EReadError);
        EXPECT_EQ(target->get_Count(), 0);
    }
}

TEST_F(LayerRecords, ObjectsFromARecordAreBoundedByItsBytes)
{
    // A record of nothing but empty foreign object records: one object per 8 bytes.
    std::vector<uint8_t> rec = Record(*L);
    size_t head = rec.size();
    rec.resize(head + 8 * 1000);
    for (size_t at = head; at < rec.size(); at += 8) PutU32(rec, at, 0x00990001);
    PutU32(rec, 4, uint32_t(rec.size() - 8));
    TMemoryStream in(rec);
    L->ReadFromStream(in, 0);
    EXPECT_EQ(L->get_Count(), 1000);
}

// --- mobile layer record ---

struct LayerMobile : LayerRecords {
    TStringList Keys, Values;

    std::vector<uint8_t> Mobile(int32_t x0, int32_t y0, const AnsiString& square, std::vector<int32_t>* numbers,
                                TMobileObjectOmissions* omitted = nullptr)
    {
        TMemoryStream s;
        s.WriteBuffer("q", 1);
        int64_t n = L->WriteMobile(s, 1, x0, y0, 1000, 1000, &Keys, &Values, square, numbers, omitted);
        EXPECT_EQ(n, s.Size() - 1);
        EXPECT_EQ(s.Position(), 1 + n);
        return std::vector<uint8_t>(s.Data().begin() + 1, s.Data().end());
    }
};

TEST_F(LayerMobile, RecordHoldsTheWrittenObjects)
{
    std::vector<int32_t> numbers = {-1, -1};
    EXPECT_EQ(Mobile(0, 0, "0_0", &numbers), (std::vector<uint8_t>{0x05, 0x01, 0x00, 0x00}));

    Fill(*L); // raster, line, icon, complex icon
    std::vector<uint8_t> expected = {0x05, 0x01, 0x00, 0x00};
    for (int i = 1; i < 4; ++i) {
        TMemoryStream one;
        std::vector<int32_t> scratch = {-1, -1};
        L->get_MapObject(i)->WriteMobile(one, 0, 0, 0, 1000, 1000, &scratch);
        ASSERT_GT(one.Size(), 0) << i;
        expected.insert(expected.end(), one.Data().begin(), one.Data().end());
    }
    expected[3] = uint8_t(expected.size() - 4);
    EXPECT_EQ(Mobile(0, 0, "0_0", &numbers), expected);
    EXPECT_EQ(numbers, (std::vector<int32_t>{-1, 0}));
}

TEST_F(LayerMobile, SearchIndexTakesCaptionsAnchoredInsideTheSquare)
{
    auto add = [&](int32_t x, int32_t y, const char* utf8Caption, int32_t cx = 2, int32_t cy = 3) {
        TMapObject* o = L->get_MapObject(L->Add(okLine));
        o->AddTop(x, y);
        o->AddTop(x + 10, y + 10);
        o->CaptionX = cx;
        o->CaptionY = cy;
        o->get_Params()->SetValueText(ObjectCaptionParamId, Utf8ToAnsi(utf8Caption));
    };
    add(100, 100, "Лесная");
    add(200, 200, "oak street");
    add(998, 100, "Edge");           // anchor x 1000: on both squares' edge
    add(100, 100, "");               // no caption
    add(5000, 500, "Far", -4900, 0); // anchored inside, but the object is not written
    add(1300, 100, "Лесная");        // the same key again, in the next square
    add(1500, 500, "Birch");

    Mobile(0, 0, "0_0", nullptr);
    Mobile(1000, 0, "0_1", nullptr);
    std::vector<AnsiString> keys, values;
    for (int i = 0; i < Keys.Count(); ++i) {
        keys.push_back(Keys[i]);
        values.push_back(Values[i]);
    }
    EXPECT_EQ(keys, (std::vector<AnsiString>{"BIRCH", "OAK STREET", Utf8ToAnsi("ЛЕСНАЯ")}));
    EXPECT_EQ(values, (std::vector<AnsiString>{"0_1", "0_0", "0_0"}));
}

TEST_F(LayerMobile, ObjectsBeyondTheRecordLengthAreLeftOut)
{
    // Eight lines of 9970 bytes each: six fit the 16-bit length; a small icon after
    // them still has room.
    for (int i = 0; i < 8; ++i) {
        TMapObject* o = L->get_MapObject(L->Add(okLine));
        for (int t = 0; t < 2490; ++t) o->AddTop(t % 100, t % 7);
    }
    TMapObject* icon = L->get_MapObject(L->Add(okIcon));
    icon->set_MarkIndex(1);
    std::vector<int32_t> numbers = {-1, -1};
    TMobileObjectOmissions omitted;
    std::vector<uint8_t> rec = Mobile(0, 0, "0_0", &numbers, &omitted);
    EXPECT_EQ(rec.size(), 4u + 6 * 9970 + 13);
    EXPECT_EQ(rec[2] * 256 + rec[3], int(rec.size()) - 4);
    EXPECT_EQ(omitted, (TMobileObjectOmissions{{6, -1, moRecordTooLong}, {7, -1, moRecordTooLong}}));
    EXPECT_EQ(numbers, (std::vector<int32_t>{-1, 0}));

    // An icon without the room does not take a number.
    TBigEndianWriter out;
    numbers = {-1, -1};
    omitted.clear();
    EXPECT_EQ(icon->AppendMobile(out, 0, 0, 1000, 1000, &numbers, &omitted, 8, 12), 0);
    EXPECT_EQ(out.Size(), 0u);
    EXPECT_EQ(numbers, (std::vector<int32_t>{-1, -1}));
    EXPECT_EQ(omitted, (TMobileObjectOmissions{{8, -1, moRecordTooLong}}));
}

TEST(InsertSortedUnique, KeepsByteOrderAndTheFirstValue)
{
    TStringList keys, values;
    const std::pair<const char*, const char*> inserts[] = {{"M", "1"}, {"B", "2"},    {"Z", "3"}, {"M", "4"},
                                                           {"A", "5"}, {"\xC0", "6"}, {"N", "7"}, {"B", "8"}};
    for (auto [k, v] : inserts) InsertSortedUnique(keys, values, k, v);
    EXPECT_EQ(keys.Text(), "A\r\nB\r\nM\r\nN\r\nZ\r\n\xC0\r\n"); // bytes above 127 sort last
    EXPECT_EQ(values.Text(), "5\r\n2\r\n1\r\n7\r\n3\r\n6\r\n");
}

} // namespace
