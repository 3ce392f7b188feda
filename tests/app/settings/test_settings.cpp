// The settings record: defaults without a file, byte-for-byte files of any length, text
// fields that never read past their width, and a proxy password that never reaches the
// file but the protected store, and only when the user asks and a store is there.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/settings/CredentialStore.h"
#include "app/settings/Settings.h"
#include "platform/vcl/dialogs/ScriptedDialogs.h"

namespace {

// Checks how the settings record travels between memory, a file and a password store, with this
// in-memory store in place of a real one. The fixture puts the file, the cache and the program
// folder under one temporary directory. The tests write raw bytes or fill the record, call the
// load or store function, then compare the record, the file, the store's entry and the message
// boxes. Loading overwrites the record and storing clears its password, so the order of these
// calls matters in each check.
class TFakeCredentialStore : public TCredentialStore {
public:
    bool Up = true;
    std::optional<AnsiString> Entry;
    int Writes = 0;

    bool Available() override { return Up; }
    // A failed read leaves the caller's string as it was, so the caller has to go by the result
    // and not by the text.
    bool ReadPassword(AnsiString& password) override
    {
        if (!Up || !Entry) return false;
        password = *Entry;
        return true;
    }
    bool WritePassword(const AnsiString& password) override
    {
        // Counted before the availability check, so a refused attempt shows up as well. A count of
        // 0 therefore means that nobody even tried.
        ++Writes;
        if (!Up) return false;
        Entry = password;
        return true;
    }
    void DeletePassword() override
    {
        // With the store down the entry survives, as nothing can reach it.
        if (Up) Entry.reset();
    }
};

// A file that cannot be opened gives an empty vector, the same as an empty file. Callers that care
// check the size or compare the contents.
std::vector<uint8_t> ReadAll(const std::string& name)
{
    std::ifstream f(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// The stream flushes and closes when it goes out of scope, so the file is complete before the
// caller loads it.
void WriteAll(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Copies the record as it lies in memory, padding included if there is any, because the file is
// compared in that very form.
std::vector<uint8_t> Bytes(const TSettingData& d)
{
    auto* p = reinterpret_cast<const uint8_t*>(&d);
    return std::vector<uint8_t>(p, p + sizeof d);
}

// The checked access throws past the end, so a file that came out too short fails the test instead
// of being read beyond its bytes.
bool AllZero(const std::vector<uint8_t>& bytes, size_t from, size_t count)
{
    for (size_t i = from; i < from + count; ++i)
        if (bytes.at(i) != 0) return false;
    return true;
}

class Settings : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        places.IniFile = dir.filePath("config/Velmora.ini").toStdString();
        places.CacheFolder = dir.filePath("cache/GoogleCashe").toStdString();
        places.ProgramFolder = dir.filePath("bin").toStdString();
        // Just the config folder is made here. The cache folder is left out so that a test can see
        // the load create it.
        std::filesystem::create_directories(dir.filePath("config").toStdString());
    }
    // A record as a foreign file might hold it: every byte set, the password field zero.
    std::vector<uint8_t> FullRecord(uint8_t savePassword)
    {
        std::vector<uint8_t> b(sizeof(TSettingData));
        // The fixed seed gives the same bytes in every run, so a failure can be repeated.
        std::mt19937 random(7);
        for (auto& x : b) x = uint8_t(random() | 1); // no zero byte anywhere
        // Left random, these bytes would count as a password in the clear and bring the store into
        // tests that are not about it.
        std::memset(b.data() + offsetof(TSettingData, ProxyPass), 0, 256);
        b[offsetof(TSettingData, SavePassword)] = savePassword;
        return b;
    }

    QTemporaryDir dir;
    TSettingPlaces places;
    TFakeCredentialStore store;
    TScriptedDialogs dialogs;
    TSettingData data{};
};

TEST_F(Settings, WithoutAFileTheDefaultsHoldAndTheCacheFolderIsMade)
{
    LoadSettingData(data, places, store);
    EXPECT_EQ(data.UseDirectDraw, 1);
    EXPECT_EQ(SettingText(data.MarkFileName), "default.mrk");
    EXPECT_EQ(SettingText(data.CommFileName), "defaultc.mrk");
    EXPECT_EQ(SettingText(data.CachePath), places.CacheFolder);
    EXPECT_TRUE(std::filesystem::is_directory(places.CacheFolder));
    EXPECT_EQ(data.LonFactor, 1.0f);
    EXPECT_EQ(data.LatFactor, 1.0f);
    // Every other byte stays zero.
    TSettingData expect{};
    // The expected record starts from zero and gets just the defaults, so the byte comparison also
    // catches a field that was set without being listed here.
    expect.UseDirectDraw = 1;
    SetSettingText(expect.MarkFileName, "default.mrk");
    SetSettingText(expect.CommFileName, "defaultc.mrk");
    SetSettingText(expect.CachePath, places.CacheFolder);
    expect.LonFactor = expect.LatFactor = 1.0f;
    EXPECT_EQ(Bytes(data), Bytes(expect));
    EXPECT_FALSE(std::filesystem::exists(places.IniFile)); // loading writes nothing

    // A folder in the way of the settings file counts as no file.
    std::filesystem::create_directories(places.IniFile);
    LoadSettingData(data, places, store);
    EXPECT_EQ(data.UseDirectDraw, 1);
}

TEST_F(Settings, FilesAreTakenByteForByteWhateverTheirLength)
{
    struct TCase {
        size_t Length; // bytes in the file
    };
    for (TCase c : {TCase{0}, TCase{100}, TCase{2343}, TCase{2344}, TCase{3000}}) {
        std::vector<uint8_t> file = FullRecord(0);
        // A short length cuts the record and a long one pads it with 0x5A. With 100 the load must
        // give those 100 bytes and then zeros, while padding beyond the record must not appear in
        // it.
        file.resize(c.Length, 0x5A);
        WriteAll(places.IniFile, file);
        LoadSettingData(data, places, store);
        std::vector<uint8_t> expect = file;
        expect.resize(sizeof(TSettingData), 0); // short: the rest zero, no defaults
        EXPECT_EQ(Bytes(data), expect) << c.Length;

        // Whatever length was read, the file written back has the full size of the record, so a
        // short file grows and a long one shrinks.
        ASSERT_TRUE(StoreSettingData(data, places, store));
        EXPECT_EQ(ReadAll(places.IniFile), expect) << c.Length; // and written back whole
    }
    // The empty file: everything zero, no icon files, factors 0.
    WriteAll(places.IniFile, {});
    LoadSettingData(data, places, store);
    EXPECT_EQ(data.UseDirectDraw, 0);
    EXPECT_EQ(SettingText(data.MarkFileName), "");
    EXPECT_EQ(data.LonFactor, 0.0f);
}

TEST_F(Settings, TextFieldsStopAtTheirWidth)
{
    // A foreign file whose names fill their fields without a zero byte.
    WriteAll(places.IniFile, FullRecord(0));
    LoadSettingData(data, places, store);
    AnsiString mark = SettingText(data.MarkFileName);
    // With no zero byte to stop at, the text is as long as the field: 256 here, and 257 and 1024
    // for the next two.
    EXPECT_EQ(mark.size(), 256u);
    EXPECT_EQ(mark, AnsiString(data.MarkFileName, 256));
    EXPECT_EQ(SettingText(data.ProxyHost).size(), 257u);
    EXPECT_EQ(SettingText(data.CachePath).size(), 1024u);

    // Writing cuts to width less one and clears the rest.
    SetSettingText(data.MarkFileName, AnsiString(300, 'x'));
    // 300 characters go into a field of 256, so 255 are kept and index 255 holds the closing zero.
    EXPECT_EQ(SettingText(data.MarkFileName), AnsiString(255, 'x'));
    EXPECT_EQ(data.MarkFileName[255], '\0');
    SetSettingText(data.ProxyHost, "proxy");
    // The field held nonzero bytes from the foreign file. After the five letters of the new text
    // the other 252 must be zero, or remains of the old name would reach the file.
    EXPECT_TRUE(AllZero(Bytes(data), offsetof(TSettingData, ProxyHost) + 5, 257 - 5));
}

TEST_F(Settings, FileNamesOfTheRecordLieInTheProgramsFolder)
{
    EXPECT_EQ(ProgramFilePath("/opt/velmora", "default.mrk"), "/opt/velmora/default.mrk");
    // Backslashes in a stored name become slashes, and below an ANSI name becomes UTF-8. An empty
    // name stays empty and does not turn into the folder itself.
    EXPECT_EQ(ProgramFilePath("/opt/velmora", "icons\\default.mrk"), "/opt/velmora/icons/default.mrk");
    EXPECT_EQ(ProgramFilePath("/opt/velmora", Utf8ToAnsi("значки.mrk")), "/opt/velmora/значки.mrk");
    EXPECT_EQ(ProgramFilePath("/opt/velmora", ""), "");
}

struct TPasswordCase {
    const char* What;
    uint8_t SavePassword;
    bool StoreUp;
    const char* Before;  // entry in the store before closing, "" none
    const char* After;   // entry afterwards, "" none
    bool Refused;        // the user is told the password cannot be kept
    const char* NextRun; // ProxyPass at the next start
};

class PasswordCases : public Settings, public testing::WithParamInterface<TPasswordCase> {};

TEST_P(PasswordCases, NeverInTheFileKeptOnlyWhereProtected)
{
    const TPasswordCase& c = GetParam();
    store.Up = c.StoreUp;
    // An empty Before leaves the store with no entry at all, which differs from an entry holding
    // an empty string.
    if (*c.Before) store.Entry = AnsiString(c.Before);
    data.SavePassword = c.SavePassword;
    SetSettingText(data.ProxyPass, "s3cret");
    SetSettingText(data.ProxyUserName, "user");

    ASSERT_TRUE(StoreSettingData(data, places, store));
    std::vector<uint8_t> file = ReadAll(places.IniFile);
    ASSERT_EQ(file.size(), sizeof(TSettingData));
    EXPECT_TRUE(AllZero(file, offsetof(TSettingData, ProxyPass), 256)) << c.What;
    EXPECT_EQ(file[offsetof(TSettingData, SavePassword)], c.SavePassword);
    EXPECT_EQ(SettingText(data.ProxyPass), "") << "cleared in the record too";
    // A missing entry reads as an empty string here, which is how the table writes "none".
    EXPECT_EQ(store.Entry.value_or(""), c.After) << c.What;
    EXPECT_EQ(dialogs.Boxes.size(), c.Refused ? 1u : 0u) << c.What;
    if (c.Refused) {
        EXPECT_EQ(dialogs.Boxes[0].Text, ProxyPasswordRefusal());
    }

    // The next start is played with the same file and store. As the record was cleared above, a
    // password found now can come just from what was kept.
    LoadSettingData(data, places, store);
    EXPECT_EQ(SettingText(data.ProxyPass), c.NextRun) << c.What;
    EXPECT_EQ(SettingText(data.ProxyUserName), "user");
}

// The refusal needs both a wish to save and a store that is down. Row four has both and gets one
// message box, while row five has the store down but no wish to save and stays silent.
const TPasswordCase kPasswordCases[] = {
    {"kept: the store holds it, the next start finds it", 1, true, "", "s3cret", false, "s3cret"},
    {"kept again: the store's entry is replaced", 1, true, "old", "s3cret", false, "s3cret"},
    {"not kept: the entry is removed", 0, true, "old", "", false, ""},
    {"no secret service: refused with a message, nothing in the clear", 1, false, "", "", true, ""},
    {"no secret service and not kept: no message", 0, false, "", "", false, ""},
};

INSTANTIATE_TEST_SUITE_P(Password, PasswordCases, testing::ValuesIn(kPasswordCases));

TEST_F(Settings, AClearPasswordFromAnOldFileIsUsedThenMovedToTheStore)
{
    std::vector<uint8_t> file = FullRecord(1);
    // The cast gives the raw bytes the type of a 256 character field, so the width is known and
    // the rest of the field is cleared.
    SetSettingText(*reinterpret_cast<char(*)[256]>(file.data() + offsetof(TSettingData, ProxyPass)), "old-clear");
    WriteAll(places.IniFile, file);
    LoadSettingData(data, places, store);
    EXPECT_EQ(SettingText(data.ProxyPass), "old-clear");

    ASSERT_TRUE(StoreSettingData(data, places, store));
    EXPECT_EQ(store.Entry.value_or(""), "old-clear");
    EXPECT_TRUE(AllZero(ReadAll(places.IniFile), offsetof(TSettingData, ProxyPass), 256));

    // The store's entry wins over whatever the file holds.
    store.Entry = AnsiString("from-store");
    LoadSettingData(data, places, store);
    EXPECT_EQ(SettingText(data.ProxyPass), "from-store");
}

TEST_F(Settings, AFileThatCannotBeCreatedIsSkippedSilently)
{
    WriteAll(places.IniFile, FullRecord(0));
    std::vector<uint8_t> before = ReadAll(places.IniFile);
    // The parent of this path is a regular file, so the file cannot be created there, whatever
    // rights the user has.
    places.IniFile = dir.filePath("config/Velmora.ini/inside").toStdString(); // under a file
    data.SavePassword = 1;
    SetSettingText(data.ProxyPass, "s3cret");
    EXPECT_FALSE(StoreSettingData(data, places, store));
    EXPECT_TRUE(dialogs.Boxes.empty());
    EXPECT_EQ(store.Writes, 0); // nothing is written, the store included
    EXPECT_EQ(ReadAll(dir.filePath("config/Velmora.ini").toStdString()), before);
}

} // namespace
