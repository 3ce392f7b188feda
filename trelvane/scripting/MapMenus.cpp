/*
 * Holds a map's menus as a list of item trees, lets scripts read and edit them, and stores them as
 * nested chunks. Menus and items share the List and Invoke helpers, which keep one rule: an entry
 * in a list stands for one reference to that item. Saving writes a count and then the children;
 * loading goes down the same way through ReadChildren, where the end of one chunk is the start of
 * the next. Script calls arrive in InvokeMember as a row number of the matching member table.
 */
#include "trelvane/scripting/MapMenus.h"

#include "trelvane/model/core/CountedRef.h"
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/scripting/ScriptChunks.h"

namespace {

using TItemList = std::vector<TMapMenuItem*>;

// Answers a borrowed pointer without adding a reference, or null outside the list.
TMapMenuItem* ListGet(const TItemList& items, int i)
{
    return i >= 0 && i < static_cast<int>(items.size()) ? items[size_t(i)] : nullptr;
}

// A position equal to the size appends: with three items, 0 to 3 are valid and others are ignored.
// The list takes a reference of its own, so the caller still has to release the one it holds.
void ListInsert(TItemList& items, int i, TMapMenuItem* item)
{
    if (!item || i < 0 || i > static_cast<int>(items.size())) return;
    item->AddRef();
    items.insert(items.begin() + i, item);
}

// The entry is removed before Release, which may destroy the item and its children. An item that
// is also referenced elsewhere survives.
void ListDelete(TItemList& items, int i)
{
    if (i < 0 || i >= static_cast<int>(items.size())) return;
    TMapMenuItem* item = items[size_t(i)];
    items.erase(items.begin() + i);
    item->Release();
}

void ListClear(TItemList& items)
{
    while (!items.empty()) ListDelete(items, 0);
}

// Item names need not be unique, since InvokeInsert does not check them; the first match is the
// one found.
int ListIndexOf(const TItemList& items, const AnsiString& name)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->Name == name) return static_cast<int>(i);
    return -1;
}

int ListAdd(TItemList& items, const AnsiString& caption)
{
    // No AddRef here, unlike ListInsert: the reference from creation becomes the list's.
    items.push_back(new TMapMenuItem(caption));
    return static_cast<int>(items.size()) - 1;
}

// Items(i or name): a position first, then a name; a name no item has writes nothing.
HRESULT InvokeItems(const TItemList& items, TInvokeArgs& args, VARIANT* result)
{
    int32_t i = 0;
    AnsiString name;
    if (args.Int(0, i)) {
        // A position outside the list passes null on as the object, whereas an unknown name leaves
        // result untouched.
        if (result) VariantSetObject(result, ListGet(items, i));
    } else if (args.Text(0, name)) {
        int at = ListIndexOf(items, name);
        if (at >= 0 && result) VariantSetObject(result, items[size_t(at)]);
    } else {
        return args.TypeMismatch();
    }
    return S_OK;
}

// Insert(position, name, caption, short-cut text, function name): every argument is
// converted before the item is made.
HRESULT InvokeInsert(TItemList& items, TInvokeArgs& args, VARIANT* result)
{
    int32_t at = 0;
    AnsiString name, caption, shortCut, function;
    if (!args.Int(0, at) || !args.Text(1, name) || !args.Text(2, caption) || !args.Text(3, shortCut) ||
        !args.Text(4, function))
        return args.TypeMismatch();
    // The range is tested here as well as in ListInsert so that no item is made for nothing. A
    // position out of range still answers success.
    if (at >= 0 && at <= static_cast<int>(items.size())) {
        // The holder keeps the creation reference while ListInsert adds the list's own, so the
        // item stays owned if a text assignment throws before it is inserted.
        TOwned<TMapMenuItem> item(new TMapMenuItem(caption));
        item->Name = name;
        item->ShortCut = shortCut;
        item->Function = function;
        ListInsert(items, at, item.get());
    }
    if (result) VariantClearValue(result);
    return S_OK;
}

HRESULT InvokeDelete(TItemList& items, TInvokeArgs& args, VARIANT* result)
{
    int32_t at = 0;
    if (!args.Int(0, at)) return args.TypeMismatch();
    // A position outside the list deletes nothing and still counts as success.
    ListDelete(items, at);
    if (result) VariantClearValue(result);
    return S_OK;
}

