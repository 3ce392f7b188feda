#include "platform/rtl/SafeFileWriter.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace {

constexpr size_t TempDigits = 8;
// Room for the mark and the digits within the longest file name.
constexpr size_t MaxBaseInTempName = 200;

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".<name>.save-": hidden beside the file it belongs to, and found by the next save.
std::string TempPrefix(const std::string& target)
{
    return "." + BaseOf(target).substr(0, MaxBaseInTempName) + ".save-";
}

[[noreturn]] void CannotCreate(const std::string& fileName, const std::string& why)
{
    throw EFCreateError("Cannot create file \"" + fileName + "\". " + why);
}

// The file a name finally stands for, its symbolic links followed; it need not exist.
std::string ResolveLinks(const std::string& fileName)
{
    std::string path = fileName;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> buffer(PATH_MAX + 1);
        ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0 || size_t(n) >= buffer.size()) CannotCreate(fileName, std::strerror(n < 0 ? errno : ENAMETOOLONG));
        std::string link(buffer.data(), size_t(n));
        path = !link.empty() && link[0] == '/' ? link : FolderOf(path) + "/" + link;
    }
    CannotCreate(fileName, std::strerror(ELOOP));
}

void Step(TSafeSaveStep step)
{
    if (SafeSaveHooks().Step) SafeSaveHooks().Step(step);
}

// Removes the temporary files that killed saves of target left. A save still running
// holds a lock on its file and is left alone.
void ClearLeftovers(const std::string& target, const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = ::readdir(dir)) {
        if (!TSafeFileWriter::IsTemporaryOf(target, entry->d_name)) continue;
        std::string path = folder + "/" + entry->d_name;
        int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

// Copies the whole of from into to; false on any failure.
bool CopyFile(int from, int to)
{
    std::vector<char> buffer(1 << 16);
    off_t at = 0;
    for (;;) {
        ssize_t n = ::pread(from, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return ::fsync(to) == 0;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(to, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
        at += n;
    }
}

} // namespace

TSafeSaveHooks& SafeSaveHooks()
{
    static TSafeSaveHooks hooks;
    return hooks;
}

bool TSafeFileWriter::IsTemporaryOf(const std::string& target, const std::string& name)
{
    std::string prefix = TempPrefix(target);
    if (name.size() != prefix.size() + TempDigits || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

std::string TSafeFileWriter::NewTempName() const
{
    static std::random_device device;
    char digits[TempDigits + 1];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(device()));
    return FFolder + "/" + TempPrefix(FTarget) + digits;
}

TSafeFileWriter::TSafeFileWriter(const std::string& fileName) : FFileName(fileName)
{
    FTarget = ResolveLinks(fileName);
    FFolder = FolderOf(FTarget);
    struct stat old {};
    bool hadOld = ::stat(FTarget.c_str(), &old) == 0;
    if (hadOld && !S_ISREG(old.st_mode))
        CannotCreate(fileName, S_ISDIR(old.st_mode) ? std::strerror(EISDIR) : "Not a regular file");
    // A read-only file stays protected, as when it was written in place.
    if (hadOld && ::access(FTarget.c_str(), W_OK) != 0) CannotCreate(fileName, std::strerror(errno));
    ClearLeftovers(FTarget, FFolder);

    int fd = -1;
    if (!SafeSaveHooks().RefuseUnnamed) {
        fd = ::open(FFolder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (fd >= 0)
            FUnnamed = true;
        else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            CannotCreate(fileName, std::strerror(errno));
    }
    for (int attempt = 0; fd < 0; ++attempt) {
        std::string name = NewTempName();
        fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            FTempName = name;
        else if (errno != EEXIST || attempt >= 100)
            CannotCreate(fileName, std::strerror(errno));
    }
    // Held until the file is closed, so that another save's clean-up passes it by.
    ::flock(fd, LOCK_EX | LOCK_NB);
    if (hadOld) {
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only the owner's own groups may be given; the file is then ours.
        }
        if (::fchmod(fd, old.st_mode & 07777) != 0) {
            // The new file keeps the default bits.
        }
    }
    try {
        FStream = new TFileStream(fd, FTarget);
    } catch (...) {
        if (!FTempName.empty()) ::unlink(FTempName.c_str());
        throw;
    }
    Step(ssOpened);
}

TSafeFileWriter::~TSafeFileWriter()
{
    // An unnamed file goes with its descriptor.
    delete FStream;
    if (!FDone && !FTempName.empty()) ::unlink(FTempName.c_str());
}

void TSafeFileWriter::Commit()
{
    if (!FStream || FDone) throw EWriteError("Cannot write file \"" + FFileName + "\"");
    FStream->Flush();
    Step(ssFlushed);
    NameAndReplace();
    FDone = true;
    Step(ssReplaced);
    // The rename itself reaches the disk with the folder.
    int folder = ::open(FFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    delete FStream;
    FStream = nullptr;
}

void TSafeFileWriter::NameAndReplace()
{
    int fd = FStream->Handle();
    if (FUnnamed) {
        std::string proc = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; attempt < 100 && FTempName.empty() && !SafeSaveHooks().RefuseLinks; ++attempt) {
            std::string name = NewTempName();
            // Linking a descriptor needs a privilege or /proc; either will do.
            if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ||
                (errno != EEXIST && ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)) {
                FTempName = name;
                break;
            }
            if (errno != EEXIST) break;
        }
        if (FTempName.empty()) {
            // No way to name it: its bytes go into a named copy.
            struct stat st {};
            ::fstat(fd, &st);
            for (int attempt = 0; attempt < 100 && FTempName.empty(); ++attempt) {
                std::string name = NewTempName();
                int copy = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (copy < 0) {
                    if (errno == EEXIST) continue;
                    break;
                }
                bool ok = ::fchmod(copy, st.st_mode & 07777) == 0 && CopyFile(fd, copy);
                ::close(copy);
                if (!ok) {
                    ::unlink(name.c_str());
                    break;
                }
                FTempName = name;
            }
            if (FTempName.empty())
                throw EWriteError("Cannot write file \"" + FFileName + "\". " + std::strerror(errno));
        }
    }
    Step(ssNamed);
    if (std::rename(FTempName.c_str(), FTarget.c_str()) != 0) {
        int error = errno;
        ::unlink(FTempName.c_str());
        FTempName.clear();
        throw EWriteError("Cannot write file \"" + FFileName + "\". " + std::strerror(error));
    }
    // The name is the target's now.
    FTempName.clear();
}
