// The object record, its memory image and the mobile record, byte for byte.
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "tests/model/objects/test_object_fakes.h"

namespace {

// Writes objects out, reads them back and compares the bytes, for the stream record, the memory
// image and the one-way mobile record. Sample fills an object on a layer whose fake document
// supplies the icon collection, StreamRecord and Image turn it into bytes, and the U32 helpers
// read or damage single little-endian words by their offset from the record's start. The mobile
// tests reuse that fixture but compare against big-endian bytes written out by hand. Each expected
// offset depends on the field order, so a change of layout has to be carried through the constants
// here.
uint32_t U32At(const std::vector<uint8_t>& v, size_t at)
{
    return uint32_t(v[at]) | uint32_t(v[at + 1]) << 8 | uint32_t(v[at + 2]) << 16 | uint32_t(v[at + 3]) << 24;
}

// Overwrites four bytes in place, lowest first, and never grows the vector, so at + 3 must be
// inside it. 500000000 is 0x1DCD6500 and goes in as 00 65 CD 1D.
void PutU32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i) v[at + size_t(i)] = uint8_t(x >> (8 * i));
}

// Writing starts at 0 in an empty stream, so the returned byte count must equal the stream's size.
// Every test that calls this checks that count as well.
std::vector<uint8_t> StreamRecord(const TMapObject& o)
{
    TMemoryStream s;
    int64_t n = o.WriteToStream(s, 0);
    EXPECT_EQ(n, s.Size());
    return s.Data();
}

std::vector<uint8_t> Image(const TMapObject& o)
{
    // A null buffer only measures. The second call must then return the same length, or the two
    // passes disagree and the write could run past the vector.
    std::vector<uint8_t> image(size_t(o.WriteToBuffer(nullptr, 0)));
    int64_t n = o.WriteToBuffer(image.data(), 0);
    EXPECT_EQ(n, int64_t(image.size()));
    return image;
}

struct ObjectRecords : ::testing::Test {
    TRef<TMapObjects> Marks{MakeIconCollection()};
    TFakeDocument Doc;
    // Declared after Doc because it is given Doc's address; members are destroyed in reverse
    // order, so the layer goes before the document it points to.
    TRef<TMapObjects> Layer{new TMapObjects(&Doc, nullptr)};

    ObjectRecords() { Doc.Marks = Marks.get(); }

    // The layer holds the new object, so tests keep plain pointers and release nothing.
    TMapObject* New(int32_t kind) { return Layer->get_MapObject(Layer->Add(kind)); }

    // One object of each kind with every stored field set to something of its own.
    TMapObject* Sample(int32_t kind)
    {
        TMapObject* o = New(kind);
        o->Reserved = 0xDEADBEEF;
        o->CaptionX = -7;
        o->CaptionY = 12;
        o->CaptionAngle = -450;
        o->CaptionSize = 0x12345; // only the low 16 bits are kept
        o->ConstSize = 1;
        o->set_CaptionColor(0x00332211);
        o->get_Params()->SetValueText(ObjectCaptionParamId, Utf8ToAnsi("Дом 5"));
        o->get_Params()->SetValueText(ObjectOwnerParamId, "city");
        switch (kind) {
        case okRaster:
            // 33 pixels need two 32-bit words per row. The pixels set below fall in the first word
            // of the first row and the second word of the last row, so a mix-up of rows or words
            // changes the bytes.
            o->SetMaskSize(33, 3);
            o->SetPos(-5, 7);
            o->SetPixel(0, 0, true);
            o->SetPixel(32, 2, true);
            o->set_Color(0x00123456);
            break;
        case okLine:
            // These tops give the extent x -30, y -60, width 80 and height 100, which the reader
            // has to arrive at again.
            for (TMapPoint p : {TMapPoint{10, 20}, {-30, 40}, {50, -60}}) o->AddTop(p.X, p.Y);
            o->set_Color(0x00ABCDEF);
            o->ColorA = 0x00010203;
            o->set_MarkIndex(1);
            o->LineWidth() = 7;
            break;
        case okIcon:
            o->SetPos(300, 400);
            // The index comes before the colour, because the colour's high byte is looked up as a
            // picture number in the entry chosen here.
            o->set_MarkIndex(1);
            o->set_Color(0x01FFFFFF); // picture 1 of the complex entry
            break;
        case okComplexIcon: {
            TMapMarks* pictures = o->get_PictList();
            pictures->get_Items(pictures->Add())->AddFigure(mfEllipse, 0, 0, 6, 6, 0, 0, 0, 0, 0xFF, 0xFF00, 2);
            pictures->get_Items(pictures->Add())->AddFigure(mfLine, 0, 0, 9, 3, 0, 0, 0, 0, 0xFF, -1, 1);
            // Named, as the stream reader names unnamed pictures.
            pictures->get_Items(0)->get_Params()->SetValueText(MarkNameParamId, "Circle");
            pictures->get_Items(1)->get_Params()->SetValueText(MarkNameParamId, Utf8ToAnsi("Черта"));
            o->SetPos(-1, -2);
            // Selects picture 1, so both pictures must exist by now; a colour naming a missing
            // picture would change nothing.
            o->set_Color(0x01000000);
            break;
        }
        }
        return o;
    }
};

