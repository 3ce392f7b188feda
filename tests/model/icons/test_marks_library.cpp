// Icon libraries: list operations, the offer to the owner of icon references, the
// schema, record 0x130002 (0x130001 read) and the mobile mark list.
#include <gtest/gtest.h>

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Exceptions.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/params/Params.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Checks an icon library by changing it, writing it and reading it back. The fixture gives each
// test a fresh library, and icons are told apart by one of their values, so a short string shows
// which icon stands where. The first tests cover plain and notified edits of the list and the
// schema shared by the icons. Later ones write records to a stream or a buffer, read them into a
// library and compare flattened states, also to show that refused input changes nothing. The
// mobile list is only written, and its bytes are compared.
void PutU32(Bytes& b, uint32_t v)
{
    // Low byte first, the order of the library record: 0x00130001 becomes 01 00 13 00. The mobile
    // record uses the opposite order.
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A released-on-exit library; icons are told apart by their MarkKey.
class MarksLibrary : public ::testing::Test {
protected:
    // The library is reference counted, so it is released and not deleted. Tests that create a
    // second library release that one themselves.
    ~MarksLibrary() override { Marks->Release(); }
    void AddKeyed(const char* key)
    {
        int i = Marks->Add();
        Marks->get_Items(i)->get_Params()->SetValueText(MarkKeyParamId, key);
    }
    static std::string Keys(const TMapMarks& m)
    {
        std::string s;
        // An icon without a key adds one underscore, so it still shows its position: "_abc" is an
        // unkeyed icon in front of three keyed ones.
        for (int i = 0; i < m.get_Count(); ++i) {
            AnsiString k = m.get_Items(i)->get_Params()->ValueText(MarkKeyParamId);
            s += k.empty() ? "_" : k;
        }
        return s;
    }
    // Every name, value and figure count, for comparisons.
    static std::vector<AnsiString> State(const TMapMarks& m)
    {
        std::vector<AnsiString> s;
        const TParams* d = m.get_Definitions();
        // A definition adds its id and name run together, such as "0MarkKey". Its type is left
        // out, and of the figures only their number enters, so coordinates need checks of their
        // own.
        for (int i = 0; i < d->get_Count(); ++i) s.push_back(std::to_string(d->Item(i)->ID()) + d->Item(i)->Name());
        for (int i = 0; i < m.get_Count(); ++i) {
            const TMapMark* k = m.get_Items(i);
            s.push_back("figures " + std::to_string(k->get_FiguresCount()));
            const TObjectParam* p = k->get_Params();
            for (int j = 0; j < p->get_Count(); ++j) s.push_back(p->ValueText(p->ID(j)));
        }
        return s;
    }
    TMapMarks* Marks = new TMapMarks();
};

TEST_F(MarksLibrary, NewLibraryHasTheDefaultSchemaAndNoIcons)
{
    EXPECT_EQ(Marks->get_Count(), 0);
    const TParams* d = Marks->get_Definitions();
    ASSERT_EQ(d->get_Count(), 3);
    const char* names[] = {"MarkKey", "MarkName", "Caption"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d->Item(i)->ID(), i);
        EXPECT_EQ(d->Item(i)->Name(), names[i]);
        EXPECT_EQ(d->Item(i)->TypeCode(), ptString);
    }
    // With no icons even index 0 is out of range, which gives null and not an exception.
    EXPECT_EQ(Marks->get_Items(0), nullptr);
    // A new icon gets a value for every definition.
    Marks->Add();
    EXPECT_EQ(Marks->get_Items(0)->get_Params()->get_Count(), 3);
}

