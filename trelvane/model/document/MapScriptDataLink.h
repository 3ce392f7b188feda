#pragma once
// The script data a map carries (menus, functions, forms). The scripting layer
// supplies the real container through a factory; until one is installed the document
// keeps the stored chunk as it came and writes it back unchanged, so nothing is lost.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/rtl/Streams.h"

constexpr uint32_t ScriptDataTagV1 = 0x80060001;
constexpr uint32_t ScriptDataTagV2 = 0x80060002;

class IMapScriptData {
public:
    virtual ~IMapScriptData() = default;
    // Writes the script data chunk at start; answers the bytes written.
    virtual int64_t Save(TStream& stream, int64_t start) = 0;
    // Reads a script data chunk at start (another tag is skipped and changes nothing);
    // answers the position after it.
    virtual int64_t Load(TStream& stream, int64_t start) = 0;
};

using TScriptDataFactory = std::function<IMapScriptData*()>;
void SetScriptDataFactory(TScriptDataFactory factory);
IMapScriptData* NewScriptData();

// Keeps the chunk's bytes; with none it writes the empty script data chunk.
class TStoredScriptData : public IMapScriptData {
public:
    int64_t Save(TStream& stream, int64_t start) override;
    int64_t Load(TStream& stream, int64_t start) override;
    const std::vector<uint8_t>& Chunk() const { return FChunk; }

private:
    std::vector<uint8_t> FChunk;
};
