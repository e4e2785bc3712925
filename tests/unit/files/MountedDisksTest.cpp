// Saving on file systems that behave unlike a plain disk, each made by the test in a mount
// namespace of its own: a FAT memory stick as desktops mount one, through FUSE, and an overlay
// whose lower layer lies on another file system than its upper one, as in a container.

#include "ChildProcess.h"
#include "SavingHelpers.h"
#include "TestPictures.h"
#include "files/BitmapEncoder.h"
#include "files/DrawingFiles.h"
#include "files/FileMessages.h"
#include "files/FileReplacing.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fig::test {
namespace {

namespace fs = std::filesystem;

// Runs `command` with its output thrown away; true when it ended with status 0.
bool runQuietly(const std::vector<std::string>& command)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& word : command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class MountedDisks : public ::testing::Test {
protected:
    TemporaryFolder root;
    const Surface small = halfFilledDrawing(3, 3, clRed);
    const Surface big = halfFilledDrawing(40, 40, clBlue);
    const Surface other = halfFilledDrawing(5, 5, clGreen);

    void SetUp() override { ::chmod(root.path().c_str(), 0755); }
};

// On a FAT stick through FUSE, which refuses every change of permission bits, a drawing saved
// over with a larger one is replaced by a new file like anywhere else, not overwritten in place
// for a change of bits it need not make (fusefat also refuses to grow a file open for writing
// only, so that such a save failed outright).
TEST_F(MountedDisks, AFatStickThroughFuseTakesLargerDrawingsOverOldOnes)
{
    const std::string image = root.file("memoria.img");
    const std::string stick = root.file("memoria");
    fs::create_directory(stick);
    const std::string report = runInChild([&]() -> std::string {
        if (const std::string problem = enterPrivateMountNamespace(); !problem.empty())
            return "skip: " + problem;
        if (!runQuietly({"truncate", "-s", "4M", image}) || !runQuietly({"mkfs.vfat", image}))
            return "skip: no mkfs.vfat (dosfstools)";
        if (!runQuietly({"fusefat", "-o", "rw+", image, stick}))
            return "skip: fusefat cannot mount here";
        const std::string path = stick + "/dibujo.bmp";
        std::string outcomes = saveOutcome(small, path);
        struct stat before {};
        ::stat(path.c_str(), &before);
        outcomes += "|" + saveOutcome(big, path);
        struct stat after {};
        ::stat(path.c_str(), &after);
        if (after.st_ino == before.st_ino)
            outcomes += "|overwritten in place";
        if (readBytes(path) != encodeBitmap(big))
            outcomes += "|not the new drawing";
        if (namesIn(stick) != std::vector<std::string>{"dibujo.bmp"})
            outcomes += "|left a file behind";
        if (::umount2(stick.c_str(), 0) != 0)
            ::umount2(stick.c_str(), MNT_DETACH);
        return outcomes;
    });
    if (report.starts_with("skip: "))
        GTEST_SKIP() << report.substr(6);
    EXPECT_EQ(report, "saved|saved");
}

// A drawing with two names in an overlay's lower layer, on another tmpfs than the upper one:
// the overwrite in place opens it for writing, which copies it up and gives it another device
// and inode, and the save goes on since the file it first opened and checked shows the same.
// A file put in its place meanwhile is still refused.
TEST_F(MountedDisks, AnOverlaysLowerDrawingIsSavedInPlaceAndASwapIsStillRefused)
{
    const std::string lower = root.file("abajo");
    const std::string upper = root.file("arriba");
    const std::string merged = root.file("junto");
    for (const std::string& folder : {lower, upper, merged})
        fs::create_directory(folder);
    static std::string swapped;
    const std::string report = runInChild([&]() -> std::string {
        if (const std::string problem = enterPrivateMountNamespace(); !problem.empty())
            return "skip: " + problem;
        if (::mount("abajo", lower.c_str(), "tmpfs", 0, "size=1m") != 0 || ::mount("arriba", upper.c_str(), "tmpfs", 0, "size=1m") != 0)
            return std::string("skip: no tmpfs: ") + std::strerror(errno);
        fs::create_directory(upper + "/capa");
        fs::create_directory(upper + "/trabajo");
        for (const char* name : {"dibujo.bmp", "otro.bmp"}) {
            writeBytes(lower + "/" + name, encodeBitmap(small));
            fs::create_hard_link(lower + "/" + name, lower + "/copia-" + name);
        }
        writeBytes(lower + "/ajeno.bmp", encodeBitmap(other));
        const std::string options = "lowerdir=" + lower + ",upperdir=" + upper + "/capa,workdir=" + upper + "/trabajo";
        if (::mount("overlay", merged.c_str(), "overlay", 0, options.c_str()) != 0)
            return std::string("skip: no overlay: ") + std::strerror(errno);
        const std::string path = merged + "/dibujo.bmp";
        std::string outcomes = saveOutcome(big, path);
        if (readBytes(path) != encodeBitmap(big))
            outcomes += "|not the new drawing";
        // Another file renamed over the second drawing just before it is overwritten.
        swapped = merged;
        setPauseBeforeReplacing([] { ::rename((swapped + "/ajeno.bmp").c_str(), (swapped + "/otro.bmp").c_str()); });
        outcomes += "|" + saveOutcome(big, merged + "/otro.bmp");
        setPauseBeforeReplacing(nullptr);
        if (readBytes(merged + "/otro.bmp") != encodeBitmap(other))
            outcomes += "|the swapped-in file was written";
        ::umount2(merged.c_str(), MNT_DETACH);
        return outcomes;
    });
    if (report.starts_with("skip: "))
        GTEST_SKIP() << report.substr(6);
    EXPECT_EQ(report, "saved|" + aboutFile(merged + "/otro.bmp", std::string(kCannotSave) + ": " + kChangedWhileSaving));
}

} // namespace
} // namespace fig::test