TEST_F(ObjectRecords, EveryKindRoundTripsThroughBothForms)
{
    for (int32_t kind : {okRaster, okLine, okIcon, okComplexIcon}) {
        SCOPED_TRACE(kind);
        const TMapObject* o = Sample(kind);
        std::vector<uint8_t> rec = StreamRecord(*o);
        EXPECT_EQ(U32At(rec, 0), uint32_t(0x40001 + kind));
        // The length word counts what follows the 8-byte header.
        EXPECT_EQ(U32At(rec, 4), rec.size() - 8);
        EXPECT_EQ(U32At(rec, 8), 0xDEADBEEFu);

        TMapObject* copy = New(kind);
        TMemoryStream in(rec);
        // A read returns the position after the record, which equals its size only because it
        // starts at 0.
        EXPECT_EQ(copy->ReadFromStream(in, 0), int64_t(rec.size()));
        EXPECT_EQ(in.Position(), int64_t(rec.size()));
        // Writing the copy again compares every stored field at once, including ones the checks
        // below do not name.
        EXPECT_EQ(StreamRecord(*copy), rec);
        EXPECT_EQ(copy->CaptionSize, 0x2345);
        EXPECT_EQ(copy->ConstSize, 1);
        EXPECT_EQ(copy->Caption(), Utf8ToAnsi("Дом 5"));
        EXPECT_EQ(std::tuple(copy->get_X(), copy->get_Y(), copy->get_Width(), copy->get_Height()),
                  std::tuple(o->get_X(), o->get_Y(), o->get_Width(), o->get_Height()));
        EXPECT_EQ(copy->get_PictIndex(), o->get_PictIndex());

        // The memory image is the same body without the Reserved word.
        std::vector<uint8_t> image = Image(*o);
        ASSERT_EQ(image.size(), rec.size() - 4);
        EXPECT_EQ(U32At(image, 4), U32At(rec, 4) - 4);
        // The shared body starts at 8 in the image and at 12 in the stream record, where the word
        // at 8 is Reserved.
        EXPECT_TRUE(std::equal(image.begin() + 8, image.end(), rec.begin() + 12));
        TMapObject* fromImage = New(kind);
        fromImage->Reserved = 77;
        EXPECT_EQ(fromImage->ReadFromBuffer(image.data(), int64_t(image.size()), 0), int64_t(image.size()));
        EXPECT_EQ(fromImage->Reserved, 77u); // the image has none to give
        EXPECT_EQ(Image(*fromImage), image);
    }
}

