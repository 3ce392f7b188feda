// The tile library end to end, through the editor's wrapper, against a local tile server.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/libraries/GoogleLink.h"
#include "platform/gdi/Bitmap.h"
#include "platform/tarpo/CompactCache.h"
#include "platform/tarpo/TarpoConfig.h"
#include "platform/tarpo/TileMath.h"
#include "tests/tarpo/TileServer.h"

namespace fs = std::filesystem;

namespace {

// Level 2, the top-left corner of tile (1, 1); 512 x 512 pixels cover tiles 1..2 a side.
constexpr int kLevel = 2;
// Level 2 has four tiles a side, each 90 degrees wide, so column 1 starts at -180 + 90 = -90. Rows
// are even in Mercator, not in degrees, which puts the top of row 1 at about 66.51.
constexpr float kLatitude = 66.5132604f;
constexpr float kLongitude = -90.0f;
constexpr int kSide = 512;

// Qt takes a plain function as message handler, so the lines are kept in globals; the mutex is
// there because messages may come from more than one thread.
std::mutex LogMutex;
std::vector<std::string> LogLines;
void RecordMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    std::lock_guard lock(LogMutex);
    LogLines.push_back(text.toStdString());
}

class TarpoTest : public testing::Test {
protected:
    // The order matters: the configuration folder is redirected into the temporary one before the
    // settings are written, and the server must be listening before its port can go into the
    // template.
    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        qputenv("XDG_CONFIG_HOME", Temp.filePath("config").toUtf8());
        TGoogleLink::SetLibraryFolder(QStringLiteral(TARPO_DIR));
        Link = std::make_unique<TGoogleLink>(nullptr);
        ASSERT_TRUE(Link->Loaded());
        Cache = Temp.filePath("cache").toStdString();
        Server = std::make_unique<TTileServer>();
        WriteIni(QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(Server->Port()));
    }
    void TearDown() override
    {
        // The wrapper goes while the library folder and the environment it was made with are still
        // set. The server and then the temporary folder follow when the fixture's members are
        // destroyed.
        Link.reset();
        TGoogleLink::SetLibraryFolder(QString());
        qunsetenv("XDG_CONFIG_HOME");
    }

    // Tests call this again with Link alive and expect the next Fill to use the new template. The
    // idle limit of 500 ms is longer than the server's 100 ms trickle, so that case has to run
    // into the 3000 ms call limit.
    void WriteIni(const QString& urlTemplate)
    {
        QSettings ini(TarpoIniPath(), QSettings::IniFormat);
        ini.setValue("UrlTemplate", urlTemplate);
        ini.setValue("IdleTimeoutMs", 500);
        ini.setValue("CallTimeoutMs", 3000);
        ini.sync();
    }

    // Fills a fresh bitmap; the error text when the library reported one.
    std::string Fill(TBitmap& bitmap, bool download, const std::string& proxy = "", void* compact = nullptr,
                     float latitude = kLatitude, int level = kLevel, int side = kSide)
    {
        // The bitmap keeps kSide even when side differs, which is how a test asks for a rectangle
        // that doesn't match its bitmap.
        bitmap.SetSize(kSide, kSide);
        try {
            // The scale is computed from the constants, not from the level and latitude arguments,
            // so a bad argument reaches the library instead of TileDiscret.
            Link->CreateRectangleBitmapDiscret(latitude, kLongitude, side, side, TileDiscret(kLevel, kLatitude), level,
                                               compact, Cache.c_str(), 9, &bitmap, 0, download ? 1 : 0, proxy.c_str());
        } catch (const ETileError& e) {
            return e.what();
        }
        return {};
    }

    // Alpha is forced to opaque so that pixels compare equal to TileColour, whose alpha is 255,
    // and white reads as 0xFFFFFFFF whatever the bitmap stores there.
    static uint32_t At(const TBitmap& b, int x, int y) { return b.Image().pixel(x, y) | 0xFF000000u; }
    // The middle of each of the four tiles shows that tile's colour.
    static void ExpectTiles(const TBitmap& b)
    {
        // Samples fall at 128 and 384 on each axis, far from tile edges, so a shift of a pixel or
        // so would not show here.
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(At(b, 128 + 256 * i, 128 + 256 * j), TileColour(kLevel, 1 + i, 1 + j)) << i << "," << j;
    }
    int CachedFiles() const
    {
        int n = 0;
        // Iterating over a missing folder would throw, and no folder simply means nothing was
        // cached.
        if (!fs::exists(Cache)) return 0;
        for (const auto& e : fs::recursive_directory_iterator(Cache))
            if (e.is_regular_file()) ++n;
        return n;
    }

    QTemporaryDir Temp;
    std::unique_ptr<TGoogleLink> Link;
    std::unique_ptr<TTileServer> Server;
    std::string Cache;
};

