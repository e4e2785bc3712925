// A drawing overwritten in place is copied first, and a save killed in the middle of the
// overwrite leaves that copy, which the next start of the program or the next save of the
// drawing writes back: the drawing is then the old one whole, never half new, and the program
// says so.

#include "ChildProcess.h"
#include "SavingHelpers.h"
#include "TestPictures.h"
#include "files/BitmapEncoder.h"
#include "files/DrawingFiles.h"
#include "files/FileMessages.h"
#include "files/FileReplacing.h"
#include "files/SpareCopies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <filesystem>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fig::test {
namespace {

namespace fs = std::filesystem;

// The names in `folder` that are copies of drawings.
std::vector<std::string> copiesIn(const std::string& folder)
{
    std::vector<std::string> copies;
    for (const std::string& name : namesIn(folder))
        if (name.starts_with(".figuretas-copia-"))
            copies.push_back(name);
    return copies;
}

// Why the drawing needs overwriting in place.
enum class Keeps { ASecondName, AFolderThatTakesNoNames };

// Where the old drawing comes back.
enum class Back { AtTheNextStart, AtTheNextSave };

class SpareCopies : public ::testing::Test {
protected:
    TemporaryFolder root;
    const std::string folder = root.file("clase");
    const std::string spare = root.file("bases");
    const std::string path = folder + "/dibujo.bmp";
    const Surface small = halfFilledDrawing(30, 30, clRed);
    const Surface big = halfFilledDrawing(60, 60, clBlue);
    const Surface third = halfFilledDrawing(20, 20, clGreen);

    void SetUp() override
    {
        ::chmod(root.path().c_str(), 0755);
        fs::create_directory(folder);
        fs::create_directory(spare);
        ::chmod(spare.c_str(), 0777);
        keepSpareCopiesIn(spare);
    }
    void TearDown() override
    {
        keepSpareCopiesIn("bases");
        ::chmod(folder.c_str(), 0755);
    }
};

// Killed once part of the new drawing lies over the old one, growing or shrinking it, with a
// second name that a new file would lose or in a folder the saver may not add names to (the
// copy then lies in the spare copies folder): the drawing then holds neither drawing, and a
// copy of the old one waits. The next start puts the old drawing back and says so, or the next
// save does and then saves; either way no copy is left.
TEST_F(SpareCopies, AnOverwriteKilledInTheMiddleIsUndoneAtTheNextStartOrSave)
{
    const bool root = canBecomeAnyUser();
    for (const Keeps keeps : {Keeps::ASecondName, Keeps::AFolderThatTakesNoNames})
        for (const Back back : {Back::AtTheNextStart, Back::AtTheNextSave})
            for (const auto& [before, after] : {std::pair{&small, &big}, std::pair{&big, &small}}) {
                SCOPED_TRACE(std::string(keeps == Keeps::ASecondName ? "a second name" : "a read-only folder") +
                             (back == Back::AtTheNextStart ? ", at the next start" : ", at the next save") +
                             (before == &small ? ", growing" : ", shrinking"));
                if (keeps == Keeps::AFolderThatTakesNoNames &&
                    (!root || ::setxattr(spare.c_str(), "user.figuretas.prueba", "1", 1, 0) != 0)) {
                    std::cout << "skipped: needs root and user attributes in " << spare << "\n";
                    continue;
                }
                ::removexattr(spare.c_str(), "user.figuretas.prueba");
                fs::remove_all(folder);
                fs::create_directory(folder);
                saveDrawing(*before, path);
                ::chmod(path.c_str(), 0666);
                if (keeps == Keeps::ASecondName)
                    fs::create_hard_link(path, folder + "/copia.bmp");
                else
                    ::chmod(folder.c_str(), 0555);
                const std::vector<std::uint8_t> oldBytes = encodeBitmap(*before);

                const std::string killed = runInChild([&] {
                    setPauseWhileOverwriting([] { ::raise(SIGKILL); });
                    return saveOutcome(*after, path);
                }, keeps == Keeps::AFolderThatTakesNoNames);
                ASSERT_TRUE(killed.starts_with("child died")) << killed;
                const std::vector<std::uint8_t> left = readBytes(path);
                EXPECT_NE(left, oldBytes);
                EXPECT_NE(left, encodeBitmap(*after));
                const std::string copyFolder = keeps == Keeps::ASecondName ? folder : spare;
                EXPECT_EQ(copiesIn(copyFolder).size(), 1u);

                const std::string putBack = path + ": " + kOldDrawingPutBack;
                if (back == Back::AtTheNextStart) {
                    EXPECT_EQ(putBackInterruptedOverwrites(folder), std::vector<std::string>{putBack});
                    EXPECT_TRUE(readBytes(path) == oldBytes);
                    EXPECT_EQ(putBackInterruptedOverwrites(folder), std::vector<std::string>{});
                } else {
                    const std::string outcome = runInChild([&] {
                        std::string outcome = saveOutcome(third, path);
                        for (const std::string& notice : takePutBackNotices())
                            outcome += "; " + notice;
                        return outcome;
                    }, keeps == Keeps::AFolderThatTakesNoNames);
                    EXPECT_EQ(outcome, "saved; " + putBack);
                    EXPECT_TRUE(readBytes(path) == encodeBitmap(third));
                }
                if (keeps == Keeps::ASecondName) {
                    EXPECT_TRUE(readBytes(folder + "/copia.bmp") == readBytes(path));
                }
                EXPECT_EQ(copiesIn(folder), std::vector<std::string>{});
                EXPECT_EQ(namesIn(spare), std::vector<std::string>{});
                ::chmod(folder.c_str(), 0755);
            }
}

// The copy goes once the overwrite is complete, and none is made for a drawing replaced by a
// new file: after saves of every kind, nothing but the drawings is left.
TEST_F(SpareCopies, ACompleteSaveLeavesNoCopy)
{
    saveDrawing(small, path);
    fs::create_hard_link(path, folder + "/copia.bmp");
    for (const Durability durability : {Durability::Durable, Durability::Scratch}) {
        ASSERT_EQ(saveOutcome(big, path, durability), "saved");
        ASSERT_EQ(saveOutcome(small, path, durability), "saved");
        ASSERT_EQ(saveOutcome(big, folder + "/nuevo.bmp", durability), "saved");
    }
    EXPECT_TRUE(readBytes(folder + "/copia.bmp") == encodeBitmap(small));
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"copia.bmp", "dibujo.bmp", "nuevo.bmp"}));
    EXPECT_EQ(namesIn(spare), std::vector<std::string>{});
    EXPECT_EQ(takePutBackNotices(), std::vector<std::string>{});
}

