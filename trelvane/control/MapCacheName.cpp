/*
 * Turns a map URL into the path of a file directly inside one cache folder, refusing names that
 * could point elsewhere. MapCachePath joins the folder, which callers get from MapCacheFolder, to
 * the name MapCacheName derives; a refusal leaves the output text empty. MapCacheFileUsable is a
 * separate look at the file system, to be made on the finished path before the file is opened or
 * replaced.
 */
#include "trelvane/control/MapCacheName.h"

#include <cstdlib>
#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

namespace {

// Folds only A to Z of s, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

} // namespace

bool IsUrlMapName(std::string_view name) { return StartsWithNoCase(name, "http:") || StartsWithNoCase(name, "https:"); }

bool MapCacheName(std::string_view url, std::string& cacheName)
{
    cacheName.clear();
    // "maps/City.OVM" is cut to "City.OVM" and ends as "city.ovm"; a URL ending in a slash leaves
    // an empty name and is refused.
    size_t cut = url.find_last_of("/\\:");
    std::string_view last = cut == std::string_view::npos ? url : url.substr(cut + 1);
    if (last.empty() || last == "." || last == ".." || last.size() > 255) return false;
    for (unsigned char c : last)
        if (c < 0x20 || c == 0x7F) return false;
    QByteArray lower = QString::fromUtf8(last.data(), qsizetype(last.size())).toLower().toUtf8();
    std::string name(lower.constData(), size_t(lower.size()));
    // Lower-casing may change the bytes (a broken sequence becomes a replacement
    // character): check the result again.
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    if (name.find_first_of("/\\:") != std::string::npos) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    cacheName = std::move(name);
    return true;
}

std::string MapCacheFolder()
{
    QString base;
    const char* appData = std::getenv("APPDATA");
    if (appData && *appData)
        base = QString::fromLocal8Bit(appData);
    else
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) return std::string();
    QString folder = QDir::cleanPath(base + QStringLiteral("/Trelvane/Data"));
    if (!QDir().mkpath(folder)) return std::string();
    QByteArray bytes = QFile::encodeName(folder);
    return std::string(bytes.constData(), size_t(bytes.size()));
}

bool MapCachePath(const std::string& folder, std::string_view url, std::string& path)
{
    path.clear();
    std::string name;
    if (folder.empty() || !MapCacheName(url, name)) return false;
    path = folder + "/" + name;
    return true;
}

bool MapCacheFileUsable(const std::string& path)
{
    struct stat st {};
    // lstat examines a symbolic link itself, not its target. A failing call is taken as nothing
    // there yet.
    if (::lstat(path.c_str(), &st) != 0) return true;
    return S_ISREG(st.st_mode);
}