// Reads the item chunks of a list until count or the enclosing limit; a child that
// cannot be read ends the list.
template <class Load>
void ReadChildren(TStream& stream, const TScriptChunk& c, uint32_t count, TItemList& items, Load load)
{
    // The children start right behind the count that the caller has just read.
    int64_t pos = stream.Position();
    // The 8 bytes are the least a child needs to be started: with a limit of 200, one at 192 is
    // read and one at 193 is not.
    for (uint32_t i = 0; i < count && pos <= c.Limit - 8; ++i) {
        // The item joins the list before it is loaded, so the list already owns it if loading
        // fails, and a partly read item stays.
        int at = ListAdd(items, AnsiString());
        pos = load(items[size_t(at)], pos);
    }
}

// Row positions are the case numbers in TMapMenuItem::InvokeMember and also the indexes of its
// texts array; keep the three in step.
const TDispMember ItemMembers[] = {
    {"Caption", dkGetPut, 0},  {"Count", dkGet, 0}, {"Function", dkGetPut, 0}, {"Name", dkGetPut, 0},
    {"ShortCut", dkGetPut, 0}, {"Items", dkGet, 1}, {"Delete", dkMethod, 1},   {"Insert", dkMethod, 5},
};

// The order differs from the item table, so the case numbers of the two classes are not
// interchangeable.
const TDispMember MenuMembers[] = {
    {"Count", dkGet, 0}, {"Items", dkGet, 1}, {"Name", dkGet, 0}, {"Insert", dkMethod, 5}, {"Delete", dkMethod, 1},
};

const TDispMember MenusMembers[] = {
    {"Count", dkGet, 0},     {"Menu", dkGet, 1},           {"Add", dkMethod, 1},
    {"Delete", dkMethod, 1}, {"SetMainMenu", dkMethod, 1}, {"SetPopUpMenu", dkMethod, 1},
    {"PopUp", dkMethod, 2},  {"SetToolBar", dkMethod, 2},  {"ClearToolBar", dkMethod, 0},
};

} // namespace

// --- TMapMenuItem ---

TMapMenuItem::TMapMenuItem(const AnsiString& caption) : Caption(caption) {}

// Gives up the references to the children; one that a script still holds outlives its parent.
TMapMenuItem::~TMapMenuItem() { ClearItems(); }

void TMapMenuItem::ClearItems() { ListClear(FItems); }

int TMapMenuItem::Add(const AnsiString& caption) { return ListAdd(FItems, caption); }
void TMapMenuItem::Insert(int i, TMapMenuItem* item) { ListInsert(FItems, i, item); }
void TMapMenuItem::Delete(int i) { ListDelete(FItems, i); }
TMapMenuItem* TMapMenuItem::Get(int i) const { return ListGet(FItems, i); }
int TMapMenuItem::IndexOf(const AnsiString& name) const { return ListIndexOf(FItems, name); }

// Takes exactly 256 colours, 16 by 16; another number removes the icon, which is how Load clears
// it with an empty list.
void TMapMenuItem::SetIconColors(std::vector<uint32_t> colors)
{
    if (colors.size() != 256) {
        FIconColors.clear();
        FIcon.reset();
        return;
    }
    // The bitmap is finished before either field changes, so colours and picture stay a matching
    // pair if drawing throws.
    auto icon = std::make_unique<TBitmap>(16, 16);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y) icon->Canvas().SetPixel(x, y, colors[size_t(x * 16 + y)] & 0xFFFFFF);
    FIconColors = std::move(colors);
    FIcon = std::move(icon);
}

int64_t TMapMenuItem::SaveToStream(TStream& stream, int64_t start) const
{
    try {
        TScriptChunkWriter w(stream, start, MenuItemChunkTag);
        stream.WriteU32(Reserved);
        WriteChunkText(stream, Caption);
        WriteChunkText(stream, ShortCut);
        WriteChunkText(stream, Function);
        WriteChunkText(stream, Name);
        // The flag tells the reader whether 256 colours of four bytes, 1024 bytes in total, come
        // before the child count.
        bool icon = FIconColors.size() == 256;
        stream.WriteU8(icon ? 1 : 0);
        if (icon)
            for (uint32_t colour : FIconColors) stream.WriteU32(colour);
        stream.WriteU32(static_cast<uint32_t>(FItems.size()));
        // Children save themselves the same way, so the whole subtree ends up inside this item's
        // chunk.
        for (const TMapMenuItem* child : FItems) w.Child([&](int64_t at) { return child->SaveToStream(stream, at); });
        return w.Finish();
    } catch (...) {
        return 0;
    }
}

