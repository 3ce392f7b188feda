/*
 * Moves bytes between callers and either memory or a C stdio file behind one stream interface. The
 * fixed-width helpers convert values to and from little-endian bytes and pass them to ReadBuffer
 * and WriteBuffer, which turn short transfers into exceptions and call the virtual Read, Write and
 * Seek of the concrete stream. Reads and writes share one position per stream, so each transfer
 * goes on where the last one stopped. Saving a memory stream goes through the safe writer and
 * takes effect only at its Commit.
 */
#include "platform/rtl/Streams.h"
#include "platform/rtl/ByteOrder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SafeFileWriter.h"

int64_t TStream::Size()
{
    // The length is found by seeking to the end, so the old position is kept here and restored
    // afterwards.
    int64_t pos = Seek(0, soCurrent);
    int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

int64_t TStream::Remaining()
{
    int64_t rest = Size() - Position();
    // A memory stream may stand past its end: at position 12 of 10 bytes the difference is -2 and
    // the answer is 0.
    return rest < 0 ? 0 : rest;
}

void TStream::ReadBuffer(void* buffer, int64_t count)
{
    // Tested before a byte moves, so a request that is too long leaves the caller's buffer
    // untouched.
    if (count < 0 || count > Remaining()) throw EReadError("Stream read error");
    if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count)
{
    if (count < 0) throw EWriteError("Stream write error");
    if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count)
{
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    // At most 64 KiB is held at a time: 150000 bytes go as 65536, 65536 and 18928.
    std::vector<uint8_t> buf(static_cast<size_t>(std::min<int64_t>(count, 1 << 16)));
    int64_t left = count;
    while (left > 0) {
        int64_t n = std::min<int64_t>(left, static_cast<int64_t>(buf.size()));
        // Raises when the source runs out; the blocks copied before that stay in this stream.
        source.ReadBuffer(buf.data(), n);
        WriteBuffer(buf.data(), n);
        left -= n;
    }
    return count;
}

uint8_t TStream::ReadU8()
{
    uint8_t b;
    ReadBuffer(&b, 1);
    return b;
}

uint16_t TStream::ReadU16()
{
    uint8_t b[2];
    ReadBuffer(b, 2);
    return UnpackLE<uint16_t>(b);
}

uint32_t TStream::ReadU32()
{
    uint8_t b[4];
    ReadBuffer(b, 4);
    return UnpackLE<uint32_t>(b);
}

float TStream::ReadF32()
{
    uint32_t u = ReadU32();
    float f;
    // Copies the bit pattern; a cast would convert the integer's value instead.
    std::memcpy(&f, &u, 4);
    return f;
}

double TStream::ReadF64()
{
    // The low half comes first: 1.0 is stored as 0, then 0x3FF00000. Separate statements fix the
    // order of the two reads, which a single expression would leave open.
    uint64_t lo = ReadU32();
    uint64_t hi = ReadU32();
    uint64_t u = lo | (hi << 32);
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

void TStream::WriteU8(uint8_t v) { WriteBuffer(&v, 1); }

void TStream::WriteU16(uint16_t v)
{
    uint8_t b[2];
    PackLE(v, b);
    WriteBuffer(b, 2);
}

void TStream::WriteU32(uint32_t v)
{
    uint8_t b[4];
    PackLE(v, b);
    WriteBuffer(b, 4);
}

void TStream::WriteF32(float v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    WriteU32(u);
}

void TStream::WriteF64(double v)
{
    uint64_t u;
    std::memcpy(&u, &v, 8);
    // Low half first, the order in which ReadF64 takes them back.
    WriteU32(static_cast<uint32_t>(u));
    WriteU32(static_cast<uint32_t>(u >> 32));
}

// --- TMemoryStream ---

int64_t TMemoryStream::Read(void* buffer, int64_t count)
{
    // The position may lie past the end, where the size left would be negative.
    if (count <= 0 || FPos >= Size()) return 0;
    int64_t n = std::min(count, Size() - FPos);
    std::memcpy(buffer, FData.data() + FPos, static_cast<size_t>(n));
    FPos += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count)
{
    if (count <= 0) return 0;
    // Writing past the end fills the gap with zeros: 2 bytes written at position 10 of a 4-byte
    // stream make 12 bytes, with 4 to 9 zero. The resize may move the storage, so the target
    // address is taken after it.
    if (FPos + count > Size()) FData.resize(static_cast<size_t>(FPos + count));
    std::memcpy(FData.data() + FPos, buffer, static_cast<size_t>(count));
    FPos += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
    int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? FPos : Size();
    int64_t pos = base + offset;
    // A position before the start becomes 0, but one past the end is kept; the data grows only
    // when something is written there.
    FPos = pos < 0 ? 0 : pos;
    return FPos;
}

void TMemoryStream::SetSize(int64_t size)
{
    FData.resize(static_cast<size_t>(size < 0 ? 0 : size));
    if (FPos > Size()) FPos = Size();
}

void TMemoryStream::LoadFromFile(const std::string& fileName)
{
    TFileStream f(fileName, fmOpenRead);
    // The file is read into a local buffer and moved in last, so a failed load leaves the old
    // contents and position as they were.
    std::vector<uint8_t> data;
    try {
        data.resize(static_cast<size_t>(f.Size()));
    } catch (const std::exception&) {
        // bad_alloc or length_error: a file larger than memory is a file we cannot read.
        throw EReadError("Cannot read file \"" + fileName + "\". " + std::strerror(ENOMEM));
    }
    f.ReadBuffer(data.data(), static_cast<int64_t>(data.size()));
    FData = std::move(data);
    FPos = 0;
}

void TMemoryStream::SaveToFile(const std::string& fileName)
{
    TSafeFileWriter w(fileName);
    // If this raises, w is never committed and its destructor discards the new data.
    w.Stream().WriteBuffer(FData.data(), Size());
    w.Commit();
}

// --- TFileStream ---

namespace {

// Why a file that is not a regular one cannot be opened, in the system's words.
std::string NotRegularReason(mode_t mode) { return S_ISDIR(mode) ? std::strerror(EISDIR) : "Not a regular file"; }

} // namespace

TFileStream::TFileStream(const std::string& fileName, int mode) : FFileName(fileName)
{
    const bool create = mode == fmCreate;
    auto fail = [&](const std::string& why) {
        if (create) throw EFCreateError("Cannot create file \"" + fileName + "\". " + why);
        throw EFOpenError("Cannot open file \"" + fileName + "\". " + why);
    };
    // A FIFO would block the open until a writer comes, a folder opens but reads as
    // nonsense: only regular files are taken, checked before and after opening.
    struct stat st {};
    if (::stat(fileName.c_str(), &st) == 0) {
        // Without fmCreate every stat error is final; with it, a missing file is the one error let
        // through.
        if (!S_ISREG(st.st_mode)) fail(NotRegularReason(st.st_mode));
    } else if (!create || errno != ENOENT) {
        fail(std::strerror(errno));
    }
    // Creation is tested first because fmCreate & 3 is 0, the same as fmOpenRead. fmOpenWrite also
    // opens for reading.
    int flags = create ? O_RDWR | O_CREAT | O_TRUNC : (mode & 3) == fmOpenRead ? O_RDONLY : O_RDWR;
    // O_NONBLOCK keeps the open from waiting if a FIFO has taken the name since the stat; the flag
    // is dropped again once the file proves regular.
    int fd = ::open(fileName.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) fail(std::strerror(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::string why = NotRegularReason(st.st_mode);
        ::close(fd);
        fail(why);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The !create test is needed because fmCreate also gives 0 under the mask and would otherwise
    // get a read-only FILE.
    FFile = ::fdopen(fd, (mode & 3) == fmOpenRead && !create ? "rb" : "r+b");
    if (!FFile) {
        // The reason is taken before close, which may overwrite errno.
        std::string why = std::strerror(errno);
        ::close(fd);
        fail(why);
    }
}

TFileStream::TFileStream(int fd, const std::string& fileName) : FFileName(fileName)
{
    // On success the FILE owns the descriptor and the destructor closes it. On failure it is
    // closed below, since no destructor runs for an object whose constructor raised; either way
    // the caller must not close it.
    FFile = ::fdopen(fd, "r+b");
    if (!FFile) {
        std::string why = std::strerror(errno);
        ::close(fd);
        throw EFCreateError("Cannot create file \"" + fileName + "\". " + why);
    }
}

TFileStream::~TFileStream()
{
    if (FFile) std::fclose(FFile);
}

int64_t TFileStream::Read(void* buffer, int64_t count)
{
    if (count <= 0) return 0;
    return static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(count), FFile));
}

int64_t TFileStream::Write(const void* buffer, int64_t count)
{
    if (count <= 0) return 0;
    return static_cast<int64_t>(std::fwrite(buffer, 1, static_cast<size_t>(count), FFile));
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    // A failed seek, such as one before the start, leaves the position alone and answers it, where
    // a memory stream would go to 0.
    if (std::fseek(FFile, static_cast<long>(offset), whence) != 0) return ftell(FFile);
    return std::ftell(FFile);
}

void TFileStream::SetSize(int64_t size)
{
    // ftruncate works on the descriptor, so bytes still in the C buffer must go out first or a
    // later flush could write them past the new end.
    std::fflush(FFile);
    if (ftruncate(fileno(FFile), size) != 0) throw EWriteError("Cannot set the size of \"" + FFileName + "\"");
    if (Position() > size) Seek(size, soBeginning);
}

void TFileStream::Flush()
{
    // The order matters: fflush hands the C buffer to the system, and only then can fsync put
    // those bytes on the disk.
    if (std::fflush(FFile) != 0 || fsync(fileno(FFile)) != 0)
        throw EWriteError("Cannot write file \"" + FFileName + "\"");
}
