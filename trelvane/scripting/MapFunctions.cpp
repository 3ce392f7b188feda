/*
 * Keeps a map's named script functions and stores them as nested chunks: a list chunk with a
 * setting and a count, then a child chunk per function. Each loader answers the end of its chunk,
 * which the list takes as the start of the next child. Scramble is shared with the forms, so
 * changing it alters both stored formats.
 */
#include "trelvane/scripting/MapFunctions.h"

#include "platform/rtl/Exceptions.h"
#include "trelvane/scripting/ScriptChunks.h"

// Sums wrap at 256 and the key restarts at 0 every 256 bytes. Forward, "AAA" becomes "ABC";
// backward, the same keys 0, 1, 2 are taken off again.
void TMapFunction::Scramble(char* text, int64_t length, bool forward)
{
    for (int64_t i = 0; i < length; ++i) {
        auto b = static_cast<uint8_t>(text[i]);
        auto k = static_cast<uint8_t>(i & 0xFF);
        text[i] = static_cast<char>(static_cast<uint8_t>(forward ? b + k : b - k));
    }
}

int64_t TMapFunction::SaveToStream(TStream& stream, int64_t start) const
{
    try {
        TScriptChunkWriter w(stream, start, FunctionChunkTagV2);
        WriteChunkText(stream, Name);
        WriteChunkText(stream, Text);
        // A copy is scrambled so that the function in memory stays readable.
        AnsiString code = Code;
        Scramble(code.data(), static_cast<int64_t>(code.size()), true);
        WriteChunkText(stream, code);
        return w.Finish();
    } catch (...) {
        return 0;
    }
}

int64_t TMapFunction::LoadFromStream(TStream& stream, int64_t start, int64_t limit)
{
    TScriptChunk c;
    try {
        c = ReadScriptChunkHead(stream, start, limit);
        if (c.Valid && (c.Tag == FunctionChunkTagV1 || c.Tag == FunctionChunkTagV2)) {
            // Read into locals first, so a read that throws leaves the function unchanged.
            AnsiString name = ReadChunkText(stream, c);
            AnsiString text = ReadChunkText(stream, c);
            AnsiString code = ReadChunkText(stream, c);
            if (c.Tag == FunctionChunkTagV2) Scramble(code.data(), static_cast<int64_t>(code.size()), false);
            Name = std::move(name);
            Text = std::move(text);
            Code = std::move(code);
        }
    } catch (...) {}
    return SeekScriptChunkEnd(stream, c);
}

int TMapFunctions::Add(const AnsiString& name)
{
    if (IndexOf(name) >= 0) return -1;
    FItems.push_back(std::make_unique<TMapFunction>(name));
    return Count() - 1;
}

void TMapFunctions::Delete(int i)
{
    if (i >= 0 && i < Count()) FItems.erase(FItems.begin() + i);
}

// The list owns the function: Delete, Clear or a load destroys it and leaves this pointer
// dangling. Adding others does not move it.
TMapFunction* TMapFunctions::Get(int i) const { return i >= 0 && i < Count() ? FItems[size_t(i)].get() : nullptr; }

int TMapFunctions::IndexOf(const AnsiString& name) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->Name == name) return static_cast<int>(i);
    return -1;
}

int64_t TMapFunctions::SaveToStream(TStream& stream, int64_t start) const
{
    try {
        TScriptChunkWriter w(stream, start, FunctionListChunkTag);
        stream.WriteU32(Setting);
        stream.WriteU32(static_cast<uint32_t>(FItems.size()));
        for (const auto& f : FItems) w.Child([&](int64_t at) { return f->SaveToStream(stream, at); });
        return w.Finish();
    } catch (...) {
        return 0;
    }
}

int64_t TMapFunctions::LoadFromStream(TStream& stream, int64_t start, int64_t limit)
{
    TScriptChunk c;
    try {
        // Runs before the tag is known, so a foreign chunk leaves no functions but keeps the old
        // Setting.
        Clear();
        c = ReadScriptChunkHead(stream, start, limit);
        if (c.Valid && c.Tag == FunctionListChunkTag) {
            Setting = ReadChunkU32(stream, c);
            uint32_t count = ReadChunkU32(stream, c);
            int64_t pos = stream.Position();
            // A function is started only where at least 8 bytes remain, however large the stored
            // count is.
            for (uint32_t i = 0; i < count && pos <= c.Limit - 8; ++i) {
                FItems.push_back(std::make_unique<TMapFunction>());
                pos = FItems.back()->LoadFromStream(stream, pos, c.Limit);
            }
        }
    } catch (...) {}
    return SeekScriptChunkEnd(stream, c);
}
