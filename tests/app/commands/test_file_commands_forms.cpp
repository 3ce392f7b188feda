// The new-page form and the mobile export command, their forms answered by the test.
#include <cstdio>
#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/commands/MobileExportCommand.h"
#include "app/commands/NewPageForm.h"
#include "platform/vcl/dialogs/ScriptedDialogs.h"
#include "tests/app/commands/test_file_commands_host.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

#include <filesystem>

namespace {

using testing::HasSubstr;

// Each test gets its own host with an empty document, which the host releases at the end. Page()
// asks for the current page at each call, so checks made through it also prove that the command
// made its new page the current one.
class NewPage : public testing::Test {
protected:
    void SetUp() override { Host.Doc = new TMapDocument; }
    TMapPage* Page() { return Host.Doc->Pages()->Current(); }
    TFakeHost Host;
};

// The page radius is in page units: metres x 100 / discreteness. So 5000 m at 10 cm a unit is
// 50000, and 2000000000 m at 100000 is 2000000, though the product 2e11 on the way needs more than
// 32 bits. The expected 637103232 is 637103200 rounded to the nearest float, as floats of that
// size are 64 apart.
TEST_F(NewPage, RadiusFollowsTheSurfaceOrTheGivenRadiusOverTheDiscreteness)
{
    struct Case {
        int32_t Surface, UseRadius, RadiusMetres, Discret;
        int32_t PageRadius;
    };
    const Case cases[] = {
        {0, 0, 0, 100, 6371032}, {0, 0, 0, 1, 637103232}, // R x pi about 2.0015e9 still fits
        {1, 0, 0, 100, 1738000}, {2, 0, 0, 100, 6776000},
        {7, 0, 0, 100, 6371032},                                      // an unknown surface is the Earth
        {0, 1, 5000, 10, 50000}, {0, 1, 2000000000, 100000, 2000000}, // metres x 100 past 32 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Surface << " " << c.RadiusMetres << " " << c.Discret);
        Host.Daza->Answer<NewPageParams>([c](NewPageParams& p) {
            p.Surface = c.Surface;
            p.UseRadius = c.UseRadius;
            // Without UseRadius the block keeps the radius it came with, so those cases show the
            // surface deciding.
            if (c.UseRadius) p.Radius = c.RadiusMetres;
            p.Discret = c.Discret;
            return 1;
        });
        NewPageCommand(Host);
        ASSERT_NE(Page(), nullptr);
        EXPECT_EQ(Page()->Radius, c.PageRadius);
        EXPECT_EQ(Page()->Discret, c.Discret);
        // The boxes are not cleared between cases, so one stray message also fails the cases after
        // it.
        EXPECT_TRUE(Host.Daza->Boxes.empty());
    }
}

// The limit is on R x pi in 32 bits: 7000000 m at 1 cm is 700000000 units, times pi about 2.199e9,
// above 2147483647. At 2 cm the radius is 350000000 and R x pi about 1.1e9, which fits. Two
// answers are queued, one for each showing.
TEST_F(NewPage, ARadiusThatDoesNotFitBringsTheFormBackWithTheUsersValues)
{
    Host.Daza->Answer<NewPageParams>([](NewPageParams& p) {
        p.UseRadius = 1;
        p.Radius = 7000000;
        p.Discret = 1;
        std::snprintf(p.PageName, sizeof p.PageName, "Big");
        return 1;
    });
    // Plays the second showing. It changes the discreteness alone, so the radius is accepted for
    // that reason and the name must come from the first answer.
    Host.Daza->Answer<NewPageParams>([](NewPageParams& p) {
        EXPECT_EQ(p.Radius, 7000000); // as the user left it
        EXPECT_STREQ(p.PageName, "Big");
        p.Discret = 2;
        return 1;
    });
    NewPageCommand(Host);
    // A fatal check, since the next lines index Boxes[0].
    ASSERT_EQ(Host.Daza->Boxes.size(), 1u);
    EXPECT_EQ(Host.Daza->Boxes[0].Caption, "Velmora");
    EXPECT_THAT(Host.Daza->Boxes[0].Text, HasSubstr(Utf8ToAnsi("Нужно увеличить дискретность.")));
    EXPECT_EQ(Host.Daza->Forms.size(), 2u);
    // Two showings, one page: the refused attempt must leave nothing behind in the document.
    ASSERT_EQ(Host.Doc->Pages()->get_Count(), 1);
    EXPECT_EQ(Page()->Radius, 350000000);
    EXPECT_EQ(Page()->get_Params()->ValueText(PageNameParamId), "Big");
}

// The only queued answer is refused, as 2000000000 m at 1 cm is 2e11 units. The queue is then
// empty and the second showing gives -1. The command must drop the refused values and build the
// page from the presets, because trying the same values again would never end.
TEST_F(NewPage, WithoutTheLibraryThePresetsMakeTheEarthPageEvenAfterARefusal)
{
    Host.Daza->Answer<NewPageParams>([](NewPageParams& p) {
        p.Discret = 1;
        p.UseRadius = 1;
        p.Radius = 2000000000;
        return 1;
    });
    // The library is gone for the second showing: the presets, never an endless loop.
    NewPageCommand(Host);
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(Page()->Radius, 6371032);
    EXPECT_EQ(Page()->Discret, 100);
    EXPECT_EQ(Page()->get_Params()->ValueText(PageNameParamId), "New page");
    EXPECT_EQ(Page()->Layer(0)->get_Params()->ValueText(LayerNameParamId), "Layer1");
}

// An origin is taken as a whole. If one text is not a number, both coordinates stay 0 and one
// message appears, so "12,5" with "east" loses the good latitude too. An empty text counts as bad,
// and so does 1e400, which is beyond the range of a double. The page is made in either case.
TEST_F(NewPage, OriginTextsTakeTheCommaAndTheDotAndRefuseTheRest)
{
    struct Case {
        const char* Latitude;
        const char* Longitude;
        float Lat, Lon;
        bool Message;
    };
    const Case cases[] = {
        {"0,0", "0,0", 0, 0, false},  {"55,5", "-37.25", 55.5f, -37.25f, false},
        {"12,5", "east", 0, 0, true}, {"", "10", 0, 0, true},
        {"1e400", "10", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Latitude + std::string(" ") + c.Longitude);
        // The host is shared by the cases, so boxes from the case before would spoil the count.
        Host.Daza->Boxes.clear();
        Host.Daza->Answer<NewPageParams>([c](NewPageParams& p) {
            std::snprintf(p.Latitude, sizeof p.Latitude, "%s", c.Latitude);
            std::snprintf(p.Longitude, sizeof p.Longitude, "%s", c.Longitude);
            return 1;
        });
        NewPageCommand(Host);
        EXPECT_FLOAT_EQ(Page()->OriginLatitude, c.Lat);
        EXPECT_FLOAT_EQ(Page()->OriginLongitude, c.Lon);
        ASSERT_EQ(Host.Daza->Boxes.size(), c.Message ? 1u : 0u);
        if (c.Message) {
            EXPECT_EQ(Host.Daza->Boxes[0].Caption, Utf8ToAnsi("Ошибка данных"));
        }
    }
}

// The setting goes into bits 8 to 15 of the style. A fresh style of 258 is 0x102: setting 0 clears
// that byte and gives 2, setting 1 writes a 1 and gives 258 again, and setting 2 is ignored, which
// leaves 258.
TEST_F(NewPage, GridLabelsFollowTheSettingOnlyForZeroAndOne)
{
    for (int32_t setting : {0, 1, 2}) {
        SCOPED_TRACE(setting);
        Host.Setting.GridCoords = setting;
        // No answer is queued, so the form gives -1 and the page comes from the presets; the grid
        // setting has to reach it on this path as well.
        NewPageCommand(Host);
        uint32_t fresh = 258; // a new page's style
        uint32_t expected = setting == 2 ? fresh : (fresh & ~0xFF00u) | (uint32_t(setting) << 8);
        EXPECT_EQ(Page()->GetGridStyle(), expected);
    }
}

// --- mobile export ---

class MobileExport : public testing::Test {
protected:
    // The line's two points give the content a known extent, x from -500 to 1500 and y from 200 to
    // 900. A recording stub then takes the exporter's place, so these tests write no files.
    void SetUp() override
    {
        Host.Doc = new TMapDocument;
        TMapPages* pages = Host.Doc->Pages();
        TMapPage* page = pages->Page(pages->AddPage());
        // Commas and round brackets are separators in the form's description, so these names would
        // split or close the layer list if they went in unchanged.
        for (const char* name : {"Roads", "Rivers, lakes", "Names (all)"}) {
            TMapObjects* layer = page->Layer(page->AddLayer());
            layer->get_Params()->SetValueText(LayerNameParamId, name);
        }
        TMapObject* line = page->Layer(0)->get_MapObject(page->Layer(0)->Add(okLine));
        line->AddTop(-500, 200);
        line->AddTop(1500, 900);
        // The stub captures this and is held outside the fixture, so TearDown must take it out
        // before the fixture is destroyed. Folders and Exported grow together, so equal indexes
        // belong to the same export.
        SetMobileExporter([this](TMapDocument& document, const std::string& folder, const ExportSettings& s) {
            EXPECT_EQ(&document, Host.Doc);
            Folders.push_back(folder);
            Exported.push_back(s);
            TMobileExportResult result;
            result.Done = true;
            return result;
        });
    }
    void TearDown() override { SetMobileExporter(nullptr); }

