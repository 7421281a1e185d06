#include "FileSaving.h"
#include "Exception.h"
#include "SpecialFiles.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct stat Stat(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

long Entries(const std::string& folder) {
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

ssize_t DiskFull(int fd, const void* data, size_t size) {
    if (size > 4)
        size = 4; // a few bytes go through, then the disk is full
    const ssize_t written = ::write(fd, data, size);
    static int calls = 0;
    if (++calls % 2 == 0) {
        errno = ENOSPC;
        return -1;
    }
    return written;
}

// Saves as a user without the administrator's power over files: in a child process running
// as nobody when the tests run as root. True when the save succeeded.
bool SaveAsOrdinaryUser(const std::string& path, const std::string& text) {
    const auto save = [&] {
        try {
            WriteFileSafely(path, text.data(), text.size());
            return true;
        } catch (const Exception&) {
            return false;
        }
    };
    if (::geteuid() != 0)
        return save();
    const pid_t child = ::fork();
    if (child == 0) {
        const uid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
            ::setresuid(nobody, nobody, nobody) != 0)
            ::_exit(2);
        ::_exit(save() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(WriteFileSafely, ReplacesARegularFileKeepingModeOwnerAndGroup) {
    const std::string folder = TempFolder();
    const std::string path = folder + "/out.txt";
    WriteBytes(path, std::string(10000, 'x'));
    ::chmod(path.c_str(), 0640);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), ForeignUid, ForeignGid), 0);
    }
    const ino_t before = Stat(path).st_ino;

    WriteFileSafely(path, "new", 3);
    EXPECT_EQ(ReadText(path), "new");
    const struct stat after = Stat(path);
    EXPECT_NE(after.st_ino, before); // replaced by a rename, never half-written
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(after.st_uid, ForeignUid);
        EXPECT_EQ(after.st_gid, ForeignGid);
    }
    EXPECT_EQ(Entries(folder), 1);

    WriteFileSafely(folder + "/fresh.txt", "made", 4);
    EXPECT_EQ(ReadText(folder + "/fresh.txt"), "made");
    EXPECT_EQ(Entries(folder), 2);
}

TEST(WriteFileSafely, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    const std::string folder = TempFolder();
    const std::string path = folder + "/keep.txt";
    WriteBytes(path, std::string("precious"));
    try {
        WriteFileSafely(path, "replacement text", 16, DiskFull);
        FAIL();
    } catch (const EFileWriteError& error) {
        EXPECT_EQ(error.Message(), StreamWriteErrorMessage);
        EXPECT_EQ(error.FullPath, path);
        EXPECT_EQ(error.SystemError, ENOSPC);
    }
    EXPECT_EQ(ReadText(path), "precious");
    EXPECT_EQ(Entries(folder), 1);
}

TEST(WriteFileSafely, ReadOnlyTargetIsRefusedUntouched) {
    const std::string folder = TempFolder();
    const std::string path = folder + "/ro.txt";
    WriteBytes(path, std::string("old"));
    ::chmod(path.c_str(), 0444);
    fs::create_symlink("ro.txt", folder + "/link");
    for (const std::string& name : {path, folder + "/link"}) {
        try {
            WriteFileSafely(name, "new", 3);
            FAIL();
        } catch (const EFCreateError& error) {
            EXPECT_EQ(error.Message(), "Cannot create file \"" + name + "\". Permission denied");
        }
    }
    EXPECT_EQ(ReadText(path), "old");
    EXPECT_THROW(WriteFileSafely(folder, "x", 1), EFCreateError);
    EXPECT_EQ(Entries(folder), 2);
}

TEST(WriteFileSafely, AMissingFolderIsRefused) {
    const std::string missing = TempFolder() + "/no/such/folder/out.txt";
    try {
        WriteFileSafely(missing, "x", 1);
        FAIL();
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.Message(),
                  "Cannot create file \"" + missing + "\". No such file or directory");
    }
}