TEST_F(MarksLibrary, ListOperationsAndTheirBounds)
{
    AddKeyed("a");
    AddKeyed("b");
    AddKeyed("c");
    EXPECT_EQ(Marks->Insert(0), 0);
    EXPECT_EQ(Keys(*Marks), "_abc");
    // The first insertion made the count 4, so 4 is the append position. The count is then 5,
    // which puts 6 one past the last allowed index.
    EXPECT_EQ(Marks->Insert(4), 4) << "inserting at the count appends";
    EXPECT_EQ(Marks->Insert(6), -1);
    EXPECT_EQ(Marks->Insert(-1), -1);
    EXPECT_EQ(Keys(*Marks), "_abc_");

    Marks->Delete(0);
    // Four icons are left after the first deletion, so 4 is just past the end and must remove
    // nothing.
    Marks->Delete(4);
    Marks->Delete(-1);
    EXPECT_EQ(Keys(*Marks), "abc_");

    Marks->MoveRight(0);
    EXPECT_EQ(Keys(*Marks), "bac_");
    Marks->MoveRight(3); // the last icon has no right neighbour
    Marks->MoveRight(-1);
    // The first icon has no left neighbour, and 4 is past the end; neither call may change the
    // order.
    Marks->MoveLeft(0);
    Marks->MoveLeft(4);
    EXPECT_EQ(Keys(*Marks), "bac_");
    Marks->MoveLeft(3);
    EXPECT_EQ(Keys(*Marks), "ba_c");
    Marks->MoveRight(2);
    EXPECT_EQ(Keys(*Marks), "bac_");
}

TEST_F(MarksLibrary, AnIconKeptByAScriptOutlivesItsRemoval)
{
    Marks->Add();
    TMapMark* m = Marks->get_Items(0);
    EXPECT_EQ(m->RefCount(), 1) << "the library holds one counted reference";
    m->AddRef();
    Marks->Delete(0);
    // AddRef raised the count to 2 and the removal took it back to 1, so m is still valid here
    // although the library no longer holds it.
    EXPECT_EQ(m->RefCount(), 1);
    // The values still have their schema.
    EXPECT_EQ(m->get_Params()->Name(MarkNameParamId), "MarkName");
    m->Release();
}

// Records the offers and answers with a preset decision.
class FakeListener : public TMarkIndexListener {
public:
    bool Answer = true;
    std::vector<std::string> Calls;
    void MarkInserted(TMapMarks& marks, int index, bool& allow) override
    {
        // The count is taken during the call, so "insert 1 of 2" proves that the new icon is not
        // in the list yet.
        Calls.push_back("insert " + std::to_string(index) + " of " + std::to_string(marks.get_Count()));
        // Permission is granted in advance; a listener has to write to allow only to withhold it.
        EXPECT_TRUE(allow);
        allow = Answer;
    }
    void MarkDelete(TMapMarks&, int index, bool& allow) override
    {
        Calls.push_back("delete " + std::to_string(index));
        allow = Answer;
    }
    void MarksSwapped(TMapMarks&, int a, int b, bool& allow) override
    {
        Calls.push_back("swap " + std::to_string(a) + " " + std::to_string(b));
        allow = Answer;
    }
};

TEST_F(MarksLibrary, ChangesAreOfferedBeforeTheyHappenAndBadIndicesAreNever)
{
    AddKeyed("a");
    AddKeyed("b");
    FakeListener l;
    // Bad indices fail before the owner renumbers anything.
    EXPECT_EQ(Marks->InsertNotified(3, &l), -1);
    EXPECT_EQ(Marks->InsertNotified(-1, &l), -1);
    // 2 equals the count: a valid place to insert, but no icon to delete. In the two moves, icon 1
    // is the last and icon 0 the first, so there is no neighbour to swap with.
    EXPECT_FALSE(Marks->DeleteNotified(2, &l));
    EXPECT_FALSE(Marks->MoveRightNotified(1, &l));
    EXPECT_FALSE(Marks->MoveLeftNotified(0, &l));
    EXPECT_TRUE(l.Calls.empty());

    // The offer comes while the library is still unchanged.
    EXPECT_EQ(Marks->InsertNotified(1, &l), 1);
    // The insertion turned ab into a_b; the moves give _ab and then _ba, and the deletion leaves
    // ba. A swap names the moved icon's index first and its destination second, hence "swap 2 1".
    EXPECT_TRUE(Marks->MoveRightNotified(0, &l));
    EXPECT_TRUE(Marks->MoveLeftNotified(2, &l));
    EXPECT_TRUE(Marks->DeleteNotified(0, &l));
    EXPECT_EQ(l.Calls, (std::vector<std::string>{"insert 1 of 2", "swap 0 1", "swap 2 1", "delete 0"}));
    EXPECT_EQ(Keys(*Marks), "ba");

    // A refusal leaves the library alone.
    l.Answer = false;
    l.Calls.clear();
    EXPECT_EQ(Marks->InsertNotified(0, &l), -1);
    EXPECT_FALSE(Marks->DeleteNotified(0, &l));
    EXPECT_FALSE(Marks->MoveRightNotified(0, &l));
    EXPECT_FALSE(Marks->MoveLeftNotified(1, &l));
    // Four offers show that the indices were valid, so the failures above come from the listener's
    // answer and not from the range check.
    EXPECT_EQ(l.Calls.size(), 4u);
    EXPECT_EQ(Keys(*Marks), "ba");

    // Without an owner every change is allowed.
    EXPECT_EQ(Marks->InsertNotified(2, nullptr), 2);
    EXPECT_EQ(Keys(*Marks), "ba_");
}

