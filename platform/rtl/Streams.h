#pragma once
// Streams with the run-time library's rules: ReadBuffer past the end raises
// EReadError and never touches bytes beyond the data.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/rtl/AnsiString.h"

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream {
public:
    virtual ~TStream() = default;

    // Plain transfers: answer how many bytes moved (short at the end).
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

    int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(int64_t pos) { Seek(pos, soBeginning); }
    virtual int64_t Size();
    virtual void SetSize(int64_t size) = 0;

    // Whole transfers: a short read raises EReadError, a short write EWriteError.
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);
    // Copies count bytes from source (all of it from the start when count is 0).
    int64_t CopyFrom(TStream& source, int64_t count);

    // Little-endian fields, as the files store them.
    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
    int16_t ReadI16() { return static_cast<int16_t>(ReadU16()); }
    float ReadF32();
    double ReadF64();
    void WriteU8(uint8_t v);
    void WriteU16(uint16_t v);
    void WriteU32(uint32_t v);
    void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
    void WriteI16(int16_t v) { WriteU16(static_cast<uint16_t>(v)); }
    void WriteF32(float v);
    void WriteF64(double v);
    // Bytes left between the position and the end.
    int64_t Remaining();
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> data) : FData(std::move(data)) {}

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(FData.size()); }
    void SetSize(int64_t size) override;
    void Clear()
    {
        FData.clear();
        FPos = 0;
    }

    const uint8_t* Memory() const { return FData.data(); }
    const std::vector<uint8_t>& Data() const { return FData; }
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName);

private:
    std::vector<uint8_t> FData;
    int64_t FPos = 0;
};

enum TFileMode { fmOpenRead = 0, fmOpenWrite = 1, fmOpenReadWrite = 2, fmCreate = 0xFF00 };

// File names are UTF-8 paths of the host; the system passes them through unchanged.
class TFileStream : public TStream {
public:
    // Raises EFOpenError (or EFCreateError for fmCreate) when the file cannot be opened.
    // Only regular files are opened: a folder, a FIFO or a device is refused before it
    // is opened (and again once open), so opening never waits on a pipe.
    TFileStream(const std::string& fileName, int mode);
    // Takes over an open descriptor of a regular file, read and write.
    TFileStream(int fd, const std::string& fileName);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void SetSize(int64_t size) override;
    // Pushes the written bytes to the disk; raises EWriteError on failure.
    void Flush();
    const std::string& FileName() const { return FFileName; }
    int Handle() const { return fileno(FFile); }

private:
    std::FILE* FFile = nullptr;
    std::string FFileName;
};