TEST_F(TarpoTest, DownloadsIntoTheFolderCacheAndDrawsFromItOffline)
{
    EXPECT_NE(Link->get_Version(), kTarpoInaccessible);
    TBitmap online;
    EXPECT_EQ(Fill(online, true), "");
    ExpectTiles(online);
    // 512 pixels are two tiles of 256 a side, so a full draw takes 2 x 2 = 4 requests and leaves
    // as many files.
    EXPECT_EQ(Server->Requests(), 4);
    EXPECT_EQ(CachedFiles(), 4); // no temporary file left behind
    std::string key =
        TemplateKeyText(TemplateKey(QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(Server->Port())));
    // Files lie under the template's key, then level, column and row: this one is x = 1, y = 2.
    EXPECT_TRUE(fs::is_regular_file(fs::path(Cache) / key / "2" / "1" / "2.png"));

    // With the server gone and download off, the second picture can come only from the files. The
    // template is unchanged, so the key still matches.
    Server.reset();
    TBitmap offline;
    EXPECT_EQ(Fill(offline, false), "");
    EXPECT_EQ(offline.Image(), online.Image());
}

TEST_F(TarpoTest, BadResponsesLeaveTheirTilesBlank)
{
    struct TCase {
        TServe Serve;
        const char* Name;
    };
    for (TCase c : {TCase{TServe::NotFound, "404"},
                    {TServe::Huge, "2 MiB"},
                    {TServe::NotImage, "not an image"},
                    {TServe::WrongSize, "257 x 256"},
                    {TServe::Trickle, "a byte at a time"},
                    {TServe::Dropped, "dropped mid-body"},
                    {TServe::RedirectAway, "redirect elsewhere"}}) {
        SCOPED_TRACE(c.Name);
        // Each case starts with no cached tiles, so one that had been stored could neither hide a
        // failed download nor be counted against a later case.
        fs::remove_all(Cache);
        Server->SetServe(c.Serve);
        TBitmap bitmap;
        std::string error = Fill(bitmap, true);
        EXPECT_NE(error.find("tiles not loaded"), std::string::npos) << error;
        EXPECT_EQ(At(bitmap, 128, 128), 0xFFFFFFFFu);
        EXPECT_EQ(CachedFiles(), 0);
    }
    // A redirect within the same host is the one that must be followed: the server sends
    // /2/1/1.png to /again/2/1/1.png, which yields the real tile.
    Server->SetServe(TServe::RedirectHome);
    fs::remove_all(Cache);
    TBitmap bitmap;
    EXPECT_EQ(Fill(bitmap, true), "");
    ExpectTiles(bitmap);
}

