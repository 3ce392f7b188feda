/*
 * Checks how menus, functions and forms are stored together in one script chunk, and how the lists
 * behave on their own. Small helpers write the chunks by hand, independently of the savers under
 * test, so that bytes can be compared in both directions. A load fills three lists in the order
 * menus, functions, forms, and a save writes them back with the newest tags. If a load met damage,
 * the container also keeps the original bytes and saves those until a list changes. The last tests
 * cover name rules, code scrambling, navigation events and the automation members.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/core/Screen.h"
#include "tests/model/document/AutomationHost.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/scripting/MapForms.h"
#include "trelvane/scripting/MapFunctions.h"
#include "trelvane/scripting/MapMenus.h"
#include "trelvane/scripting/MapScriptData.h"
#include "trelvane/scripting/ScriptChunks.h"

namespace {

using Bytes = std::vector<uint8_t>;

void PutU32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

void PutText(Bytes& b, const std::string& s)
{
    PutU32(b, uint32_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// The recorded size leaves out the 8 bytes of tag and size. Damage in the tests below is made by
// changing bytes at these fixed places: the size starts at byte 4, the body at byte 8.
Bytes Chunk(uint32_t tag, const Bytes& body)
{
    Bytes b;
    PutU32(b, tag);
    PutU32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Joins finished chunks without adding a header. The caller wraps the result when a container is
// wanted.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

std::string Scrambled(const std::string& code)
{
    std::string s = code;
    // Adds each byte's position to it, both cut to 8 bits, so "AAA" becomes "ABC" and the pattern
    // restarts at byte 256. A code of one character stays as it is.
    for (size_t i = 0; i < s.size(); ++i) s[i] = char(uint8_t(s[i]) + uint8_t(i));
    return s;
}

Bytes Function(const std::string& name, const std::string& code, uint32_t tag = FunctionChunkTagV1)
{
    Bytes body;
    PutText(body, name);
    PutText(body, "second");
    // The version 2 tag differs from version 1 in that its code is scrambled. Name and second text
    // are plain in both.
    PutText(body, tag == FunctionChunkTagV2 ? Scrambled(code) : code);
    return Chunk(tag, body);
}

Bytes Functions(std::initializer_list<Bytes> fs, uint32_t setting = 0x1234)
{
    // The setting comes before the count, unlike the other two lists, which start with their
    // count.
    Bytes body;
    PutU32(body, setting);
    PutU32(body, uint32_t(fs.size()));
    return Chunk(FunctionListChunkTag, Cat({body, Cat(fs)}));
}

Bytes Form(const std::string& name, uint32_t type, const std::string& code, uint32_t tag = FormChunkTagV1)
{
    Bytes body;
    // Type, left, top, width and height. The negative top is stored as its 32-bit pattern and has
    // to come back as -5.
    for (uint32_t v : {type, 10u, uint32_t(-5), 300u, 200u}) PutU32(body, v);
    PutText(body, name);
    PutText(body, "Cap");
    PutText(body, tag == FormChunkTagV2 ? Scrambled(code) : code);
    return Chunk(tag, body);
}

Bytes Forms(std::initializer_list<Bytes> fs)
{
    Bytes body;
    PutU32(body, uint32_t(fs.size()));
    return Chunk(FormListChunkTag, Cat({body, Cat(fs)}));
}

// The count is given apart from the menus, so a case can claim more menus than follow.
Bytes Menus(uint32_t count = 0, const Bytes& menus = {})
{
    Bytes body;
    PutU32(body, count);
    return Chunk(MenuListChunkTag, Cat({body, menus}));
}

Bytes Menu(const std::string& name)
{
    Bytes body;
    PutText(body, name);
    // The number of items: these menus are empty.
    PutU32(body, 0);
    return Chunk(MenuChunkTag, body);
}

Bytes Save(TMapScriptData& data)
{
    TMemoryStream s;
    int64_t n = data.Save(s, 0);
    EXPECT_EQ(n, s.Size());
    return s.Data();
}

int64_t Load(TMapScriptData& data, const Bytes& bytes)
{
    TMemoryStream s(bytes);
    // Returns how far the load got, counted from the start of the stream.
    return data.Load(s, 0);
}

// A stream that refuses to grow past a size, as a full disk does.
class TFullStream : public TMemoryStream {
public:
    explicit TFullStream(int64_t cap) : FCap(cap) {}
    int64_t Write(const void* buffer, int64_t count) override
    {
        // A write that does not fit is refused as a whole: nothing is stored and 0 comes back.
        // Writes before it keep their bytes.
        if (Position() + count > FCap) return 0;
        return TMemoryStream::Write(buffer, count);
    }

private:
    int64_t FCap;
};

} // namespace

TEST(ScriptData, EmptyDataIsThe48ByteChunk)
{
    TMapScriptData data;
    // 8 bytes for the outer header, 12 for the menus, 16 for the functions with setting and count,
    // and 12 for the forms make 48. A new list has setting 0, so the helper's default is
    // overridden.
    Bytes expected = Chunk(ScriptDataTagV2, Cat({Menus(), Functions({}, 0), Forms({})}));
    ASSERT_EQ(expected.size(), 48u);
    EXPECT_EQ(Save(data), expected);
}

TEST(ScriptData, OldTagsReadAndWriteInTheNewest)
{
    std::string longCode;
    // 600 bytes pass the restart at 256 twice, and the values run through zeros and bytes above
    // 127, which a reader that stops at a zero would lose.
    for (int i = 0; i < 600; ++i) longCode += char(i * 7);
    Bytes v1 = Chunk(
        ScriptDataTagV1,
        Cat({Menus(1, Menu("Main")), Functions({Function("f", longCode), Function("f", "", FunctionChunkTagV2)})}));
    TMapScriptData data;
    // This form is here to be removed by the load.
    data.Forms()->Add("Kept", 0);
    EXPECT_EQ(Load(data, v1), int64_t(v1.size()));
    EXPECT_FALSE(data.KeepsDamagedChunk());
    // Version 1 has no forms: the list is emptied.
    EXPECT_EQ(data.Forms()->Count(), 0);
    ASSERT_EQ(data.Menus()->Count(), 1);
    EXPECT_EQ(data.Menus()->Get(0)->Name, "Main");
    ASSERT_EQ(data.Functions()->Count(), 2); // duplicate names are both kept
    EXPECT_EQ(data.Functions()->Get(0)->Code, longCode);
    EXPECT_EQ(data.Functions()->Get(0)->Text, "second");
    EXPECT_EQ(data.Functions()->Setting, 0x1234u);

    Bytes first = Save(data);
    // The function stored under the old tag is expected under the new one with scrambled code. The
    // one with empty code has the same bytes as before.
    Bytes newest =
        Chunk(ScriptDataTagV2,
              Cat({Menus(1, Menu("Main")),
                   Functions({Function("f", longCode, FunctionChunkTagV2), Function("f", "", FunctionChunkTagV2)}),
                   Forms({})}));
    EXPECT_EQ(first, newest);
    TMapScriptData again;
    Load(again, first);
    EXPECT_EQ(again.Functions()->Get(0)->Code, longCode);
    // From the newest tags on, load and save must change nothing, or a map would differ after each
    // save.
    EXPECT_EQ(Save(again), first);
}

TEST(ScriptData, FormsRoundTripAndOldFormTagReadsUnchanged)
{
    Bytes stored =
        Chunk(ScriptDataTagV2,
              Cat({Menus(), Functions({}), Forms({Form("A", 1, "<b>x</b>"), Form("A", 2, "code", FormChunkTagV2)})}));
    TMapScriptData data;
    Load(data, stored);
    TMapForms* forms = data.Forms();
    ASSERT_EQ(forms->Count(), 2);
    const TMapForm* a = forms->Get(0);
    EXPECT_EQ(a->Type, 1u);
    EXPECT_EQ(a->Left, 10);
    EXPECT_EQ(a->Top, -5);
    EXPECT_EQ(a->Width, 300);
    EXPECT_EQ(a->Height, 200);
    EXPECT_EQ(a->Caption, "Cap");
    EXPECT_EQ(a->Code, "<b>x</b>");
    EXPECT_EQ(forms->Get(1)->Code, "code");
    Bytes newest =
        Chunk(ScriptDataTagV2,
              Cat({Menus(), Functions({}),
                   Forms({Form("A", 1, "<b>x</b>", FormChunkTagV2), Form("A", 2, "code", FormChunkTagV2)})}));
    EXPECT_EQ(Save(data), newest);
    // A map in the newest tags saves byte for byte.
    TMapScriptData again;
    Load(again, newest);
    EXPECT_EQ(Save(again), newest);
}

TEST(ScriptData, ForeignTagLeavesTheLists)
{
    TMapScriptData data;
    data.Forms()->Add("F", 0);
    data.Functions()->Add("g");
    Bytes foreign = Chunk(0x80990001, Bytes(5, 'x'));
    // The 5-byte body is skipped by its size, so 8 + 5 = 13 bytes are consumed.
    EXPECT_EQ(Load(data, foreign), int64_t(foreign.size()));
    EXPECT_EQ(data.Forms()->Count(), 1);
    EXPECT_EQ(data.Functions()->Count(), 1);
}

TEST(ScriptData, DamagedChunksLoadWhatTheyCanAndSaveTheirBytes)
{
    Bytes good = Chunk(ScriptDataTagV2, Cat({Menus(1, Menu("Main")), Functions({Function("f", "c")}), Forms({})}));
    Bytes hugeCount = Menus(0x7FFFFFFF, Menu("Main"));
    Bytes longText = Menu("Main");
    // Byte 8 is the lowest byte of the name's length, which turns from 4 into 255 while the menu's
    // body has 12 bytes.
    longText[8] = 0xFF; // name length far past the chunk
    Bytes shortFunctions = Functions({Function("f", "c")});
    // Two bytes are cut from the end and the list's own size is lowered to match. The list is then
    // consistent, but the function inside claims 2 bytes more than it has.
    shortFunctions.resize(shortFunctions.size() - 2);
    shortFunctions[4] -= 2;
    struct Case {
        const char* what;
        Bytes bytes;
        int menus;
    };
    const Case cases[] = {
        {"count past the chunk", Chunk(ScriptDataTagV2, Cat({hugeCount, Functions({Function("f", "c")}), Forms({})})),
         1},
        {"text past the chunk", Chunk(ScriptDataTagV2, Cat({Menus(1, longText), Functions({}), Forms({})})), 1},
        {"inner tag refused", Chunk(ScriptDataTagV2, Cat({Menus(1, Menu("Main")), Chunk(0x80770001, {1}), Forms({})})),
         1},
        {"bytes left in a chunk",
         Chunk(ScriptDataTagV2, Cat({Menus(1, Cat({Menu("Main"), {0, 0}})), Functions({}), Forms({})})), 1},
        {"chunk cut short", Chunk(ScriptDataTagV2, Cat({Menus(1, Menu("Main")), shortFunctions, Forms({})})), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMapScriptData data;
        Load(data, c.bytes);
        EXPECT_TRUE(data.KeepsDamagedChunk());
        EXPECT_EQ(data.Menus()->Count(), c.menus);
        // The damaged bytes are saved exactly as they came, so opening and saving a map does not
        // lose the part that could not be read.
        EXPECT_EQ(Save(data), c.bytes);
        // A host change writes the lists as they are now.
        data.Forms()->Add("New", 0);
        // Once a form is added, the kept bytes no longer match the lists. The save is built from
        // the lists instead, and the result loads without damage.
        Bytes changed = Save(data);
        EXPECT_NE(changed, c.bytes);
        TMapScriptData back;
        Load(back, changed);
        EXPECT_FALSE(back.KeepsDamagedChunk());
        EXPECT_EQ(back.Forms()->Count(), 1);
    }
    TMapScriptData clean;
    Load(clean, good);
    EXPECT_FALSE(clean.KeepsDamagedChunk());

    // Cut off by the end of the file: the bytes there are kept under a size that fits
    // them, so the saved map opens again.
    Bytes cut(good.begin(), good.end() - 3);
    TMapScriptData data;
    EXPECT_EQ(Load(data, cut), int64_t(cut.size()));
    EXPECT_TRUE(data.KeepsDamagedChunk());
    Bytes saved = Save(data);
    Bytes framed = cut;
    // The full chunk has 96 bytes, the cut one 93, so the size becomes 93 - 8 = 85 instead of 88.
    // It fits in the lowest byte and the other three stay 0.
    framed[4] = uint8_t(cut.size() - 8);
    EXPECT_EQ(saved, framed);
    // Only the size was wrong: the lists read cleanly and are written as they are.
    Bytes longer = good;
    // Sets the second size byte, which raises the claimed size by 256, from 88 to 344, far past
    // the end of the stream.
    longer[5] = 1;
    TMapScriptData whole;
    Load(whole, longer);
    EXPECT_FALSE(whole.KeepsDamagedChunk());
    EXPECT_EQ(Save(whole), Save(clean));
}

TEST(ScriptData, AFailingWriterFailsTheSave)
{
    TMapScriptData data;
    data.Functions()->Add("f");
    // Even an empty container takes 48 bytes and the function adds more than 2, so each of these
    // limits is hit, from the first write to one near the end.
    for (int64_t cap : {int64_t(0), int64_t(20), int64_t(50)}) {
        TFullStream s(cap);
        EXPECT_THROW(data.Save(s, 0), EWriteError) << cap;
    }
    // A list writer that answers 0 is passed on, not taken as an empty chunk.
    TFullStream s(30);
    EXPECT_EQ(data.Functions()->SaveToStream(s, 0), 0);
}

TEST(ScriptData, TheDocumentCarriesTheContainerThroughItsMapFile)
{
    // Must run before the documents are created, since the casts below need their script data to
    // be a TMapScriptData.
    InstallMapScriptData();
    TOwned<TMapDocument> doc(new TMapDocument);
    auto* data = dynamic_cast<TMapScriptData*>(doc->ScriptData());
    ASSERT_NE(data, nullptr);
    data->Functions()->Add("f");
    data->Functions()->Get(0)->Code = "return 1";
    data->Forms()->Add("Page", 1);
    data->Menus()->Add();
    TMemoryStream file;
    doc->SaveToStream(file, 0);

    TOwned<TMapDocument> back(new TMapDocument);
    TMemoryStream in(file.Data());
    back->LoadFromStream(in, 0);
    ASSERT_EQ(back->LoadResult(), lrOk);
    auto* read = dynamic_cast<TMapScriptData*>(back->ScriptData());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Functions()->Get(0)->Code, "return 1");
    EXPECT_EQ(read->Forms()->Get(0)->Type, 1u);
    EXPECT_EQ(read->Menus()->Count(), 1);
    TMemoryStream again;
    back->SaveToStream(again, 0);
    // Compares the whole map file, so anything that the load dropped or the second save reordered
    // would show.
    EXPECT_EQ(again.Data(), file.Data());
}

TEST(ScriptFunctions, ListAndScramble)
{
    TMapFunctions fs;
    EXPECT_EQ(fs.Add("Run"), 0);
    EXPECT_EQ(fs.Add("Run"), -1);
    EXPECT_EQ(fs.Add("run"), 1); // names compare exactly
    EXPECT_EQ(fs.IndexOf("run"), 1);
    EXPECT_EQ(fs.Get(2), nullptr);
    // An index past the end is ignored. The next call removes "Run", and "run" moves up to index
    // 0.
    fs.Delete(5);
    fs.Delete(0);
    EXPECT_EQ(fs.Count(), 1);
    EXPECT_EQ(fs.Get(0)->Name, "run");

    // The amount added restarts every 256 bytes and wraps within the byte.
    std::string code(300, '\xFF');
    // The last argument picks the direction: true adds the positions, false takes them off again.
    // With 0xFF throughout, byte 1 gives 0xFF + 1 = 0x00 and byte 255 gives 0xFF + 0xFF = 0xFE.
    TMapFunction::Scramble(code.data(), int64_t(code.size()), true);
    EXPECT_EQ(uint8_t(code[0]), 0xFF);
    EXPECT_EQ(uint8_t(code[1]), 0x00);
    EXPECT_EQ(uint8_t(code[255]), 0xFE);
    EXPECT_EQ(uint8_t(code[256]), 0xFF);
    EXPECT_EQ(uint8_t(code[257]), 0x00);
    TMapFunction::Scramble(code.data(), int64_t(code.size()), false);
    EXPECT_EQ(code, std::string(300, '\xFF'));
}

TEST(ScriptForms, ListNamesBoundsAndLinks)
{
    TOwned<TMapForms> forms(new TMapForms);
    std::vector<std::string> events;
    forms->OnEvent = [&](TObject* sender, const AnsiString& form, const AnsiString& handler) {
        EXPECT_EQ(sender, nullptr);
        events.push_back(form + "/" + handler);
    };
    EXPECT_EQ(forms->Add("Page", 1), 0);
    EXPECT_EQ(forms->Add("Page", 2), -1);
    EXPECT_EQ(forms->Count(), 1);
    TMapForm* page = forms->FindByName("Page");
    ASSERT_NE(page, nullptr);

    struct Nav {
        const char* url;
        bool cancel;
    };
    // A plain about:blank may load. With text after it the navigation is cancelled and the text is
    // raised as an event name. The prefix counts only at the start, so the third address is
    // cancelled without an event, like the fourth.
    const Nav navs[] = {{"about:blank", false},
                        {"about:blankOnSave", true},
                        {"http://h/about:blankX", true},
                        {"http://example.org/", true}};
    for (const Nav& n : navs) EXPECT_EQ(page->BeforeNavigate(n.url), n.cancel) << n.url;
    // Exactly one event in the whole run: the form's name and the text after about:blank.
    EXPECT_EQ(events, std::vector<std::string>{"Page/OnSave"});

    // A position of -1 centres the form on the screen, using the size given in the same call.
    page->SetBounds(-1, -1, 300, 200);
    EXPECT_EQ(page->Left, (ScreenWidth() - 300) / 2);
    EXPECT_EQ(page->Top, (ScreenHeight() - 200) / 2);
    // Only -1 is special: -5 is a real coordinate and is kept. For width and height -1 means to
    // leave them, so 300 and 200 remain.
    page->SetBounds(10, -5, -1, -1);
    EXPECT_EQ(page->Left, 10);
    EXPECT_EQ(page->Top, -5);
    EXPECT_EQ(page->Width, 300);
    EXPECT_EQ(page->Height, 200);
}

TEST(ScriptForms, AutomationMembers)
{
    TOwned<TMapForms> forms(new TMapForms);
    EXPECT_EQ(Call(forms.get(), "Add", "Text", 0).Int(), 0);
    // A property read of "Add" runs the method as well. It answers -1 because the name was taken
    // by the call before, where a member that did not run would give no number.
    EXPECT_EQ(Get(forms.get(), "Add", "Text", 0).Int(), -1);
    EXPECT_EQ(Invoke(forms.get(), "Add", DISPATCH_METHOD, Args(1, 0)).Hr, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Get(forms.get(), "Count").Int(), 1);
    TOwned<IDispatch> form = GetObj(forms.get(), "Form", "Text");
    ASSERT_TRUE(form.get());
    // An index past the end answers VT_NULL instead of failing the call.
    EXPECT_EQ(Get(forms.get(), "Form", 3).Type(), VT_NULL);

    Put(form.get(), "Caption", "Hello");
    EXPECT_EQ(Get(form.get(), "Caption").Text(), "Hello");
    EXPECT_EQ(Invoke(form.get(), "Code", DISPATCH_PROPERTYPUT, Args(5)).Hr, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Get(form.get(), "Type").Int(), 0);
    EXPECT_EQ(Get(form.get(), "Objects", 0).Type(), VT_NULL);
    EXPECT_EQ(Call(form.get(), "SetBounds", 1, 2, 30, 40).Type(), VT_NULL);
    EXPECT_EQ(forms->Get(0)->Width, 30);
    EXPECT_EQ(Call(form.get(), "ShowContext").Type(), VT_NULL);
    // Show needs arguments, so the empty call is refused for its count before a window could open.
    EXPECT_EQ(Invoke(form.get(), "Show", DISPATCH_METHOD, {}).Hr, DISP_E_BADPARAMCOUNT);

    // The list lets its form go; the script's reference keeps it.
    Call(forms.get(), "Delete", 0);
    EXPECT_EQ(forms->Count(), 0);
    EXPECT_EQ(Get(form.get(), "Caption").Text(), "Hello");
}