TEST_F(MarksLibrary, DeclareParamAndFindByGuid)
{
    Marks->Add();
    Marks->Add();
    Marks->DeclareParam(MarkGuidParamId, "GUID", ptString);
    ASSERT_NE(Marks->get_Definitions()->FindById(MarkGuidParamId), nullptr);
    // Both icons are older than the declaration and must receive the value all the same.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(Marks->get_Items(i)->get_Params()->HasValue(MarkGuidParamId));
    // A second declaration adds nothing.
    Marks->DeclareParam(MarkGuidParamId, "Other", ptInteger);
    EXPECT_EQ(Marks->get_Definitions()->get_Count(), 4);
    EXPECT_EQ(Marks->get_Items(0)->get_Params()->get_Count(), 4);
    // An icon added later gets the value too.
    Marks->Add();
    Marks->get_Items(1)->get_Params()->SetValueText(MarkGuidParamId, "{AB}");
    // Two icons share this text on purpose, as the search must return the lower index.
    Marks->get_Items(2)->get_Params()->SetValueText(MarkGuidParamId, "{AB}");
    EXPECT_EQ(Marks->FindByGuid("{AB}"), 1);
    EXPECT_EQ(Marks->FindByGuid("{ab}"), -1) << "exact comparison";
    EXPECT_EQ(Marks->FindByGuid("{AB"), -1);
}

// --- records ---

TEST_F(MarksLibrary, StreamAndImageRoundTrip)
{
    Marks->DeclareParam(MarkGuidParamId, "GUID", ptString);
    Marks->DeclareParam(100000, "Size", ptDecimal);
    AddKeyed("k0");
    AddKeyed("k1");
    Marks->get_Items(0)->AddFigure(mfEllipse, 0, 0, 10, 12, 0, 0, 0, 0, 0xFF, -1, 1);
    Marks->get_Items(0)->get_Params()->SetValueText(MarkNameParamId, "first");
    Marks->get_Items(0)->get_Params()->SetValueText(MarkGuidParamId, "{1}");
    Marks->get_Items(1)->get_Params()->SetValueText(MarkNameParamId, Utf8ToAnsi("Опора"));
    Marks->get_Items(1)->get_Params()->SetValueText(100000, "2.5");
    for (int i = 0; i < 5; ++i) Marks->get_Items(1)->AddFigure(mfLine, i, i, 9, 9, 0, 0, 0, 0, i, i, i);
    auto expected = State(*Marks);

    TMemoryStream s;
    // Three foreign bytes go first, so that a writer or reader that ignored its start offset would
    // be caught.
    s.WriteBuffer("xyz", 3);
    int64_t n = Marks->WriteToStream(s, 3);
    // Writing returns the number of bytes, while reading from the stream below returns the
    // position after the record.
    EXPECT_EQ(s.Position(), 3 + n);
    // Tag 0x00130002 is stored as 02 00 13 00 from offset 3, which puts 0x13 at offset 5.
    EXPECT_EQ(s.Data()[3], 0x02);
    EXPECT_EQ(s.Data()[5], 0x13);
    // A null buffer only asks for the size, which is then used to allocate the image.
    EXPECT_EQ(Marks->WriteToBuffer(nullptr, 0), n);
    Bytes image(static_cast<size_t>(n));
    EXPECT_EQ(Marks->WriteToBuffer(image.data(), 0), n);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), s.Data().begin() + 3));

    TMapMarks* a = new TMapMarks();
    // This icon must be gone after the read, which replaces the contents and does not append to
    // them.
    a->Add();
    EXPECT_EQ(a->ReadFromStream(s, 3), 3 + n);
    EXPECT_EQ(State(*a), expected);
    EXPECT_EQ(a->get_Items(1)->get_FiguresCount(), 5);
    a->Release();

    TMapMarks* b = new TMapMarks();
    EXPECT_EQ(b->ReadFromBuffer(image.data(), n, 0), n);
    EXPECT_EQ(State(*b), expected);
    b->Release();
}

