// Icon record 0x120001 (stream and memory image) and the mobile mark record.
#include <gtest/gtest.h>

#include <functional>

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Exceptions.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/params/Params.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first: 0x00120001 is stored as 01 00 12 00.
void PutU32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// Twelve fields of 4 bytes make 48 bytes a figure, the number used in the record lengths below. A
// colour of -1 becomes four FF bytes.
void PutFigure(Bytes& b, const TMapMarkFigure& f)
{
    for (int32_t v : {f.Kind, f.X1, f.Y1, f.X2, f.Y2, f.X3, f.Y3, f.X4, f.Y4, f.PenColor, f.BrushColor, f.PenWidth})
        PutU32(b, static_cast<uint32_t>(v));
}

// A schema like an icon library's, plus one number: IDs 0, 1, 100000.
class MarkRecords : public ::testing::Test {
protected:
    MarkRecords() : Defs(new TParams())
    {
        Defs->Add(0, "MarkKey", ptString);
        Defs->Add(1, "MarkName", ptString);
        Defs->Add(100000, "Width", ptInteger);
    }
    ~MarkRecords() override
    {
        // The icons were built on Defs, so they are released before it.
        for (TMapMark* m : Marks) m->Release();
        Defs->Release();
    }
    // The fixture owns the icon and releases it at the end; a test must not do so itself.
    TMapMark* NewMark()
    {
        Marks.push_back(new TMapMark(Defs));
        return Marks.back();
    }
    // Everything a reader restores, for comparisons.
    static std::vector<AnsiString> State(const TMapMark& m)
    {
        // Twelve texts for each figure, then an "ID=text" entry for each value. The selection is
        // not part of it and has to be checked apart.
        std::vector<AnsiString> s;
        for (const TMapMarkFigure& f : m.Figures())
            for (int32_t v :
                 {f.Kind, f.X1, f.Y1, f.X2, f.Y2, f.X3, f.Y3, f.X4, f.Y4, f.PenColor, f.BrushColor, f.PenWidth})
                s.push_back(std::to_string(v));
        const TObjectParam* p = m.get_Params();
        for (int i = 0; i < p->get_Count(); ++i) s.push_back(std::to_string(p->ID(i)) + "=" + p->ValueText(p->ID(i)));
        return s;
    }
    TParams* Defs;
    std::vector<TMapMark*> Marks;
};

