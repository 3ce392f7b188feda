// The tile background commands with a stub tile library.
#include <cstring>
#include <string>

#include <QLibrary>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/commands/TileCommands.h"
#include "app/libraries/GoogleLink.h"
#include "app/settings/Settings.h"
#include "tests/app/commands/test_file_commands_host.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/render/MapBackground.h"

namespace {

// Plays the window for the tile commands; the menu marks are plain flags which the commands read
// and write. Link must be set before a command runs, since GoogleLink() dereferences it.
class TFakeTileHost : public ITileHost {
public:
    TMapPage* Page = nullptr;
    TSettingData Setting{};
    TFakeDialogs Daza;
    TGoogleLink* Link = nullptr;
    bool TileChecked = false, BackgroundChecked = false, Enabled = true;
    int Repaints = 0, Loading = 0, Disables = 0;

    TMapPage* CurrentPage() override { return Page; }
    TSettingData& Settings() override { return Setting; }
    TDazaZazuzev& Dialogs() override { return Daza; }
    TGoogleLink& GoogleLink() override { return *Link; }
    bool TileItemChecked() override { return TileChecked; }
    void SetTileItemChecked(bool c) override { TileChecked = c; }
    bool BackgroundItemChecked() override { return BackgroundChecked; }
    void SetBackgroundItemChecked(bool c) override { BackgroundChecked = c; }
    int ViewWidth() override { return 40; }
    int ViewHeight() override { return 30; }
    // Enabled keeps the last value, so a command that leaves the window disabled after loading is
    // caught.
    void SetWindowEnabled(bool e) override
    {
        Enabled = e;
        if (!e) ++Disables;
    }
    void ShowLoadingText() override { ++Loading; }
    void Repaint() override { ++Repaints; }
};

// What the stub library last received, copied out by Last(), with its counts of cache connections.
// Cache is null when the tiles come from a plain folder.
struct TStubState {
    int32_t Target = 0, Level = 0, Connects = 0, Disconnects = 0;
    void* Cache = nullptr;
    char Path[1100] = {}, Proxy[1100] = {};
};

class TileCommandsTest : public testing::Test {
protected:
    // Scale 100 and discreteness 100 make the target resolution 100, the figure the level test
    // counts from. The cache path has no .gvc ending, so tiles use a plain folder unless a test
    // changes the path.
    void SetUp() override
    {
        Document = new TMapDocument;
        TMapPages* pages = Document->Pages();
        Host.Page = pages->Page(pages->AddPage());
        Host.Page->set_Scale(100);
        Host.Page->Discret = 100;
        Host.Setting.LatFactor = 1;
        Host.Setting.LonFactor = 1;
        SetSettingText(Host.Setting.CachePath, Temp.filePath("GoogleCashe").toStdString());
        UseLibrary(STUB_TARPO_DIR);
    }
    void TearDown() override
    {
        // The cache is closed through the link, so this has to come before the link is destroyed.
        DisconnectTileCache(*Link);
        Link.reset();
        // The folder is static and shared by all links, so the stub's path must not stay set for
        // later tests.
        TGoogleLink::SetLibraryFolder(QString());
        Document->Release();
    }
    // Can be called again in the middle of a test to change libraries. The cache is closed while
    // the old link still exists, and the folder is set before the new link is made.
    void UseLibrary(const char* folder)
    {
        if (Link) DisconnectTileCache(*Link);
        TGoogleLink::SetLibraryFolder(QString::fromLatin1(folder));
        Link = std::make_unique<TGoogleLink>(nullptr);
        // The assignment above destroyed any former link, so the host's raw pointer has to follow.
        Host.Link = Link.get();
        // Opens the same file as the link, so StubSet and StubLast act on the library the commands
        // use. The load may fail for a folder without a library; SetStub and Last must not be
        // called then.
        Stub.setFileName(QString::fromLatin1(folder) + "/libtarpo.so");
        Stub.load();
    }
    // Gives the stub one resolution per level, with 0 for levels not listed. Levels must be 0 to
    // 20, the size of the table, as the index is not checked. A failure of 0 means loading
    // succeeds.
    void SetStub(std::initializer_list<std::pair<int, int32_t>> discrets, int32_t failure = 0, const char* reason = "")
    {
        int32_t table[21] = {};
        for (auto [level, value] : discrets) table[level] = value;
        // The signature is cast by hand and must match the function in the stub exactly; neither
        // compiler nor linker checks it.
        reinterpret_cast<void (*)(const int32_t*, int32_t, const char*)>(Stub.resolve("StubSet"))(table, failure,
                                                                                                  reason);
    }
    TStubState Last()
    {
        TStubState s;
        reinterpret_cast<void (*)(int32_t*, int32_t*, void**, char*, char*, int32_t*, int32_t*)>(
            Stub.resolve("StubLast"))(&s.Target, &s.Level, &s.Cache, s.Path, s.Proxy, &s.Connects, &s.Disconnects);
        return s;
    }
    // The handler takes the mark as the new state, so the flag is set before the call. Clearing it
    // and calling Google1Click switches the tiles off.
    void SwitchOn()
    {
        Host.TileChecked = true; // the auto-check item flipped itself
        Google1Click(Host);
    }

