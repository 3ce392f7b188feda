// Saving under kills, through links, over protected and odd files; reading only
// regular files, without ever waiting on a FIFO.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SafeFileWriter.h"
#include "platform/rtl/Streams.h"
#include "tests/support/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Pattern(size_t size, uint8_t seed)
{
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) b[i] = uint8_t(seed + i * 131 + (i >> 12));
    return b;
}

Bytes ReadAll(const fs::path& name)
{
    std::ifstream f(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

void Save(const std::string& name, const Bytes& data)
{
    TSafeFileWriter w(name);
    w.Stream().WriteBuffer(data.data(), int64_t(data.size()));
    w.Commit();
}

std::set<std::string> Entries(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

mode_t Mode(const fs::path& name)
{
    struct stat st {};
    ::stat(name.c_str(), &st);
    return st.st_mode & 07777;
}

// The step at which the child of a kill test dies; -1 in the middle of the writing.
int KillAt = -1;
int KillSignal = SIGKILL;

void KillHere(TSafeSaveStep step)
{
    if (step == KillAt) ::raise(KillSignal);
}

class SafeSave : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("velmora_safe_" + std::to_string(::getpid()));
    void SetUp() override
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        SafeSaveHooks() = TSafeSaveHooks();
        fs::remove_all(dir);
    }
    std::string Path(const char* name) const { return (dir / name).string(); }
};

} // namespace

TEST_F(SafeSave, KilledAtAnyStepLeavesTheOldOrTheNewFileAndNothingTheNextSaveKeeps)
{
    // A large save, so that the kill in the middle of the writing comes with megabytes
    // written and more in the buffers.
    const Bytes oldData = Pattern(3 << 20, 1), newData = Pattern(5 << 20, 7);
    struct Case {
        const char* what;
        int step;
        int unnamed;   // 0 a named file; 1 an unnamed one; 2 one that cannot be linked
        bool isNew;    // the target holds the new file afterwards
        bool leftover; // a temporary file is left, for the next save to clear
    };
    const Case cases[] = {
        {"opened", ssOpened, 1, false, false},
        {"writing", -1, 1, false, false},
        {"flushed", ssFlushed, 1, false, false},
        {"named, not yet renamed", ssNamed, 1, false, true},
        {"replaced", ssReplaced, 1, true, false},
        {"opened, named file", ssOpened, 0, false, true},
        {"writing, named file", -1, 0, false, true},
        {"flushed, named file", ssFlushed, 0, false, true},
        {"named, named file", ssNamed, 0, false, true},
        {"replaced, named file", ssReplaced, 0, true, false},
        {"flushed, copied to a name", ssFlushed, 2, false, false},
        {"named, copied to a name", ssNamed, 2, false, true},
        {"replaced, copied to a name", ssReplaced, 2, true, false},
    };
    const std::string target = Path("map.ovm");
    for (int signal : {SIGKILL, SIGTERM}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (signal == SIGKILL ? " (SIGKILL)" : " (SIGTERM)"));
            Save(target, oldData);
            TChildResult r = RunInChild(
                [&] {
                    KillAt = c.step;
                    KillSignal = signal;
                    SafeSaveHooks().Step = KillHere;
                    SafeSaveHooks().RefuseUnnamed = c.unnamed == 0;
                    SafeSaveHooks().RefuseLinks = c.unnamed == 2;
                    TSafeFileWriter w(target);
                    size_t half = newData.size() / 2;
                    w.Stream().WriteBuffer(newData.data(), int64_t(half));
                    if (c.step < 0) ::raise(signal);
                    w.Stream().WriteBuffer(newData.data() + half, int64_t(newData.size() - half));
                    w.Commit();
                    return 0;
                },
                60);
            ASSERT_FALSE(r.TimedOut);
            EXPECT_EQ(r.Signal, signal);
            EXPECT_TRUE(ReadAll(target) == (c.isNew ? newData : oldData));
            std::set<std::string> names = Entries(dir);
            EXPECT_EQ(names.size(), c.leftover ? 2u : 1u);
            for (const std::string& n : names) {
                if (n == "map.ovm") continue;
                EXPECT_TRUE(TSafeFileWriter::IsTemporaryOf(target, n)) << n;
            }
            // The next save of the same file clears what the killed one left.
            Save(target, oldData);
            EXPECT_EQ(Entries(dir), std::set<std::string>{"map.ovm"});
            EXPECT_TRUE(ReadAll(target) == oldData);
        }
    }
}

