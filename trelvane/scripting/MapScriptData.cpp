/*
 * Loads, checks and saves the script block of a map: a menu list, a function list and, under the
 * V2 tag, a form list, in that order. Load fills the three lists as far as the bytes allow, then
 * TStrictWalk goes over the same bytes without touching the lists. When the walk refuses them,
 * Load keeps the bytes together with an image of what the lists would write at that moment. Save
 * builds a fresh image and compares it with the kept one: equal means nothing has changed since
 * the load, so the kept bytes go out instead.
 */
#include "trelvane/scripting/MapScriptData.h"

#include <initializer_list>

#include "platform/rtl/Exceptions.h"
#include "trelvane/scripting/MapForms.h"
#include "trelvane/scripting/MapFunctions.h"
#include "trelvane/scripting/MapMenus.h"
#include "trelvane/scripting/ScriptChunks.h"

namespace {

// The icon byte of an item is 0 for none or this value for an icon of 256 four-byte colours.
constexpr uint32_t MenuItemIconFlag = 1;

// A strict walk over the chunks: any doubt answers false. Every chunk must carry one of
// its tags, fit inside its parent, and be filled exactly by its fields and children.
class TStrictWalk {
public:
    explicit TStrictWalk(TStream& stream) : S(stream) {}

    // Runs body on the chunk at pos. The body must leave the stream exactly at the chunk's end,
    // which catches both left-over bytes and reads beyond it. pos moves on only after success, so
    // the next sibling is looked for right behind this chunk.
    template <class Body> bool Chunk(int64_t& pos, int64_t limit, std::initializer_list<uint32_t> tags, Body body)
    {
        TScriptChunk c = ReadScriptChunkHead(S, pos, limit);
        if (!c.Valid || c.Limit != c.End) return false;
        bool known = false;
        for (uint32_t t : tags) known = known || t == c.Tag;
        if (!known || !body(c) || S.Position() != c.End) return false;
        pos = c.End;
        return true;
    }

    // Answers true whatever was read: whether the texts fitted is judged by the position test in
    // Chunk.
    bool Texts(const TScriptChunk& c, int n)
    {
        for (int i = 0; i < n; ++i) ReadChunkText(S, c);
        return true;
    }

    // Reads the count, then lets child advance pos from one chunk to the next. With a count of 0
    // the stream stays right behind the count, which must then be the parent's end.
    template <class Child> bool Children(const TScriptChunk& c, Child child)
    {
        uint32_t count = ReadChunkU32(S, c);
        int64_t pos = S.Position();
        // Each child takes at least its 8-byte head, so a false count fails quickly.
        for (uint32_t i = 0; i < count; ++i) {
            if (!child(pos, c.End)) return false;
            S.SetPosition(pos);
        }
        return true;
    }

    // Items directly in a menu come with depth 1, so level 64 still passes and level 65 is refused
    // before its head is read. This bounds the recursion on damaged input.
    bool Item(int64_t& pos, int64_t limit, int depth)
    {
        if (depth > MaxMenuDepth) return false;
        return Chunk(pos, limit, {MenuItemChunkTag}, [&](const TScriptChunk& c) {
            ReadChunkU32(S, c);
            Texts(c, 4);
            uint8_t flag = ReadChunkU8(S, c);
            if (flag > MenuItemIconFlag) return false;
            if (flag == MenuItemIconFlag) S.SetPosition(S.Position() + 1024);
            return Children(c, [&](int64_t& at, int64_t end) { return Item(at, end, depth + 1); });
        });
    }

    bool Menus(int64_t& pos, int64_t limit)
    {
        return Chunk(pos, limit, {MenuListChunkTag}, [&](const TScriptChunk& c) {
            return Children(c, [&](int64_t& at, int64_t end) {
                return Chunk(at, end, {MenuChunkTag}, [&](const TScriptChunk& m) {
                    Texts(m, 1);
                    return Children(m, [&](int64_t& i, int64_t e) { return Item(i, e, 1); });
                });
            });
        });
    }

    bool Functions(int64_t& pos, int64_t limit)
    {
        return Chunk(pos, limit, {FunctionListChunkTag}, [&](const TScriptChunk& c) {
            ReadChunkU32(S, c);
            return Children(c, [&](int64_t& at, int64_t end) {
                return Chunk(at, end, {FunctionChunkTagV1, FunctionChunkTagV2},
                             [&](const TScriptChunk& f) { return Texts(f, 3); });
            });
        });
    }

    bool Forms(int64_t& pos, int64_t limit)
    {
        return Chunk(pos, limit, {FormListChunkTag}, [&](const TScriptChunk& c) {
            return Children(c, [&](int64_t& at, int64_t end) {
                return Chunk(at, end, {FormChunkTagV1, FormChunkTagV2}, [&](const TScriptChunk& f) {
                    for (int i = 0; i < 5; ++i) ReadChunkU32(S, f);
                    return Texts(f, 3);
                });
            });
        });
    }