TEST_F(MarkRecords, StreamAndImageRoundTrip)
{
    // Each case fills a new icon, which then goes through both the stream and the memory image.
    struct Case {
        const char* What;
        std::function<void(TMapMark&)> Fill;
    } cases[] = {
        {"empty icon", [](TMapMark&) {}},
        {"every kind, negative points and none colours",
         [](TMapMark& m) {
             // The kinds run from 0 to 7 and the first coordinate goes down to -7. Kind 3 gets no
             // pen colour, and none of them has a brush.
             for (int32_t k = 0; k <= 7; ++k)
                 m.AddFigure(k, -k, k * 2, 100 - k, -300, k, k + 1, -7, 8, k == 3 ? -1 : 0x00A0B0C0 + k, -1, k);
         }},
        {"values with Russian text and a number",
         [](TMapMark& m) {
             m.AddFigure(mfRectangle, 2, 3, 10, 7, 0, 0, 0, 0, 0xFF, 0xFF00, 2);
             m.get_Params()->SetValueText(1, Utf8ToAnsi("Колодец"));
             m.get_Params()->SetValueText(100000, "-42");
         }},
        {"extreme values",
         [](TMapMark& m) { m.AddFigure(INT32_MAX, INT32_MIN, INT32_MAX, 0, -1, 1, 0, 0, 0, -1, -1, INT32_MIN); }},
        {"many figures",
         [](TMapMark& m) {
             // 300 figures take 14400 bytes, so the count and the lengths need more than one byte.
             for (int i = 0; i < 300; ++i) m.AddFigure(1 + i % 6, i, -i, i * 3, i * 5, 1, 2, 3, 4, i, -i, i % 9);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TMapMark* src = NewMark();
        c.Fill(*src);

        TMemoryStream s;
        // The record starts at 5, so a position wrongly counted from the start of the stream would
        // show.
        s.WriteBuffer("junk!", 5);
        // Writing returns the length of the record, while reading returns the position after it;
        // hence written here and 5 + written below.
        int64_t written = src->WriteToStream(s, 5);
        EXPECT_EQ(s.Position(), 5 + written);
        EXPECT_EQ(s.Size(), 5 + written);

        TMapMark* fromStream = NewMark();
        fromStream->AddFigure(mfLine, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0); // replaced by the read
        EXPECT_EQ(fromStream->ReadFromStream(s, 5), 5 + written);
        EXPECT_EQ(s.Position(), 5 + written);
        EXPECT_EQ(State(*fromStream), State(*src));

        // The memory image holds the same bytes; a null buffer gives the size.
        EXPECT_EQ(src->WriteToBuffer(nullptr, 3), written);
        // Three leading bytes give the image another offset than the stream, so the comparison
        // starts at 3 in one and at 5 in the other.
        Bytes image(static_cast<size_t>(written) + 3, 0xEE);
        EXPECT_EQ(src->WriteToBuffer(image.data(), 3), written);
        EXPECT_TRUE(std::equal(image.begin() + 3, image.end(), s.Data().begin() + 5));

        TMapMark* fromImage = NewMark();
        // The size passed is that of the whole buffer, including the bytes before the offset.
        EXPECT_EQ(fromImage->ReadFromBuffer(image.data(), static_cast<int64_t>(image.size()), 3), 3 + written);
        EXPECT_EQ(State(*fromImage), State(*src));
    }
}

TEST_F(MarkRecords, LayoutWithAnEmptySchema)
{
    // Without a library the icon still writes an 8-byte values record.
    TMapMark* m = new TMapMark(nullptr);
    // Handed to the fixture so that it is released with the others.
    Marks.push_back(m);
    TMapMarkFigure f{mfLine, 1, 2, 3, 4, 5, 6, 7, 8, 0x0000FF, -1, 1};
    m->AddFigureCopy(f);
    Bytes expected;
    PutU32(expected, 0x00120001);
    // The length leaves out the tag and itself: 4 for the count, 48 for the figure and 8 for the
    // values record make 60, and the whole record has 68 bytes.
    PutU32(expected, 4 + 48 + 8);
    PutU32(expected, 1);
    PutFigure(expected, f);
    PutU32(expected, 0x00030001);
    // An empty values record is a tag and a length of 0, with no entries.
    PutU32(expected, 0);

    TMemoryStream s;
    EXPECT_EQ(m->WriteToStream(s, 0), 68);
    EXPECT_EQ(s.Data(), expected);
    Bytes image(68);
    EXPECT_EQ(m->WriteToBuffer(image.data(), 0), 68);
    EXPECT_EQ(image, expected);
}

TEST_F(MarkRecords, BodyWithoutValuesKeepsTheValues)
{
    TMapMark* m = NewMark();
    m->get_Params()->SetValueText(1, "kept");
    TMapMarkFigure f{mfEllipse, 0, 0, 10, 10, 0, 0, 0, 0, 1, 2, 3};
    Bytes rec;
    PutU32(rec, 0x00120001);
    // The body ends right after the figure, with no room for a values record, and the reader can
    // tell this from the length alone. With the 8-byte header the record ends at 60.
    PutU32(rec, 4 + 48);
    PutU32(rec, 1);
    PutFigure(rec, f);

    // The stream gets a copy, because rec is read again as a memory image below.
    TMemoryStream s{Bytes(rec)};
    EXPECT_EQ(m->ReadFromStream(s, 0), 60);
    ASSERT_EQ(m->get_FiguresCount(), 1);
    EXPECT_EQ(*m->Figure(0), f);
    EXPECT_EQ(m->get_Params()->ValueText(1), "kept");

    TMapMark* b = NewMark();
    b->get_Params()->SetValueText(1, "kept too");
    EXPECT_EQ(b->ReadFromBuffer(rec.data(), static_cast<int64_t>(rec.size()), 0), 60);
    EXPECT_EQ(b->get_FiguresCount(), 1);
    EXPECT_EQ(b->get_Params()->ValueText(1), "kept too");
}

TEST_F(MarkRecords, StoredValuesReplaceOldOnesAndMissingOnesAreAdded)
{
    TMapMark* m = NewMark();
    m->get_Params()->SetValueText(0, "old key");
    m->get_Params()->SetValueText(100000, "7");
    // A values record with only ID 1 ("abc").
    Bytes rec;
    PutU32(rec, 0x00120001);
    // 4 for the count, 8 for the header of the values record and 12 for its one entry.
    PutU32(rec, 4 + 8 + 12);
    PutU32(rec, 0);
    PutU32(rec, 0x00030001);
    // The entry is a 4-byte ID, a 4-byte text length and the text. That length counts the closing
    // zero, so "abc" takes 4.
    PutU32(rec, 12);
    PutU32(rec, 1);
    PutU32(rec, 4);
    for (char c : {'a', 'b', 'c', '\0'}) rec.push_back(uint8_t(c));

    TMemoryStream s{Bytes(rec)};
    EXPECT_EQ(m->ReadFromStream(s, 0), int64_t(rec.size()));
    const TObjectParam* p = m->get_Params();
    EXPECT_EQ(p->ValueText(1), "abc");
    // IDs that the record lacks go back to the schema's defaults, empty for a string and 0 for a
    // number; the old values do not remain.
    EXPECT_EQ(p->ValueText(0), "");
    EXPECT_EQ(p->ValueText(100000), "0");
    EXPECT_EQ(p->get_Count(), 3);
}

TEST_F(MarkRecords, AnotherTagDeletesFiguresFromAStreamButLeavesAnImageAlone)
{
    Bytes rec;
    // A tag other than the icon's, with a well-formed length, so the record can be stepped over: 8
    // + 4 = 12.
    PutU32(rec, 0x00990001);
    PutU32(rec, 4);
    PutU32(rec, 0xDEADBEEF);

    TMapMark* m = NewMark();
    m->AddFigure(mfLine, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0);
    m->get_Params()->SetValueText(1, "name");
    TMemoryStream s{Bytes(rec)};
    EXPECT_EQ(m->ReadFromStream(s, 0), 12);
    EXPECT_EQ(s.Position(), 12);
    // The stream reader drops the figures but leaves the values alone.
    EXPECT_EQ(m->get_FiguresCount(), 0);
    EXPECT_EQ(m->get_Params()->ValueText(1), "name");

    TMapMark* b = NewMark();
    b->AddFigure(mfLine, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(b->ReadFromBuffer(rec.data(), 12, 0), 12);
    // The image reader steps over the same bytes and keeps its figure.
    EXPECT_EQ(b->get_FiguresCount(), 1);
}

TEST_F(MarkRecords, DamagedRecordsAreRefusedAndChangeNothing)
{
    TMapMarkFigure f{mfRectangle, 1, 1, 5, 5, 0, 0, 0, 0, 0, 0, 1};
    // Builds a record whose stated length and count may disagree with the figures that really
    // follow; tail is added after them.
    auto record = [&](uint32_t length, uint32_t n, int figures, Bytes tail) {
        Bytes b;
        PutU32(b, 0x00120001);
        PutU32(b, length);
        PutU32(b, n);
        for (int i = 0; i < figures; ++i) PutFigure(b, f);
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    // A values header that claims 20 bytes although the icon's body ends right behind it. The 20
    // zeros appended to the record do exist in the data, so only a check against the icon's own
    // length can refuse it.
    Bytes valuesPastIcon = {0x01, 0, 0x03, 0, 20, 0, 0, 0};
    Bytes afterIcon(20, 0);
    Bytes withTrailer = record(4 + 48 + 8, 1, 1, valuesPastIcon);
    withTrailer.insert(withTrailer.end(), afterIcon.begin(), afterIcon.end());
    struct Case {
        const char* What;
        Bytes Data;
    } cases[] = {
        {"header cut short", {0x01, 0x00, 0x12, 0x00, 0x10}},
        {"length past the data", record(4 + 48 + 100, 1, 1, {})},
        {"body too short for the count", record(2, 0, 0, {})},
        {"count of 4 thousand million", record(4 + 48, 0xFFFFFFFF, 1, {})},
        {"negative count", record(4 + 48, 0x80000000, 1, {})},
        {"count past the body", record(4 + 48, 2, 2, {})},
        {"values header cut short", record(4 + 48 + 5, 1, 1, {1, 0, 3, 0, 0})},
        {"values record past the icon", withTrailer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TMapMark* m = NewMark();
        m->AddFigure(mfLine, 3, 3, 4, 4, 0, 0, 0, 0, 9, 9, 9);
        m->get_Params()->SetValueText(1, "before");
        // The icon gets a figure, a value and a selection first, so that a partly applied read
        // would show in one of them.
        m->SetSelectedFigure(0);
        auto before = State(*m);

        TMemoryStream s{Bytes(c.Data)};
        EXPECT_THROW(m->ReadFromStream(s, 0), EReadError);
        EXPECT_EQ(State(*m), before);
        EXPECT_THROW(m->ReadFromBuffer(c.Data.data(), static_cast<int64_t>(c.Data.size()), 0), EReadError);
        EXPECT_EQ(State(*m), before);
        // State leaves the selection out. Since adding or deleting a figure resets it, a kept 0
        // also shows that the list was not rebuilt.
        EXPECT_EQ(m->SelectedFigure(), 0);
    }
}

// --- mobile record ---

TEST(MarkMobile, BytesOfASmallIcon)
{
    TMapMark* m = new TMapMark(nullptr);
    // The brush colour and the pen width have no place in the mobile record; only the pen colour
    // is written.
    m->AddFigure(mfLine, 1, 2, 40, 5, 7, 8, 9, 10, 0x0000FF, 0x123456, 3);
    // Arc: start angle 360 (right of the centre at its height), sweep 90 (to the top).
    m->AddFigure(mfArc, 0, 0, 10, 10, 10, 5, 5, 0, -1, -1, 1);
    m->AddFigure(mfTriangle, -1, 0, 0, 0, 0, 0, 0, 0, 0x408010, -1, 1);
    // Numbers are stored high byte first. A figure takes 19 bytes: one for the kind, eight
    // coordinates of two bytes and two for the colour. The arc has its start angle 360 (01 68) in
    // place of x3 and its sweep 90 (00 5A) in place of x4, while y3 and y4 stay. The triangle's
    // colour packs as 8 x 1024 + 16 x 32 + 2 = 0x2202.
    const Bytes expected = {
        0x12, 0x01, 0x00, 0x39, // 3 x 19 = 57
        0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x28, 0x00, 0x05, 0x00,
        0x07, 0x00, 0x08, 0x00, 0x09, 0x00, 0x0A, 0x00, 0x1F, // red 0xFF >> 3
        0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x0A, 0x01,
        0x68, 0x00, 0x05, 0x00, 0x5A, 0x00, 0x00, 0x7F, 0xFF, // no pen
        0x05, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x22, 0x02, // red 0x10 >> 3 = 2, green 0x80 >> 3 = 16, blue 0x40 >> 3
                                                              // = 8
    };
    TMemoryStream s;
    s.WriteBuffer("ab", 2);
    TMobileOmissions omitted;
    // The result is the length of the record, without the two bytes in front of it.
    EXPECT_EQ(m->WriteMobile(s, 2, &omitted), int64_t(expected.size()));
    EXPECT_EQ(s.Position(), 2 + int64_t(expected.size()));
    EXPECT_EQ(Bytes(s.Data().begin() + 2, s.Data().end()), expected);
    EXPECT_TRUE(omitted.empty());
    m->Release();
}

TEST(MarkMobile, FiguresThatDoNotFitAreLeftOutAndReported)
{
    TMapMark* m = new TMapMark(nullptr);
    // The two ends of the signed 16-bit range.
    m->AddFigure(mfLine, 0, 0, 32767, -32768, 0, 0, 0, 0, 0, 0, 0); // fits exactly
    m->AddFigure(mfLine, 0, 0, 32768, 0, 0, 0, 0, 0, 0, 0, 0);
    m->AddFigure(mfRectangle, 0, 0, 5, 5, 0, 0, 0, -40000, 0, 0, 0); // unused P4, still a field
    m->AddFigure(300, 0, 0, 5, 5, 0, 0, 0, 0, 0, 0, 0);              // kind wider than its byte
    // An arc's x3 and x4 carry angles, so their coordinates may be large.
    m->AddFigure(mfArc, 0, 0, 10, 10, 90000, 5, -90000, 5, 0, 0, 0);
    TMemoryStream s;
    TMobileOmissions omitted;
    // Of the five figures the first and the last remain. The 7 is the icon's number, which comes
    // back in each omission.
    EXPECT_EQ(m->WriteMobile(s, 0, &omitted, 7), 4 + 2 * 19);
    // An omission holds the icon's number, the index the figure has in the icon and the reason.
    // The indices are not shifted by earlier omissions.
    EXPECT_EQ(omitted, (TMobileOmissions{{7, 1, moCoordinateRange}, {7, 2, moCoordinateRange}, {7, 3, moKindRange}}));
    const Bytes& d = s.Data();
    EXPECT_EQ(d[3], 38);
    EXPECT_EQ(d[4], 1);
    // The arc follows the first line directly; figures left out leave no gap.
    EXPECT_EQ(d[4 + 19], 6);
    m->Release();
}

TEST(MarkMobile, AnIconPastTheLengthKeepsTheFiguresThatFit)
{
    TMapMark* m = new TMapMark(nullptr);
    // The length has two bytes and so ends at 65535. 3449 figures take 65531 bytes and one more
    // would need 65550, so the last two of the 3451 are left out.
    for (int i = 0; i < 3451; ++i) m->AddFigure(mfLine, i % 100, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0);
    TMemoryStream s;
    TMobileOmissions omitted;
    EXPECT_EQ(m->WriteMobile(s, 0, &omitted), 4 + 3449 * 19);
    EXPECT_EQ(s.Data()[2], 0xFF);
    EXPECT_EQ(s.Data()[3], 0xFB); // 65531
    // Without a number passed in, the icon is reported as -1.
    EXPECT_EQ(omitted, (TMobileOmissions{{-1, 3449, moRecordTooLong}, {-1, 3450, moRecordTooLong}}));
    m->Release();
}

} // namespace