TEST_F(SafeSave, FailedSavesLeaveNothingAndARunningSaveKeepsItsFile)
{
    const std::string target = Path("map.ovm");
    Save(target, {1, 2, 3});
    for (int unnamed : {0, 1, 2}) {
        SafeSaveHooks().RefuseUnnamed = unnamed == 0;
        SafeSaveHooks().RefuseLinks = unnamed == 2;
        {
            TSafeFileWriter w(target);
            w.Stream().WriteU32(0xFFFFFFFF);
            // destroyed without Commit: a failed save
        }
        EXPECT_TRUE(ReadAll(target) == (Bytes{1, 2, 3}));
        EXPECT_EQ(Entries(dir), std::set<std::string>{"map.ovm"});
    }
    // A file that cannot be linked is copied to a name, with its bits.
    ::chmod(target.c_str(), 0600);
    Save(target, Pattern(200000, 3));
    EXPECT_TRUE(ReadAll(target) == Pattern(200000, 3));
    EXPECT_EQ(Mode(target), mode_t(0600));
    EXPECT_EQ(Entries(dir), std::set<std::string>{"map.ovm"});
    SafeSaveHooks().RefuseLinks = false;
    // Another save of the same file runs meanwhile: its named file is not a leftover.
    SafeSaveHooks().RefuseUnnamed = true;
    TSafeFileWriter first(target);
    first.Stream().WriteU8(1);
    ASSERT_EQ(Entries(dir).size(), 2u);
    SafeSaveHooks().RefuseUnnamed = false;
    Save(target, {2});
    EXPECT_EQ(Entries(dir).size(), 2u);
    first.Commit();
    EXPECT_TRUE(ReadAll(target) == (Bytes{1}));
    EXPECT_EQ(Entries(dir), std::set<std::string>{"map.ovm"});
    // Files of other names that merely look alike stay.
    Save(Path(".map.ovm.save-notahex"), {9});
    Save(Path(".other.ovm.save-0123abcd"), {9});
    Save(target, {3});
    EXPECT_EQ(Entries(dir).size(), 3u);
}

TEST_F(SafeSave, KeepsPermissionsAndSavesThroughLinks)
{
    const std::string target = Path("map.ovm");
    for (mode_t mode : {0600, 0640, 0604, 0755}) {
        Save(target, {1});
        ::chmod(target.c_str(), mode);
        Save(target, {2});
        EXPECT_EQ(Mode(target), mode);
        EXPECT_TRUE(ReadAll(target) == Bytes{2});
    }
    // A new file gets the usual bits: 0666 less the umask.
    mode_t mask = ::umask(022);
    Save(Path("new.ovm"), {1});
    EXPECT_EQ(Mode(Path("new.ovm")), mode_t(0644));
    ::umask(mask);

    // Links, relative and absolute and in a chain, stay links; their target gets the file.
    fs::create_directories(dir / "maps");
    Save(Path("maps/real.ovm"), {1});
    ::chmod(Path("maps/real.ovm").c_str(), 0600);
    fs::create_symlink("maps/real.ovm", dir / "relative.ovm");
    fs::create_symlink(dir / "relative.ovm", dir / "chain.ovm");
    for (const char* link : {"relative.ovm", "chain.ovm"}) {
        Save(Path(link), {uint8_t(link[0])});
        EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
        EXPECT_TRUE(ReadAll(dir / "maps/real.ovm") == Bytes{uint8_t(link[0])}) << link;
        EXPECT_EQ(Mode(Path("maps/real.ovm")), mode_t(0600)) << link;
        EXPECT_EQ(Entries(dir / "maps"), std::set<std::string>{"real.ovm"});
    }
    // A dangling link makes its target; a loop of links is refused.
    fs::create_symlink("maps/later.ovm", dir / "dangling.ovm");
    Save(Path("dangling.ovm"), {5});
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.ovm"));
    EXPECT_TRUE(ReadAll(dir / "maps/later.ovm") == Bytes{5});
    fs::create_symlink("loop2.ovm", dir / "loop1.ovm");
    fs::create_symlink("loop1.ovm", dir / "loop2.ovm");
    EXPECT_THROW(Save(Path("loop1.ovm"), {1}), EFCreateError);
}

