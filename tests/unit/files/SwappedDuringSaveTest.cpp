// Folders and files changed by someone else while a save runs, between the moment the save
// checks its target and the moment it replaces it: the save goes to the file it checked, in the
// folder it found, or refuses; no other file is ever written or given another mode.

#include "SavingHelpers.h"
#include "TestPictures.h"
#include "files/BitmapEncoder.h"
#include "files/DrawingFiles.h"
#include "files/FileMessages.h"
#include "files/FileReplacing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace fig::test {
namespace {

namespace fs = std::filesystem;

// What the pause in the save does; a plain function can only reach it through this.
std::function<void()> meanwhile;

struct stat statOf(const std::string& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

class SwappedDuringSave : public ::testing::TestWithParam<bool> {
protected:
    TemporaryFolder root;
    const std::vector<std::uint8_t> oldBytes = encodeBitmap(halfFilledDrawing(3, 3, clRed));
    const std::vector<std::uint8_t> otherBytes = encodeBitmap(halfFilledDrawing(5, 5, clGreen));
    const Surface newDrawing = halfFilledDrawing(40, 40, clBlue);

    void SetUp() override
    {
        useNamedTemporariesOnly(GetParam());
        setPauseBeforeReplacing([] { meanwhile(); });
    }
    void TearDown() override
    {
        setPauseBeforeReplacing(nullptr);
        useNamedTemporariesOnly(false);
    }
};

// A folder on the way is moved aside and a link to the saver's private folder put in its
// place, where a read-only drawing of the same name lies: the save still lands in the folder
// it found, now under its new name, and the private drawing keeps its bytes and its mode.
TEST_P(SwappedDuringSave, AFolderSwappedForALinkDoesNotTurnTheSave)
{
    fs::create_directories(root.file("compartido/clase"));
    fs::create_directory(root.file("privado"));
    const std::string shared = root.file("compartido/clase/dibujo.bmp");
    const std::string mine = root.file("privado/dibujo.bmp");
    writeBytes(shared, oldBytes);
    ::chmod(shared.c_str(), 0666);
    writeBytes(mine, otherBytes);
    ::chmod(mine.c_str(), 0444);
    meanwhile = [&] {
        fs::rename(root.file("compartido/clase"), root.file("compartido/movida"));
        fs::create_symlink("../privado", root.file("compartido/clase"));
    };
    EXPECT_EQ(saveOutcome(newDrawing, shared), "saved");
    EXPECT_EQ(readBytes(mine), otherBytes);
    EXPECT_EQ(statOf(mine).st_mode & 07777, 0444u);
    EXPECT_EQ(readBytes(root.file("compartido/movida/dibujo.bmp")), encodeBitmap(newDrawing));
    EXPECT_EQ(namesIn(root.file("privado")), std::vector<std::string>{"dibujo.bmp"});
}

// The file itself is replaced by another, or a new drawing's name taken, while the save runs:
// the save refuses with a message that says so, and what now stands at the name stays, byte
// for byte. The hard-linked drawing is the case the save overwrites in place.
TEST_P(SwappedDuringSave, AFileThatChangedMeanwhileIsNotReplaced)
{
    const std::string path = root.file("dibujo.bmp");
    const std::string intruder = root.file("otro.bmp");
    const struct {
        const char* name;
        std::function<void()> arrange;
    } rows[] = {
        {"existing drawing", [&] { writeBytes(path, oldBytes); }},
        {"new drawing", [] {}},
        {"hard-linked drawing", [&] {
             writeBytes(path, oldBytes);
             fs::create_hard_link(path, root.file("copia.bmp"));
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.arrange();
        meanwhile = [&] {
            writeBytes(intruder, otherBytes);
            fs::rename(intruder, path);
        };
        EXPECT_EQ(saveOutcome(newDrawing, path), path + ": no se puede guardar: " + kChangedWhileSaving);
        EXPECT_EQ(readBytes(path), otherBytes);
        std::vector<std::string> names = namesIn(root.path());
        std::erase(names, "copia.bmp");
        EXPECT_EQ(names, std::vector<std::string>{"dibujo.bmp"});
        fs::remove(path);
        fs::remove(root.file("copia.bmp"));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, SwappedDuringSave, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "named" : "unnamed"; });

} // namespace
} // namespace fig::test