TEST_F(ObjectRecords, RecordsChainAtTheirStartAndEnd)
{
    const TMapObject* line = Sample(okLine);
    const TMapObject* icon = Sample(okIcon);
    TMemoryStream s;
    s.WriteBuffer("pad", 3);
    // Writes return the number of bytes, reads return the end position. A record of a bytes at
    // offset 3 therefore writes as a and reads back as 3 + a, which is where the next one starts.
    int64_t a = line->WriteToStream(s, 3);
    int64_t b = icon->WriteToStream(s, 3 + a);
    EXPECT_EQ(s.Size(), 3 + a + b);
    TMapObject* l2 = New(okLine);
    TMapObject* i2 = New(okIcon);
    EXPECT_EQ(l2->ReadFromStream(s, 3), 3 + a);
    EXPECT_EQ(i2->ReadFromStream(s, 3 + a), 3 + a + b);
    EXPECT_EQ(StreamRecord(*i2), StreamRecord(*icon));

    // The measured length leaves out the start offset, so 5 is added to make room for the unused
    // bytes in front.
    std::vector<uint8_t> buf(size_t(line->WriteToBuffer(nullptr, 5) + 5));
    EXPECT_EQ(line->WriteToBuffer(buf.data(), 5), int64_t(buf.size()) - 5);
    EXPECT_EQ(l2->ReadFromBuffer(buf.data(), int64_t(buf.size()), 5), int64_t(buf.size()));
}

TEST_F(ObjectRecords, FieldPlacesOfTheLineAndRasterRecords)
{
    // With no parameters defined, the values record at the end is a bare 8-byte header and the
    // lengths below stay simple to work out.
    TRef<TParams> empty(new TParams());
    TRef<TMapObject> line(new TMapObject(nullptr, empty.get(), okLine, nullptr));
    for (int i = 0; i < 3; ++i) line->AddTop(i, 10 * i);
    line->CaptionSize = 20;
    line->ConstSize = 1;
    line->set_MarkIndex(4);
    line->LineWidth() = 9;
    std::vector<uint8_t> rec = StreamRecord(*line);
    EXPECT_EQ(U32At(rec, 4), 76u); // 44 + 8 x 3 tops + an empty values record
    EXPECT_EQ(U32At(rec, 12), 0x00FFFFFFu);
    // 20 is 0x14 in the low bits, and ConstSize is the top bit of the same word.
    EXPECT_EQ(U32At(rec, 28), 0x80000014u); // caption size word: size and ConstSize
    EXPECT_EQ(U32At(rec, 40), 4u);
    EXPECT_EQ(U32At(rec, 44), 9u);
    EXPECT_EQ(U32At(rec, 48), 3u);
    // Tops start at 52 with 8 bytes each, so the third has x at 68 and y at 72.
    EXPECT_EQ(U32At(rec, 72), 20u); // y of the third top
    EXPECT_EQ(U32At(rec, 76), 0x30001u);

    TRef<TMapObject> raster(new TMapObject(nullptr, empty.get()));
    raster->SetMaskSize(33, 5);
    rec = StreamRecord(*raster);
    EXPECT_EQ(U32At(rec, 20), 33u);
    EXPECT_EQ(U32At(rec, 28), 2u); // words per row
    EXPECT_EQ(U32At(rec, 32), 5u);
    // Five rows of two words take 40 bytes, between 52 bytes of fields and the 8-byte values
    // record.
    EXPECT_EQ(U32At(rec, 4), 52u + 8 * 5 + 8);
}

TEST_F(ObjectRecords, ComplexIconWithoutPicture)
{
    TMapObject* o = New(okComplexIcon);
    o->get_PictList()->Add();
    EXPECT_EQ(o->get_PictIndex(), -1);
    std::vector<uint8_t> rec = StreamRecord(*o);
    // With no picture selected, the index -1 is stored as 0xFF in the colour's high byte.
    EXPECT_EQ(U32At(rec, 20), 0xFF000000u);
    EXPECT_EQ(U32At(rec, 44), 0x130002u);
    TMapObject* copy = New(okComplexIcon);
    copy->get_PictList()->Add();
    // The copy starts with a picture of its own and a selection, so the read must clear the
    // selection and replace the list; appending would leave two pictures.
    copy->set_Color(0); // picture 0 selected before the read
    TMemoryStream in(rec);
    copy->ReadFromStream(in, 0);
    EXPECT_EQ(copy->get_PictIndex(), -1);
    EXPECT_EQ(copy->get_PictList()->get_Count(), 1);
}

