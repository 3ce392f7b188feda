// New map, open, save and save as through the handlers, with a fake main window, the
// file choosers answered in advance and a temporary folder.
#include <cmath>
#include <fstream>
#include <iterator>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/commands/FileCommands.h"
#include "app/commands/NewPageForm.h"
#include "platform/vcl/dialogs/ScriptedDialogs.h"
#include "tests/app/commands/test_file_commands_host.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Runs the new, open, save and save as commands on real files and checks the document, the window
// state and the bytes on disk. A test puts a map and a file name into Host, queues its answers and
// calls one command. Answers and records go through two channels: Scripted stands for the system's
// file choosers and message boxes, Host.Daza for the forms and boxes of the dialog library.
// Commands may replace Host.Doc, so a test has to read that pointer again after the call.
std::string ReadAll(const std::string& name)
{
    // Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as an
    // empty string.
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The length comes from the string object, so zero bytes inside it
// are written too.
void WriteAll(const std::string& name, const std::string& bytes)
{
    std::ofstream out(name, std::ios::binary);
    out << bytes;
}

// A map of two pages; the first holds a line from (-500, 200) to (1500, 900).
TMapDocument* SampleMap()
{
    // The caller takes over the document: SampleFile releases it after saving, the tests hand it
    // to Host.Doc.
    auto* document = new TMapDocument;
    TMapPages* pages = document->Pages();
    TMapPage* first = pages->Page(pages->AddPage());
    first->get_Params()->SetValueText(PageNameParamId, "First");
    TMapObjects* layer = first->Layer(first->AddLayer());
    TMapObject* line = layer->get_MapObject(layer->Add(okLine));
    // The smallest x and y of the page's only object, which makes -500, 200 the view expected
    // after opening.
    line->AddTop(-500, 200);
    line->AddTop(1500, 900);
    pages->Page(pages->AddPage())->get_Params()->SetValueText(PageNameParamId, "Second");
    int level = document->LevelLibrary()->Add();
    // Names the map's own level, so a test can tell it from a level read out of an icon file.
    document->LevelLibrary()->Layer(level)->get_Params()->SetValueText(1, "From the map");
    return document;
}

// Gives each test a fresh folder, window and set of answers, and collects what the model reports.
class FileCommands : public testing::Test {
protected:
    // Points the host at the temporary folder, so bare file names in the settings are looked up
    // there. Without a folder the assertion stops the test before it touches any file.
    void SetUp() override
    {
        ASSERT_FALSE(Temp.Path.empty());
        Host.Folder = Temp.Path;
        SetModelMessageSink([this](const AnsiString& text) { ModelMessages.push_back(text); });
    }
    // The sink holds a pointer to this fixture, so it must be taken away before the fixture goes,
    // or a later message would call into a dead object.
    void TearDown() override { SetModelMessageSink(nullptr); }

    // Saves the sample map as a file of the temporary folder.
    std::string SampleFile(const std::string& name)
    {
        TMapDocument* document = SampleMap();
        std::string path = Temp / name;
        document->SaveToFile(path);
        document->Release();
        return path;
    }

    TTempFolder Temp;
    TFakeHost Host;
    TScriptedDialogs Scripted;
    std::vector<AnsiString> ModelMessages;
};

TEST_F(FileCommands, NewMapReplacesTheDocumentWithOnePageAskedInTheForm)
{
    Host.Doc = SampleMap();
    // Old name and caption are set only to show that the command clears them.
    Host.File = "old.ovm";
    Host.Caption = "Velmora - old.ovm";
    SetSettingText(Host.Setting.MarkFileName, "default.mrk");
    Host.Setting.GridCoords = 1;
    // Queued before the command, which shows the form while it runs; returning 1 accepts it.
    Host.Daza->Answer<NewPageParams>([](NewPageParams& p) {
        std::snprintf(p.PageName, sizeof p.PageName, "Streets");
        p.Discret = 50;
        // A comma here and a point in the longitude: both must parse.
        std::snprintf(p.Latitude, sizeof p.Latitude, "55,75");
        std::snprintf(p.Longitude, sizeof p.Longitude, "37.5");
        return 1;
    });

    NewMapCommand(Host);
    EXPECT_EQ(Host.EditingResets, 1); // before the old map went

    TMapDocument* document = Host.Doc;
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(Host.Daza->Forms.size(), 1u);
    EXPECT_EQ(Host.Daza->Forms[0].Title, Utf8ToAnsi("Параметры новой страницы"));
    EXPECT_EQ(Host.Daza->Forms[0].Description, NewPageDescription());
    EXPECT_EQ(Host.Daza->Forms[0].BlockSize, 784u);
    EXPECT_EQ(Host.Daza->Forms[0].Width, 300);

    ASSERT_EQ(document->Pages()->get_Count(), 1);
    TMapPage* page = document->Pages()->Current();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->get_Params()->ValueText(PageNameParamId), "Streets");
    EXPECT_EQ(page->Discret, 50);
    // Between 2^23 and 2^24 a 32-bit float holds whole numbers only, so 12742064.64 becomes
    // 12742065, where cutting off the fraction would give 12742064.
    EXPECT_EQ(page->Radius, 12742065); // 12742064.64 held as a 32-bit float
    EXPECT_FLOAT_EQ(page->OriginLatitude, 55.75f);
    EXPECT_FLOAT_EQ(page->OriginLongitude, 37.5f);
    ASSERT_EQ(page->LayerCount(), 1);
    EXPECT_EQ(page->CurrentLayerIndex, 0);
    EXPECT_EQ(page->Layer(0)->get_Params()->ValueText(LayerNameParamId), "Layer1");
    // The second byte of the grid style carries the GridCoords setting, 1 here.
    EXPECT_EQ((page->GetGridStyle() >> 8) & 0xFF, 1u);

    // No communication icon file: one empty base level, not auto-connecting.
    TMapCommLevels* library = document->LevelLibrary();
    ASSERT_EQ(library->get_Count(), 1);
    EXPECT_EQ(library->Layer(0)->get_Params()->ValueText(1), "Base Library");
    EXPECT_FALSE(library->Layer(0)->get_AutoConnect());
    // The window's template must follow to the new library, because the old one belonged to the
    // replaced map.
    EXPECT_EQ(Host.Template, library);

    EXPECT_EQ(Host.File, "");
    // No separator after the name here, unlike the caption left by a failed open.
    EXPECT_EQ(Host.Caption, "Velmora");
    EXPECT_TRUE(Host.CommToolsHidden);
    EXPECT_TRUE(Host.GridChecked);
    // Lower bounds, since the command may refresh the window more than once on its way.
    EXPECT_GE(Host.Scale100s, 1);
    EXPECT_GE(Host.SizeViews, 1);
    EXPECT_GE(Host.PageMenus, 1);
    EXPECT_GE(Host.Repaints, 1);
    // The bare name from the settings was completed with the host's folder.
    EXPECT_THAT(Host.MarkLoads, ElementsAre(Temp / "default.mrk"));
}

