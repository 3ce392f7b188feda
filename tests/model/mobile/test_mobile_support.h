/*
 * Reads and writes whole files as raw bytes, decodes big-endian integers from them at a byte
 * offset, and gives a test a temporary folder that lives as long as its ScratchFolder object.
 */
#pragma once
// Shared helpers of the mobile export tests: a scratch folder and file bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes FileBytes(const std::filesystem::path& p)
{
    // A file that cannot be opened gives an empty vector; BigU16 and BigI32 then throw
    // std::out_of_range through at().
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void PutFile(const std::filesystem::path& p, const std::string& text)
{
    std::ofstream(p, std::ios::binary) << text;
}

inline std::string FileText(const std::filesystem::path& p)
{
    Bytes b = FileBytes(p);
    return std::string(b.begin(), b.end());
}

inline uint16_t BigU16(const Bytes& b, size_t at) { return uint16_t(b.at(at) << 8 | b.at(at + 1)); }

inline int32_t BigI32(const Bytes& b, size_t at)
{
    // Widened to uint32_t first, since a top byte of 0x80 or more would overflow a signed shift by
    // 24.
    return int32_t(uint32_t(b.at(at)) << 24 | uint32_t(b.at(at + 1)) << 16 | uint32_t(b.at(at + 2)) << 8 |
                   b.at(at + 3));
}

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::random_device rd;
        Path = std::filesystem::temp_directory_path() / ("velmora-mobile-" + std::to_string(rd()));
        std::filesystem::create_directories(Path);
    }
    ~ScratchFolder()
    {
        // The error_code overload reports a failed removal without throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    std::filesystem::path Path;
};