TEST(WriteFileSafely, AFolderThatTakesNoNewFilesStillLetsItsWritableFilesBeWritten) {
    const std::string folder = TempFolder();
    fs::permissions(fs::path(folder).parent_path(), fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add);
    const std::string path = folder + "/open.txt";
    WriteBytes(path, std::string(100, 'o'));
    ::chmod(path.c_str(), 0666);
    ::chmod(folder.c_str(), 0555);
    const ino_t before = Stat(path).st_ino;

    EXPECT_TRUE(SaveAsOrdinaryUser(path, "in place"));
    EXPECT_EQ(ReadText(path), "in place");
    EXPECT_EQ(Stat(path).st_ino, before);
    EXPECT_FALSE(SaveAsOrdinaryUser(folder + "/new.txt", "x"));
    EXPECT_EQ(Entries(folder), 1);
}

namespace {

// A file system of a few kilobytes of its own, mounted in the test's folder and filled up; the
// test is skipped where the process may not mount one.
class FullDisk {
public:
    FullDisk() : FFolder(TempFolder() + "/disk") {
        // Reachable by the ordinary user that some saves run as.
        for (const fs::path& up :
             {fs::path(FFolder).parent_path(), fs::path(FFolder).parent_path().parent_path()})
            fs::permissions(up, fs::perms::group_exec | fs::perms::others_exec,
                            fs::perm_options::add);
        fs::create_directory(FFolder);
        FMounted =
            ::system(("mount -t tmpfs -o size=64k tmpfs " + ShellQuote(FFolder) + " 2>/dev/null")
                         .c_str()) == 0;
    }
    ~FullDisk() {
        if (FMounted && ::system(("umount " + ShellQuote(FFolder)).c_str()) != 0)
            ADD_FAILURE() << "cannot unmount " << FFolder;
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    bool Mounted() const { return FMounted; }
    const std::string& Folder() const { return FFolder; }
    /// Takes every block that is still free.
    void Fill() {
        const int fd = ::open((FFolder + "/filler").c_str(), O_WRONLY | O_CREAT, 0666);
        const std::string block(512, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }

private:
    std::string FFolder;
    bool FMounted = false;
};

} // namespace

// On a full disk, a file written in place was left emptied, holding what part of the new text
// fitted: a file with a second hard link, or one in a folder that takes no new files.
TEST(WriteFileSafely, AFullDiskKeepsTheOldFileWhole) {
    FullDisk disk;
    if (!disk.Mounted())
        GTEST_SKIP() << "a file system of its own cannot be mounted here";
    const std::string old = "the old 17 bytes\n";
    const std::string text(16 * 1024, 'n');
    const std::string twinned = disk.Folder() + "/twinned.txt";
    WriteBytes(twinned, old);
    fs::create_hard_link(twinned, disk.Folder() + "/twin.txt");
    const std::string closed = disk.Folder() + "/closed";
    fs::create_directory(closed);
    const std::string shut = closed + "/shut.txt";
    WriteBytes(shut, old);
    ::chmod(shut.c_str(), 0666);
    ::chmod(closed.c_str(), 0555);
    ::chmod(disk.Folder().c_str(), 0777);
    disk.Fill();

    try {
        WriteFileSafely(twinned, text.data(), text.size());
        ADD_FAILURE() << "saved on a full disk";
    } catch (const EFileWriteError& error) {
        EXPECT_EQ(error.SystemError, ENOSPC);
    }
    EXPECT_EQ(ReadText(twinned), old);
    EXPECT_EQ(ReadText(disk.Folder() + "/twin.txt"), old);
    EXPECT_FALSE(SaveAsOrdinaryUser(shut, text));
    EXPECT_EQ(ReadText(shut), old);
    EXPECT_EQ(Entries(closed), 1);

    // What fits is written, in place, with nothing of the old left after it.
    EXPECT_TRUE(SaveAsOrdinaryUser(shut, "new"));
    EXPECT_EQ(ReadText(shut), "new");
}

TEST(WriteFileSafely, ASymbolicLinkStaysAndItsFinalTargetIsSaved) {
    const std::string folder = TempFolder();
    const std::string elsewhere = TempFolder();
    const std::string target = elsewhere + "/real.txt";
    WriteBytes(target, std::string("old"));
    ::chmod(target.c_str(), 0600);
    fs::create_symlink(target, folder + "/hop");
    fs::create_symlink("hop", folder + "/link"); // relative, through a second link

    WriteFileSafely(folder + "/link", "through", 7);
    EXPECT_EQ(ReadText(target), "through");
    EXPECT_EQ(Stat(target).st_mode & 07777, 0600u);
    EXPECT_TRUE(S_ISLNK(Stat(folder + "/link").st_mode));
    EXPECT_EQ(fs::read_symlink(folder + "/link"), "hop");
    EXPECT_EQ(Entries(folder), 2);
    EXPECT_EQ(Entries(elsewhere), 1);

    // A dangling link gets its target made, as the shell's `>` does.
    fs::create_symlink("made.txt", folder + "/dangling");
    WriteFileSafely(folder + "/dangling", "new", 3);
    EXPECT_EQ(ReadText(folder + "/made.txt"), "new");
    EXPECT_TRUE(S_ISLNK(Stat(folder + "/dangling").st_mode));

    fs::create_symlink("loop", folder + "/loop");
    EXPECT_THROW(WriteFileSafely(folder + "/loop", "x", 1), EFCreateError);
}

TEST(WriteFileSafely, AHardLinkedFileIsWrittenInPlaceForEveryName) {
    const std::string folder = TempFolder();
    const std::string first = folder + "/first.txt";
    WriteBytes(first, std::string(5000, 'o'));
    fs::create_hard_link(first, folder + "/second.txt");

    WriteFileSafely(first, "shared", 6);
    EXPECT_EQ(ReadText(folder + "/second.txt"), "shared");
    EXPECT_EQ(Stat(first).st_nlink, 2u);
    EXPECT_EQ(Stat(first).st_ino, Stat(folder + "/second.txt").st_ino);

    try {
        WriteFileSafely(first, "replacement text", 16, DiskFull);
        FAIL();
    } catch (const EFileWriteError& error) {
        EXPECT_EQ(error.SystemError, ENOSPC);
    }
    EXPECT_EQ(Entries(folder), 2);
}

TEST(WriteFileSafely, DevicesAreWrittenAndNeverReplaced) {
    const std::string folder = TempFolder();
    if (!MakeCharDevice(folder + "/null", 1, 3) || !MakeCharDevice(folder + "/full", 1, 7))
        GTEST_SKIP() << "only the administrator may make device nodes";
    WriteFileSafely(folder + "/null", "gone", 4);
    EXPECT_TRUE(IsCharDevice(folder + "/null", 1, 3));
    try {
        WriteFileSafely(folder + "/full", "no room", 7);
        FAIL();
    } catch (const EFileWriteError& error) {
        EXPECT_EQ(error.SystemError, ENOSPC);
    }
    EXPECT_TRUE(IsCharDevice(folder + "/full", 1, 7));
    EXPECT_EQ(Entries(folder), 2);
}

TEST(WriteFileSafely, AFifoAndASocketReceiveTheBytes) {
    const std::string folder = TempFolder();
    FifoReader reader(folder + "/fifo");
    const std::string text(200000, 'f'); // more than a pipe holds at once
    WriteFileSafely(folder + "/fifo", text.data(), text.size());
    EXPECT_EQ(reader.Take(), text);
    EXPECT_TRUE(S_ISFIFO(Stat(folder + "/fifo").st_mode));

    SocketListener listener(folder + "/socket");
    WriteFileSafely(folder + "/socket", text.data(), text.size());
    EXPECT_EQ(listener.Take(), text);
    EXPECT_TRUE(S_ISSOCK(Stat(folder + "/socket").st_mode));
    EXPECT_EQ(Entries(folder), 2);
}

TEST(WriteFileSafely, AReaderThatLeavesEarlyIsAnErrorNotTheEnd) {
    const std::string folder = TempFolder();
    FifoReader reader(folder + "/fifo", 10);
    const std::string text(1 << 20, 'f');
    try {
        WriteFileSafely(folder + "/fifo", text.data(), text.size());
        FAIL();
    } catch (const EFileWriteError& error) {
        EXPECT_EQ(error.SystemError, EPIPE);
    }
    EXPECT_EQ(reader.Take(), std::string(10, 'f'));
}

namespace {

// A disk that takes its time: the group's thread waits in it until the test lets it go; the
// bytes of the file given as `FailingFd` never reach the disk.
std::mutex DiskLock;
std::condition_variable DiskMoved;
bool DiskHeld = false;
int FailingFd = -1;

int SlowDisk(int fd) {
    std::unique_lock<std::mutex> hold(DiskLock);
    DiskMoved.wait(hold, [] { return !DiskHeld; });
    if (fd == FailingFd) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

void HoldDisk(bool held) {
    {
        std::lock_guard<std::mutex> hold(DiskLock);
        DiskHeld = held;
    }
    DiskMoved.notify_all();
}

} // namespace

// Saves in a group reach their names only once their bytes are on the disk: until then the
// old file stays whole under its name and the new ones do not exist; then every file has its
// bytes, the last save's for a file saved twice, and no temporary file is left.
TEST(SaveGroup, AFileReachesItsNameOnlyWithAllItsBytes) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "/old.txt", std::string("old bytes"));
    ::chmod((folder + "/old.txt").c_str(), 0640);
    std::vector<std::string> failures;
    {
        HoldDisk(true);
        const auto failed = [&](const std::string& path, const std::exception&) {
            failures.push_back(path);
        };
        SaveGroup group(failed, 3, SlowDisk);
        WriteFileSafely(folder + "/old.txt", "new bytes", 9);
        for (int i = 0; i < 2; ++i) {
            const std::string name = folder + "/new" + std::to_string(i) + ".txt";
            WriteFileSafely(name, name.data(), name.size());
        }
        EXPECT_EQ(ReadText(folder + "/old.txt"), "old bytes");
        EXPECT_FALSE(fs::exists(folder + "/new0.txt"));
        HoldDisk(false);
        WriteFileSafely(folder + "/new0.txt", "again", 5); // waits for the first save of it
        for (int i = 2; i < 20; ++i) {                     // more than the group holds at once
            const std::string name = folder + "/new" + std::to_string(i) + ".txt";
            WriteFileSafely(name, name.data(), name.size());
        }
        group.Finish();
        EXPECT_EQ(ReadText(folder + "/old.txt"), "new bytes");
        EXPECT_EQ(Stat(folder + "/old.txt").st_mode & 07777, 0640u);
        EXPECT_EQ(ReadText(folder + "/new0.txt"), "again");
        EXPECT_EQ(ReadText(folder + "/new19.txt"), folder + "/new19.txt");
        EXPECT_EQ(Entries(folder), 21);
    }
    EXPECT_TRUE(failures.empty());
    // Without a group, a save is whole at once.
    WriteFileSafely(folder + "/alone.txt", "alone", 5);
    EXPECT_EQ(ReadText(folder + "/alone.txt"), "alone");
}

// A save whose bytes do not reach the disk is told to the group's handler with the error a
// save on its own would have thrown, after the saves before it are done; its file keeps the
// old bytes, and no temporary file is left.
TEST(SaveGroup, ASaveThatFailsOnTheDiskIsToldAndChangesNothing) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "/b.txt", std::string("precious"));
    std::vector<std::string> told;
    const auto failed = [&](const std::string& path, const std::exception& error) {
        const auto* write = dynamic_cast<const EFileWriteError*>(&error);
        told.push_back(path + " " + (write != nullptr ? std::to_string(write->SystemError) : ""));
        EXPECT_EQ(ReadText(folder + "/a.txt"), "a");
    };
    SaveGroup group(failed, 64, SlowDisk);
    HoldDisk(true);
    WriteFileSafely(folder + "/a.txt", "a", 1);
    // The next file opened gets the lowest free descriptor: the temporary file of b.txt.
    const int next = ::dup(0);
    ::close(next);
    FailingFd = next;
    WriteFileSafely(folder + "/b.txt", "b", 1);
    WriteFileSafely(folder + "/c.txt", "c", 1);
    HoldDisk(false);
    group.Finish();
    FailingFd = -1;
    EXPECT_EQ(told, std::vector<std::string>{folder + "/b.txt " + std::to_string(EIO)});
    EXPECT_EQ(ReadText(folder + "/b.txt"), "precious");
    EXPECT_EQ(ReadText(folder + "/c.txt"), "c");
    EXPECT_EQ(Entries(folder), 3);
}