// The older record: no schema, two icons without names.
Bytes OldLibrary()
{
    Bytes icons;
    for (int i = 0; i < 2; ++i) {
        PutU32(icons, 0x00120001);
        // The length covers the figure count (4 bytes) and one figure of twelve 32-bit values
        // (48), but not the 8 bytes of tag and length. An icon takes 60 bytes, and the whole
        // library 8 + 120 = 128.
        PutU32(icons, 4 + 48);
        PutU32(icons, 1);
        // The second and third values are the icon's index, so the second icon can be told by its
        // X1 of 1.
        for (int32_t v : {int32_t(mfRectangle), i, i, 5, 5, 0, 0, 0, 0, 0, -1, 1}) PutU32(icons, uint32_t(v));
    }
    Bytes b;
    PutU32(b, 0x00130001);
    PutU32(b, uint32_t(icons.size()));
    b.insert(b.end(), icons.begin(), icons.end());
    return b;
}

TEST_F(MarksLibrary, OldRecordNamesUnnamedIconsAndIsWrittenBackWithItsSchema)
{
    Marks->Add();
    Bytes old = OldLibrary();
    // The stream gets its own copy, because old is read again further down.
    TMemoryStream s{Bytes(old)};
    EXPECT_EQ(Marks->ReadFromStream(s, 0), int64_t(old.size()));
    ASSERT_EQ(Marks->get_Count(), 2);
    EXPECT_EQ(Marks->get_Definitions()->get_Count(), 3);
    EXPECT_EQ(Marks->get_Items(0)->get_Params()->ValueText(MarkNameParamId), "Mark_0");
    EXPECT_EQ(Marks->get_Items(1)->get_Params()->ValueText(MarkNameParamId), "Mark_1");
    EXPECT_EQ(Marks->get_Items(1)->Figure(0)->X1, 1);

    TMemoryStream out;
    int64_t n = Marks->WriteToStream(out, 0);
    const Bytes& d = out.Data();
    EXPECT_EQ((Bytes(d.begin(), d.begin() + 4)), (Bytes{0x02, 0x00, 0x13, 0x00}));
    EXPECT_EQ((Bytes(d.begin() + 8, d.begin() + 12)), (Bytes{0x01, 0x00, 0x02, 0x00})) << "the schema first";
    EXPECT_EQ(int64_t(d.size()), n);

    // The memory image reader leaves the names empty.
    TMapMarks* b = new TMapMarks();
    EXPECT_EQ(b->ReadFromBuffer(old.data(), int64_t(old.size()), 0), int64_t(old.size()));
    ASSERT_EQ(b->get_Count(), 2);
    EXPECT_EQ(b->get_Items(0)->get_Params()->ValueText(MarkNameParamId), "");
    b->Release();
}

