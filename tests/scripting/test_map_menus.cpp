/*
 * Tests the script menus from two sides: the automation calls that add, find and delete menus and
 * items, and the binary chunks they are stored in. The chunk tests either save a menu list and
 * load it back, or build bytes by hand so that counts, sizes and nesting can be made wrong on
 * purpose. Chunks nest as list, menu, item, child item, and a parent's size covers its children,
 * so the helpers build them from the inside out. Loading is judged by the objects it leaves and by
 * the position it reports.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Streams.h"
#include "tests/model/document/AutomationHost.h"
#include "trelvane/scripting/MapMenus.h"
#include "trelvane/scripting/ScriptChunks.h"

namespace {

// Chunk bytes written by hand, as another writer would lay them out.
struct TBytes {
    std::vector<uint8_t> B;
    // Each appender returns the object itself, so a chunk body reads as one chain in field order.
    TBytes& U8(uint8_t v)
    {
        B.push_back(v);
        return *this;
    }
    TBytes& U32(uint32_t v)
    {
        // Low byte first: 0x80990001 becomes 01 00 99 80.
        for (int i = 0; i < 4; ++i) B.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    TBytes& Text(const std::string& s)
    {
        // A text is its length in bytes followed by the bytes, with no terminating zero.
        U32(uint32_t(s.size()));
        B.insert(B.end(), s.begin(), s.end());
        return *this;
    }
    TBytes& Raw(const std::vector<uint8_t>& r)
    {
        B.insert(B.end(), r.begin(), r.end());
        return *this;
    }
    // The size field counts the body alone, so a chunk is 8 bytes longer than the size it records:
    // 4 for the tag and 4 for the size.
    std::vector<uint8_t> Chunk(uint32_t tag) const
    {
        TBytes c;
        c.U32(tag).U32(uint32_t(B.size())).Raw(B);
        return c.B;
    }
};

std::vector<uint8_t> ItemChunk(const std::string& caption, const std::vector<std::vector<uint8_t>>& children = {},
                               uint32_t reserved = 0)
{
    TBytes b;
    // The order is fixed: reserved number, caption, short cut, function, name, one byte that says
    // whether an icon follows, then the child count. With that byte 0 the count comes straight
    // after it.
    b.U32(reserved).Text(caption).Text("").Text("").Text("").U8(0).U32(uint32_t(children.size()));
    for (auto& c : children) b.Raw(c);
    return b.Chunk(MenuItemChunkTag);
}

// One menu is written whatever menuCount says, which lets a test record a count that the data does
// not back up.
std::vector<uint8_t> MenuListChunk(const std::vector<std::vector<uint8_t>>& items, uint32_t menuCount = 1)
{
    TBytes menu;
    menu.Text("M").U32(uint32_t(items.size()));
    for (auto& i : items) menu.Raw(i);
    TBytes list;
    list.U32(menuCount).Raw(menu.Chunk(MenuChunkTag));
    return list.Chunk(MenuListChunkTag);
}

std::vector<uint8_t> Save(const TMapMenus& menus)
{
    TMemoryStream s;
    int64_t written = menus.SaveToStream(s, 0);
    // The stream starts empty, so the count returned by the writer must equal the whole stream
    // size.
    EXPECT_EQ(written, s.Size());
    return s.Data();
}

} // namespace

TEST(MapMenus, NewNamesMustBeAsciiIdentifiersNotTaken)
{
    TOwned<TMapMenus> menus(new TMapMenus);
    ASSERT_EQ(Call(menus.get(), "Add", "Main_1").Int(), 0);
    EXPECT_EQ(menus->Get(0)->Name, "Main_1");
    struct Case {
        const char* name;
        int result;
    };
    // The order of the cases matters: each accepted name gets the next index after Main_1 at 0,
    // and a refused one takes no index. Names differing only in case count as different, and a
    // leading digit is allowed.
    const Case cases[] = {
        {"Tools", 1}, {"main_1", 2}, {"9_lives", 3}, {"with blank", -1},
        {"", -1},     {"Меню", -1},  {"Main_1", -1}, {"a-b", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Call(menus.get(), "Add", c.name).Int(), c.result) << c.name;
    EXPECT_EQ(menus->Count(), 4);
    THostCall bad = Invoke(menus.get(), "Add", DISPATCH_METHOD, Args(5));
    EXPECT_EQ(bad.Hr, DISP_E_TYPEMISMATCH);
}

TEST(MapMenus, ItemsInsertFindAndDelete)
{
    TOwned<TMapMenus> menus(new TMapMenus);
    Call(menus.get(), "Add", "M");
    TOwned<IDispatch> menu = GetObj(menus.get(), "Menu", "M");
    Call(menu.get(), "Insert", 0, "open", "Открыть", "Ctrl+O", "DoOpen");
    Call(menu.get(), "Insert", 1, "close", "Close", "", "DoClose"); // at Count: appends
    Call(menu.get(), "Insert", 3, "lost", "Lost", "", "");          // at Count + 1: nothing
    EXPECT_EQ(Get(menu.get(), "Count").Int(), 2);
    // The short cut is passed as a number. The call has to be refused before anything is inserted,
    // hence the unchanged count of 2 below.
    THostCall typed = Invoke(menu.get(), "Insert", DISPATCH_METHOD, Args(0, "n", "c", 7, "f"));
    EXPECT_EQ(typed.Hr, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Get(menu.get(), "Count").Int(), 2);

    TOwned<IDispatch> open = GetObj(menu.get(), "Items", 0);
    EXPECT_EQ(Get(open.get(), "Caption").Text(), "Открыть");
    EXPECT_EQ(Get(open.get(), "ShortCut").Text(), "Ctrl+O");
    EXPECT_EQ(Get(open.get(), "Function").Text(), "DoOpen");
    EXPECT_EQ(Put(open.get(), "Function", "Other").Type(), VT_NULL);
    EXPECT_EQ(Get(GetObj(menu.get(), "Items", "open").get(), "Function").Text(), "Other");
    EXPECT_EQ(Get(menu.get(), "Items", 2).Type(), VT_NULL);

    // A name nobody has leaves the caller's result as it was.
    THostCall missing = Invoke(menus.get(), "Menu", DISPATCH_PROPERTYGET, Args("Nope"));
    EXPECT_EQ(missing.Hr, S_OK);
    EXPECT_EQ(missing.Result.Type(), VT_EMPTY);
    THostCall neither = Invoke(menus.get(), "Menu", DISPATCH_PROPERTYGET, Args(TVar::Null()));
    EXPECT_EQ(neither.Hr, DISP_E_TYPEMISMATCH);

    // An item the script holds outlives its deletion.
    Call(menu.get(), "Delete", 0);
    EXPECT_EQ(Get(menu.get(), "Count").Int(), 1);
    EXPECT_EQ(Get(open.get(), "Caption").Text(), "Открыть");

    // Case matters, unknown members answer VT_NULL.
    EXPECT_EQ(DispIdOf(menus.get(), "count"), DISPID_UNKNOWN);
    EXPECT_EQ(InvokeId(menus.get(), DISPID_UNKNOWN, DISPATCH_METHOD, {}).Result.Type(), VT_NULL);
    EXPECT_EQ(InvokeId(open.get(), 99, DISPATCH_METHOD, {}).Result.Type(), VT_NULL);
}

TEST(MapMenus, BuildMembersWithoutHooks)
{
    TOwned<TMapMenus> menus(new TMapMenus);
    Call(menus.get(), "Add", "M");
    // The answer tells whether the named menu exists, even though no main menu is attached to
    // build it into.
    EXPECT_EQ(Call(menus.get(), "SetMainMenu", "M").Bool(), 1);
    EXPECT_EQ(Call(menus.get(), "SetPopUpMenu", "X").Bool(), 0);
    EXPECT_EQ(Call(menus.get(), "PopUp", 0, 0).Type(), VT_NULL);
    // Unlike SetMainMenu, a tool bar needs its host: without one the answer is false even for the
    // existing menu "M".
    EXPECT_EQ(Call(menus.get(), "SetToolBar", "M", 0).Bool(), 0);
    EXPECT_EQ(Call(menus.get(), "ClearToolBar").Bool(), 0);
}

TEST(MenuChunks, RoundTripKeepsEveryField)
{
    TOwned<TMapMenus> menus(new TMapMenus);
    menus->Get(menus->Add())->Name = "not valid name"; // stored names pass unchecked
    TMapMenu* menu = menus->Get(0);
    // The conversion turns four Cyrillic letters into four bytes, while UTF-8 would take eight.
    // The offsets computed further down count on four.
    TMapMenuItem* item = menu->Get(menu->Add(Utf8ToAnsi("Файл")));
    item->Reserved = 0xA1B2C3D4;
    item->Function = "F";
    item->Name = "file";
    item->ShortCut = "Ctrl+F";
    std::vector<uint32_t> colors(256);
    // Each colour is different and the top byte varies too, so a swapped position or a dropped top
    // byte shows up. Colour 17 is 0x01000000 + 17 * 0x010203 = 0x01112233.
    for (uint32_t i = 0; i < 256; ++i) colors[i] = 0x01000000u * (i & 3) + i * 0x010203u;
    item->SetIconColors(colors);
    item->Get(item->Add("child"))->Add("grandchild");

    std::vector<uint8_t> bytes = Save(*menus.get());
    // The first and fourth bytes are the lowest and highest byte of the list tag, which pins the
    // byte order of the file.
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[3], 0x80);
    // The icon follows the item's texts, column by column: colour (x, y) at x * 16 + y.
    size_t itemAt = 12 + 8 + 4 + 14 + 4;
    // After the item's 8-byte header come the reserved number, four texts with their lengths and
    // the icon byte: 42 + 8 + 4 + 8 + 10 + 5 + 8 + 1 = 86.
    size_t iconAt = itemAt + 8 + 4 + (4 + 4) + (4 + 6) + (4 + 1) + (4 + 4) + 1;
    EXPECT_EQ(bytes[itemAt + 8], 0xD4);
    EXPECT_EQ(bytes[iconAt - 1], 1);
    EXPECT_EQ(bytes[iconAt + 4 * 17], uint8_t(colors[17]));
    // The canvas gives colour 18 without its top byte: 0x02122436 is stored, 0x122436 is drawn.
    EXPECT_EQ(item->Icon()->Canvas().Pixel(1, 2), colors[1 * 16 + 2] & 0xFFFFFF);

    TOwned<TMapMenus> back(new TMapMenus);
    TMemoryStream s(bytes);
    EXPECT_EQ(back->LoadFromStream(s, 0), int64_t(bytes.size()));
    EXPECT_EQ(s.Position(), int64_t(bytes.size()));
    // Saving the loaded copy again compares the whole tree at once. The checks after it name the
    // field when something differs.
    EXPECT_EQ(Save(*back.get()), bytes);
    TMapMenuItem* read = back->Get(0)->Get(0);
    EXPECT_EQ(back->Get(0)->Name, "not valid name");
    EXPECT_EQ(read->Reserved, 0xA1B2C3D4u);
    EXPECT_EQ(read->IconColors(), colors);
    EXPECT_EQ(read->Get(0)->Get(0)->Caption, "grandchild");
}

TEST(MenuChunks, DamagedInputIsBoundedAndEndsAtTheRecordedEnd)
{
    // A list chunk whose one item claims a huge text: the item is kept empty, the
    // reader still ends at the list's end and nothing is allocated for the claim.
    TBytes huge;
    huge.U32(0).U32(0xFFFFFFF0u);
    std::vector<uint8_t> list = MenuListChunk({huge.Chunk(MenuItemChunkTag)});
    std::vector<uint8_t> data = list;
    data.insert(data.end(), {0xEE, 0xEE}); // what follows the chunk
    TOwned<TMapMenus> menus(new TMapMenus);
    TMemoryStream s(data);
    // The two bytes after the chunk must stay unread, because in a larger file they would belong
    // to the next reader.
    EXPECT_EQ(menus->LoadFromStream(s, 0), int64_t(list.size()));
    ASSERT_EQ(menus->Count(), 1);
    EXPECT_EQ(menus->Get(0)->Count(), 1);

    // A count far beyond the data stops at the data.
    TOwned<TMapMenus> many(new TMapMenus);
    std::vector<uint8_t> counted = MenuListChunk({ItemChunk("a")}, 0x7FFFFFFF);
    TMemoryStream s2(counted);
    EXPECT_EQ(many->LoadFromStream(s2, 0), int64_t(counted.size()));
    EXPECT_EQ(many->Count(), 1);

    // A chunk that claims more than the stream holds ends at the stream's end, keeping
    // what could be read; another tag is skipped by its size.
    std::vector<uint8_t> cut(list.begin(), list.end() - 3);
    TMemoryStream s3(cut);
    EXPECT_EQ(menus->LoadFromStream(s3, 0), int64_t(cut.size()));
    TBytes other;
    other.U32(7);
    std::vector<uint8_t> skipped = other.Chunk(0x80990001);
    TMemoryStream s4(skipped);
    EXPECT_EQ(menus->LoadFromStream(s4, 0), int64_t(skipped.size()));
    // The earlier loads left a menu in this list. A chunk with a foreign tag still empties it.
    EXPECT_EQ(menus->Count(), 0);
}

TEST(MenuChunks, NestingDeeperThanTheLimitIsNotRead)
{
    // Wraps from the innermost item outwards. The outermost item counts as level 1, so the loop
    // adds depth - 1 levels around the leaf.
    auto nest = [](int depth) {
        std::vector<uint8_t> item = ItemChunk("leaf");
        for (int i = 1; i < depth; ++i) item = ItemChunk("level", {item});
        return item;
    };
    // Follows the first child down, which is enough because nest() gives an item at most one
    // child.
    auto depthOf = [](TMapMenuItem* item) {
        int d = 1;
        while (item->Count()) {
            item = item->Get(0);
            ++d;
        }
        return d;
    };
    for (int depth : {MaxMenuDepth, MaxMenuDepth + 1, 400}) {
        std::vector<uint8_t> bytes = nest(depth);
        TOwned<TMapMenuItem> item(new TMapMenuItem);
        TMemoryStream s(bytes);
        // The end is reported past the whole chunk even when deeper levels were left unread, so a
        // reader that follows stays in step.
        EXPECT_EQ(item->LoadFromStream(s, 0), int64_t(bytes.size())) << depth;
        // The deepest level past the limit stays an empty child.
        EXPECT_EQ(depthOf(item.get()), std::min(depth, MaxMenuDepth + 1)) << depth;
        if (depth > MaxMenuDepth) {
            TMapMenuItem* deepest = item.get();
            while (deepest->Count()) deepest = deepest->Get(0);
            // The level past the limit exists as an object, but its own data was not read. Its
            // caption is empty although the bytes say "leaf" or "level".
            EXPECT_EQ(deepest->Caption, "");
        }
    }
}
