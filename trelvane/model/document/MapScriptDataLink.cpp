/*
 * Hands out the container for a map's script data: whatever the installed factory makes, otherwise
 * a store that holds the chunk as raw bytes. Loading copies the record from its first header byte,
 * so saving can write it back as it came.
 */
#include "trelvane/model/document/MapScriptDataLink.h"

#include "platform/rtl/RecordFraming.h"

namespace {
TScriptDataFactory& Factory()
{
    // Built on first call, so it exists even when a factory is installed during static
    // initialisation.
    static TScriptDataFactory factory;
    return factory;
}
} // namespace

void SetScriptDataFactory(TScriptDataFactory factory) { Factory() = std::move(factory); }

IMapScriptData* NewScriptData()
{
    if (Factory()) return Factory()();
    return new TStoredScriptData;
}

int64_t TStoredScriptData::Save(TStream& stream, int64_t start)
{
    stream.SetPosition(start);
    if (!FChunk.empty()) {
        stream.WriteBuffer(FChunk.data(), static_cast<int64_t>(FChunk.size()));
        return static_cast<int64_t>(FChunk.size());
    }
    // Empty menus (count 0), functions (setting word, count 0) and forms (count 0).
    TRecordWriter w(stream, start, ScriptDataTagV2);
    // Each group is a tag, its body length and the body, so 8 covers the two words of the
    // functions.
    stream.WriteU32(0x80050001);
    stream.WriteU32(4);
    stream.WriteU32(0);
    stream.WriteU32(0x80020001);
    stream.WriteU32(8);
    stream.WriteU32(0);
    stream.WriteU32(0);
    stream.WriteU32(0x80080001);
    stream.WriteU32(4);
    stream.WriteU32(0);
    return w.Finish();
}

int64_t TStoredScriptData::Load(TStream& stream, int64_t start)
{
    TRecordHeader h = ReadRecordHeader(stream, start);
    if (h.Tag == ScriptDataTagV1 || h.Tag == ScriptDataTagV2) {
        std::vector<uint8_t> chunk(static_cast<size_t>(h.End - start));
        stream.SetPosition(start);
        stream.ReadBuffer(chunk.data(), static_cast<int64_t>(chunk.size()));
        FChunk = std::move(chunk);
    }
    stream.SetPosition(h.End);
    return h.End;
}