TEST_F(MarksLibrary, OldRecordKeepsTheSchemaAndNamedIconsKeepTheirNames)
{
    Marks->DeclareParam(100000, "Depth", ptInteger);
    Bytes old = OldLibrary();
    TMemoryStream s{Bytes(old)};
    // The record brings no schema, so the library's definitions stay, and the icons it reads get a
    // default value, "0" for the integer.
    Marks->ReadFromStream(s, 0);
    EXPECT_NE(Marks->get_Definitions()->FindById(100000), nullptr);
    EXPECT_EQ(Marks->get_Items(0)->get_Params()->ValueText(100000), "0");

    // Written again and read back, the names are stored and stay.
    Marks->get_Items(1)->get_Params()->SetValueText(MarkNameParamId, "Own");
    TMemoryStream again;
    Marks->WriteToStream(again, 0);
    TMapMarks* r = new TMapMarks();
    r->ReadFromStream(again, 0);
    EXPECT_EQ(r->get_Items(0)->get_Params()->ValueText(MarkNameParamId), "Mark_0");
    EXPECT_EQ(r->get_Items(1)->get_Params()->ValueText(MarkNameParamId), "Own");
    r->Release();
}

TEST_F(MarksLibrary, AnotherTagIsSkippedAndEmptiesTheLibrary)
{
    Bytes other;
    PutU32(other, 0x00120001); // an icon record where a library was expected
    PutU32(other, 4);
    PutU32(other, 0);
    for (int form = 0; form < 2; ++form) {
        // The first pass reads a stream, the second a buffer. Each starts with an icon in place,
        // so the count of 0 shows that it was removed.
        AddKeyed("x");
        if (form == 0) {
            TMemoryStream s{Bytes(other)};
            EXPECT_EQ(Marks->ReadFromStream(s, 0), 12);
            EXPECT_EQ(s.Position(), 12);
        } else {
            EXPECT_EQ(Marks->ReadFromBuffer(other.data(), 12, 0), 12);
        }
        EXPECT_EQ(Marks->get_Count(), 0);
        EXPECT_EQ(Marks->get_Definitions()->get_Count(), 3);
    }
}

TEST_F(MarksLibrary, DamagedRecordsAreRefusedAndChangeNothing)
{
    Bytes good;
    {
        TMapMarks* src = new TMapMarks();
        src->Add();
        src->get_Items(0)->AddFigure(mfLine, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0);
        TMemoryStream s;
        src->WriteToStream(s, 0);
        good = s.Data();
        src->Release();
    }
    auto patched = [&](size_t at, uint32_t v) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
        return b;
    };
    auto cut = [&](size_t n) { return Bytes(good.begin(), good.begin() + n); };
    // The schema record comes first at offset 8; the first icon follows it.
    uint32_t schemaLength = good[12] | good[13] << 8;
    size_t icon = 16 + schemaLength;
    Bytes tail = good;
    tail.insert(tail.end(), {1, 2, 3}); // a library that claims three bytes it holds no record for
    // The length field excludes the 8 header bytes and is raised by 3 to cover the added ones,
    // which cannot hold even an icon's 8-byte header.
    for (int i = 0; i < 4; ++i) tail[4 + i] = uint8_t((uint32_t(good.size()) - 8 + 3) >> (8 * i));
    // In the icon record the length is at +4 and the figure count at +8. At 48 bytes a figure,
    // 0x10000000 figures need 3 x 2^32 bytes; a 32-bit product would come out as 0, so the count
    // must be refused without relying on one.
    struct Case {
        const char* What;
        Bytes Data;
    } cases[] = {
        {"header only", cut(6)},
        {"length past the data", patched(4, uint32_t(good.size()))},
        {"cut inside an icon", cut(good.size() - 3)},
        {"schema past the library", patched(12, 0x7FFFFFF0)},
        {"icon past the library", patched(icon + 4, uint32_t(good.size()))},
        {"icon figure count huge", patched(icon + 8, 0x10000000)},
        {"trailing bytes too short for an icon", tail},
    };
    AddKeyed("keep");
    // A figure and an extra definition make the state rich enough to show a reader that cleared or
    // replaced something before it failed.
    Marks->get_Items(0)->AddFigure(mfRectangle, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0);
    Marks->DeclareParam(100000, "Extra", ptInteger);
    auto before = State(*Marks);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TMemoryStream s{Bytes(c.Data)};
        EXPECT_THROW(Marks->ReadFromStream(s, 0), EReadError);
        EXPECT_EQ(State(*Marks), before);
        EXPECT_THROW(Marks->ReadFromBuffer(c.Data.data(), int64_t(c.Data.size()), 0), EReadError);
        EXPECT_EQ(State(*Marks), before);
    }
    // The undamaged record still reads.
    TMemoryStream s{Bytes(good)};
    Marks->ReadFromStream(s, 0);
    EXPECT_EQ(Marks->get_Count(), 1);
}

