/*
 * Checks the preparation of an installed program's working folder: the first start, a repeated
 * one, one cut while copying, two that fail and two that overlap. The tests compare whole folders
 * as maps of path to bytes, so an extra, missing or shortened file shows up as a difference. The
 * installed bases folder is the reference, overlaid with whatever the user has changed.
 */
#include "WindowsPlaceFixture.h"

#include <chrono>
#include <future>

namespace fig::place::test {
namespace {

TEST_F(WindowsPlaceTest, FirstStartCopiesTheBasesWholeAndSavesStraightIntoThePicturesFolder)
{
    const Preparation prepared = start();
    EXPECT_EQ(prepared.failure, "");
    EXPECT_EQ(prepared.notes, std::vector<std::string>{});
    EXPECT_EQ(prepared.folder, work());
    EXPECT_EQ(currentFolder(), work());
    // The accented names are the same names, not the ANSI code page's guess at them.
    EXPECT_EQ(filesUnder(work("bases")), filesUnder(system.program + "/bases"));
    EXPECT_TRUE(exists(work("bases/canción ñandú.wav")));
    EXPECT_EQ(prepared.drawings, visible());
    EXPECT_TRUE(isFolder(visible()));
    // No link and no folder of drawings in the working folder: the program saves by the full path.
    EXPECT_FALSE(exists(work("Dibujos")));
    EXPECT_FALSE(exists(work("bases/.figuretas-parcial")));
}

TEST_F(WindowsPlaceTest, ASecondStartLeavesTheUsersFilesAlone)
{
    ASSERT_EQ(start().failure, "");
    write(work("bases/blanco.bmp"), "BM mío");
    write(work("bases/Temp.bmp"), "BM deshacer");
    write(visible("carrera de sacos.bmp"), "BM dibujo");
    // What a copy cut short leaves: the first part of the file.
    write(work("bases/CLICK.WAV"), std::string(200, 'c'));
    const Preparation prepared = start();
    EXPECT_EQ(prepared.failure, "");
    EXPECT_EQ(prepared.notes, std::vector<std::string>{});
    // Of the changed files only CLICK.WAV is expected back as installed, 500 bytes in place of
    // 200. The user's blanco.bmp stays though it differs from the installed one, and Temp.bmp
    // stays though no installed file has that name.
    Files expected = filesUnder(system.program + "/bases");
    expected["blanco.bmp"] = "BM mío";
    expected["Temp.bmp"] = "BM deshacer";
    EXPECT_EQ(filesUnder(work("bases")), expected);
    EXPECT_EQ(filesUnder(visible()), (Files{{"carrera de sacos.bmp", "BM dibujo"}}));
}

TEST_F(WindowsPlaceTest, AStartCutWhileCopyingLeavesOnlyWholeFiles)
{
    ASSERT_TRUE(startCutAt("bases"));
    for (const auto& [name, bytes] : filesUnder(work("bases")))
        if (name != ".figuretas-parcial") {
            // The partial file is the one name allowed to be incomplete; any other must already
            // match its source byte for byte.
            EXPECT_EQ(bytes, read(system.program + "/bases/" + name)) << name;
        }
    EXPECT_EQ(start().failure, "");
    EXPECT_EQ(filesUnder(work("bases")), filesUnder(system.program + "/bases"));
}

TEST_F(WindowsPlaceTest, MissingInstalledDataEndsTheStartInSpanish)
{
    std::filesystem::remove_all(native(system.program + "/bases"));
    const Preparation prepared = start();
    EXPECT_EQ(prepared.failure,
              "no se encuentran los datos instalados (la carpeta " + system.program + "/bases no existe)");
    EXPECT_FALSE(exists(work()));
}

TEST_F(WindowsPlaceTest, AFileWhereTheLocalDataShouldBeEndsTheStartWithASpanishReason)
{
    // A file stands where the parent folder should be, so figuretas can't be created below it.
    write(profile + "/un archivo", "no es una carpeta");
    pointKnownFolder(L"Local AppData", profile + "/un archivo");
    EXPECT_EQ(start().failure, "no se puede crear la carpeta de trabajo " + profile +
                                   "/un archivo/figuretas (¿la carpeta personal es de solo lectura?): ya existe");
}

// An icon clicked twice: the second start waits until the first has prepared the folder.
TEST_F(WindowsPlaceTest, ASecondStartWaitsWhileTheFirstHoldsTheFolder)
{
    ASSERT_EQ(start().failure, "");
    // The shortened file shows whether the second start has run: it stays at 100 bytes while the
    // folder is held and is 500 bytes after.
    write(work("bases/CLICK.WAV"), std::string(100, 'c'));
    WindowsPlaceSystem first;
    // Starts as true so that the check below proves the call set it.
    bool timedOut = true;
    auto hold = first.holdPreparation(work(".preparando"), timedOut);
    ASSERT_NE(hold, nullptr);
    EXPECT_FALSE(timedOut);
    // Calls the preparation directly rather than start(), which would also change the process's
    // current folder from this thread.
    auto second = std::async(std::launch::async, [this] { return prepareWorkingFolder(system); });
    // Must not be a fatal check: returning here would destroy second before hold, and the future's
    // destructor waits for a thread that itself waits for hold.
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
    EXPECT_EQ(read(work("bases/CLICK.WAV")), std::string(100, 'c'));
    hold.reset();
    ASSERT_EQ(second.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(second.get().failure, "");
    EXPECT_EQ(read(work("bases/CLICK.WAV")), std::string(500, 'c'));
}

} // namespace
} // namespace fig::place::test
