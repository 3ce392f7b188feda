// The new-page and export forms through the real dialog library in its test mode: the
// descriptions must parse, fit their blocks and bind the fields the commands read.
#include <QApplication>
#include <QDir>
#include <QLibrary>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/commands/MobileExportCommand.h"
#include "app/commands/NewPageForm.h"
#include "platform/dazazazuzev/DazaEntries.h"
#include "platform/vcl/dialogs/ScriptedDialogs.h"
#include "tests/app/commands/test_file_commands_host.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Holds the library for the whole test, so its answers outlive the wrapper's own loads.
class DialogLibrary : public testing::Test {
protected:
    void SetUp() override
    {
        Library.setFileName(QDir(TDazaZazuzev::LibraryFolder()).filePath(QString::fromLatin1(kDazaLibraryName)));
        // Keeps the library in memory even after unload(), so its state can outlast a test; that
        // is why TearDown clears the answers.
        Library.setLoadHints(QLibrary::PreventUnloadHint);
        ASSERT_TRUE(Library.load()) << Library.errorString().toStdString();
        SetAnswers = reinterpret_cast<TDazaTestAnswersEntry>(Library.resolve(kDazaTestAnswersName));
        ReadLog = reinterpret_cast<TDazaTestLogEntry>(Library.resolve(kDazaTestLogName));
        ASSERT_TRUE(SetAnswers && ReadLog);
        // Sends the forms to the real wrapper, so the answers must come from a script and not from
        // Host.Daza's queue.
        Host.Library = &Daza;
        Host.Doc = new TMapDocument;
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp stopped at a failed assertion, so the entry may still be
        // null.
        if (SetAnswers) SetAnswers(nullptr);
        Library.unload();
    }
    void Answer(const AnsiString& script) { ASSERT_EQ(SetAnswers(script.c_str()), 0); }
    // Reads in two calls: without a buffer the entry gives the length, then the text is copied
    // into a buffer one byte longer for the closing zero.
    AnsiString Log() const
    {
        std::string buffer(size_t(ReadLog(nullptr, 0)) + 1, '\0');
        ReadLog(buffer.data(), int32_t(buffer.size()));
        return buffer.c_str();
    }

    QLibrary Library;
    TDazaTestAnswersEntry SetAnswers = nullptr;
    TDazaTestLogEntry ReadLog = nullptr;
    TDazaZazuzev Daza;
    TFakeHost Host;
    TScriptedDialogs Scripted;
};

// In the script, set takes a byte offset in NewPageParams and a value: 4 is Discret, 8 UseRadius,
// 12 Radius, 16 PageName, 272 Latitude, 528 Longitude. Moving a field therefore breaks this test.
// The three presses close the form, the message box and the form again; the last showing changes
// the discreteness alone, so the other checks prove that the rest was kept.
TEST_F(DialogLibrary, TheNewPageFormAnsweredByTheTestLeavesThePage)
{
    // A radius of 7000 km at 1 cm per unit is refused (the box answered), then 20 fits.
    Answer(Utf8ToAnsi(
        "set 0 2\nset 8 1\nset 12 7000000\nset 4 1\nset 16 Красная планета\nset 272 -12,5\nset 528 7.25\npress 1\n"
        "press 1\n"
        "set 4 20\npress 1\n"));
    NewPageCommand(Host);
    TMapPage* page = Host.Doc->Pages()->Current();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Discret, 20);
    // 7000000 m x 100 / 20 = 35000000 units; the given radius wins over the chosen surface.
    EXPECT_EQ(page->Radius, 35000000);
    EXPECT_EQ(page->get_Params()->ValueText(PageNameParamId), Utf8ToAnsi("Красная планета"));
    EXPECT_FLOAT_EQ(page->OriginLatitude, -12.5f);
    EXPECT_FLOAT_EQ(page->OriginLongitude, 7.25f);
    EXPECT_THAT(Log(), Not(HasSubstr("refused")));
}

// Unchanged, the comma would split an item and the bracket would close the list early, and the
// item numbers would no longer match the layer indexes.
TEST_F(DialogLibrary, TheExportFormKeepsOneItemPerLayerWhateverTheNames)
{
    TMapPages* pages = Host.Doc->Pages();
    TMapPage* page = pages->Page(pages->AddPage());
    for (const char* name : {"A, B", "C)D", "E"}) page->Layer(page->AddLayer())->get_Params()->SetValueText(1, name);
    std::vector<ExportSettings> exported;
    SetMobileExporter([&exported](TMapDocument&, const std::string&, const ExportSettings& s) {
        exported.push_back(s);
        TMobileExportResult result;
        result.Done = true;
        return result;
    });
    // Offsets in ExportSettings: 4 is SearchLayer, 12 MapTitle, 296 SquareSize, 300 Overlap. The
    // step 2000 - 100 is above zero, so one press is enough.
    Answer("set 4 2\nset 12 Town\nset 296 2000\nset 300 100\npress 1\n");
    Scripted.FolderAnswers.push_back("/tmp/velmora-export");
    MobileExportCommand(Host);
    ASSERT_EQ(exported.size(), 1u) << Log();
    EXPECT_THAT(Log(), Not(HasSubstr("error|")));
    EXPECT_EQ(exported[0].SearchLayer, 2);
    EXPECT_STREQ(exported[0].MapTitle, "Town");
    EXPECT_EQ(exported[0].SquareSize, 2000);
    EXPECT_EQ(exported[0].Overlap, 100);

    // Three layers, three items: a fourth is not there to choose.
    Answer("set 4 3\npress 1\n");
    Scripted.FolderAnswers.push_back("/tmp/velmora-export");
    MobileExportCommand(Host);
    // The stub refers to the local vector, so it is taken out before the vector goes.
    SetMobileExporter(nullptr);
    EXPECT_THAT(Log(), HasSubstr("no such item"));
    ASSERT_EQ(exported.size(), 2u);
    // The impossible choice changed nothing: the block has the preset 0, not the 2 of the first
    // export.
    EXPECT_EQ(exported[1].SearchLayer, 0);
}

} // namespace
