// Drawings a save overwrites in place, because a new file renamed over them would lose
// something: the other names of a hard-linked drawing, or the drawing itself where its folder
// takes no new names. The file keeps its identity, and a failure for want of space leaves the
// old drawing whole.

#include "ChildProcess.h"
#include "SavingHelpers.h"
#include "TestPictures.h"
#include "files/BitmapEncoder.h"
#include "files/DrawingFiles.h"
#include "files/FileMessages.h"
#include "files/FileReplacing.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fig::test {
namespace {

namespace fs = std::filesystem;

ino_t inodeOf(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
}

// Sets a folder's attribute flags (chattr +i, +a) for as long as it lives. Only root may, on a
// file system that has them.
class FolderFlags {
public:
    FolderFlags(const std::string& folder, int flags) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        int old = 0;
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &old) == 0) {
            int wanted = old | flags;
            set_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &wanted) == 0;
            old_ = old;
        }
    }
    ~FolderFlags()
    {
        if (set_)
            ::ioctl(fd_, FS_IOC_SETFLAGS, &old_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool set() const { return set_; }

private:
    int fd_;
    int old_ = 0;
    bool set_ = false;
};

class InPlaceSave : public ::testing::Test {
protected:
    TemporaryFolder folder;
    const Surface small = halfFilledDrawing(3, 3, clRed);
    const Surface big = halfFilledDrawing(40, 40, clBlue);

    void SetUp() override { ::chmod(folder.path().c_str(), 0755); }
    void TearDown() override { useNamedTemporariesOnly(false); }
};

// Both names of a drawing with two hard links show the new drawing, growing or shrinking, and
// the file is still the one both names lead to.
TEST_F(InPlaceSave, EveryNameOfAHardLinkedDrawingShowsTheNewOne)
{
    const std::string path = folder.file("dibujo.bmp");
    const std::string copy = folder.file("copia.bmp");
    for (const auto& [before, after] : {std::pair{&small, &big}, std::pair{&big, &small}}) {
        SCOPED_TRACE(before == &small ? "growing" : "shrinking");
        saveDrawing(*before, path);
        fs::remove(copy);
        fs::create_hard_link(path, copy);
        const ino_t inode = inodeOf(path);
        ASSERT_EQ(saveOutcome(*after, path), "saved");
        EXPECT_EQ(readBytes(path), encodeBitmap(*after));
        EXPECT_EQ(readBytes(copy), encodeBitmap(*after));
        EXPECT_EQ(inodeOf(path), inode);
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"copia.bmp", "dibujo.bmp"}));
    }
}

// A folder that takes no new names while its drawing may be written: read-only for the saver
// (tested as an unprivileged user, since root ignores permissions), frozen (chattr +i) or
// append-only (chattr +a, where only root may set the flags). The drawing there is
// overwritten in place, also through a link; a new drawing is refused where no name may be
// added, and in the append-only folder appears only whole, as an unnamed file linked at once.
TEST_F(InPlaceSave, AWritableFileInAFolderThatTakesNoNewNamesIsOverwrittenInPlace)
{
    const std::string inner = folder.file("clase");
    const std::string path = inner + "/dibujo.bmp";
    const std::string link = folder.file("enlace.bmp");
    fs::create_symlink("clase/dibujo.bmp", link);
    const struct {
        const char* name;
        int flags;  // or 0 for a folder made read-only
        int newDrawingError;  // 0 when a new drawing can be saved there
    } rows[] = {
        {"read-only", 0, EACCES},
        {"immutable", FS_IMMUTABLE_FL, EPERM},
        {"append-only", FS_APPEND_FL, 0},
    };
    for (const auto& row : rows)
        for (const bool named : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (named ? ", named way" : ", unnamed way"));
            fs::remove_all(inner);
            fs::create_directory(inner);
            saveDrawing(small, path);
            ::chmod(path.c_str(), 0666);
            const ino_t inode = inodeOf(path);
            useNamedTemporariesOnly(named);
            // One save after the other, in this order.
            const auto saves = [&] {
                std::string outcomes = saveOutcome(big, path);
                outcomes += "|" + saveOutcome(small, link);
                return outcomes + "|" + saveOutcome(big, inner + "/nuevo.bmp");
            };
            std::string outcomes;
            if (row.flags == 0) {
                if (const std::string why = whyUnprivilegedCannotReach(inner); !why.empty()) {
                    std::cout << "skipped: " << why << "\n";
                    continue;
                }
                ::chmod(inner.c_str(), 0555);
                outcomes = runInChild(saves, true);
                ::chmod(inner.c_str(), 0755);
            } else {
                const FolderFlags flags(inner, row.flags);
                if (!flags.set()) {
                    std::cout << "skipped: cannot set the folder's flags here (" << std::strerror(errno) << ")\n";
                    continue;
                }
                outcomes = saves();
            }
            const int newError = row.newDrawingError ? row.newDrawingError : named ? EPERM : 0;
            const std::string newOutcome = newError ? aboutFileError(inner + "/nuevo.bmp", kCannotSave, newError) : "saved";
            EXPECT_EQ(outcomes, "saved|saved|" + newOutcome);
            EXPECT_EQ(readBytes(path), encodeBitmap(small));
            EXPECT_EQ(inodeOf(path), inode);
            const std::vector<std::string> expectedNames =
                newError ? std::vector<std::string>{"dibujo.bmp"} : std::vector<std::string>{"dibujo.bmp", "nuevo.bmp"};
            EXPECT_EQ(namesIn(inner), expectedNames);
            if (!newError) {
                EXPECT_EQ(readBytes(inner + "/nuevo.bmp"), encodeBitmap(big));
            }
        }
}