int64_t TMapMenuItem::LoadFromStream(TStream& stream, int64_t start, int64_t limit)
{
    // An item loaded on its own counts as the first level, just like the top items of a menu.
    return Load(stream, start, limit, 1);
}

int64_t TMapMenuItem::Load(TStream& stream, int64_t start, int64_t limit, int depth)
{
    TScriptChunk c;
    try {
        c = ReadScriptChunkHead(stream, start, limit);
        // Tested before anything is cleared, so a foreign chunk leaves the item as it was. The
        // depth test bounds the recursion on nested data: level MaxMenuDepth is still read, and
        // the chunk of a deeper item is passed over.
        if (!c.Valid || c.Tag != MenuItemChunkTag || depth > MaxMenuDepth) return SeekScriptChunkEnd(stream, c);
        // Old children and the old icon must go first: children are appended, and a chunk without
        // an icon would otherwise leave the previous one in place.
        ClearItems();
        SetIconColors({});
        // Fields are filled directly as they are read, so after a failure the earlier ones are new
        // and the later ones still hold their former values.
        Reserved = ReadChunkU32(stream, c);
        Caption = ReadChunkText(stream, c);
        ShortCut = ReadChunkText(stream, c);
        Function = ReadChunkText(stream, c);
        Name = ReadChunkText(stream, c);
        if (ReadChunkU8(stream, c) == 1) {
            std::vector<uint8_t> bytes(1024);
            ReadChunkBytes(stream, c, bytes.data(), 1024);
            std::vector<uint32_t> colors(256);
            // Puts the four bytes together lowest first, whatever the machine's byte order: 11 22
            // 33 00 in hex gives 0x00332211.
            for (size_t i = 0; i < 256; ++i)
                colors[i] = uint32_t(bytes[i * 4]) | uint32_t(bytes[i * 4 + 1]) << 8 |
                            uint32_t(bytes[i * 4 + 2]) << 16 | uint32_t(bytes[i * 4 + 3]) << 24;
            SetIconColors(std::move(colors));
        }
        uint32_t count = ReadChunkU32(stream, c);
        // Children are held to this chunk's limit, and the level rises by one with each step down.
        ReadChildren(stream, c, count, FItems,
                     [&](TMapMenuItem* child, int64_t pos) { return child->Load(stream, pos, c.Limit, depth + 1); });
    } catch (...) {
        // What was read so far stays; the chunk still ends at its recorded end.
    }
    return SeekScriptChunkEnd(stream, c);
}

std::span<const TDispMember> TMapMenuItem::Members() const { return ItemMembers; }

void TMapMenuItem::UnknownMemberResult(VARIANT* result) { VariantClearValue(result); }

HRESULT TMapMenuItem::InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result)
{
    // Indexed by member number; slot 1 is empty because that number is Count, which has its own
    // case.
    AnsiString* texts[] = {&Caption, nullptr, &Function, &Name, &ShortCut};
    switch (index) {
    case 0:
    case 2:
    case 3:
    case 4: {
        AnsiString& field = *texts[index];
        if (form == ifGet) {
            if (result) VariantSetText(result, field);
            return S_OK;
        }
        AnsiString value;
        // Converted into a local first, so a value that is no text leaves the field unchanged.
        if (!args.Text(0, value)) return args.TypeMismatch();
        field = value;
        if (result) VariantClearValue(result);
        return S_OK;
    }
    case 1:
        if (result) VariantSetInt(result, Count());
        return S_OK;
    case 5: return InvokeItems(FItems, args, result);
    case 6: return InvokeDelete(FItems, args, result);
    case 7: return InvokeInsert(FItems, args, result);
    }
    return S_OK;
}

// --- TMapMenu ---

TMapMenu::TMapMenu() = default;

