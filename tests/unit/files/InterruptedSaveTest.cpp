// A save cut short (the program killed mid-write): the file at the path is the old drawing or
// the new one, whole, and no temporary file outlives the process that wrote it beyond the next
// save. Each case runs both ways a save may write its new file: unnamed, where the file system
// allows it, and named, as on file systems that cannot hold unnamed files.

#include "SavingHelpers.h"
#include "TestPictures.h"
#include "files/BitmapEncoder.h"
#include "files/DrawingFiles.h"
#include "files/Failure.h"
#include "files/FileReplacing.h"
#include "files/linux/TemporaryFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <sched.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fig::test {
namespace {

namespace fs = std::filesystem;

// Runs `body` in a forked child that ends when the body returns or throws.
pid_t startChild(const std::function<void()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            body();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    return pid;
}

int waitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The number of a process that has ended.
pid_t endedProcess()
{
    const pid_t pid = startChild([] {});
    waitFor(pid);
    return pid;
}

bool isTemporaryOf(const std::string& name, pid_t pid)
{
    const std::string prefix = ".figuretas-" + std::to_string(pid) + "-";
    return name.compare(0, prefix.size(), prefix) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".tmp";
}

// Makes every file in `folder` look last written an hour ago: a sweep leaves younger
// temporaries alone, since they may belong to a save in progress that it cannot see.
void ageFiles(const std::string& folder, std::initializer_list<std::string> except = {})
{
    const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const auto& entry : fs::directory_iterator(folder))
        if (std::find(except.begin(), except.end(), entry.path().filename().string()) == except.end())
            ::utimensat(AT_FDCWD, entry.path().c_str(), anHourAgo, AT_SYMLINK_NOFOLLOW);
}

// Runs removeEndedTemporaries on `folder` from a new process-number namespace, as a second
// copy of the program in a container (or on another machine sharing the folder) would: no
// process of this one has a number there, so only the writers' locks can tell it which
// temporaries are in use. Returns why it could not, or "".
std::string sweepFromAnotherPidNamespace(const std::string& folder)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWPID) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0)
            ::_exit(2);
        const pid_t inside = ::fork();
        if (inside == 0) {
            const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            removeEndedTemporaries(fd, ::time(nullptr));
            ::_exit(::getpid() == 1 ? 0 : 3);
        }
        int status = 0;
        ::waitpid(inside, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "no sweep in a new namespace (status " + std::to_string(status) + ")";
    return "";
}

struct Way {
    const char* name;
    bool namedOnly;
};

void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

class InterruptedSave : public ::testing::TestWithParam<Way> {
protected:
    TemporaryFolder folder;
    const std::string path = folder.file("dibujo.bmp");
    const std::vector<std::uint8_t> oldBytes = encodeBitmap(halfFilledDrawing(3, 3, clRed));
    const Surface newDrawing = halfFilledDrawing(40, 40, clBlue);

    void SetUp() override { useNamedTemporariesOnly(GetParam().namedOnly); }
    void TearDown() override { useNamedTemporariesOnly(false); }

    std::vector<std::string> othersThanTheDrawing() const
    {
        std::vector<std::string> names = folder.names();
        std::erase(names, "dibujo.bmp");
        return names;
    }
};

// A file-size limit stops the child at its first write past 1000 bytes with SIGXFSZ, whose
// default action ends the process there: a kill at a known moment, with the new file half
// written. The next save after the temporary has aged removes it.
TEST_P(InterruptedSave, KilledWhileWritingLeavesTheOldFileAndNoTemporaryAfterTheNextSave)
{
    writeBytes(path, oldBytes);
    const pid_t child = startChild([&] {
        ::prctl(PR_SET_DUMPABLE, 0);  // no core file
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        saveDrawing(newDrawing, path);
    });
    const int status = waitFor(child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
    EXPECT_EQ(readBytes(path), oldBytes);
    const std::vector<std::string> left = othersThanTheDrawing();
    if (GetParam().namedOnly) {
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(isTemporaryOf(left[0], child)) << left[0];
    } else {
        EXPECT_EQ(left, std::vector<std::string>{});
    }

    ageFiles(folder.path());
    saveDrawing(newDrawing, path);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"dibujo.bmp"});
    EXPECT_EQ(readBytes(path), encodeBitmap(newDrawing));
}

// Children save two 1024 x 1024 drawings over each other without pause and are killed after a
// random delay; after every kill the file is one of the two, whole. A kill may leave the
// temporary file of the child killed (on the named way, or in the instant between naming an
// unnamed one and renaming it), never anything else; the next save removes it once it is old.
TEST_P(InterruptedSave, KillsAtRandomMomentsLeaveTheOldOrTheNewDrawingWhole)
{
    const Surface a = halfFilledDrawing(1024, 1024, clRed);
    const Surface b = halfFilledDrawing(1024, 1024, clBlue);
    const std::vector<std::uint8_t> bytesA = encodeBitmap(a);
    const std::vector<std::uint8_t> bytesB = encodeBitmap(b);

    const auto started = std::chrono::steady_clock::now();
    saveDrawing(a, path);
    const auto oneSave = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);

    const unsigned seed = std::random_device{}();
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, 3 * oneSave.count());

    constexpr int kKills = 60;
    int killsThatLeftAFile = 0;
    std::vector<std::string> left;
    for (int kill = 0; kill < kKills; ++kill) {
        const Durability durability = kill % 2 ? Durability::Scratch : Durability::Durable;
        const pid_t child = startChild([&] {
            for (;;) {
                saveDrawing(b, path, durability);
                saveDrawing(a, path, durability);
            }
        });
        const long waited = delay(random);
        std::this_thread::sleep_for(std::chrono::microseconds(waited));
        ::kill(child, SIGKILL);
        const int status = waitFor(child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;

        const std::vector<std::uint8_t> now = readBytes(path);
        EXPECT_TRUE(now == bytesA || now == bytesB)
            << "kill " << kill << " after " << waited << " us left " << now.size() << " bytes (seed " << seed << ")";
        left = othersThanTheDrawing();
        for (const std::string& name : left)
            EXPECT_TRUE(name.rfind(".figuretas-", 0) == 0 && name.ends_with(".tmp")) << name;
        if (std::find_if(left.begin(), left.end(), [&](const std::string& n) { return isTemporaryOf(n, child); }) != left.end())
            ++killsThatLeftAFile;
    }
    std::uintmax_t leftBytes = 0;
    for (const std::string& name : left)
        leftBytes += fs::file_size(folder.file(name));
    std::cout << GetParam().name << " temporaries: one save takes " << oneSave.count() << " us; " << kKills
              << " kills, " << killsThatLeftAFile << " of them left a temporary file; " << left.size()
              << " files (" << leftBytes << " bytes) beside the drawing after the last kill\n";

    ageFiles(folder.path());
    saveDrawing(a, path);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"dibujo.bmp"});
}