// Room for the new drawing is taken before the old one is touched: a full file system (a
// small tmpfs of the test's own, in a mount namespace of its own) and a file-size limit each
// fail the overwrite with every byte of the old drawing under both its names.
TEST_F(InPlaceSave, NoRoomForTheNewDrawingLeavesTheOldOneWhole)
{
    const std::string mountPoint = folder.file("pequeno");
    fs::create_directory(mountPoint);
    const std::vector<std::uint8_t> oldBytes = encodeBitmap(small);
    const Surface huge = halfFilledDrawing(100, 100, clBlue);  // 30 054 bytes
    const std::string report = runInChild([&]() -> std::string {
        std::string outcomes;
        // The file-size limit, with the signal it would send ignored.
        {
            const std::string path = folder.file("limitado.bmp");
            writeBytes(path, oldBytes);
            fs::create_hard_link(path, folder.file("limitado-copia.bmp"));
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            const rlimit unlimited = limit;
            limit.rlim_cur = 1000;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const std::string outcome = saveOutcome(huge, path);
            ::setrlimit(RLIMIT_FSIZE, &unlimited);
            outcomes += outcome == aboutFileError(path, kCannotSave, EFBIG) ? "limit refused" : "limit: " + outcome;
            if (readBytes(path) != oldBytes || readBytes(folder.file("limitado-copia.bmp")) != oldBytes)
                outcomes += " and changed the drawing";
        }
        if (const std::string problem = enterPrivateMountNamespace(); !problem.empty())
            return outcomes + "; no tmpfs: " + problem;
        if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
            return outcomes + "; no tmpfs: " + std::strerror(errno);
        const std::string path = mountPoint + "/dibujo.bmp";
        writeBytes(path, oldBytes);
        fs::create_hard_link(path, mountPoint + "/copia.bmp");
        const int fill = ::open((mountPoint + "/relleno").c_str(), O_WRONLY | O_CREAT, 0644);
        const std::vector<char> block(4096, 'x');
        while (::write(fill, block.data(), block.size()) > 0) {
        }
        ::close(fill);
        const std::string outcome = saveOutcome(huge, path);
        outcomes += outcome == aboutFileError(path, kCannotSave, ENOSPC) ? "; disk refused" : "; disk: " + outcome;
        if (readBytes(path) != oldBytes || readBytes(mountPoint + "/copia.bmp") != oldBytes)
            outcomes += " and changed the drawing";
        if (namesIn(mountPoint) != std::vector<std::string>{"copia.bmp", "dibujo.bmp", "relleno"})
            outcomes += " and left a file behind";
        return outcomes;
    });
    if (report.find("no tmpfs") != std::string::npos)
        std::cout << "the full-disk half was skipped: " << report << "\n";
    EXPECT_TRUE(report == "limit refused; disk refused" || report.starts_with("limit refused; no tmpfs")) << report;
}

// A save clears the set-user-ID bit, and the set-group-ID bit of a group-executable file, as
// a write by anyone but root does, whether it replaces the file or overwrites it in place; the
// set-group-ID bit of a file its group may not run stays, as a write leaves it.
TEST_F(InPlaceSave, SetIdBitsGoAsAtAnyWriteWhicheverWayTheSaveGoes)
{
    const std::string path = folder.file("dibujo.bmp");
    const std::string copy = folder.file("copia.bmp");
    for (const bool inPlace : {false, true})
        for (const auto& [before, after] : {std::pair{06755u, 0755u}, std::pair{02644u, 02644u}}) {
            SCOPED_TRACE((inPlace ? "in place, " : "replaced, ") + std::to_string(before));
            saveDrawing(small, path);
            fs::remove(copy);
            if (inPlace)
                fs::create_hard_link(path, copy);
            ASSERT_EQ(::chmod(path.c_str(), before), 0);
            ASSERT_EQ(saveOutcome(big, path), "saved");
            struct stat info {};
            ::stat(path.c_str(), &info);
            EXPECT_EQ(info.st_mode & 07777, after);
        }
}

} // namespace
} // namespace fig::test
