/*
 * Checks memory and file streams, then saving through a temporary state that replaces the target
 * only on Commit. Reads are all or nothing: a request past the end throws and changes neither
 * buffer nor position. The file tests share a fixture that makes a directory before each test and
 * removes it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SafeFileWriter.h"
#include "platform/rtl/Streams.h"

TEST(Streams, MemoryStreamReadsWritesLittleEndian)
{
    TMemoryStream m;
    m.WriteU32(0x11223344);
    m.WriteU16(0xABCD);
    m.WriteF64(-2.5);
    // 4 + 2 + 8 bytes, with no padding between the values.
    EXPECT_EQ(m.Size(), 14);
    EXPECT_EQ(m.Data()[0], 0x44);
    EXPECT_EQ(m.Data()[4], 0xCD);
    m.SetPosition(0);
    EXPECT_EQ(m.ReadU32(), 0x11223344u);
    EXPECT_EQ(m.ReadU16(), 0xABCD);
    EXPECT_EQ(m.ReadF64(), -2.5);
    EXPECT_EQ(m.Remaining(), 0);
}

TEST(Streams, ReadPastTheEndRaisesAndLeavesTheBufferUntouched)
{
    TMemoryStream m(std::vector<uint8_t>{1, 2, 3});
    uint8_t out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    m.SetPosition(1);
    EXPECT_THROW(m.ReadBuffer(out, 3), EReadError);
    EXPECT_EQ(out[0], 9);       // nothing was copied
    EXPECT_EQ(m.Position(), 1); // and the position did not move
    EXPECT_THROW(m.ReadBuffer(out, -1), EReadError);
    EXPECT_THROW(m.ReadU32(), EReadError);
    // Exactly the two bytes left after position 1 can still be read, so the failed calls did no
    // harm.
    m.ReadBuffer(out, 2);
    EXPECT_EQ(out[1], 3);
}

TEST(Streams, SeekAndSizeRules)
{
    TMemoryStream m;
    m.SetPosition(10);
    m.WriteU8(7); // writing past the end grows the stream
    EXPECT_EQ(m.Size(), 11);
    // From position 11 this would give -89; the result is held at 0.
    EXPECT_EQ(m.Seek(-100, soCurrent), 0);
    EXPECT_EQ(m.Seek(-1, soEnd), 10);
    // The position was 10, so shrinking to 4 must pull it back to the new end.
    m.SetSize(4);
    EXPECT_EQ(m.Position(), 4);
}

// The process id in the directory name keeps test programs running at the same time apart.
class FileStreams : public ::testing::Test {
protected:
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velmora_streams_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(FileStreams, OpenErrorsAndRoundTrip)
{
    std::string name = (dir / "a.bin").string();
    EXPECT_THROW(TFileStream(name, fmOpenRead), EFOpenError);
    // fmCreate makes the file but not its missing parent folder, and fails with a different
    // exception than opening does.
    EXPECT_THROW(TFileStream((dir / "no" / "b").string(), fmCreate), EFCreateError);
    {
        // The inner scope closes the file before it is opened again for reading.
        TFileStream f(name, fmCreate);
        f.WriteU32(5);
        f.WriteU32(6);
    }
    TFileStream f(name, fmOpenRead);
    EXPECT_EQ(f.Size(), 8);
    f.SetPosition(4);
    EXPECT_EQ(f.ReadU32(), 6u);
    EXPECT_THROW(f.ReadU8(), EReadError);
}

TEST_F(FileStreams, SafeWriterKeepsTheOldFileUntilCommit)
{
    std::string name = (dir / "map.ovm").string();
    TMemoryStream(std::vector<uint8_t>{1, 2, 3}).SaveToFile(name);
    {
        // The scope ends before the check, so the destructor has already dropped the unfinished
        // save.
        TSafeFileWriter w(name);
        w.Stream().WriteU32(0xFFFFFFFF);
        // destroyed without Commit: a failed save
    }
    TMemoryStream back;
    back.LoadFromFile(name);
    EXPECT_EQ(back.Data(), (std::vector<uint8_t>{1, 2, 3}));
    {
        TSafeFileWriter w(name);
        w.Stream().WriteU8(42);
        w.Commit();
    }
    back.LoadFromFile(name);
    // A single byte shows that the old content was replaced; overwriting in place would leave 42,
    // 2, 3.
    EXPECT_EQ(back.Data(), (std::vector<uint8_t>{42}));
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) (void)e, ++files;
    EXPECT_EQ(files, 1); // no temporary left behind
}
