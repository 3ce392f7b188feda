#pragma once
// Saves a file so that the old one stays whole until the new one is complete, and a
// save that dies half-way leaves nothing behind.
#include <string>

#include "platform/rtl/Streams.h"

// The steps of a save, for tests that stop a save at each of them.
enum TSafeSaveStep {
    ssOpened,   // the temporary file is open, nothing written yet
    ssFlushed,  // every byte is on the disk, the file has no name yet
    ssNamed,    // the file has its temporary name, the target is still the old file
    ssReplaced, // the new file stands under the target's name
};

struct TSafeSaveHooks {
    void (*Step)(TSafeSaveStep step) = nullptr;
    // Behave as on a file system that has no unnamed temporary files.
    bool RefuseUnnamed = false;
    // Behave as where an unnamed file cannot be linked to a name (no privilege, no /proc).
    bool RefuseLinks = false;
};
TSafeSaveHooks& SafeSaveHooks();

// The data goes into an unnamed temporary file in the target's folder, which gets a
// name only once it is flushed, just before it is renamed over the target: a save
// killed at any moment leaves the old or the new file and, but for that last instant,
// no other. Where the folder's file system has no unnamed files a named one is used;
// the next save of the same file clears what a killed save left. A symbolic link is
// followed (the link stays and its target gets the new file); the old file's
// permission bits, and where allowed its owner, carry over.
class TSafeFileWriter {
public:
    // Raises EFCreateError when the temporary file cannot be made or the target is no
    // regular file.
    explicit TSafeFileWriter(const std::string& fileName);
    ~TSafeFileWriter(); // discards unless committed
    TSafeFileWriter(const TSafeFileWriter&) = delete;
    TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

    TStream& Stream() { return *FStream; }
    // Flushes, syncs and renames over the target; raises EWriteError on failure (the old
    // file is then whole and no temporary file is left).
    void Commit();

    // The file that is written: the name given, its symbolic links followed.
    const std::string& Target() const { return FTarget; }
    // Whether a temporary file of a save of target (a leftover of a killed save) has
    // this name; for the clean-up and for tests.
    static bool IsTemporaryOf(const std::string& target, const std::string& name);

private:
    void NameAndReplace();
    std::string NewTempName() const;

    std::string FFileName;
    std::string FTarget;
    std::string FFolder;
    std::string FTempName; // set once the file has a name
    TFileStream* FStream = nullptr;
    bool FUnnamed = false;
    bool FDone = false;
};