TMapMenu::~TMapMenu() { ClearItems(); }

void TMapMenu::ClearItems() { ListClear(FItems); }

int TMapMenu::Add(const AnsiString& caption) { return ListAdd(FItems, caption); }
void TMapMenu::Insert(int i, TMapMenuItem* item) { ListInsert(FItems, i, item); }
void TMapMenu::Delete(int i) { ListDelete(FItems, i); }
TMapMenuItem* TMapMenu::Get(int i) const { return ListGet(FItems, i); }
int TMapMenu::IndexOf(const AnsiString& name) const { return ListIndexOf(FItems, name); }

int64_t TMapMenu::SaveToStream(TStream& stream, int64_t start) const
{
    try {
        TScriptChunkWriter w(stream, start, MenuChunkTag);
        WriteChunkText(stream, Name);
        stream.WriteU32(static_cast<uint32_t>(FItems.size()));
        for (const TMapMenuItem* item : FItems) w.Child([&](int64_t at) { return item->SaveToStream(stream, at); });
        return w.Finish();
    } catch (...) {
        return 0;
    }
}

// Top items start at level 1. If a read fails part way, the name and the items read until then
// stay.
int64_t TMapMenu::LoadFromStream(TStream& stream, int64_t start, int64_t limit)
{
    TScriptChunk c;
    try {
        // The menu empties itself before it looks at the tag.
        ClearItems();
        c = ReadScriptChunkHead(stream, start, limit);
        if (c.Valid && c.Tag == MenuChunkTag) {
            Name = ReadChunkText(stream, c);
            uint32_t count = ReadChunkU32(stream, c);
            ReadChildren(stream, c, count, FItems,
                         [&](TMapMenuItem* item, int64_t pos) { return item->Load(stream, pos, c.Limit, 1); });
        }
    } catch (...) {}
    return SeekScriptChunkEnd(stream, c);
}

std::span<const TDispMember> TMapMenu::Members() const { return MenuMembers; }

void TMapMenu::UnknownMemberResult(VARIANT* result) { VariantClearValue(result); }

HRESULT TMapMenu::InvokeMember(int index, TInvokeForm, TInvokeArgs& args, VARIANT* result)
{
    switch (index) {
    case 0:
        if (result) VariantSetInt(result, Count());
        return S_OK;
    case 1: return InvokeItems(FItems, args, result);
    // Scripts can read this name but not set it; they choose it when they call Add on the menu
    // list.
    case 2:
        if (result) VariantSetText(result, Name);
        return S_OK;
    case 3: return InvokeInsert(FItems, args, result);
    case 4: return InvokeDelete(FItems, args, result);
    }
    return S_OK;
}

// --- TMapMenus ---

TMapMenus::~TMapMenus() { Clear(); }

// Adds a menu without a name and checks nothing. The script's Add tests the name beforehand, and
// the reader fills the name in from the stream.
int TMapMenus::Add()
{
    FMenus.push_back(new TMapMenu());
    return Count() - 1;
}

// Taken out of the vector before Release, so the list does not point at a menu that may be
// destroyed. A position outside the list is ignored.
void TMapMenus::Delete(int i)
{
    if (i < 0 || i >= Count()) return;
    TMapMenu* menu = FMenus[size_t(i)];
    FMenus.erase(FMenus.begin() + i);
    menu->Release();
}

TMapMenu* TMapMenus::Get(int i) const { return i >= 0 && i < Count() ? FMenus[size_t(i)] : nullptr; }

int TMapMenus::IndexOf(const AnsiString& name) const
{
    for (size_t i = 0; i < FMenus.size(); ++i)
        if (FMenus[i]->Name == name) return static_cast<int>(i);
    return -1;
}

// Accepts ASCII letters, digits and the underscore: "Menu_1" passes, "My menu" fails on the space,
// and a leading digit is allowed. The name must also be new to this list.
bool TMapMenus::IsValidNewName(const AnsiString& name) const
{
    if (name.empty()) return false;
    // Read as unsigned so that bytes above 127 compare as large values and fall outside the ranges
    // whether or not char is signed.
    for (unsigned char ch : name) {
        bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
        if (!ok) return false;
    }
    return IndexOf(name) < 0;
}

void TMapMenus::Clear()
{
    while (!FMenus.empty()) Delete(0);
}