TEST_F(ObjectRecords, OtherTagsAreSkippedWithTheirLength)
{
    TMapObject* o = Sample(okLine);
    std::vector<uint8_t> before = StreamRecord(*o);
    // Tag 0x40009 with a length of 4: the reader steps over 8 + 4 bytes and returns 12.
    std::vector<uint8_t> rec = {0x09, 0, 4, 0, 4, 0, 0, 0, 1, 2, 3, 4};
    TMemoryStream in(rec);
    EXPECT_EQ(o->ReadFromStream(in, 0), 12);
    // Skipping is not a complete no-op. The caption size and its flag are cleared, while the tops
    // stay.
    EXPECT_EQ(o->CaptionSize, 0);
    EXPECT_EQ(o->ConstSize, 0);
    EXPECT_EQ(o->get_TopsCount(), 3);
    EXPECT_EQ(o->ReadFromBuffer(rec.data(), int64_t(rec.size()), 0), 12);

    // An object of no known kind writes nothing.
    TRef<TMapObject> odd(new TMapObject(nullptr, Layer->get_ObjectDefs(), 4, &Doc));
    TMemoryStream out;
    out.WriteBuffer("abc", 3);
    EXPECT_EQ(odd->WriteToStream(out, 1), 0);
    // The stream is still moved to the start offset, though its size does not change.
    EXPECT_EQ(out.Position(), 1);
    EXPECT_EQ(out.Size(), 3);
    EXPECT_EQ(odd->WriteToBuffer(nullptr, 0), 0);
}

TEST_F(ObjectRecords, RecordsOfAnotherKindReadSafely)
{
    // The reader goes by the tag; an object of another kind takes what fits it.
    for (int32_t recordKind : {okRaster, okLine, okIcon, okComplexIcon}) {
        std::vector<uint8_t> rec = StreamRecord(*Sample(recordKind));
        std::vector<uint8_t> image = Image(*Sample(recordKind));
        // Kind 6 stands for an object of no known kind, and the loop also covers the matching
        // pairs.
        for (int32_t kind : {0, 1, 2, 3, 6}) {
            SCOPED_TRACE(testing::Message() << recordKind << " into " << kind);
            TRef<TMapObject> o(new TMapObject(nullptr, Layer->get_ObjectDefs(), kind, &Doc));
            TMemoryStream in(rec);
            EXPECT_EQ(o->ReadFromStream(in, 0), int64_t(rec.size()));
            EXPECT_EQ(o->ReadFromBuffer(image.data(), int64_t(image.size()), 0), int64_t(image.size()));
            StreamRecord(*o); // and writes itself again
            // The answer does not matter here; the call must only cope with whatever mix of fields
            // the read left behind.
            o->HitTest(0, 0);
        }
    }
}

TEST_F(ObjectRecords, RasterOfNoBytesReadsWithoutRows)
{
    // Width 0 with hundreds of millions of rows stored: the stored mask holds no byte,
    // and the object read has no rows either; it saves back with none.
    TMapObject* src = New(okRaster);
    src->SetMaskSize(0, 0);
    std::vector<uint8_t> rec = StreamRecord(*src);
    // Words per row stays 0, so 500000000 rows still add up to no mask bytes and the record's
    // length remains consistent. That is why the read succeeds instead of throwing.
    PutU32(rec, 24, 500000000); // height
    PutU32(rec, 32, 500000000); // rows
    TMapObject* o = New(okRaster);
    TMemoryStream in(rec);
    EXPECT_EQ(o->ReadFromStream(in, 0), int64_t(rec.size()));
    EXPECT_EQ(o->get_Height(), 500000000);
    EXPECT_EQ(o->MaskRows(), 0);
    EXPECT_EQ(o->WordsPerRow(), 0);
    o->SmoothMask();
    // A loop over the stored height would run half a billion steps here; with MaskRows at 0 there
    // is nothing to visit.
    o->MaskLine(0, 0, 0, 499999999);
    std::vector<uint8_t> back = StreamRecord(*o);
    EXPECT_EQ(U32At(back, 24), 500000000u);
    EXPECT_EQ(U32At(back, 28), 0u);
    // The height is written back as read, but the row count comes from the mask and returns to 0.
    EXPECT_EQ(U32At(back, 32), 0u);
    EXPECT_EQ(back.size(), rec.size());
}