TEST_F(FileCommands, NewMapTakesTheBaseLibraryFromTheSettingsFileAndSkipsAnEmptyIconName)
{
    // An icon file as the icon list writes it: the icons, then their levels.
    {
        auto* marks = new TMapMarks;
        marks->Add();
        marks->Add();
        auto* levels = new TMapCommLevels(marks, nullptr);
        levels->Layer(levels->Add())->get_Params()->SetValueText(1, "Water");
        levels->Layer(levels->Add())->get_Params()->SetValueText(1, "Power");
        // The stream lives only in this block, so the file is closed before the command opens it.
        TFileStream out(Temp / "comm.mrk", fmCreate);
        // The icons return the size they took, and the levels are written at that offset, directly
        // behind them.
        int64_t size = marks->WriteToStream(out, 0);
        levels->WriteToStream(out, size);
        // The levels were built on the icons, so they are released first.
        levels->Release();
        marks->Release();
    }
    SetSettingText(Host.Setting.CommFileName, "comm.mrk");

    NewMapCommand(Host); // no form answer: the presets

    TMapDocument* document = Host.Doc;
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->CommMarks()->get_Count(), 2);
    TMapCommLevels* library = document->LevelLibrary();
    // Two levels from the file and no "Base Library" beside them: the empty base level is only a
    // fallback.
    ASSERT_EQ(library->get_Count(), 2);
    EXPECT_EQ(library->Layer(1)->get_Params()->ValueText(1), "Power");
    // Auto-connect has to be off on levels read from a file too, not just on the base level.
    for (int i = 0; i < library->get_Count(); ++i) EXPECT_FALSE(library->Layer(i)->get_AutoConnect());
    // This test sets no mark file name, and an empty one must not lead to a load attempt.
    EXPECT_TRUE(Host.MarkLoads.empty());
    TMapPage* page = document->Pages()->Current();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->get_Params()->ValueText(PageNameParamId), "New page");
    EXPECT_EQ(page->Radius, 6371032);
}