// --- mobile record ---

TEST_F(MarksLibrary, MobileListBytes)
{
    Marks->Add();
    Marks->Add();
    // The colour 0x0000F8 goes out as 0x001F: its low byte loses three bits and lands in the
    // lowest five. The last two arguments take no room in the 19 bytes, which are one for the
    // kind, sixteen for eight coordinates and two for the colour.
    Marks->get_Items(0)->AddFigure(mfRectangle, 2, 3, 10, 7, 99, 99, 99, 99, 0x0000F8, 0xFFFFFF, 4);
    // The second icon has no figures: an empty record keeps its place.
    const Bytes expected = {
        0x13, 0x01, 0x00, 0x1B, // 23 + 4
        0x12, 0x01, 0x00, 0x13, // 19
        0x02, 0x00, 0x02, 0x00, 0x03, 0x00, 0x0A, 0x00, 0x07, 0x00, 0x63, 0x00,
        0x63, 0x00, 0x63, 0x00, 0x63, 0x00, 0x1F, 0x12, 0x01, 0x00, 0x00,
    };
    TMemoryStream s;
    s.WriteBuffer("q", 1);
    TMobileOmissions omitted;
    EXPECT_EQ(Marks->WriteMobile(s, 1, &omitted), int64_t(expected.size()));
    EXPECT_EQ(s.Position(), 1 + int64_t(expected.size()));
    EXPECT_EQ(Bytes(s.Data().begin() + 1, s.Data().end()), expected);
    EXPECT_TRUE(omitted.empty());

    // Three and one figures: L = (19 x 3 + 4) + (19 x 1 + 4) = 84.
    Marks->get_Items(0)->AddFigure(mfLine, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0);
    Marks->get_Items(0)->AddFigure(mfLine, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0);
    Marks->get_Items(1)->AddFigure(mfLine, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0);
    TMemoryStream t;
    // The return value includes the 4 header bytes and the stated length does not: 84 + 4 = 88.
    EXPECT_EQ(Marks->WriteMobile(t, 0), 88);
    EXPECT_EQ(t.Data()[3], 84);
}

TEST_F(MarksLibrary, MobileListPastItsLengthKeepsIconPositions)
{
    // Icons of 2000 figures: 38004 bytes each, so the second does not fit.
    for (int k = 0; k < 3; ++k) Marks->Add();
    // Two such icons would need 76008 bytes, more than the 65535 that a 16-bit length can state.
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 2000; ++i) Marks->get_Items(k)->AddFigure(mfLine, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0);
    Marks->get_Items(2)->AddFigure(mfLine, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0);
    // 70000 does not fit 16 bits, so this figure is dropped while the one before it stays.
    Marks->get_Items(2)->AddFigure(mfLine, 70000, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0);
    TMemoryStream s;
    TMobileOmissions omitted;
    int64_t n = Marks->WriteMobile(s, 0, &omitted);
    // The list header, the first icon, an empty header in place of the second, and the third with
    // its one remaining figure (4 + 19).
    EXPECT_EQ(n, 4 + 38004 + 4 + 23);
    // An entry gives the icon, the figure and the reason; -1 stands for the icon as a whole.
    EXPECT_EQ(omitted, (TMobileOmissions{{1, -1, moRecordTooLong}, {2, 1, moCoordinateRange}}));
    const Bytes& d = s.Data();
    size_t second = 4 + 38004;
    EXPECT_EQ((Bytes(d.begin() + second, d.begin() + second + 4)), (Bytes{0x12, 0x01, 0x00, 0x00}));
    // After the second icon's 4 bytes and the third's own header come the kind byte and X1, high
    // byte first, so the low byte of X1 is at +2.
    EXPECT_EQ(d[second + 4 + 4 + 2], 5) << "the third icon follows at its own position";
    EXPECT_EQ(uint32_t(d[2]) << 8 | d[3], uint32_t(n - 4));
}

} // namespace