// Children save two 1024 x 1024 drawings with a second name over each other without pause and
// are killed after a random delay. After every kill, once the start-up has put back what it
// finds, both names show one of the two drawings, whole.
TEST_F(SpareCopies, KillsAtRandomMomentsOfOverwritesLeaveAWholeDrawingOnceCopiesArePutBack)
{
    const Surface a = halfFilledDrawing(1024, 1024, clRed);
    const Surface b = halfFilledDrawing(1024, 1024, clBlue);
    const std::vector<std::uint8_t> bytesA = encodeBitmap(a);
    const std::vector<std::uint8_t> bytesB = encodeBitmap(b);
    saveDrawing(a, path);
    fs::create_hard_link(path, folder + "/copia.bmp");
    const auto started = std::chrono::steady_clock::now();
    saveDrawing(b, path);
    const auto oneSave = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);

    const unsigned seed = std::random_device{}();
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, 3 * oneSave.count());
    int halfWritten = 0;
    constexpr int kKills = 30;
    for (int kill = 0; kill < kKills; ++kill) {
        const Durability durability = kill % 2 ? Durability::Scratch : Durability::Durable;
        const pid_t child = ::fork();
        if (child == 0) {
            for (;;) {
                saveDrawing(a, path, durability);
                saveDrawing(b, path, durability);
            }
        }
        const long waited = delay(random);
        std::this_thread::sleep_for(std::chrono::microseconds(waited));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
        const std::vector<std::uint8_t> killedAt = readBytes(path);
        if (killedAt != bytesA && killedAt != bytesB)
            ++halfWritten;
        putBackInterruptedOverwrites(folder);
        const std::vector<std::uint8_t> now = readBytes(path);
        EXPECT_TRUE(now == bytesA || now == bytesB)
            << "kill " << kill << " after " << waited << " us left " << now.size() << " bytes (seed " << seed << ")";
        EXPECT_TRUE(readBytes(folder + "/copia.bmp") == now);
        EXPECT_EQ(copiesIn(folder), std::vector<std::string>{});
    }
    std::cout << "one overwrite takes " << oneSave.count() << " us; " << halfWritten << " of " << kKills
              << " kills left the drawing half written before its copy was put back\n";
}