TEST_F(FileCommands, OpenLoadsTheMapAndBringsTheWindowInLine)
{
    std::string path = SampleFile("sample.ovm");
    // Set before opening, so the grid checks below show the setting reaching pages that come from
    // a file.
    Host.Setting.GridCoords = 1;
    Scripted.FileAnswers.push_back(path);

    OpenMapCommand(Host);

    EXPECT_EQ(Host.EditingResets, 1);
    ASSERT_EQ(Scripted.FileRequests.size(), 1u);
    EXPECT_FALSE(Scripted.FileRequests[0].Save);
    EXPECT_EQ(Scripted.FileRequests[0].Filter, Utf8ToAnsi("Файлы карт (*.ovm)|*.ovm"));
    TMapDocument* document = Host.Doc;
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->Pages()->get_Count(), 2);
    EXPECT_EQ(document->Pages()->get_CurrentPage(), 0);
    EXPECT_EQ(Host.File, path);
    EXPECT_EQ(Host.Caption, "Velmora - " + path);
    EXPECT_TRUE(Host.CommToolsHidden);
    EXPECT_TRUE(Host.GridChecked);
    EXPECT_EQ(Host.Scale100s, 1);
    EXPECT_EQ(Host.Template, document->LevelLibrary());
    // Opening a good file must not ask for a new page.
    EXPECT_TRUE(Host.Daza->Forms.empty());
    int32_t x = 0, y = 0;
    // The view starts at the corner of the drawn content, taken from the line's first vertex.
    document->Pages()->Page(0)->GetViewCoord(x, y);
    EXPECT_EQ(x, -500);
    EXPECT_EQ(y, 200);
    // Both pages get the setting, not just the current one.
    for (int i = 0; i < 2; ++i) EXPECT_EQ((document->Pages()->Page(i)->GetGridStyle() >> 8) & 0xFF, 1u);
    ASSERT_EQ(document->LevelLibrary()->get_Count(), 1);
    EXPECT_FALSE(document->LevelLibrary()->Layer(0)->get_AutoConnect());
}

TEST_F(FileCommands, OpenAddsTheIconFileOnlyToAMapWithoutCommunicationIcons)
{
    std::string path = SampleFile("sample.ovm");
    // The name stays the same for all cases; only the content of the file changes from round to
    // round.
    SetSettingText(Host.Setting.CommFileName, "comm.mrk");
    enum TKind { kIcons, kForeign, kDamaged };
    struct Case {
        const char* What;
        TKind Kind;
        int Icons, Levels;
        const char* FirstLevel;
    };
    // Only a readable icon file brings in icons and levels. After either bad file the map keeps
    // its own level and has no icons.
    const Case cases[] = {
        {"icon file", kIcons, 3, 1, "Icons"},
        {"foreign file", kForeign, 0, 1, "From the map"},
        {"damaged icon file", kDamaged, 0, 1, "From the map"},
    };
    // The rounds share one host, so from the second round on the command also replaces the map
    // opened before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.Kind == kIcons) {
            auto* marks = new TMapMarks;
            for (int i = 0; i < 3; ++i) marks->Add();
            auto* levels = new TMapCommLevels(marks, nullptr);
            levels->Layer(levels->Add())->get_Params()->SetValueText(1, "Icons");
            TFileStream out(Temp / "comm.mrk", fmCreate);
            // The inner call runs first, being an argument: it writes the icons and returns the
            // offset at which the levels go.
            levels->WriteToStream(out, marks->WriteToStream(out, 0));
            levels->Release();
            marks->Release();
        } else if (c.Kind == kForeign) {
            // The explicit length is needed because the text contains zero bytes, at which a plain
            // C string would end.
            WriteAll(Temp / "comm.mrk", std::string("\x01\x00\x14\x00junk", 8));
        } else {
            // The icon library's head with a length that runs past the file.
            WriteAll(Temp / "comm.mrk", std::string("\x02\x00\x13\x00\xff\xff\x00\x00junk", 12));
        }
        Scripted.FileAnswers.push_back(path);
        OpenMapCommand(Host);
        ASSERT_NE(Host.Doc, nullptr);
        EXPECT_EQ(Host.Doc->CommMarks()->get_Count(), c.Icons);
        ASSERT_EQ(Host.Doc->LevelLibrary()->get_Count(), c.Levels);
        // In the first case the count is still one but the name is "Icons", so the file's levels
        // take the place of the map's level and are not added to it.
        EXPECT_EQ(Host.Doc->LevelLibrary()->Layer(0)->get_Params()->ValueText(1), c.FirstLevel);
        // A bad icon file is passed over in silence; the model must not report it while the map
        // itself opens well.
        EXPECT_TRUE(ModelMessages.empty());
    }
}