    bool Data(int64_t pos)
    {
        // The outermost chunk has no parent to bound it, hence the limit of -1.
        return Chunk(pos, -1, {ScriptDataTagV1, ScriptDataTagV2}, [&](const TScriptChunk& c) {
            int64_t at = c.BodyStart;
            // Each list moves at to its own end, so the next one must start there without a gap.
            if (!Menus(at, c.End) || !Functions(at, c.End)) return false;
            if (c.Tag == ScriptDataTagV2 && !Forms(at, c.End)) return false;
            S.SetPosition(at);
            return true;
        });
    }

private:
    TStream& S;
};

} // namespace

TMapScriptData::TMapScriptData() : FMenus(new TMapMenus), FFunctions(new TMapFunctions), FForms(new TMapForms) {}

// Menus and forms are reference counted, so one that a caller still holds outlives this object.
// The function list is deleted outright: a pointer from Functions() ends here.
TMapScriptData::~TMapScriptData()
{
    FMenus->Release();
    delete FFunctions;
    FForms->Release();
}

// An exception from a read counts as damage too. The stream is left wherever the walk stopped, so
// a caller must set its position again.
bool TMapScriptData::IsClean(TStream& stream, int64_t start)
{
    try {
        return TStrictWalk(stream).Data(start);
    } catch (...) {
        return false;
    }
}

// Writes the V2 tag even when the lists came from a V1 block; the form list is then simply empty.
std::vector<uint8_t> TMapScriptData::Image()
{
    TMemoryStream s;
    TScriptChunkWriter w(s, 0, ScriptDataTagV2);
    w.Child([&](int64_t at) { return FMenus->SaveToStream(s, at); });
    w.Child([&](int64_t at) { return FFunctions->SaveToStream(s, at); });
    w.Child([&](int64_t at) { return FForms->SaveToStream(s, at); });
    w.Finish();
    return s.Data();
}

int64_t TMapScriptData::Save(TStream& stream, int64_t start)
{
    // Built completely before the stream is touched, so a list that raises leaves the target as it
    // was.
    std::vector<uint8_t> image = Image();
    // The lists are as a damaged chunk left them: give its bytes back.
    const std::vector<uint8_t>& bytes = !FKept.empty() && image == FKeptImage ? FKept : image;
    stream.SetPosition(start);
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return static_cast<int64_t>(bytes.size());
}

// A head that is not valid or has another tag leaves the lists and the kept bytes as they were.
int64_t TMapScriptData::Load(TStream& stream, int64_t start)
{
    TScriptChunk c = ReadScriptChunkHead(stream, start);
    if (!c.Valid || (c.Tag != ScriptDataTagV1 && c.Tag != ScriptDataTagV2)) return SeekScriptChunkEnd(stream, c);
    FKept.clear();
    FKeptImage.clear();
    FMenus->Clear();
    FFunctions->Clear();
    FForms->Clear();
    int64_t pos = FMenus->LoadFromStream(stream, c.BodyStart, c.Limit);
    pos = FFunctions->LoadFromStream(stream, pos, c.Limit);
    if (c.Tag == ScriptDataTagV2) FForms->LoadFromStream(stream, pos, c.Limit);
    int64_t end = ScriptChunkAnswer(c);
    // The loaders answer a position, not whether the bytes were sound, so the block is walked a
    // second time.
    if (!IsClean(stream, start)) {
        try {
            std::vector<uint8_t> kept(static_cast<size_t>(end - start));
            stream.SetPosition(start);
            stream.ReadBuffer(kept.data(), static_cast<int64_t>(kept.size()));
            // A chunk that ran past the end of its file keeps the bytes that were there,
            // under a size that says so: a map saved with it must open again.
            auto size = static_cast<uint32_t>(kept.size() - 8);
            // The size field counts the bytes after the 8-byte head and is stored low byte first
            // at offsets 4 to 7. For 300 kept bytes it is 292, or 0x124, written as 24 01 00 00.
            for (int i = 0; i < 4; ++i) kept[size_t(4 + i)] = static_cast<uint8_t>(size >> (8 * i));
            TMemoryStream framed(kept);
            // A block that walks well once its size is corrected needs no keeping; the next Save
            // writes it from the lists.
            if (!IsClean(framed, 0)) {
                FKeptImage = Image();
                FKept = std::move(kept);
            }
        } catch (...) {
            // Both go together, since Save needs the pair; without them it writes the lists.
            FKept.clear();
            FKeptImage.clear();
        }
    }
    return SeekScriptChunkEnd(stream, c);
}

void InstallMapScriptData()
{
    SetScriptDataFactory([]() -> IMapScriptData* { return new TMapScriptData; });
}