// A copy is written back only over the file it was made of, under the name it had: when another
// file has taken the drawing's name since the kill, the start-up leaves that file as it is.
TEST_F(SpareCopies, ACopyIsNeverWrittenOverAnotherFileThatTookTheName)
{
    saveDrawing(small, path);
    fs::create_hard_link(path, folder + "/copia.bmp");
    const std::string killed = runInChild([&] {
        setPauseWhileOverwriting([] { ::raise(SIGKILL); });
        return saveOutcome(big, path);
    });
    ASSERT_TRUE(killed.starts_with("child died")) << killed;
    ASSERT_EQ(copiesIn(folder).size(), 1u);
    saveDrawing(third, folder + "/otro.bmp");
    fs::rename(folder + "/otro.bmp", path);
    EXPECT_EQ(putBackInterruptedOverwrites(folder), std::vector<std::string>{});
    EXPECT_TRUE(readBytes(path) == encodeBitmap(third));
}

// The undo snapshot lies in the spare copies folder ("bases"), and its copy beside it: the
// start-up, which looks through the drawings folder and that one, puts it back as well.
TEST_F(SpareCopies, TheUndoSnapshotBesideTheSpareCopiesIsPutBackToo)
{
    const std::string snapshot = spare + "/Temp.bmp";
    saveDrawing(small, snapshot, Durability::Scratch);
    fs::create_hard_link(snapshot, spare + "/Temp-copia.bmp");
    const std::string killed = runInChild([&] {
        setPauseWhileOverwriting([] { ::raise(SIGKILL); });
        return saveOutcome(big, snapshot, Durability::Scratch);
    });
    ASSERT_TRUE(killed.starts_with("child died")) << killed;
    EXPECT_EQ(putBackInterruptedOverwrites(folder), std::vector<std::string>{snapshot + ": " + kOldDrawingPutBack});
    EXPECT_TRUE(readBytes(snapshot) == encodeBitmap(small));
    EXPECT_EQ(namesIn(spare), (std::vector<std::string>{"Temp-copia.bmp", "Temp.bmp"}));
}

// Two programs save the same drawing with a second name at once (two pupils on one class
// folder): while the first overwrites it, holding its copy, the second stops and says why, and
// the first ends with its drawing under both names.
int toFirst[2];
int fromFirst[2];

TEST_F(SpareCopies, ASecondSaveWhileTheFirstOverwritesStops)
{
    saveDrawing(small, path);
    fs::create_hard_link(path, folder + "/copia.bmp");
    ASSERT_EQ(::pipe(toFirst), 0);
    ASSERT_EQ(::pipe(fromFirst), 0);
    const pid_t first = ::fork();
    if (first == 0) {
        setPauseWhileOverwriting([] {
            char c = 'x';
            (void)!::write(fromFirst[1], &c, 1);
            (void)!::read(toFirst[0], &c, 1);
        });
        ::_exit(saveOutcome(big, path) == "saved" ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(::read(fromFirst[0], &c, 1), 1);
    EXPECT_EQ(saveOutcome(third, path), aboutFile(path, std::string(kCannotSave) + ": " + kChangedWhileSaving));
    ASSERT_EQ(::write(toFirst[1], &c, 1), 1);
    int status = 0;
    ::waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (int fd : {toFirst[0], toFirst[1], fromFirst[0], fromFirst[1]})
        ::close(fd);
    EXPECT_TRUE(readBytes(path) == encodeBitmap(big));
    EXPECT_TRUE(readBytes(folder + "/copia.bmp") == encodeBitmap(big));
    EXPECT_EQ(copiesIn(folder), std::vector<std::string>{});
}

} // namespace
} // namespace fig::test