    QTemporaryDir Temp;
    TMapDocument* Document = nullptr;
    TFakeTileHost Host;
    std::unique_ptr<TGoogleLink> Link;
    QLibrary Stub;
};

// The highest level whose value is at least the target wins: 13 with 99 just misses 100, 12 with
// 100 meets it exactly, and 11 with 200 would do but is not the deepest.
TEST_F(TileCommandsTest, LevelIsTheDeepestWhoseTilesAreNotFinerThanTheView)
{
    // Zoom 100 and discreteness 100: 100 cm a view pixel; levels 20..13 are finer.
    SetStub({{11, 200}, {12, 100}, {13, 99}, {14, 50}, {20, 1}});
    SwitchOn();
    EXPECT_EQ(Last().Target, 100);
    EXPECT_EQ(Last().Level, 12);
    EXPECT_TRUE(Host.TileChecked);
    EXPECT_TRUE(Host.BackgroundChecked);
    EXPECT_TRUE(Host.Enabled);
    EXPECT_EQ(Host.Loading, 1);
    TBMP& picture = *Host.Page->Background();
    EXPECT_EQ(picture.Bitmap().Width(), 40);
    EXPECT_EQ(picture.Bitmap().Canvas().Pixel(5, 5), 0x996633u);
    EXPECT_EQ(picture.Visible, 1);
    EXPECT_EQ(picture.Scale, 100);

    // All below the target: level 1; zoom 200 halves the target.
    SetStub({});
    Host.Page->set_Scale(200);
    // Reloads without a click, as the tiles are already on. The target becomes 100 x 100 / 200 =
    // 50; no level reaches it, and the choice falls to 1 rather than 0.
    LoadTileBackground(Host);
    EXPECT_EQ(Last().Target, 50);
    EXPECT_EQ(Last().Level, 1);
}

TEST_F(TileCommandsTest, OnlyAGvcPathOpensTheCompactCache)
{
    SetStub({});
    SetSettingText(Host.Setting.ProxyHost, "proxy");
    Host.Setting.ProxyPortNumber = 3128;
    SetSettingText(Host.Setting.ProxyUserName, "me");
    SetSettingText(Host.Setting.ProxyPass, "p:w");
    SwitchOn();
    TStubState folder = Last();
    EXPECT_EQ(folder.Cache, nullptr);
    EXPECT_EQ(folder.Connects, 0);
    EXPECT_EQ(std::string(folder.Path), Temp.filePath("GoogleCashe").toStdString());
    // The four parts are joined with colons and nothing is escaped, so the colon inside the
    // password stays as it is.
    EXPECT_EQ(std::string(folder.Proxy), "proxy:3128:me:p:w");

    Host.TileChecked = false;
    Google1Click(Host);
    // These parent folders do not exist yet; switching on has to create them.
    SetSettingText(Host.Setting.CachePath, Temp.filePath("sub/dir/tiles.gvc").toStdString());
    SwitchOn();
    EXPECT_NE(Last().Cache, nullptr);
    EXPECT_EQ(Last().Connects, 1);
    EXPECT_TRUE(QDir(Temp.filePath("sub/dir")).exists());

    // Off: the picture is hidden (from a file too) and the cache closed.
    Host.TileChecked = false;
    Google1Click(Host);
    EXPECT_EQ(Host.Page->Background()->Visible, 0);
    EXPECT_FALSE(Host.BackgroundChecked);
    EXPECT_EQ(Last().Disconnects, 1);
    EXPECT_EQ(TileCacheHandle(), nullptr);
}

// Covers a folder that is not there and a library that cannot be used. Either way the link stays
// unloaded, one box appears and the mark set by the click is taken back.
TEST_F(TileCommandsTest, MissingOrLackingLibraryShowsTheBoxAndNoCheckMark)
{
    for (const char* folder : {"/nonexistent-folder", STUB_TARPO_LACKING_DIR}) {
        SCOPED_TRACE(folder);
        UseLibrary(folder);
        Host.Daza.Boxes.clear();
        SwitchOn();
        EXPECT_FALSE(Link->Loaded());
        EXPECT_EQ(Link->get_Version(), kTarpoInaccessible);
        EXPECT_FALSE(Host.TileChecked);
        ASSERT_EQ(Host.Daza.Boxes.size(), 1u);
        EXPECT_EQ(Host.Daza.Boxes[0].Caption, TileLibraryMissingCaption());
        EXPECT_EQ(Host.Daza.Boxes[0].Text, TileLibraryMissingText());
        EXPECT_EQ(Host.Daza.Boxes[0].Style, "ICONWARNING");
        // Without the library the call gives 0 and does not go through an unresolved entry.
        EXPECT_EQ(Link->GetDiscret(0, 0, 5), 0);
    }
}

// A failed load is reported but not undone: the picture is still shown at the view's corner
// coordinates and the window is enabled again. Code -2 selects the out-of-memory text, -3 the
// plain one with the reason.
TEST_F(TileCommandsTest, FailureShowsTheReasonAndThePictureIsStillPlaced)
{
    // Moved off the origin, so a picture left at its starting place would not pass.
    Host.Page->SetViewCoord(700, -300);
    for (auto [code, reason, memory] :
         {std::tuple{-3, "3 of 4 tiles not loaded", false}, std::tuple{-2, "not enough memory", true}}) {
        SetStub({}, code, reason);
        Host.Daza.Boxes.clear();
        // Switching off hides the picture, so the Visible found below was set by this pass.
        Host.TileChecked = false;
        Google1Click(Host);
        SwitchOn();
        ASSERT_EQ(Host.Daza.Boxes.size(), 1u);
        EXPECT_EQ(Host.Daza.Boxes[0].Caption, Utf8ToAnsi("Ошибка"));
        EXPECT_EQ(Host.Daza.Boxes[0].Text, TileErrorText(memory, reason));
        EXPECT_TRUE(Host.Enabled);
        TBMP& picture = *Host.Page->Background();
        EXPECT_EQ(picture.Visible, 1);
        EXPECT_EQ(picture.X, Host.Page->ViewX);
        EXPECT_EQ(picture.Y, Host.Page->ViewY);
        EXPECT_TRUE(Host.BackgroundChecked);
    }
    // TileErrorText adds the full stop itself, so reasons are passed without one.
    EXPECT_EQ(TileErrorText(false, "3 of 4 tiles not loaded"),
              Utf8ToAnsi("Не удалось загрузить фон. 3 of 4 tiles not loaded."));
}

} // namespace