int64_t TMapMenus::SaveToStream(TStream& stream, int64_t start) const
{
    try {
        TScriptChunkWriter w(stream, start, MenuListChunkTag);
        stream.WriteU32(static_cast<uint32_t>(FMenus.size()));
        for (const TMapMenu* menu : FMenus) w.Child([&](int64_t at) { return menu->SaveToStream(stream, at); });
        return w.Finish();
    } catch (...) {
        return 0;
    }
}

int64_t TMapMenus::LoadFromStream(TStream& stream, int64_t start, int64_t limit)
{
    TScriptChunk c;
    try {
        // Happens before the tag is looked at, so a chunk of another kind leaves the list empty.
        Clear();
        c = ReadScriptChunkHead(stream, start, limit);
        if (c.Valid && c.Tag == MenuListChunkTag) {
            uint32_t count = ReadChunkU32(stream, c);
            int64_t pos = stream.Position();
            // Every stored menu becomes one new menu, whatever its name.
            for (uint32_t i = 0; i < count && pos <= c.Limit - 8; ++i) {
                // Add answers the index of the menu it just appended, so Get cannot come back null
                // here.
                TMapMenu* menu = Get(Add());
                pos = menu->LoadFromStream(stream, pos, c.Limit);
            }
        }
    } catch (...) {}
    return SeekScriptChunkEnd(stream, c);
}

std::span<const TDispMember> TMapMenus::Members() const { return MenusMembers; }

void TMapMenus::UnknownMemberResult(VARIANT* result) { VariantClearValue(result); }

HRESULT TMapMenus::InvokeMember(int index, TInvokeForm, TInvokeArgs& args, VARIANT* result)
{
    switch (index) {
    case 0:
        if (result) VariantSetInt(result, Count());
        return S_OK;
    case 1: {
        int32_t i = 0;
        AnsiString name;
        if (args.Int(0, i)) {
            // As with items, a bad position hands on null while an unknown name writes nothing.
            if (result) VariantSetObject(result, Get(i));
        } else if (args.Text(0, name)) {
            int at = IndexOf(name);
            if (at >= 0 && result) VariantSetObject(result, Get(at));
        } else {
            return args.TypeMismatch();
        }
        return S_OK;
    }
    case 2: {
        AnsiString name;
        if (!args.Text(0, name)) return args.TypeMismatch();
        int at = -1;
        // The test comes before Add so that a refused name leaves no unnamed menu behind; the
        // script then gets -1.
        if (IsValidNewName(name)) {
            at = Add();
            Get(at)->Name = name;
        }
        if (result) VariantSetInt(result, at);
        return S_OK;
    }
    case 3: {
        int32_t i = 0;
        if (!args.Int(0, i)) return args.TypeMismatch();
        Delete(i);
        if (result) VariantClearValue(result);
        return S_OK;
    }
    case 4:
    case 5: {
        AnsiString name;
        if (!args.Text(0, name)) return args.TypeMismatch();
        // Both members take a name and answer a Boolean, so they share the code and the member
        // number picks the call.
        bool found = index == 4 ? SetMainMenu(name) : SetPopUpMenu(name);
        if (result) VariantSetBool(result, found ? 1 : 0);
        return S_OK;
    }
    case 6: {
        int32_t x = 0, y = 0;
        // Both coordinates are converted before the menu is opened, so a bad one has no visible
        // effect.
        if (!args.Int(0, x) || !args.Int(1, y)) return args.TypeMismatch();
        PopUp(x, y);
        if (result) VariantClearValue(result);
        return S_OK;
    }
    case 7: {
        AnsiString name;
        int32_t panel = 0;
        if (!args.Text(0, name) || !args.Int(1, panel)) return args.TypeMismatch();
        bool done = SetToolBar(name, panel);
        if (result) VariantSetBool(result, done ? 1 : 0);
        return S_OK;
    }
    case 8: {
        // The two outcomes answer differently: success gives an empty value and not True, failure
        // gives False. A script can therefore test for False but not for True.
        bool host = ClearToolBar();
        if (result) {
            if (host)
                VariantClearValue(result);
            else
                VariantSetBool(result, 0);
        }
        return S_OK;
    }
    }
    return S_OK;
}