TEST_F(TarpoTest, ProxyGetsTheWholePasswordAndNothingElseDoes)
{
    Server->SetProxy(true);
    // Names under .invalid never resolve, so tiles can arrive only if the requests go through the
    // proxy.
    WriteIni(QStringLiteral("http://tiles.invalid/{z}/{x}/{y}.png"));
    // The first three colons end host, port and user; the password is all the rest, pa:ss:word,
    // with its own colons.
    std::string proxy = "127.0.0.1:" + std::to_string(Server->Port()) + ":mapper:pa:ss:word";
    LogLines.clear();
    QtMessageHandler old = qInstallMessageHandler(RecordMessage);
    TBitmap bitmap;
    EXPECT_EQ(Fill(bitmap, true, proxy), "");
    ExpectTiles(bitmap);
    auto logins = Server->ProxyLogins();
    // Stops the test here when no login was recorded, since front on an empty vector is undefined.
    ASSERT_FALSE(logins.empty());
    EXPECT_EQ(logins.front(), "Basic " + QByteArray("mapper:pa:ss:word").toBase64().toStdString());

    // A failure through the proxy names no part of the password.
    Server->SetServe(TServe::NotFound);
    // The first Fill cached the tiles; without this the second would be drawn from disk and report
    // no error.
    fs::remove_all(Cache);
    std::string error = Fill(bitmap, true, proxy);
    // The old handler returns before the checks, so a failing check leaves no recorder installed
    // and LogLines is not growing while it is read.
    qInstallMessageHandler(old);
    EXPECT_FALSE(error.empty());
    // The search is for the piece after the password's first colon, which is what would leak if
    // the text were split at every colon.
    EXPECT_EQ(error.find("ss:word"), std::string::npos);
    EXPECT_EQ(Link->tarpolasterror().find("ss:word"), std::string::npos);
    for (const auto& line : LogLines) EXPECT_EQ(line.find("ss:word"), std::string::npos) << line;
}

TEST_F(TarpoTest, CacheLinksAreNotFollowed)
{
    // This picture is thrown away; the call only fills the cache.
    ASSERT_EQ(Fill(*std::make_unique<TBitmap>(), true), "");
    std::string key =
        TemplateKeyText(TemplateKey(QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(Server->Port())));
    fs::path column = fs::path(Cache) / key / "2" / "1";
    // Column 1 held tiles (1, 1) and (1, 2). A link to an empty folder now takes its place, so
    // following it would write into outside.
    fs::remove_all(column);
    fs::path outside = Temp.filePath("outside").toStdString();
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, column);

    TBitmap bitmap;
    Server.reset();
    Fill(bitmap, true); // the server is gone: nothing to download, nothing written through the link
    // This pixel belongs to tile (1, 1), whose column is the linked one; column 2 is still cached,
    // so it would prove nothing.
    EXPECT_EQ(At(bitmap, 128, 128), 0xFFFFFFFFu);
    EXPECT_TRUE(fs::is_empty(outside));

    // A file link: read as missing, and a download replaces the link, never the target.
    fs::remove(column);
    fs::create_directories(column);
    std::ofstream(outside / "victim") << "keep";
    fs::create_symlink(outside / "victim", column / "1.png");
    Server = std::make_unique<TTileServer>();
    WriteIni(QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(Server->Port()));
    // A new server usually gets another port, which changes the template and so the key. The link
    // is therefore planted again in the folder the next Fill will use, before it runs.
    std::string key2 =
        TemplateKeyText(TemplateKey(QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(Server->Port())));
    fs::path column2 = fs::path(Cache) / key2 / "2" / "1";
    fs::create_directories(column2);
    fs::create_symlink(outside / "victim", column2 / "1.png");
    EXPECT_EQ(Fill(bitmap, true), "");
    ExpectTiles(bitmap);
    EXPECT_FALSE(fs::is_symlink(column2 / "1.png"));
    std::ifstream victim(outside / "victim");
    std::string text;
    victim >> text;
    EXPECT_EQ(text, "keep");
}

TEST_F(TarpoTest, CompactCacheKeepsTilesAndSurvivesADamagedTail)
{
    std::string file = Temp.filePath("tiles.gvc").toStdString();
    void* cache = Link->ConnectToCashe(file.c_str());
    ASSERT_NE(cache, nullptr);
    TBitmap online;
    EXPECT_EQ(Fill(online, true, "", cache), "");
    // Disconnected before the file is altered, so the tail is appended to a file this test no
    // longer holds open.
    Link->DisconnectCashe(cache);
    // Tiles given a compact cache go there and not into the folder as well.
    EXPECT_EQ(CachedFiles(), 0);
    {
        std::ofstream tail(file, std::ios::app | std::ios::binary);
        tail << "damaged tail";
    }
    Server.reset();
    cache = Link->ConnectToCashe(file.c_str());
    ASSERT_NE(cache, nullptr);
    TBitmap offline;
    // Offline and without a server, the tiles must come from the records ahead of the damaged
    // bytes.
    EXPECT_EQ(Fill(offline, false, "", cache), "");
    EXPECT_EQ(offline.Image(), online.Image());
    Link->DisconnectCashe(cache);
    // Disconnecting null must be harmless.
    Link->DisconnectCashe(nullptr);

    // Not a compact cache: refused, and left alone.
    std::string other = Temp.filePath("other.gvc").toStdString();
    // The temporary stream closes at the end of this statement, so all 14 bytes are on disk before
    // the connect; the size check below shows that nothing was added or cut.
    std::ofstream(other) << "something else";
    EXPECT_EQ(Link->ConnectToCashe(other.c_str()), nullptr);
    EXPECT_EQ(fs::file_size(other), 14u);
}