// Before each save, the temporary files of processes that have ended are removed from the
// folder saved into: only regular files named exactly as a save names them, never the file of a
// process that still runs (told by its number, or by the lock it holds on the file, as a process
// seen under another number in a container would), never one written in the last minutes, and
// nothing in another folder.
TEST_P(InterruptedSave, OnlyTheTemporariesOfEndedProcessesAreRemoved)
{
    const std::string ended = std::to_string(endedProcess());
    const pid_t runningChild = startChild([] { ::pause(); });
    const std::string running = std::to_string(runningChild);
    const std::string self = std::to_string(::getpid());

    const std::vector<std::string> removed = {
        ".figuretas-" + ended + "-0-1.tmp",
        ".figuretas-" + ended + "-12-345678.tmp",
        ".figuretas-99999999-0-1.tmp",  // beyond any process number the system gives
    };
    const std::vector<std::string> keptFiles = {
        ".figuretas-" + running + "-0-1.tmp",
        ".figuretas-" + self + "-0-1.tmp",
        ".figuretas-" + ended + "-0-1.tmp.bak",
        "figuretas-" + ended + "-0-1.tmp",
        ".figuretas-" + ended + ".tmp",
        ".figuretas-" + ended + "-0.tmp",
        ".figuretas-" + ended + "-0-1-2.tmp",
        ".figuretas-x-0-1.tmp",
        ".figuretas--0-1.tmp",
        "dibujo.bmp~",
    };
    for (const std::string& name : removed)
        writeBytes(folder.file(name), oldBytes);
    for (const std::string& name : keptFiles)
        writeBytes(folder.file(name), oldBytes);
    const std::string locked = ".figuretas-" + ended + "-1-1.tmp";
    writeBytes(folder.file(locked), oldBytes);
    const int lockFd = ::open(folder.file(locked).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(lockFd, LOCK_EX), 0);
    const std::string aFolder = ".figuretas-" + ended + "-2-1.tmp";
    fs::create_directory(folder.file(aFolder));
    const std::string aLink = ".figuretas-" + ended + "-3-1.tmp";
    writeBytes(folder.file("destino"), oldBytes);
    fs::create_symlink("destino", folder.file(aLink));
    fs::create_directory(folder.file("clase"));
    const std::string inSubfolder = "clase/.figuretas-" + ended + "-0-1.tmp";
    writeBytes(folder.file(inSubfolder), oldBytes);
    ageFiles(folder.file("clase"));
    const std::string young = ".figuretas-" + ended + "-4-1.tmp";
    writeBytes(folder.file(young), oldBytes);
    ageFiles(folder.path(), {young});

    saveDrawing(newDrawing, path);

    std::vector<std::string> expected = keptFiles;
    expected.insert(expected.end(), {locked, aFolder, aLink, young, "destino", "clase", "dibujo.bmp"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.names(), expected);
    EXPECT_TRUE(fs::exists(folder.file(inSubfolder)));
    EXPECT_EQ(readBytes(folder.file("destino")), oldBytes);

    ::close(lockFd);
    ::kill(runningChild, SIGKILL);
    waitFor(runningChild);
}

// A sweep by another copy of the program that cannot see this process's number, run at the
// last moment of a save (its temporary complete, aged, and not yet renamed): the temporary is
// locked from its creation until after the rename, so the sweep leaves it and the save ends
// with the new drawing.
std::string sweptFolder;
std::string sweepProblem;

TEST_P(InterruptedSave, ASweepFromAnotherContainerLeavesALiveSaveAlone)
{
    writeBytes(path, oldBytes);
    sweptFolder = folder.path();
    sweepProblem.clear();
    setPauseBeforeReplacing([] {
        ageFiles(sweptFolder);
        sweepProblem = sweepFromAnotherPidNamespace(sweptFolder);
    });
    const std::string outcome = saveOutcome(newDrawing, path);
    setPauseBeforeReplacing(nullptr);
    if (!sweepProblem.empty())
        GTEST_SKIP() << sweepProblem;
    EXPECT_EQ(outcome, "saved");
    EXPECT_EQ(readBytes(path), encodeBitmap(newDrawing));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"dibujo.bmp"});
}

INSTANTIATE_TEST_SUITE_P(Ways, InterruptedSave,
                         ::testing::Values(Way{"unnamed", false}, Way{"named", true}),
                         [](const ::testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

} // namespace
} // namespace fig::test
