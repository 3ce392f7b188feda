/*
 * Checks the byte layout and bounds of two record formats. The stream records are little-endian
 * with a 32-bit length that is patched in once the body is written, and their reader must refuse
 * lengths that leave the data or an enclosing record. Buffer readers and writers are held to the
 * same bytes as the stream functions. Mobile records are big-endian, with a 16-bit length that
 * limits the body.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MobileRecord.h"
#include "platform/rtl/RecordFraming.h"

TEST(RecordFraming, WriterPatchesLengthAndAnswersFullSize)
{
    TMemoryStream m;
    m.WriteU32(0xDEADBEEF); // something before the record
    TRecordWriter w(m, 4, MakeRecordTag(0x12, 3));
    m.WriteU32(1);
    m.WriteU16(2);
    // Finish counts the 8-byte header, but the stored length does not: the record runs from 4, its
    // body from 12 to 18.
    EXPECT_EQ(w.Finish(), 8 + 6);
    EXPECT_EQ(m.Position(), 4 + 14);
    TRecordHeader h = ReadRecordHeader(m, 4);
    EXPECT_EQ(RecordKind(h.Tag), 0x12);
    EXPECT_EQ(RecordVersion(h.Tag), 3);
    EXPECT_EQ(h.Length, 6u);
    EXPECT_EQ(h.End, 18);
    EXPECT_EQ(m.Position(), h.BodyStart);
}

TEST(RecordFraming, LengthsPastTheDataAreRefused)
{
    struct Case {
        const char* what;
        uint32_t length;
        int64_t start;
        int64_t limit;
    };
    // The stream holds 16 bytes and a body at start 0 begins at 8, so length 9 would end at 17. In
    // 32 bits, 8 + 0xFFFFFFF8 would wrap to 0 and look valid. With limit 12, a length of 8 fits
    // the stream but not the enclosing record.
    const Case cases[] = {
        {"length one past the end", 9, 0, -1},    {"0xFFFFFFF8 does not wrap to a small record", 0xFFFFFFF8u, 0, -1},
        {"maximal length", 0xFFFFFFFFu, 0, -1},   {"header past the end", 0, 12, -1},
        {"inside an enclosing record", 8, 0, 12}, {"negative start", 0, -4, -1},
    };
    for (const Case& c : cases) {
        TMemoryStream m;
        m.WriteU32(1);
        m.WriteU32(c.length);
        m.WriteU32(0);
        m.WriteU32(0); // 8 bytes of body in all
        if (c.limit < 0)
            EXPECT_THROW(ReadRecordHeader(m, c.start), EReadError) << c.what;
        else
            EXPECT_THROW(ReadRecordHeader(m, c.start, c.limit), EReadError) << c.what;
    }
    TMemoryStream ok;
    ok.WriteU32(1);
    ok.WriteU32(0);
    EXPECT_EQ(ReadRecordHeader(ok, 0).End, 8); // an empty body ends at the data's end
}

TEST(RecordFraming, ZeroTerminatedTextsAreBounded)
{
    TMemoryStream m;
    WriteZString(m, "ab");
    m.WriteU8('c');
    m.SetPosition(0);
    EXPECT_EQ(ReadZString(m, 3), "ab");
    EXPECT_THROW(ReadZString(m, 4), EReadError); // "c" has no terminator
}

TEST(RecordFraming, BufferTwinsWriteTheSameBytesAndCountWithoutBuffer)
{
    // Without a buffer the writer only counts, which lets a caller size the buffer first; "xy"
    // counts 3 with its terminator.
    TBufferWriter counter(nullptr, 0);
    counter.U32(7);
    counter.ZString("xy");
    counter.F64(1.5);
    ASSERT_EQ(counter.Written(), 4 + 3 + 8);
    std::vector<uint8_t> buf(4 + counter.Written());
    // Writing starts at offset 4, so the comparison and the reader below skip the same four bytes.
    TBufferWriter w(buf.data(), 4);
    w.U32(7);
    w.ZString("xy");
    w.F64(1.5);
    TMemoryStream s;
    s.WriteU32(7);
    WriteZString(s, "xy");
    s.WriteF64(1.5);
    EXPECT_TRUE(std::equal(s.Data().begin(), s.Data().end(), buf.begin() + 4));

    TBufferReader r(buf.data(), static_cast<int64_t>(buf.size()), 4);
    EXPECT_EQ(r.U32(), 7u);
    EXPECT_EQ(r.ZString(), "xy");
    EXPECT_EQ(r.F64(), 1.5);
    EXPECT_THROW(r.U8(), EReadError);
    // The text starts at offset 8 but the data ends at 9, so only "x" is visible and no
    // terminator.
    TBufferReader unterminated(buf.data(), 9, 8);
    EXPECT_THROW(unterminated.ZString(), EReadError);
    EXPECT_THROW(r.Skip(-1), EReadError);
}

TEST(MobileRecord, BigEndianBodyWithPatchedLength)
{
    TMobileRecord r(0x04, 0x02);
    r.U16(0x1234);
    r.I32(-2);
    TMemoryStream m;
    ASSERT_TRUE(r.WriteTo(m));
    // The third and fourth bytes hold the body length, 2 + 4 = 6, without the four header bytes.
    std::vector<uint8_t> expect = {0x04, 0x02, 0x00, 0x06, 0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFE};
    EXPECT_EQ(m.Data(), expect);
    // Red is the low byte of the colour and lands in the low five bits: 0xFF >> 3 is 0x1F.
    EXPECT_EQ(ColorToRGB555(0x0000FF), 0x001F); // red
    EXPECT_EQ(ColorToRGB555(0x00FF00), 0x03E0); // green
    EXPECT_EQ(ColorToRGB555(0xFF0000), 0x7C00); // blue
}

TEST(MobileRecord, BodyOverSixteenBitsIsRefusedNotWrapped)
{
    TMobileRecord fits(0x05, 0);
    std::vector<uint8_t> body(65535, 0xAA);
    fits.Bytes(body.data(), body.size());
    TMemoryStream m;
    EXPECT_TRUE(fits.WriteTo(m));
    EXPECT_EQ(m.Data()[2], 0xFF);
    EXPECT_EQ(m.Data()[3], 0xFF);

    TMobileRecord big(0x05, 0);
    big.Bytes(body.data(), body.size());
    // One byte more makes 65536, which would be stored as 0 in sixteen bits.
    big.U8(1);
    TMemoryStream n;
    EXPECT_FALSE(big.WriteTo(n));
    EXPECT_EQ(n.Size(), 0); // nothing reached the stream
    TBigEndianWriter out;
    EXPECT_FALSE(big.AppendTo(out));
    EXPECT_EQ(out.Size(), 0u);
}