    TFakeHost Host;
    TScriptedDialogs Scripted;
    std::vector<std::string> Folders;
    std::vector<ExportSettings> Exported;
};

// The form must open on the bounding box of the content: width 1500 - (-500) = 2000, height 900 -
// 200 = 700. The answer then edits the block, and the exporter must receive those edits.
TEST_F(MobileExport, TheFormOpensWithTheContentExtentAndOneSafeItemPerLayer)
{
    Host.Daza->Answer<ExportSettings>([](ExportSettings& s) {
        EXPECT_EQ(s.BlockX, -500);
        EXPECT_EQ(s.BlockY, 200);
        EXPECT_EQ(s.BlockWidth, 2000);
        EXPECT_EQ(s.BlockHeight, 700);
        EXPECT_STREQ(s.MapTitle, "New map");
        EXPECT_EQ(s.BackGrey, 1);
        // Items count from 0, so this is the third layer.
        s.SearchLayer = 2;
        std::snprintf(s.MapTitle, sizeof s.MapTitle, "City");
        return 1;
    });
    Scripted.FolderAnswers.push_back("/tmp/out");
    MobileExportCommand(Host);

    ASSERT_EQ(Host.Daza->Forms.size(), 1u);
    const auto& form = Host.Daza->Forms[0];
    EXPECT_EQ(form.Title, Utf8ToAnsi("Экспорт в мобильный формат"));
    // The block size belongs together with the offsets in the description, which address the
    // block's fields by byte.
    EXPECT_EQ(form.BlockSize, 308u);
    EXPECT_EQ(form.Width, 325);
    EXPECT_EQ(form.Height, 325);
    // A comma inside a name becomes the byte 0x82 and round brackets become square, so the list
    // still has three items; CHECKBOX( right after the closing bracket proves there is no fourth.
    // The space after \x82 ends the escape, where a hex digit would be read as part of it.
    EXPECT_THAT(form.Description,
                HasSubstr("COMBOBOX(4,100,28,180,0,0,0,Roads,Rivers\x82 lakes,Names [all])CHECKBOX("));
    ASSERT_EQ(Exported.size(), 1u);
    EXPECT_EQ(Folders[0], "/tmp/out");
    EXPECT_EQ(Exported[0].SearchLayer, 2);
    EXPECT_STREQ(Exported[0].MapTitle, "City");
    EXPECT_TRUE(Host.Daza->Boxes.empty());
}

// Three ways out before the export: the form closed with 2, the form not shown (an empty queue
// gives -1), and the folder chooser cancelled after an accepted form. Here a form that cannot be
// shown means no export, while the new-page command goes on with its presets.
TEST_F(MobileExport, CancelledFormOrFolderExportsNothing)
{
    Host.Daza->Answer<ExportSettings>([](ExportSettings&) { return 2; });
    MobileExportCommand(Host); // form cancelled
    MobileExportCommand(Host); // no library
    EXPECT_TRUE(Scripted.FolderAnswers.empty());
    Host.Daza->Answer<ExportSettings>([](ExportSettings&) { return 1; });
    Scripted.FolderAnswers.push_back(std::nullopt);
    MobileExportCommand(Host); // folder cancelled
    EXPECT_TRUE(Exported.empty());
}

// The step from one square to the next is SquareSize - Overlap and must be at least 1. 1000 - 1000
// = 0 brings a warning and the form again, with the overlap as typed; 999 leaves a step of 1, the
// smallest that passes.
TEST_F(MobileExport, ASquareStepAtOrBelowZeroIsRefusedInTheForm)
{
    Host.Daza->Answer<ExportSettings>([](ExportSettings& s) {
        s.SquareSize = 1000;
        s.Overlap = 1000;
        return 1;
    });
    Host.Daza->Answer<ExportSettings>([](ExportSettings& s) {
        EXPECT_EQ(s.Overlap, 1000);
        s.Overlap = 999;
        return 1;
    });
    Scripted.FolderAnswers.push_back("/tmp/out");
    MobileExportCommand(Host);
    ASSERT_EQ(Host.Daza->Boxes.size(), 1u);
    EXPECT_EQ(Host.Daza->Boxes[0].Style, "ICONWARNING");
    ASSERT_EQ(Exported.size(), 1u);
    EXPECT_EQ(Exported[0].SquareSize - Exported[0].Overlap, 1);
}

TEST_F(MobileExport, ARefusedExportIsReported)
{
    // Replaces the stub from SetUp by one that fails: Error is filled and Done keeps its default.
    // The exporter's own words must appear in the box.
    SetMobileExporter([](TMapDocument&, const std::string&, const ExportSettings&) {
        TMobileExportResult result;
        result.Error = "refused";
        return result;
    });
    Host.Daza->Answer<ExportSettings>([](ExportSettings&) { return 1; });
    Scripted.FolderAnswers.push_back("/tmp/out");
    MobileExportCommand(Host);
    ASSERT_EQ(Host.Daza->Boxes.size(), 1u);
    EXPECT_THAT(Host.Daza->Boxes[0].Text, HasSubstr("refused"));
}

// Runs outside the fixture and sets no stub, so the command's own exporter writes real files.
TEST(MobileExportToFolder, TheCommandExportsTheCurrentPageIntoTheChosenFolder)
{
    // Declared first and so destroyed last: the folder is removed after the host has released the
    // document.
    TTempFolder temp;
    ASSERT_FALSE(temp.Path.empty());
    TFakeHost host;
    TScriptedDialogs scripted;
    host.Doc = new TMapDocument;
    TMapPage* page = host.Doc->Pages()->Page(host.Doc->Pages()->AddPage());
    TMapObjects* layer = page->Layer(page->AddLayer());
    layer->get_Params()->SetValueText(LayerNameParamId, "Roads");
    TMapObject* line = layer->get_MapObject(layer->Add(okLine));
    line->AddTop(-500, 200);
    line->AddTop(1500, 900);
    host.Daza->Answer<ExportSettings>([](ExportSettings&) { return 1; });
    scripted.FolderAnswers.push_back(temp / "city");
    // The chosen folder must be there before the command runs; operator/ above only joined the
    // path.
    std::filesystem::create_directory(temp / "city");

    MobileExportCommand(host);

    int files = 0;
    // Counts regular files at any depth, so a tree of empty folders does not pass.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp / "city"))
        if (entry.is_regular_file()) ++files;
    EXPECT_GT(files, 1);
    // Turns each message box into a failure that carries its text, so a failed export explains
    // itself.
    for (const auto& box : host.Daza->Boxes) ADD_FAILURE() << box.Text;
}

} // namespace