TEST_F(FileCommands, OpenCancelledKeepsTheMapButResetsTheView)
{
    Host.Doc = SampleMap();
    TMapDocument* before = Host.Doc;
    // Moves off the first page, so the return to page 0 after cancelling can be seen.
    before->Pages()->set_CurrentPage(1);
    // An empty answer stands for a cancelled chooser.
    Scripted.FileAnswers.push_back(std::nullopt);

    OpenMapCommand(Host);

    // The very same document, neither copied nor loaded again.
    EXPECT_EQ(Host.Doc, before);
    EXPECT_EQ(before->Pages()->get_CurrentPage(), 0);
    EXPECT_EQ(Host.Template, before->LevelLibrary());
    EXPECT_EQ(Host.Scale100s, 1);
    int32_t x = 0, y = 0;
    before->Pages()->Page(0)->GetViewCoord(x, y);
    EXPECT_EQ(x, -500);
    EXPECT_EQ(y, 200);
}

TEST_F(FileCommands, OpenThatFailsShowsTheMessageAndMakesANewMap)
{
    WriteAll(Temp / "broken.ovm", "not a map at all");
    Host.Doc = SampleMap();
    Host.File = Temp / "old.ovm";
    Scripted.FileAnswers.push_back(Temp / "broken.ovm");

    OpenMapCommand(Host);

    EXPECT_THAT(ModelMessages, ElementsAre(Utf8ToAnsi("Неизвестный формат файла")));
    ASSERT_EQ(Host.Daza->Forms.size(), 1u); // the new-page form of the new map
    ASSERT_NE(Host.Doc, nullptr);
    // The old map had two pages, so a count of one shows that it was replaced and not kept after
    // the failure.
    EXPECT_EQ(Host.Doc->Pages()->get_Count(), 1);
    EXPECT_EQ(Host.File, "");
    // The separator stays although the file name is empty.
    EXPECT_EQ(Host.Caption, "Velmora - ");
}

// The comparison is case-sensitive and looks at the last extension only, so map.OVM and
// map.ovm.bak both get another .ovm. The dot in the folder name d.old does not count as an
// extension.
TEST(MapFileName, OvmIsAppendedUnlessTheExtensionIsExactlyOvm)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/d/map", "/d/map.ovm"},         {"/d/map.ovm", "/d/map.ovm"},     {"/d/map.OVM", "/d/map.OVM.ovm"},
        {"/d/map.txt", "/d/map.txt.ovm"}, {"/d.old/map", "/d.old/map.ovm"}, {"/d/map.ovm.bak", "/d/map.ovm.bak.ovm"},
    };
    for (const auto& [chosen, written] : cases) EXPECT_EQ(MapFileNameWithExtension(chosen), written) << chosen;
}

TEST_F(FileCommands, SaveAsWritesTheChosenFileWithTheExtension)
{
    Host.Doc = SampleMap();
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain.ovm"},
        {"capital.OVM", "capital.OVM.ovm"},
        {"done.ovm", "done.ovm"},
    };
    for (const auto& [chosen, written] : cases) {
        SCOPED_TRACE(chosen);
        Scripted.FileAnswers.push_back(Temp / chosen);
        SaveMapAsCommand(Host);
        EXPECT_EQ(Host.File, Temp / written);
        EXPECT_EQ(Host.Caption, "Velmora - " + (Temp / written));
        EXPECT_TRUE(std::filesystem::is_regular_file(Temp / written));
        // When an extension was added, nothing may be left under the name as chosen. For done.ovm
        // both names are the same, so the file is expected to exist.
        EXPECT_FALSE(std::filesystem::exists(Temp / chosen) && chosen != written);
    }
    ASSERT_FALSE(Scripted.FileRequests.empty());
    EXPECT_TRUE(Scripted.FileRequests[0].Save);
    EXPECT_EQ(Scripted.FileRequests[0].Filter, Utf8ToAnsi("Файлы карт (*.ovm)|*.ovm"));
    EXPECT_TRUE(Host.Daza->Boxes.empty());

    // What was written opens again.
    auto* again = new TMapDocument;
    // Open returns 0 on success; the two pages show that the content came back as well.
    EXPECT_EQ(again->Open(Temp / "plain.ovm"), 0);
    EXPECT_EQ(again->Pages()->get_Count(), 2);
    again->Release();

    // Cancelled: nothing changes.
    Scripted.FileAnswers.push_back(std::nullopt);
    SaveMapAsCommand(Host);
    // Still the name from the last round of the loop.
    EXPECT_EQ(Host.File, Temp / "done.ovm");
}

