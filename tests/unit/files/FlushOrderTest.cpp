// What a durable save promises (Durability.h) depends on the order in which it flushes: the new
// bytes before the new name, and the folder after the rename, so that a power cut right after
// "Guardar" brings back neither the old drawing nor nothing. No file's bytes show that order, so
// these tests run one save in a program of its own under strace and read the order of its
// calls. A save for the undo snapshot flushes nothing: it is left to the system.

#include "SavingHelpers.h"
#include "TestPictures.h"
#include "files/DrawingFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace fig::test {
namespace {

namespace fs = std::filesystem;

// Runs `command`, its output thrown away; its exit status, or -1.
int run(const std::vector<std::string>& command)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // LeakSanitizer stops the world with ptrace, which a traced program cannot: leaks are
        // the business of the sanitizer run of the tests themselves.
        const char* asan = std::getenv("ASAN_OPTIONS");
        ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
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
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// One system call of the trace: its name and its whole line.
struct Call {
    std::string name;
    std::string line;
};

// The calls strace saw the save make, in order, each descriptor followed by the path it stands
// for (strace -y), as in `fsync(3</tmp/x/clase>) = 0`. Failed calls are left out.
std::vector<Call> tracedSave(const std::string& log, const std::string& path, const char* durability)
{
    const int status = run({"strace", "-f", "-qq", "-y", "-o", log, "-e",
                            "trace=openat,write,pwrite64,fsync,fdatasync,rename,renameat,renameat2,link,linkat,unlink,unlinkat",
                            FIGURETAS_SAVE_ONCE, path, durability, "40"});
    EXPECT_EQ(status, 0) << "the traced save failed";
    std::vector<Call> calls;
    std::ifstream in(log);
    const std::regex call(R"(^(?:\d+ +)?([a-z0-9_]+)\((.*)\) += (-?\d+).*$)");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, call) && m[3] != "-1")
            calls.push_back({m[1], line});
    }
    return calls;
}

bool isFlush(const Call& c) { return c.name == "fsync" || c.name == "fdatasync"; }

// Whether the call flushes the descriptor that stands for `object`.
bool flushes(const Call& c, const std::string& object)
{
    return isFlush(c) && c.line.find("<" + object + ">)") != std::string::npos;
}

// Whether the call puts a file at the name `name` of the folder `folder`: a rename over it, or
// a link of an unnamed file to it.
bool putsAt(const Call& c, const std::string& folder, const std::string& name)
{
    const bool puts = c.name == "rename" || c.name == "renameat" || c.name == "renameat2" || c.name == "link" || c.name == "linkat";
    return puts && (c.line.find("<" + folder + ">, \"" + name + "\"") != std::string::npos ||
                    c.line.find(", \"" + folder + "/" + name + "\"") != std::string::npos);
}

bool writesTo(const Call& c, const std::string& file)
{
    return (c.name == "write" || c.name == "pwrite64") && c.line.find("<" + file + ">") != std::string::npos;
}

class FlushOrder : public ::testing::Test {
protected:
    TemporaryFolder folder;
    const std::string drawing = folder.file("dibujo.bmp");
    const std::string log = folder.path() + "-strace.log";

    void SetUp() override
    {
        if (run({"strace", "-qq", "-o", "/dev/null", "true"}) != 0)
            GTEST_SKIP() << "strace cannot trace here (not installed, or tracing is not allowed)";
    }
    void TearDown() override { fs::remove(log); }
};

// How the drawing stands before the save.
enum class Before { Nothing, ADrawing, AHardLinkedDrawing };

// A new drawing, a replaced one and one overwritten in place (it has a second name): a durable
// save flushes the new file before its name goes over the old one and the folder after; an
// overwrite in place flushes its copy's name before the first write, the drawing after the
// last, and the copy's removal after that. The undo snapshot's save flushes nothing.
TEST_F(FlushOrder, ADurableSaveFlushesTheFolderAfterTheRenameAndTheSnapshotNothing)
{
    const struct {
        const char* name;
        Before before;
    } rows[] = {
        {"a new drawing", Before::Nothing},
        {"a replaced drawing", Before::ADrawing},
        {"a drawing overwritten in place", Before::AHardLinkedDrawing},
    };
    for (const auto& row : rows)
        for (const char* durability : {"durable", "scratch"}) {
            SCOPED_TRACE(std::string(row.name) + ", " + durability);
            fs::remove(drawing);
            fs::remove(folder.file("copia.bmp"));
            if (row.before != Before::Nothing)
                saveDrawing(halfFilledDrawing(3, 3, clRed), drawing);
            if (row.before == Before::AHardLinkedDrawing)
                fs::create_hard_link(drawing, folder.file("copia.bmp"));
            const std::vector<Call> calls = tracedSave(log, drawing, durability);
            if (std::string(durability) == "scratch") {
                EXPECT_EQ(std::count_if(calls.begin(), calls.end(), isFlush), 0);
                continue;
            }
            if (row.before == Before::AHardLinkedDrawing) {
                // The copy of the old drawing is named, and its name flushed, before the first
                // write over the drawing; its removal after the last one is flushed too.
                const auto namesCopy = [&](const Call& c) {
                    return c.name.starts_with("rename") && c.line.find("\".figuretas-copia-") != std::string::npos;
                };
                const auto removesCopy = [&](const Call& c) {
                    return c.name.starts_with("unlink") && c.line.find("\".figuretas-copia-") != std::string::npos;
                };
                const auto firstWrite = std::find_if(calls.begin(), calls.end(), [&](const Call& c) { return writesTo(c, drawing); });
                ASSERT_NE(firstWrite, calls.end()) << "the drawing was not written in place";
                const auto copyNamed = std::find_if(calls.begin(), firstWrite, namesCopy);
                ASSERT_NE(copyNamed, firstWrite) << "no copy of the old drawing was named before it was written";
                EXPECT_TRUE(std::any_of(copyNamed, firstWrite, [&](const Call& c) { return flushes(c, folder.path()); }))
                    << "the copy's name is not flushed before the drawing is written";
                const auto lastWrite = std::find_if(calls.rbegin(), calls.rend(), [&](const Call& c) { return writesTo(c, drawing); });
                const auto copyRemoved = std::find_if(calls.rbegin(), lastWrite, removesCopy);
                ASSERT_NE(copyRemoved, lastWrite) << "the copy was not removed after the last write";
                EXPECT_TRUE(std::any_of(copyRemoved + 1, lastWrite, [&](const Call& c) { return flushes(c, drawing); }))
                    << "the drawing is not flushed between its last write and the copy's removal";
                EXPECT_TRUE(std::any_of(calls.rbegin(), copyRemoved, [&](const Call& c) { return flushes(c, folder.path()); }))
                    << "the copy's removal is not flushed";
                continue;
            }
            const auto put = std::find_if(calls.rbegin(), calls.rend(), [&](const Call& c) { return putsAt(c, folder.path(), "dibujo.bmp"); });
            ASSERT_NE(put, calls.rend()) << "no rename or link onto the drawing's name was seen";
            EXPECT_TRUE(std::any_of(calls.rbegin(), put, [&](const Call& c) { return flushes(c, folder.path()); }))
                << "the folder is not flushed after " << put->line;
            EXPECT_TRUE(std::any_of(put + 1, calls.rend(), [&](const Call& c) { return isFlush(c); }))
                << "the new file is not flushed before " << put->line;
        }
}

} // namespace
} // namespace fig::test
