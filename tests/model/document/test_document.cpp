/*
 * Checks that a map document survives saving and loading: round trips, refused and older files,
 * icons without a GUID, the base library, and saves killed halfway. The byte-level tests build a
 * document with Sample, turn it into bytes with Save, change bytes at known offsets and load the
 * result; a later Save shows whether the document changed. Tests on real files use the
 * DocumentFiles fixture, which supplies a scratch folder and records the model's messages. The
 * offsets rest on the stored layout, a 12-byte header and then blocks with a four-byte tag, a
 * four-byte little-endian length and the payload, so a format change has to be carried into them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <csignal>
#include <set>

#include <sys/stat.h>
#include <sys/time.h>

#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RecordFraming.h"
#include "platform/rtl/SafeFileWriter.h"
#include "tests/support/ChildProcess.h"
#include "trelvane/model/core/ModelOptions.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/document/MapScriptDataLink.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

// Writes the document at position 0 of an empty stream and hands back a copy of the bytes.
// Comparing two results is how the tests prove that a failed load left no trace.
std::vector<uint8_t> Save(TMapDocument* doc)
{
    TMemoryStream m;
    doc->SaveToStream(m, 0);
    return m.Data();
}

// A document with a bit of everything: parameters, icons, two pages with layers,
// objects of each kind and a communication.
TMapDocument* Sample()
{
    // The caller owns the document and ends it with Release. The icons get new GUIDs in every
    // call, so two samples differ in their bytes.
    auto* doc = new TMapDocument;
    doc->get_Params()->SetValueText(DocMapNameParamId, Utf8ToAnsi("Карта"));
    // Icons made through the model have no GUID until the map is read again.
    doc->MapMarks()->Add(1);
    // Without a stored GUID the icon would be given a new one on reading, and the save, read and
    // save test could not get identical bytes.
    doc->MapMarks()->get_MapObject(0)->get_Params()->SetValueText(ParamIdGuid, GuidToString(CreateGuid()));
    doc->CommMarks()->Add();
    doc->CommMarks()->get_Items(0)->get_Params()->SetValueText(ParamIdGuid, GuidToString(CreateGuid()));
    doc->CommMarks()->get_Items(0)->get_Params()->SetValueText(
        1, Utf8ToAnsi("Задвижка")); // unnamed marks get a name on reading
    doc->LevelLibrary()->Add();
    for (int pg = 0; pg < 2; ++pg) {
        int i = doc->Pages()->AddPage();
        TMapPage* page = doc->Pages()->Page(i);
        TMapObjects* layer = page->Layer(page->AddLayer());
        layer->AddParamDef(Utf8ToAnsi("Глубина"), ptDecimal);
        // The kinds 0 to 3 go in by number, so the object at index 1 below is the one of kind 1,
        // and it takes the two tops.
        for (int kind = 0; kind < 4; ++kind) layer->Add(kind);
        TMapObject* line = layer->get_MapObject(1);
        line->AddTop(10, 10);
        line->AddTop(50, 40);
        TMapCommLevels* levels = page->Communications();
        TMapComms* level = levels->Layer(levels->Add());
        TMapComm* comm = level->CommObject(level->Add());
        comm->AddNode(0, 0);
        comm->AddNode(100, 0);
    }
    return doc;
}

// Gives each test a scratch folder and a list of the messages the model sent. The process ID in
// the folder's name keeps test programs running side by side out of each other's files.
class DocumentFiles : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("velmora_doc_" + std::to_string(::getpid()));
    std::vector<AnsiString> messages;
    void SetUp() override
    {
        std::filesystem::create_directories(dir);
        // The sink is shared by the whole process and holds a pointer to this fixture, so TearDown
        // has to take it away before the fixture is destroyed.
        SetModelMessageSink([this](const AnsiString& t) { messages.push_back(t); });
    }
    void TearDown() override
    {
        SetModelMessageSink(nullptr);
        std::filesystem::remove_all(dir);
    }
    std::string Path(const char* name) { return (dir / name).string(); }
    void Write(const char* name, const std::vector<uint8_t>& bytes) { TMemoryStream(bytes).SaveToFile(Path(name)); }
};

} // namespace

TEST(MapDocument, NewDocumentDefaults)
{
    auto* doc = new TMapDocument;
    EXPECT_EQ(doc->get_Params()->ValueText(DocMapNameParamId), "New map");
    EXPECT_EQ(doc->get_Params()->ValueText(DocAuthorParamId), "Undefined");
    AnsiString guid = doc->get_Params()->ValueText(DocGuidParamId);
    // The text form of a GUID: 32 hex digits, 4 hyphens and 2 braces make 38 characters.
    EXPECT_EQ(guid.size(), 38u);
    EXPECT_EQ(doc->Pages()->get_Count(), 0);
    EXPECT_NE(doc->MapMarks()->get_ObjectDefs()->FindById(ParamIdGuid), nullptr);
    doc->Release();
}

TEST(MapDocument, SaveReadSaveGivesIdenticalBytes)
{
    TMapDocument* doc = Sample();
    std::vector<uint8_t> first = Save(doc);
    ASSERT_GE(first.size(), 12u);
    EXPECT_EQ(first[0], 0x20);
    EXPECT_EQ(first[1], 0x6D);
    // The version is the byte at offset 4. Later tests overwrite just this byte to pass a file off
    // as another version.
    EXPECT_EQ(first[4], 4); // version

    auto* back = new TMapDocument;
    TMemoryStream m(first);
    // The result is the position behind the last byte read. Reading began at 0, so it equals the
    // size, and no tail was left unread.
    EXPECT_EQ(back->LoadFromStream(m, 0), static_cast<int64_t>(first.size()));
    EXPECT_EQ(back->LoadResult(), lrOk);
    EXPECT_EQ(back->Pages()->get_Count(), 2);
    EXPECT_EQ(back->Pages()->get_CurrentPage(), 0);
    EXPECT_EQ(back->get_Params()->ValueText(DocMapNameParamId), Utf8ToAnsi("Карта"));
    EXPECT_EQ(back->get_Params()->ValueText(DocGuidParamId), doc->get_Params()->ValueText(DocGuidParamId));
    EXPECT_EQ(back->Pages()->Page(1)->Layer(0)->get_Count(), 4);
    EXPECT_EQ(Save(back), first);
    // A layer read into the document answers the document's icon collection.
    TMapObjects* layer = back->Pages()->Page(0)->Layer(0);
    ASSERT_NE(layer->get_Document(), nullptr);
    EXPECT_EQ(layer->get_Document()->MapMarks(), back->MapMarks());
    layer->Add(2); // a new object after the take-over reaches the live document
    back->Release();
    doc->Release();
}

// A load is all or nothing. One document goes through every damaged file in turn, so a trace left
// by one case would also fail those after it.
TEST(MapDocument, RefusedFilesLeaveTheDocumentAsItWas)
{
    TMapDocument* doc = Sample();
    std::vector<uint8_t> good = Save(doc);
    std::vector<uint8_t> before = Save(doc);
    // Works on a copy of the good bytes, so each case has exactly one thing wrong with it.
    auto variant = [&](auto change) {
        std::vector<uint8_t> b = good;
        change(b);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t result;
    };
    const Case cases[] = {
        {"another magic", variant([](auto& b) { b[0] = 'X'; }), lrUnknownFormat},
        {"version 1", variant([](auto& b) { b[4] = 1; }), lrUnsupportedVersion},
        {"version 5", variant([](auto& b) { b[4] = 5; }), lrUnsupportedVersion},
        {"truncated in the pages", std::vector<uint8_t>(good.begin(), good.begin() + good.size() * 2 / 3),
         lrUnknownFormat},
        {"only the header", std::vector<uint8_t>(good.begin(), good.begin() + 12), lrUnknownFormat},
        {"three bytes", std::vector<uint8_t>(good.begin(), good.begin() + 3), lrUnknownFormat},
        {"a length past the end", variant([](auto& b) {
             // The first block begins at 12 with its four-byte tag, so its length is at 16.
             // Setting the three low bytes makes it at least 0xFFFFFF, or 16777215, far more than
             // the file holds.
             b[16] = 0xFF;
             b[17] = 0xFF;
             b[18] = 0xFF;
         }),
         lrUnknownFormat},
    };
    for (const Case& c : cases) {
        TMemoryStream m(c.bytes);
        doc->LoadFromStream(m, 0);
        EXPECT_EQ(doc->LoadResult(), c.result) << c.what;
        EXPECT_EQ(Save(doc), before) << c.what;
    }
    TMemoryStream ok(good);
    doc->LoadFromStream(ok, 0);
    // The same document still takes a good file after all the refusals.
    EXPECT_EQ(doc->LoadResult(), lrOk); // reset at the start of every read
    doc->Release();
}

TEST(MapDocument, OlderVersionsAndScriptData)
{
    TMapDocument* doc = Sample();
    std::vector<uint8_t> v4 = Save(doc);
    // The script data is the last 48 bytes of a document without scripts.
    ASSERT_GE(v4.size(), 48u);
    std::vector<uint8_t> noScript(v4.begin(), v4.end() - 48);
    std::vector<uint8_t> script(v4.end() - 48, v4.end());
    // The first and last bytes of the block's tag. They show that the cut at 48 bytes fell on the
    // start of the script data and not inside another block.
    EXPECT_EQ(script[3], 0x80);
    EXPECT_EQ(script[0], 0x02);

    // Version 2 reads without script data and keeps the document's own.
    std::vector<uint8_t> v2 = noScript;
    v2[4] = 2;
    auto* back = new TMapDocument;
    TMemoryStream m2(v2);
    back->LoadFromStream(m2, 0);
    EXPECT_EQ(back->LoadResult(), lrOk);
    EXPECT_EQ(back->Pages()->get_Count(), 2);

    // Version 4 with one foreign block before the script data.
    std::vector<uint8_t> extra = noScript;
    // Four bytes of tag, the length 4 in little-endian order, then four bytes of payload: 12 bytes
    // in all. The length is what lets a reader step over a block it does not know.
    const uint8_t foreign[] = {0x01, 0x00, 0x99, 0x00, 0x04, 0x00, 0x00, 0x00, 1, 2, 3, 4};
    extra.insert(extra.end(), std::begin(foreign), std::end(foreign));
    extra.insert(extra.end(), script.begin(), script.end());
    TMemoryStream m4(extra);
    // The position returned counts the skipped block too, so it is 12 more than the size of the
    // plain version 4 file.
    EXPECT_EQ(back->LoadFromStream(m4, 0), static_cast<int64_t>(extra.size()));
    EXPECT_EQ(back->LoadResult(), lrOk);
    EXPECT_EQ(Save(back), v4); // the foreign block is not kept

    // Stored script data comes back unchanged.
    std::vector<uint8_t> custom = noScript;
    // Built like the foreign block, but with a tag that is taken as script data. The four bytes of
    // 9 are arbitrary and only have to come back.
    const uint8_t chunk[] = {0x01, 0x00, 0x06, 0x80, 4, 0, 0, 0, 9, 9, 9, 9};
    custom.insert(custom.end(), std::begin(chunk), std::end(chunk));
    TMemoryStream mc(custom);
    back->LoadFromStream(mc, 0);
    EXPECT_EQ(back->LoadResult(), lrOk);
    std::vector<uint8_t> saved = Save(back);
    // Script data is written last, so the final 12 bytes of the save must be this block.
    EXPECT_TRUE(std::equal(std::begin(chunk), std::end(chunk), saved.end() - sizeof chunk));
    back->Release();
    doc->Release();
}

TEST(MapDocument, IconsWithoutGuidGetOneOnEveryRead)
{
    TMapDocument* doc = Sample();
    // Sample gave both icons a GUID. Emptying them puts the file into the state that makes the
    // reader supply one.
    doc->MapMarks()->get_MapObject(0)->get_Params()->SetValueText(ParamIdGuid, "");
    doc->CommMarks()->get_Items(0)->get_Params()->SetValueText(ParamIdGuid, "");
    std::vector<uint8_t> bytes = Save(doc);
    AnsiString g1, g2;
    for (AnsiString* g : {&g1, &g2}) {
        auto* back = new TMapDocument;
        TMemoryStream m(bytes);
        back->LoadFromStream(m, 0);
        *g = back->MapMarks()->get_MapObject(0)->get_Params()->ValueText(ParamIdGuid);
        EXPECT_EQ(back->CommMarks()->get_Items(0)->get_Params()->ValueText(ParamIdGuid).size(), 38u);
        back->Release();
    }
    EXPECT_EQ(g1.size(), 38u);
    // Both reads used the same bytes, so a difference shows that the GUID is made while reading
    // and does not come from the file.
    EXPECT_NE(g1, g2);
    doc->Release();
}

TEST_F(DocumentFiles, OpenSaveAndMessages)
{
    TMapDocument* doc = Sample();
    std::string name = Path("map.ovm");
    // False goes with a save that worked, as the Open below proves. A save that cannot be written
    // throws EStreamError instead.
    EXPECT_FALSE(doc->SaveToFile(name));
    auto* back = new TMapDocument;
    EXPECT_EQ(back->Open(name), lrOk);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(back->Open(Path("missing.ovm")), lrCannotOpen);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Utf8ToAnsi("Ошибка открытия файла"));
    // Twelve bytes, as many as the header has, so there is a full header to look at and its first
    // bytes are wrong.
    Write("text.ovm", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'});
    EXPECT_EQ(back->Open(Path("text.ovm")), lrUnknownFormat);
    EXPECT_EQ(messages.back(), Utf8ToAnsi("Неизвестный формат файла"));
    std::vector<uint8_t> v5 = Save(doc);
    v5[4] = 5;
    Write("v5.ovm", v5);
    EXPECT_EQ(back->Open(Path("v5.ovm")), lrUnsupportedVersion);
    EXPECT_EQ(messages.back(), Utf8ToAnsi("Неподдерживаемая версия файла"));
    EXPECT_EQ(back->Pages()->get_Count(), 2); // still the map read first
    // The options are shared by the whole process. The flag goes back on right after the call, or
    // later tests would wait for messages that never come.
    ModelOptions().LoadMessages = false;
    back->Open(Path("missing.ovm"));
    ModelOptions().LoadMessages = true;
    // The three come from the missing file, the text file and the version 5 file. The second try
    // at the missing file adds none.
    EXPECT_EQ(messages.size(), 3u); // no message while they are off

    // A save that cannot be written leaves the old file whole and says so.
    std::vector<uint8_t> before;
    {
        TMemoryStream m;
        m.LoadFromFile(name);
        before = m.Data();
    }
    EXPECT_THROW(doc->SaveToFile(Path("no/such/folder/map.ovm")), EStreamError);
    // Without write permission on the folder no file can be created, renamed or removed in it,
    // whatever the rights of the map file itself.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The root user is not bound by permission bits, so the save would go through and the expected
    // exception would not come.
    if (::geteuid() != 0) {
        EXPECT_THROW(back->SaveToFile(name), EStreamError);
    }
    // Has to come before TearDown, which could not empty the folder without write permission.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    TMemoryStream after;
    after.LoadFromFile(name);
    EXPECT_EQ(after.Data(), before);
    back->Release();
    doc->Release();
}

TEST_F(DocumentFiles, BaseLibrary)
{
    auto* doc = new TMapDocument;
    // A missing file is no error here: the document gets a level named "Base Library" instead.
    doc->LoadBaseLibrary(Path("missing.mrk"));
    ASSERT_EQ(doc->LevelLibrary()->get_Count(), 1);
    EXPECT_EQ(doc->LevelLibrary()->Layer(0)->get_Params()->ValueText(LevelNameParamId), "Base Library");
    Write("other.mrk", {1, 2, 3, 4, 5, 6, 7, 8});
    doc->LoadBaseLibrary(Path("other.mrk"));
    // A file that is no icon library adds one more base level and keeps the first, so 1 becomes 2.
    EXPECT_EQ(doc->LevelLibrary()->get_Count(), 2);

    // A real icon file: a mark library block followed by a levels block.
    TMapDocument* src = Sample();
    // Leaves the icon without a GUID in the file, so the 38 characters found after loading must
    // have been given by the load.
    src->CommMarks()->get_Items(0)->get_Params()->SetValueText(ParamIdGuid, "");
    TMemoryStream file;
    // The result is the position behind the marks block. The levels block has to start exactly
    // there, since the two are read one after the other.
    int64_t pos = src->CommMarks()->WriteToStream(file, 0);
    src->LevelLibrary()->WriteToStream(file, pos);
    file.SaveToFile(Path("defaultc.mrk"));
    doc->LoadBaseLibrary(Path("defaultc.mrk"));
    EXPECT_EQ(doc->CommMarks()->get_Count(), 1);
    EXPECT_EQ(doc->LevelLibrary()->get_Count(), 1); // emptied first
    EXPECT_EQ(doc->CommMarks()->get_Items(0)->get_Params()->ValueText(ParamIdGuid).size(), 38u);

    // A damaged one changes nothing but adds the base level.
    std::vector<uint8_t> bad = file.Data();
    // The cut falls in the levels block at the end, while the marks block before it is still
    // complete.
    bad.resize(bad.size() - 3);
    Write("bad.mrk", bad);
    doc->LoadBaseLibrary(Path("bad.mrk"));
    EXPECT_EQ(doc->CommMarks()->get_Count(), 1);
    // The one level from the good file stays and the base level joins it. Had the list been
    // emptied first, the count would be 1.
    EXPECT_EQ(doc->LevelLibrary()->get_Count(), 2);
    src->Release();
    doc->Release();
}

namespace {

// This and PutU32At handle a little-endian number at a byte offset without checking the range: the
// four bytes from the offset on must lie inside the vector.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) { return UnpackLE<uint32_t>(b.data() + at); }
void PutU32At(std::vector<uint8_t>& b, size_t at, uint32_t v) { PackLE(v, b.data() + at); }

// The document's definitions block starts right behind the 12-byte header; its values
// block follows it.
constexpr size_t DefsAt = 12;
// Skips the header, the 8 bytes of tag and length, and the payload. With a payload of 100 bytes
// the values block starts at 12 + 8 + 100 = 120.
size_t ValuesAt(const std::vector<uint8_t>& file) { return DefsAt + 8 + U32At(file, DefsAt + 4); }

} // namespace

TEST(MapDocument, EntriesPastTheirRecordFailTheWholeLoad)
{
    // Not the entry dropped and the rest read with result 0 (the next save would lose
    // it without a word): result 2, the document as it was.
    TMapDocument* doc = Sample();
    const std::vector<uint8_t> good = Save(doc);
    const std::vector<uint8_t> before = Save(doc);
    struct Case {
        const char* what;
        size_t at;
    };
    // The first definition's own record, behind the tag and length of the block: 12 + 8 = 20.
    const size_t firstDef = DefsAt + 8;
    // Each record again starts with 8 bytes of tag and length. The name's length is 9 bytes into
    // the payload, at 20 + 8 + 9 = 37, and the name follows at 41. The default's length stands
    // right behind the name, so for a name of 8 bytes it is at 49. In the values block, 8 skips
    // the block's tag and length and 4 the tag of the first value, which leads to its size.
    const Case cases[] = {
        {"definition name length", firstDef + 8 + 9},
        {"definition default length", firstDef + 8 + 13 + U32At(good, firstDef + 8 + 9)},
        {"value size", ValuesAt(good) + 8 + 4},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        // Still positive as a signed 32-bit number, but adding 16 would overflow it. A range check
        // that adds the offset in 32 bits could therefore wrap and let the length pass.
        PutU32At(bad, c.at, 0x7FFFFFF0);
        TMemoryStream m(bad);
        doc->LoadFromStream(m, 0);
        EXPECT_EQ(doc->LoadResult(), lrUnknownFormat) << c.what;
        EXPECT_EQ(Save(doc), before) << c.what;
    }
    doc->Release();
}

TEST(MapDocument, DefinitionsOutOfIdOrderSaveBackAsTheyWere)
{
    TMapDocument* doc = Sample();
    std::vector<uint8_t> file = Save(doc);
    doc->Release();
    // The document's definitions (IDs 1, 2, 3, 1000000, 1000001) stored last first: the
    // block keeps its size, so nothing else moves.
    std::vector<std::vector<uint8_t>> defs;
    size_t end = ValuesAt(file);
    // Steps from record to record by 8 bytes of tag and length plus the payload, and copies each
    // record whole so that it can be moved unchanged.
    for (size_t at = DefsAt + 8; at < end; at += 8 + U32At(file, at + 4))
        defs.emplace_back(file.begin() + long(at), file.begin() + long(at + 8 + U32At(file, at + 4)));
    ASSERT_EQ(defs.size(), 5u);
    // The file header and the block's tag and length, 20 bytes, stay as they are. The length still
    // holds because the same records follow in another order.
    std::vector<uint8_t> reordered(file.begin(), file.begin() + long(DefsAt + 8));
    for (auto d = defs.rbegin(); d != defs.rend(); ++d) reordered.insert(reordered.end(), d->begin(), d->end());
    reordered.insert(reordered.end(), file.begin() + long(end), file.end());
    ASSERT_EQ(reordered.size(), file.size());

    auto* back = new TMapDocument;
    TMemoryStream m(reordered);
    back->LoadFromStream(m, 0);
    EXPECT_EQ(back->LoadResult(), lrOk);
    // The definition stored first comes out first, so the list keeps the order of the file and
    // does not sort by ID.
    EXPECT_EQ(back->Definitions()->Item(0)->ID(), int32_t(DocTypeParamId));
    EXPECT_EQ(back->get_Params()->ValueText(DocMapNameParamId), Utf8ToAnsi("Карта"));
    // Sorting on reading or on saving would show here, as the bytes would fall back into ID order.
    EXPECT_EQ(Save(back), reordered);
    back->Release();
}

TEST_F(DocumentFiles, OnlyRegularFilesOpenAndAFifoNeverHangs)
{
    TMapDocument* doc = Sample();
    const std::vector<uint8_t> before = Save(doc);
    std::filesystem::create_directories(dir / "folder.ovm");
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // Open has to refuse it without waiting.
    ASSERT_EQ(::mkfifo(Path("pipe.ovm").c_str(), 0644), 0);
    Write("damaged.ovm", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'});
    const AnsiString cannotOpen = Utf8ToAnsi("Ошибка открытия файла");
    const AnsiString unknown = Utf8ToAnsi("Неизвестный формат файла");
    struct Case {
        const char* name;
        // When set, the message ends with a colon and the path, which tells the user which file is
        // meant although he did not pick it.
        bool nameFile; // a file the program reads by itself
        int32_t result;
        AnsiString message;
    };
    const Case cases[] = {
        {"folder.ovm", false, lrCannotOpen, cannotOpen},
        {"pipe.ovm", false, lrCannotOpen, cannotOpen},
        {"folder.ovm", true, lrCannotOpen, cannotOpen + ": " + Path("folder.ovm")},
        {"pipe.ovm", true, lrCannotOpen, cannotOpen + ": " + Path("pipe.ovm")},
        {"damaged.ovm", true, lrUnknownFormat, unknown + ": " + Path("damaged.ovm")},
        {"damaged.ovm", false, lrUnknownFormat, unknown},
    };
    for (const Case& c : cases) {
        messages.clear();
        int32_t result = -1;
        {
            // The inner braces end the guard right after Open, so it watches that call alone and
            // not the checks below.
            TWatchdog guard(c.name, 20);
            result = doc->Open(Path(c.name), c.nameFile);
        }
        EXPECT_EQ(result, c.result) << c.name;
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0], c.message) << c.name;
        EXPECT_EQ(Save(doc), before) << c.name;
    }
    doc->Release();
}

namespace {

// The save step at which KillAtStep ends the process; -1 stands for no step. It is set only inside
// the child, so saves made by the test process itself run to their end.
int KillStep = -1;

void KillAtStep(TSafeSaveStep step)
{
    // SIGKILL cannot be caught and no destructor or exit handler runs, so whatever the save has
    // left on disk at this step stays there.
    if (step == KillStep) ::raise(SIGKILL);
}

} // namespace

TEST_F(DocumentFiles, SaveKilledAtAnyPointLeavesAWholeMapAndNoOtherFile)
{
    // A map of some megabytes, saved over the old one and killed on the way.
    TMapDocument* doc = Sample();
    TMapObjects* layer = doc->Pages()->Page(0)->Layer(0);
    // 20000 lines with 8 added tops each make the file large enough for the timers to have a
    // chance of striking during the write.
    for (int i = 0; i < 20000; ++i) {
        TMapObject* line = layer->get_MapObject(layer->Add(okLine));
        for (int k = 0; k < 8; ++k) line->AddTop(i + k * 10, k * 7);
    }
    const std::string name = Path("map.ovm");
    TMapDocument* old = Sample();
    // Taken before any save to disk, as the two contents that the file may have after a kill.
    const std::vector<uint8_t> oldBytes = Save(old), newBytes = Save(doc);
    ASSERT_GT(newBytes.size(), 3u << 20);
    struct Case {
        const char* what;
        int step;      // -1: a timer kills the save while it writes
        int timerUsec; // for the timer
    };
    const Case cases[] = {
        {"timer, early", -1, 2000}, {"timer, later", -1, 40000}, {"opened", ssOpened, 0},
        {"flushed", ssFlushed, 0},  {"named", ssNamed, 0},       {"replaced", ssReplaced, 0},
    };
    for (const Case& c : cases) {
        // Puts the old map back, because the case before ended with the new one in place.
        old->SaveToFile(name);
        TChildResult r = RunInChild(
            [&] {
                KillStep = c.step;
                SafeSaveHooks().Step = KillAtStep;
                if (c.step < 0) {
                    // SIGALRM's default action ends the process wherever it is.
                    itimerval timer{};
                    // The interval stays zero, so the timer fires once: 2000 microseconds are 2
                    // ms, 40000 are 40 ms.
                    timer.it_value.tv_usec = c.timerUsec;
                    ::setitimer(ITIMER_REAL, &timer, nullptr);
                }
                // The save may be done before the timer fires. The pause behind it keeps the child
                // alive until the signal, so it still ends by one. If a step is never reached, the
                // child waits there and the case fails as timed out.
                doc->SaveToFile(name);
                ::pause();
                return 0;
            },
            60);
        ASSERT_FALSE(r.TimedOut) << c.what;
        EXPECT_NE(r.Signal, 0) << c.what;
        // The old map or the new one, whole, and it opens.
        TMemoryStream file;
        file.LoadFromFile(name);
        // A timer can strike before or after the new file takes the old one's place, so both
        // contents are right. With a named step the answer is fixed: only after ssReplaced is the
        // new map there.
        if (c.step < 0)
            EXPECT_TRUE(file.Data() == oldBytes || file.Data() == newBytes) << c.what;
        else
            EXPECT_TRUE(file.Data() == (c.step == ssReplaced ? newBytes : oldBytes)) << c.what;
        auto* back = new TMapDocument;
        EXPECT_EQ(back->Open(name), lrOk) << c.what;
        back->Release();
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
        // Only a kill in the instant between naming and renaming leaves a file, which
        // the next save of the map clears.
        EXPECT_EQ(names.size(), c.step == ssNamed ? 2u : 1u) << c.what;
        // Saves from the test process, where no step kills it. Afterwards the folder must hold the
        // map alone, even when the killed save left a second file behind.
        doc->SaveToFile(name);
        names.clear();
        for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
        EXPECT_EQ(names, std::set<std::string>{"map.ovm"}) << c.what;
    }
    old->Release();
    doc->Release();
}