TEST_F(ObjectRecords, DamagedRecordsAreRefusedAndChangeNothing)
{
    struct Case {
        const char* What;
        int32_t Kind;
        size_t At; // offset in the stream record
        uint32_t Value;
    };
    // Each case changes one word of a good record. The mask cases break the tie between the stored
    // sizes and the bytes present: a sample row has 2 words, so it can hold 64 pixels at most, and
    // there are 3 rows. The last two cases damage the length of a record nested inside the object.
    const Case cases[] = {
        {"length past the data", okLine, 4, 0x7FFFFFF0},
        {"mask rows past the record", okRaster, 32, 0x7FFFFFFF},
        {"mask words past the record", okRaster, 28, 0x40000000},
        {"mask wider than stored", okRaster, 20, 0x7FFFFFFF},
        {"mask taller than stored", okRaster, 24, 1000000},
        {"negative width", okRaster, 20, 0xFFFFFFFF},
        {"negative rows", okRaster, 32, 0x80000000},
        {"negative tops count", okLine, 48, 0xFFFFFFFF},
        {"tops past the record", okLine, 48, 0x0FFFFFFF},
        {"library past the object", okComplexIcon, 48, 0x00FFFFFF},
        {"values past the object", okIcon, 52, 0x0000FFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<uint8_t> rec = StreamRecord(*Sample(c.Kind));
        PutU32(rec, c.At, c.Value);
        TMapObject* target = Sample(c.Kind);
        // Moves the target away from the record's values, so that a position stored before the
        // error was found would show up. A line ignores this, as its tops set its position.
        target->SetPos(1234, 5678);
        std::vector<uint8_t> before = StreamRecord(*target);
        TMemoryStream in(rec);
        EXPECT_THROW(target->ReadFromStream(in, 0), EReadError);
        // The reader must check the whole record before it stores anything; a partial read would
        // change these bytes.
        EXPECT_EQ(StreamRecord(*target), before);
        // The same damage in the memory image, 4 bytes earlier.
        std::vector<uint8_t> image = Image(*Sample(c.Kind));
        // The length word is at 4 in both forms, since Reserved comes after it. Only later fields
        // move down by 4.
        if (c.At == 4)
            PutU32(image, 4, c.Value);
        else
            PutU32(image, c.At - 4, c.Value);
        EXPECT_THROW(target->ReadFromBuffer(image.data(), int64_t(image.size()), 0), EReadError);
        EXPECT_EQ(StreamRecord(*target), before);
    }
    // A body too short for the kind's fields.
    std::vector<uint8_t> shortRec = {0x03, 0, 4, 0, 10, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    TMemoryStream in(shortRec);
    EXPECT_THROW(New(okIcon)->ReadFromStream(in, 0), EReadError);
    // A header cut off.
    EXPECT_THROW(New(okIcon)->ReadFromBuffer(shortRec.data(), 6, 0), EReadError);
}

TEST_F(ObjectRecords, IconIndicesFromAFileAreCheckedWhereUsed)
{
    TMapObject* o = Sample(okIcon);
    std::vector<uint8_t> rec = StreamRecord(*o);
    // Unlike a damaged length, a bad index does not make the read fail. It is kept as stored and
    // resolved at each use, where it finds no entry.
    PutU32(rec, 44, 0x7FFFFFFF); // MarkIndex far beyond the collection
    TMapObject* copy = New(okIcon);
    TMemoryStream in(rec);
    copy->ReadFromStream(in, 0);
    EXPECT_EQ(copy->get_MarkIndex(), 0x7FFFFFFF);
    EXPECT_EQ(copy->MarkEntry(), nullptr);
    EXPECT_EQ(std::pair(copy->get_Width(), copy->get_Height()), std::pair(0, 0));
    copy->HitTest(300, 400);
    // One slot for each entry of the collection. An index used without a check would reach far
    // past this table.
    std::vector<int32_t> numbers(size_t(Marks->get_Count()), -1);
    TMemoryStream m;
    EXPECT_EQ(copy->WriteMobile(m, 0, 0, 0, 1000, 1000, &numbers), 0);
    EXPECT_EQ(m.Size(), 0);
}

// --- mobile record ---

struct MobileRecords : ObjectRecords {
    // Exports against a square with its corner at (100, 200) and sides of 1000, under object
    // number 7, which the omission reports repeat. The two bytes in front prove that a start
    // offset other than 0 is respected, and they are cut off so that tests count from the record's
    // own start.
    std::vector<uint8_t> Mobile(const TMapObject& o, std::vector<int32_t>* numbers = nullptr,
                                TMobileObjectOmissions* omitted = nullptr)
    {
        TMemoryStream s;
        s.WriteBuffer("ab", 2);
        int64_t n = o.WriteMobile(s, 2, 100, 200, 1000, 1000, numbers, omitted, 7);
        EXPECT_EQ(n, s.Size() - 2);
        // The stream position is only checked when a record was written.
        if (n) {
            EXPECT_EQ(s.Position(), 2 + n);
        }
        return std::vector<uint8_t>(s.Data().begin() + 2, s.Data().end());
    }
};

TEST_F(MobileRecords, LineBytes)
{
    TMapObject* o = New(okLine);
    o->set_Color(0x000000FF);        // pure red
    o->set_CaptionColor(0x00FF0000); // pure blue
    o->get_Params()->SetValueText(ObjectCaptionParamId, "AB");
    o->CaptionX = 5;
    o->CaptionY = -2;
    o->CaptionAngle = 2700; // 270 degrees: -90
    o->LineWidth() = 3;
    o->AddTop(110, 220);
    o->AddTop(130, 200);
    // Numbers are big-endian, and 0x17 counts the 23 bytes after the 4-byte header. Red becomes
    // 0x001F and blue 0x7C00, five bits each. 0x82 joins the sign of the angle with the caption
    // length 2, and 0x5A is 90. The tops are stored relative to the square as all x values first,
    // 10 and 30, then all y values, 20 and 0.
    EXPECT_EQ(Mobile(*o),
              (std::vector<uint8_t>{0x04, 0x02, 0x00, 0x17, 0x00, 0x1F, 0x82, 0x5A, 0x00, 0x05, 0xFF, 0xFE, 0x7C, 0x00,
                                    'A',  'B',  0x03, 0x00, 0x02, 0x00, 0x0A, 0x00, 0x1E, 0x00, 0x14, 0x00, 0x00}));
}

TEST_F(MobileRecords, IconBytesAndNumbering)
{
    TMapObject* o = New(okIcon);
    o->set_MarkIndex(1);
    o->set_Color(0x00FFFFFF);
    o->SetPos(150, 260);
    // One slot per collection entry, holding its exported number or -1 while it has none. With 4
    // already taken, the entry at index 1 gets 5.
    std::vector<int32_t> numbers = {4, -1};
    EXPECT_EQ(Mobile(*o, &numbers),
              (std::vector<uint8_t>{0x04, 0x03, 0x00, 0x09, 0x7F, 0xFF, 0x00, 0x00, 0x05, 0x00, 0x32, 0x00, 0x3C}));
    EXPECT_EQ(numbers, (std::vector<int32_t>{4, 5}));
    // The first entry met gets 0, and keeps it for every icon that shows it.
    numbers = {-1, -1};
    TMapObject* again = New(okIcon);
    again->set_MarkIndex(1);
    again->SetPos(500, 500);
    EXPECT_EQ(Mobile(*o, &numbers)[8], 0);
    EXPECT_EQ(Mobile(*again, &numbers)[8], 0);
    EXPECT_EQ(numbers, (std::vector<int32_t>{-1, 0}));
    // Icons of raster entries, and icons without a table, are not exported.
    TMapObject* rasterIcon = New(okIcon);
    rasterIcon->set_MarkIndex(0);
    // Inside the square, so the empty result comes from the kind of entry and not from the
    // position.
    rasterIcon->SetPos(150, 260);
    EXPECT_TRUE(Mobile(*rasterIcon, &numbers).empty());
    EXPECT_TRUE(Mobile(*o, nullptr).empty());
    // The table has no slot for index 1, so the icon is left out rather than numbered outside the
    // table.
    std::vector<int32_t> shortTable = {-1};
    EXPECT_TRUE(Mobile(*o, &shortTable).empty());
}

TEST_F(MobileRecords, ComplexIconBytes)
{
    TMapObject* o = New(okComplexIcon);
    TMapMarks* pictures = o->get_PictList();
    pictures->get_Items(pictures->Add())->AddFigure(mfLine, 0, 0, 4, 2, 0, 0, 0, 0, 0x0000FF, -1, 1);
    o->SetPos(100, 200);
    EXPECT_TRUE(Mobile(*o).empty()); // no picture selected
    o->set_Color(0);
    // The outer length 0x1E is 30: 7 bytes of object fields, a 4-byte picture header and 19 bytes
    // for the figure. The picture header carries its own length, 0x13, and the figure ends with
    // its colour, red as 0x001F.
    EXPECT_EQ(Mobile(*o), (std::vector<uint8_t>{0x04, 0x04, 0x00, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12,
                                                0x01, 0x00, 0x13, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x02,
                                                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}));
}

TEST_F(MobileRecords, CaptionCutAndAngles)
{
    TMapObject* o = New(okLine);
    o->AddTop(100, 200);
    o->AddTop(101, 201);
    // The caption length shares a byte with the angle's sign, which leaves 7 bits, so 200
    // characters are cut to 127.
    o->get_Params()->SetValueText(ObjectCaptionParamId, AnsiString(200, 'x'));
    struct Case {
        int32_t Angle;
        uint8_t Head, Abs;
    };
    // Angles are tenths of a degree, cut to whole degrees and brought within -180 to 180, with the
    // sign in the top bit of Head. 10000 is 1000 degrees, which less three turns is -80. 35
    // becomes 3, and -1800 keeps its sign instead of turning into 180.
    for (Case c : {Case{2700, 0x80 | 127, 90},
                   {-2700, 127, 90},
                   {1800, 127, 180},
                   {-1800, 0x80 | 127, 180},
                   {35, 127, 3},
                   {10000, 0x80 | 127, 80}}) {
        o->CaptionAngle = c.Angle;
        std::vector<uint8_t> rec = Mobile(*o);
        // 4 header bytes, the cut caption, 10 bytes of colours, angle and caption place, 3 for
        // width and count, and two tops of 4 bytes each.
        ASSERT_EQ(rec.size(), 4u + 127 + 10 + 3 + 8) << c.Angle;
        EXPECT_EQ(rec[6], c.Head) << c.Angle;
        EXPECT_EQ(rec[7], c.Abs) << c.Angle;
    }
    EXPECT_EQ(Mobile(*Sample(okRaster)).size(), 0u); // raster shapes are not exported
}

TEST_F(MobileRecords, SquareCulling)
{
    TMapObject* o = New(okComplexIcon);
    TMapMarks* pictures = o->get_PictList();
    pictures->get_Items(pictures->Add())->AddFigure(mfRectangle, 0, 0, 10, 10, 0, 0, 0, 0, 0, -1, 1);
    o->set_Color(0);
    struct Case {
        int32_t X, Y;
        bool Written;
    };
    // Touching the square is enough. The picture is 10 wide and high, so at x 90 its right side
    // just reaches 100 and it is written, while at 89 it ends at 99 and is left out. The far sides
    // work the same way, at 1100 and 1200.
    for (Case c : {Case{1100, 200, true},
                   {1101, 200, false},
                   {90, 200, true},
                   {89, 200, false},
                   {100, 1200, true},
                   {100, 189, false}}) {
        o->SetPos(c.X, c.Y);
        EXPECT_EQ(!Mobile(*o).empty(), c.Written) << c.X << "," << c.Y;
    }
}

TEST_F(MobileRecords, FieldsThatWouldWrapLeaveTheObjectOut)
{
    TMobileObjectOmissions omitted;
    TMapObject* far = New(okLine);
    far->AddTop(100, 200);
    far->AddTop(40000, 300); // 39900 does not fit 16 bits
    EXPECT_TRUE(Mobile(*far, nullptr, &omitted).empty());
    // -1 in the second place means the whole object was left out; a figure's index appears there
    // when only that figure is.
    EXPECT_EQ(omitted, (TMobileObjectOmissions{{7, -1, moCoordinateRange}}));

    omitted.clear();
    TMapObject* caption = New(okLine);
    caption->AddTop(100, 200);
    caption->AddTop(110, 210);
    caption->get_Params()->SetValueText(ObjectCaptionParamId, "A");
    caption->CaptionX = -40000;
    EXPECT_TRUE(Mobile(*caption, nullptr, &omitted).empty());
    EXPECT_EQ(omitted.size(), 1u);

    omitted.clear();
    TMapObject* many = New(okLine);
    // Every coordinate fits, but 20000 tops at 4 bytes each take 80000 bytes, more than the 16-bit
    // length can hold.
    for (int i = 0; i < 20000; ++i) many->AddTop(100 + i % 50, 200);
    EXPECT_TRUE(Mobile(*many, nullptr, &omitted).empty());
    EXPECT_EQ(omitted, (TMobileObjectOmissions{{7, -1, moRecordTooLong}}));

    // An icon left out does not take a number.
    omitted.clear();
    TMapObject* icon = New(okIcon);
    icon->set_MarkIndex(1);
    icon->SetPos(100, 200);
    icon->get_Params()->SetValueText(ObjectCaptionParamId, "A");
    // Beyond 32767, the largest signed 16-bit value, so the icon is refused although its position
    // is fine.
    icon->CaptionY = 33000;
    std::vector<int32_t> numbers = {-1, -1};
    EXPECT_TRUE(Mobile(*icon, &numbers, &omitted).empty());
    // A number taken before the range check would leave a gap in the numbering, so the table must
    // come back untouched.
    EXPECT_EQ(numbers, (std::vector<int32_t>{-1, -1}));

    // A picture figure that does not fit is left out of the picture and reported.
    omitted.clear();
    TMapObject* complex = New(okComplexIcon);
    TMapMarks* pictures = complex->get_PictList();
    TMapMark* pic = pictures->get_Items(pictures->Add());
    pic->AddFigure(mfLine, 0, 0, 4, 2, 0, 0, 0, 0, 0, -1, 1);
    pic->AddFigure(mfLine, 0, 0, 70000, 2, 0, 0, 0, 0, 0, -1, 1);
    complex->set_Color(0);
    complex->SetPos(100, 200);
    std::vector<uint8_t> rec = Mobile(*complex, nullptr, &omitted);
    // Room for exactly one 19-byte figure: the object is still exported, with the lengths counting
    // only what was kept.
    EXPECT_EQ(rec.size(), 4u + 3 + 4 + 4 + 19);
    EXPECT_EQ(omitted, (TMobileObjectOmissions{{7, 1, moCoordinateRange}}));
}

} // namespace