TEST_F(SafeSave, OddTargetsAreRefusedAndLeftAsTheyWere)
{
    fs::create_directories(dir / "folder.ovm");
    ASSERT_EQ(::mkfifo(Path("pipe.ovm").c_str(), 0644), 0);
    Save(Path("locked.ovm"), {1});
    ::chmod(Path("locked.ovm").c_str(), 0444);
    struct Case {
        const char* name;
        bool refused;
    };
    // root may write any file, as it could write it in place.
    const Case cases[] = {{"folder.ovm", true}, {"pipe.ovm", true}, {"locked.ovm", ::geteuid() != 0}};
    for (const Case& c : cases) {
        TWatchdog guard(c.name, 30);
        if (c.refused) {
            EXPECT_THROW(Save(Path(c.name), {7}), EFCreateError) << c.name;
        } else {
            Save(Path(c.name), {7});
        }
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder.ovm"));
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.ovm"));
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"folder.ovm", "pipe.ovm", "locked.ovm"}));
    EXPECT_THROW(Save(Path("no/such/folder.ovm"), {1}), EFCreateError);
}

TEST_F(SafeSave, OnlyRegularFilesAreReadAndAFifoNeverBlocks)
{
    fs::create_directories(dir / "folder.ovm");
    ASSERT_EQ(::mkfifo(Path("pipe.ovm").c_str(), 0644), 0);
    fs::create_symlink("pipe.ovm", dir / "link-to-pipe.ovm");
    Save(Path("map.ovm"), {1, 2});
    fs::create_symlink("map.ovm", dir / "link.ovm");
    struct Case {
        const char* name;
        bool opens;
    };
    const Case cases[] = {{"folder.ovm", false},  {"pipe.ovm", false}, {"link-to-pipe.ovm", false},
                          {"missing.ovm", false}, {"map.ovm", true},   {"link.ovm", true},
                          {"/dev/null", false}};
    for (const Case& c : cases) {
        std::string name = c.name[0] == '/' ? c.name : Path(c.name);
        // Each in a child with a time limit: a FIFO that blocks the open fails the test.
        TChildResult r = RunInChild(
            [&] {
                int result = 0;
                for (int mode : {int(fmOpenRead), int(fmOpenReadWrite)}) {
                    try {
                        TFileStream f(name, mode);
                        result |= f.Size() == 2 ? 1 : 4;
                    } catch (const EFOpenError&) {
                        result |= 2;
                    }
                }
                try {
                    TMemoryStream m;
                    m.LoadFromFile(name);
                    result |= m.Size() == 2 ? 1 : 4;
                } catch (const EFOpenError&) {
                    result |= 2;
                }
                return result;
            },
            20);
        ASSERT_FALSE(r.TimedOut) << c.name;
        EXPECT_TRUE(r.Exited) << c.name;
        EXPECT_EQ(r.ExitCode, c.opens ? 1 : 2) << c.name;
    }
    // The reason is the system's.
    try {
        TFileStream f(Path("folder.ovm"), fmOpenRead);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_NE(std::string(e.what()).find("Is a directory"), std::string::npos) << e.what();
    }
    // Creating over a FIFO in place is refused the same way, and leaves it.
    TChildResult r = RunInChild(
        [&] {
            try {
                TFileStream f(Path("pipe.ovm"), fmCreate);
                return 1;
            } catch (const EFCreateError&) {
                return 2;
            }
        },
        20);
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.ovm"));
}
