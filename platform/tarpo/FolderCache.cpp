/*
 * Stores each tile as a file of its own under root, key, level and x, named by y. Reading and
 * writing build the same chain of folders and refuse it if one below the root is a symbolic link.
 * A write fills a temporary file beside the target and renames it, so a reader finds the old tile
 * or the whole new one.
 */
#include "platform/tarpo/FolderCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <vector>

#include <QDir>
#include <QString>

#include "platform/tarpo/TileDecode.h"

namespace {

// Parents come before children, the order in which they must be made; the last is the tile's own
// folder. Root c, key k, level 3 and x 5 give c/k, c/k/3 and c/k/3/5.
std::vector<std::string> Folders(const std::string& root, const std::string& key, int level, uint32_t x)
{
    std::string k = root + "/" + key;
    std::string z = k + "/" + std::to_string(level);
    return {k, z, z + "/" + std::to_string(x)};
}

// A real folder, not a link to one.
bool IsPlainFolder(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakePlainFolder(const std::string& path)
{
    if (IsPlainFolder(path)) return true;
    if (::mkdir(path.c_str(), 0700) == 0) return true;
    // Another writer may have made the folder since the first test; that is accepted only if a
    // real folder stands there.
    return errno == EEXIST && IsPlainFolder(path);
}

QByteArray ReadPlainFile(const std::string& path)
{
    // O_NOFOLLOW covers just the last part of the path; the caller tests the folders above it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray bytes;
    struct stat st;
    // The size comes from the open descriptor and is bounded before memory is taken for it.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && size_t(st.st_size) <= kMaxTileBytes) {
        bytes.resize(qsizetype(st.st_size));
        qsizetype got = 0;
        while (got < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n <= 0) break;
            got += n;
        }
        if (got != bytes.size()) bytes.clear();
    }
    ::close(fd);
    return bytes;
}

} // namespace

QByteArray ReadFolderTile(const std::string& root, const std::string& key, int level, uint32_t x, uint32_t y)
{
    if (root.empty()) return {};
    auto folders = Folders(root, key, level, x);
    for (const auto& f : folders)
        if (!IsPlainFolder(f)) return {};
    // A png that is missing, empty or too large counts as absent, and the jpg is tried.
    for (const char* ext : {"png", "jpg"}) {
        QByteArray bytes = ReadPlainFile(folders.back() + "/" + std::to_string(y) + "." + ext);
        if (!bytes.isEmpty()) return bytes;
    }
    return {};
}

bool WriteFolderTile(const std::string& root, const std::string& key, int level, uint32_t x, uint32_t y,
                     const QByteArray& bytes, const char* ext)
{
    if (root.empty() || bytes.isEmpty()) return false;
    // The root is the user's choice and may itself be a link; below it nothing is.
    if (!QDir().mkpath(QString::fromLocal8Bit(root.c_str()))) return false;
    for (const auto& f : Folders(root, key, level, x))
        if (!MakePlainFolder(f)) return false;
    std::string folder = Folders(root, key, level, x).back();
    std::string final = folder + "/" + std::to_string(y) + "." + ext;
    // One generator per thread, so concurrent writers need no lock.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random()));
    std::string temp = final + suffix;
    // O_EXCL fails on an existing name, so two writers never share a temporary file.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    qsizetype put = 0;
    while (put < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from what was put.
        ssize_t n = ::write(fd, bytes.constData() + put, size_t(bytes.size() - put));
        if (n <= 0) break;
        put += n;
    }
    bool ok = put == bytes.size();
    // close stands on the left so that it runs even after a short write.
    ok = (::close(fd) == 0) && ok;
    // rename replaces a link standing at the final name; it never writes through it.
    if (!ok || ::rename(temp.c_str(), final.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}
