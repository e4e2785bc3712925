// The bounded whole-file reader, as any caller with its own size cap sees it (the bitmaps and
// the sounds both read through it).

#include "ChildProcess.h"
#include "TestPictures.h"
#include "files/Failure.h"
#include "files/WholeFileReading.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fig::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTooLong = "el sonido es demasiado largo";

std::string readOutcome(const std::string& path, std::uint64_t cap)
{
    try {
        return "read " + std::to_string(readWholeFile(path, cap, kTooLong).size()) + " bytes";
    } catch (const Failure& f) {
        return f.what();
    }
}

// Inputs that would never end, block or flood memory are refused before a byte is read; the
// cap is the caller's, with the caller's reason.
TEST(WholeFileReading, EachCallerCapAndEveryEndlessFileAreRefusedUnread)
{
    TemporaryFolder folder;
    writeBytes(folder.file("justo.wav"), std::vector<std::uint8_t>(100, 7));
    writeBytes(folder.file("largo.wav"), std::vector<std::uint8_t>(101, 7));
    fs::create_symlink("/dev/zero", folder.file("cero.wav"));
    ASSERT_EQ(::mkfifo(folder.file("tubo.wav").c_str(), 0600), 0);
    const struct {
        const char* breaks;
        const char* name;
        std::string outcome;
    } rows[] = {
        {"nothing: exactly the cap", "justo.wav", "read 100 bytes"},
        {"the cap", "largo.wav", folder.file("largo.wav") + ": " + kTooLong},
        {"an endless device", "cero.wav", folder.file("cero.wav") + ": no es un archivo normal"},
        {"a pipe with no writer", "tubo.wav", folder.file("tubo.wav") + ": no es un archivo normal"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(readOutcome(folder.file(r.name), 100), r.outcome) << r.breaks;
}

// A process without a controlling terminal (a session of its own, as a program started from the
// desktop may be) that opened a terminal by name would make it its controlling terminal, and
// then receive that terminal's hang-up and keyboard signals.
TEST(WholeFileReading, ATerminalIsRefusedWithoutBecomingTheProcesssTerminal)
{
    const std::string outcome = runInChild([] {
        if (::setsid() < 0)
            return std::string("no session of its own");
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return std::string("no terminal to try");
        const std::string terminal = ::ptsname(master);
        std::string result = readOutcome(terminal, 100) == terminal + ": no es un archivo normal" ? "refused" : "read";
        const int controlling = ::open("/dev/tty", O_RDWR | O_NOCTTY);
        result += controlling < 0 ? ", no controlling terminal" : ", became the controlling terminal";
        return result;
    });
    if (outcome == "no terminal to try")
        GTEST_SKIP() << "this machine gives no pseudo-terminal";
    EXPECT_EQ(outcome, "refused, no controlling terminal");
}

} // namespace
} // namespace fig::test
