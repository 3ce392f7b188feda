/*
 * Loads and stores the editor's settings as one raw record, with the proxy password split off into
 * the credential store. Loading clears the record, reads the file or sets defaults, and then lets
 * the store's password replace the one in the record. Storing goes the other way: it secures the
 * temporary file, passes the password to the store, clears it in the record and writes the rest.
 * LoadSettings and StoreSettings run these steps on the shared SettingData.
 */
#include "app/settings/Settings.h"

#include <filesystem>
#include <memory>

#include <QCoreApplication>
#include <QStandardPaths>

#include "app/settings/CredentialStore.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SafeFileWriter.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/dialogs/DialogServices.h"

TSettingData SettingData{};

namespace {

// Sets only what differs from zero; the caller must have cleared the record before.
void SetDefaults(TSettingData& d, const TSettingPlaces& places)
{
    d.UseDirectDraw = 1;
    SetSettingText(d.MarkFileName, "default.mrk");
    SetSettingText(d.CommFileName, "defaultc.mrk");
    // A folder that cannot be made is named all the same; the tile code finds out.
    std::error_code ec;
    std::filesystem::create_directories(places.CacheFolder, ec);
    SetSettingText(d.CachePath, Utf8ToAnsi(places.CacheFolder));
    d.LonFactor = 1.0f;
    d.LatFactor = 1.0f;
}

// True when the file opened; its bytes, up to the record's size, are in the record.
bool ReadRecord(TSettingData& d, const std::string& fileName)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) return false;
    try {
        TFileStream file(fileName, fmOpenRead);
        auto* bytes = reinterpret_cast<uint8_t*>(&d);
        int64_t got = 0;
        // One Read may return fewer bytes than asked for, so it repeats until the record is full
        // or the file ends. A file of 1560 bytes fills everything up to CachePath and leaves
        // LonFactor and what follows at zero; the defaults don't step in, since the answer is
        // still true.
        while (got < int64_t(sizeof d)) {
            int64_t n = file.Read(bytes + got, int64_t(sizeof d) - got);
            if (n <= 0) break;
            got += n;
        }
        return true;
    } catch (const Exception&) {
        return false;
    }
}

void Wipe(AnsiString& s)
{
    // The characters are overwritten first, because clear() by itself need not erase them from the
    // buffer.
    std::fill(s.begin(), s.end(), '\0');
    s.clear();
}

} // namespace

TSettingPlaces TSettingPlaces::Standard()
{
    TSettingPlaces p;
    QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    p.IniFile = (config + QStringLiteral("/Velmora.ini")).toStdString();
    p.CacheFolder = (cache + QStringLiteral("/GoogleCashe")).toStdString();
    if (QCoreApplication::instance()) p.ProgramFolder = QCoreApplication::applicationDirPath().toStdString();
    return p;
}

std::string ProgramFilePath(const std::string& programFolder, std::string_view ansiName)
{
    if (ansiName.empty()) return std::string();
    std::string name = AnsiToUtf8(ansiName);
    // With the folder "/opt/app", the name "icons\a.mrk" becomes "/opt/app/icons/a.mrk".
    std::replace(name.begin(), name.end(), '\\', '/');
    return programFolder + "/" + name;
}

AnsiString ProxyPasswordRefusal()
{
    return Utf8ToAnsi("Пароль прокси-сервера не сохранён: хранилище паролей рабочего стола недоступно. "
                      "Пароль не записывается в файл настроек, при следующем запуске его нужно ввести снова.");
}

void LoadSettingData(TSettingData& data, const TSettingPlaces& places, TCredentialStore& store)
{
    std::memset(&data, 0, sizeof data);
    if (!ReadRecord(data, places.IniFile)) {
        // Cleared again because a read that failed midway may have left part of the file in the
        // record.
        std::memset(&data, 0, sizeof data);
        SetDefaults(data, places);
    }
    // A password the file still holds in the clear is used; the store's one wins.
    if (data.SavePassword == 1) {
        AnsiString kept;
        if (store.ReadPassword(kept)) SetSettingText(data.ProxyPass, kept);
        Wipe(kept);
    }
}

bool StoreSettingData(TSettingData& data, const TSettingPlaces& places, TCredentialStore& store)
{
    std::unique_ptr<TSafeFileWriter> writer;
    // The writer is opened before the password is touched: if the file can't be created, both the
    // store and the record's password stay as they were.
    try {
        std::error_code ec;
        std::filesystem::path folder = std::filesystem::path(places.IniFile).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        writer = std::make_unique<TSafeFileWriter>(places.IniFile);
    } catch (const Exception&) {
        return false; // nothing is written, and closing goes on
    }
    AnsiString password = SettingText(data.ProxyPass);
    if (data.SavePassword == 1) {
        // Kept only where it is protected; never in the clear instead.
        if (!store.WritePassword(password) && !password.empty()) ShowMessage(ProxyPasswordRefusal());
    } else {
        store.DeletePassword();
    }
    Wipe(password);
    // This must come after the copy above and before the write. The caller's record loses the
    // password too, even if the write then fails.
    std::memset(data.ProxyPass, 0, sizeof data.ProxyPass);
    try {
        writer->Stream().WriteBuffer(&data, sizeof data);
        writer->Commit();
    } catch (const Exception&) {
        return false;
    }
    return true;
}

void LoadSettings() { LoadSettingData(SettingData, TSettingPlaces::Standard(), CredentialStore()); }

bool StoreSettings() { return StoreSettingData(SettingData, TSettingPlaces::Standard(), CredentialStore()); }
