#pragma once
// The script functions a map carries: a name, a second text and the code. The program
// only keeps them; the code is stored under a reversible byte scramble.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Streams.h"

constexpr uint32_t FunctionChunkTagV1 = 0x80010001;
constexpr uint32_t FunctionChunkTagV2 = 0x80010002;
constexpr uint32_t FunctionListChunkTag = 0x80020001;

class TMapFunction {
public:
    explicit TMapFunction(const AnsiString& name = AnsiString()) : Name(name) {}

    AnsiString Name;
    AnsiString Text; // the second text, kept as read
    AnsiString Code;

    // Adds (forward) or subtracts the low eight bits of each byte's position.
    static void Scramble(char* text, int64_t length, bool forward);

    // Always writes the scrambled tag; answers 8 + size, 0 on an error.
    int64_t SaveToStream(TStream& stream, int64_t start) const;
    // Reads either tag; another is skipped and leaves the function as it was.
    int64_t LoadFromStream(TStream& stream, int64_t start, int64_t limit = -1);
};

class TMapFunctions {
public:
    TMapFunctions() = default;
    TMapFunctions(const TMapFunctions&) = delete;
    TMapFunctions& operator=(const TMapFunctions&) = delete;

    uint32_t Setting = 0; // kept as read

    // -1 (and nothing added) when a function of exactly that name exists.
    int Add(const AnsiString& name);
    void Delete(int i);
    TMapFunction* Get(int i) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    int IndexOf(const AnsiString& name) const;
    void Clear() { FItems.clear(); }

    int64_t SaveToStream(TStream& stream, int64_t start) const;
    // Empties the list first; every stored function becomes one, whatever its name.
    int64_t LoadFromStream(TStream& stream, int64_t start, int64_t limit = -1);

private:
    std::vector<std::unique_ptr<TMapFunction>> FItems;
};