TEST_F(TarpoTest, BadArgumentsAndTemplatesAreRefusedBeforeAnyDownload)
{
    TBitmap bitmap;
    // One argument is bad at a time: a latitude that is not a number, a level above and one below
    // the range, and a side of 513 against a 512 pixel bitmap.
    EXPECT_NE(Fill(bitmap, true, "", nullptr, std::nanf("")), "");
    EXPECT_NE(Fill(bitmap, true, "", nullptr, kLatitude, 21), "");
    EXPECT_NE(Fill(bitmap, true, "", nullptr, kLatitude, -1), "");
    EXPECT_NE(Fill(bitmap, true, "", nullptr, kLatitude, kLevel, kSide + 1), "");
    EXPECT_EQ(Server->Requests(), 0);
    // Two have a scheme that is not accepted and one lacks {y}. The error must mention the
    // template, so a failed connection would not pass as a refusal.
    for (const char* bad : {"ftp://127.0.0.1/{z}/{x}/{y}.png", "http://127.0.0.1/{z}/{x}.png", "file:///{z}/{x}/{y}"}) {
        WriteIni(QString::fromLatin1(bad));
        std::string error = Fill(bitmap, true);
        EXPECT_NE(error.find("template"), std::string::npos) << bad << ": " << error;
    }
    EXPECT_EQ(Server->Requests(), 0);
    // These two report bad input through their return value, 0 and -1, where drawing throws.
    EXPECT_EQ(Link->GetDiscret(0, 0, 21), 0);
    EXPECT_EQ(Link->GetBlockName(0, 0, 0, nullptr), -1);
}

TEST(TarpoConfigTest, ProxyTextSplitsAtTheFirstThreeColons)
{
    struct TCase {
        const char* Text;
        const char* Host;
        uint16_t Port;
        const char* User;
        const char* Password;
    };
    // In the second case the colons after the third stay in the password, giving se:cr:et. Empty
    // fields are allowed and come back empty.
    for (TCase c : {TCase{"proxy:8080:me:secret", "proxy", 8080, "me", "secret"},
                    {"proxy:8080:me:se:cr:et", "proxy", 8080, "me", "se:cr:et"},
                    {"proxy:3128::", "proxy", 3128, "", ""},
                    {":0::", "", 0, "", ""}}) {
        TProxyText p = ParseProxyText(c.Text);
        EXPECT_EQ(p.Host, c.Host) << c.Text;
        EXPECT_EQ(p.Port, c.Port) << c.Text;
        EXPECT_EQ(p.User, c.User) << c.Text;
        EXPECT_EQ(p.Password, c.Password) << c.Text;
    }
    // 99999 does not fit in 16 bits and 8o has a letter in it; both are flagged through PortValid.
    EXPECT_FALSE(ParseProxyText("proxy:99999:me:pw").PortValid);
    EXPECT_FALSE(ParseProxyText("proxy:8o:me:pw").PortValid);
}

TEST(TarpoConfigTest, DiscretShrinksAsTheLevelGrows)
{
    EXPECT_EQ(TileDiscret(0, 0), 15654303);
    // Equal neighbours are allowed, since the values are whole numbers.
    for (int z = 1; z <= kMaxTileLevel; ++z) EXPECT_LE(TileDiscret(z, 55), TileDiscret(z - 1, 55));
    // Halving 15654303 twenty times gives about 14.93, so 15 shows rounding to the nearest, where
    // truncation would give 14.
    EXPECT_EQ(TileDiscret(20, 0), 15);
}

} // namespace