TEST_F(FileCommands, SaveAsAsksAboutTheFileWithTheExtensionBeforeReplacingIt)
{
    Host.Doc = SampleMap();
    // The chooser answers "map", which does not exist; only the name with the extension collides,
    // so the question must come after the extension is added.
    WriteAll(Temp / "map.ovm", "keep me");
    // No comes first, because it must leave the file intact for the Yes round to meet the same
    // collision.
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        // Emptied each round, so the count of one below refers to this round alone.
        Scripted.Boxes.clear();
        Scripted.FileAnswers.push_back(Temp / "map");
        Scripted.BoxAnswers.push_back(answer);
        SaveMapAsCommand(Host);
        ASSERT_EQ(Scripted.Boxes.size(), 1u);
        EXPECT_THAT(Scripted.Boxes[0].Text, HasSubstr(Temp / "map.ovm"));
        if (answer == IDNO) {
            EXPECT_EQ(ReadAll(Temp / "map.ovm"), "keep me");
            // A refused save must not give the window a file name.
            EXPECT_EQ(Host.File, "");
        } else {
            EXPECT_NE(ReadAll(Temp / "map.ovm"), "keep me");
            EXPECT_EQ(Host.File, Temp / "map.ovm");
        }
    }
}

TEST_F(FileCommands, SaveWritesToTheFileNameOrAsksForOne)
{
    Host.Doc = SampleMap();
    Host.File = Temp / "named.ovm";
    SaveMapCommand(Host);
    // With a name already known, no chooser appears.
    EXPECT_TRUE(Scripted.FileRequests.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(Temp / "named.ovm"));

    // Without a name, save behaves like save as, extension included.
    Host.File.clear();
    Scripted.FileAnswers.push_back(Temp / "asked");
    SaveMapCommand(Host);
    EXPECT_EQ(Scripted.FileRequests.size(), 1u);
    EXPECT_EQ(Host.File, Temp / "asked.ovm");
    EXPECT_TRUE(std::filesystem::is_regular_file(Temp / "asked.ovm"));
}

TEST_F(FileCommands, SaveFailureIsReportedAndKeepsCaptionAndFileName)
{
    Host.Doc = SampleMap();
    // The folder is never created, so the file cannot be written.
    const std::string missing = Temp / "no-such-folder/map.ovm";
    const AnsiString message = Utf8ToAnsi("Ошибка записи файла!");

    // Save to a file name that cannot be written.
    Host.File = missing;
    Host.Caption = "Velmora - " + missing;
    SaveMapCommand(Host);
    ASSERT_EQ(Host.Daza->Boxes.size(), 1u);
    EXPECT_EQ(Host.Daza->Boxes[0].Caption, "Velmora");
    EXPECT_EQ(Host.Daza->Boxes[0].Text, message);
    EXPECT_EQ(Host.Daza->Boxes[0].Style, "ICONWARNING");
    EXPECT_EQ(Host.File, missing);

    // Save as into it: the window goes on naming the file it had.
    Host.File = Temp / "good.ovm";
    Host.Caption = "Velmora - " + Host.File;
    Scripted.FileAnswers.push_back(missing);
    SaveMapAsCommand(Host);
    // One box from the save above and one from this save as.
    EXPECT_EQ(Host.Daza->Boxes.size(), 2u);
    EXPECT_EQ(Host.File, Temp / "good.ovm");
    EXPECT_EQ(Host.Caption, "Velmora - " + (Temp / "good.ovm"));
    // A failed save as must leave nothing behind under the chosen name.
    EXPECT_FALSE(std::filesystem::exists(missing));

    // Without the dialog library the failure still reaches the user.
    Host.Daza->BoxResult = -1;
    // A box result of -1 plays a dialog library that cannot show its box; the message then has to
    // go to the system's message box.
    Host.File = missing;
    SaveMapCommand(Host);
    // Exactly one: the two earlier failures were shown by the dialog library and not repeated
    // here.
    ASSERT_EQ(Scripted.Boxes.size(), 1u);
    EXPECT_EQ(Scripted.Boxes[0].Text, message);
}

// Writing succeeds in this case, so a command that checked only the writing would take the save
// for done.
TEST_F(FileCommands, SaveThatFailsOnlyAtTheRenameIsReportedToo)
{
    Host.Doc = SampleMap();
    // The temporary file is written; the rename over a folder of that name fails.
    std::filesystem::create_directory(Temp / "taken.ovm");
    Host.File = Temp / "taken.ovm";
    SaveMapCommand(Host);
    EXPECT_EQ(Host.Daza->Boxes.size(), 1u);
    // The folder in the way must survive the failed save.
    EXPECT_TRUE(std::filesystem::is_directory(Temp / "taken.ovm"));
}

} // namespace
