/*
 * Checks how a start fills the work folder from the installed data, repairs copies that were cut
 * short, and words its failures. Each test changes the fixture's home, data or work folder, runs a
 * start, and compares the returned Preparation and the files on disk with what is expected.
 */
#include "PlaceFixture.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fig::place::test {
namespace {

namespace fs = std::filesystem;

TEST_F(PlaceTest, FirstStartCopiesTheBasesAndLinksTheDrawingsToThePicturesFolder)
{
    fs::create_directories(homeFile("Imágenes"));
    system.pictures = homeFile("Imágenes");
    const Preparation prepared = start();
    EXPECT_EQ(prepared.failure, "");
    EXPECT_EQ(prepared.notes, std::vector<std::string>{});
    EXPECT_EQ(prepared.folder, work());
    // The start also makes the work folder the process's current directory, on which relative file
    // names depend.
    EXPECT_EQ(fs::current_path().string(), work());
    EXPECT_EQ(filesUnder(work("bases")), filesUnder(system.data));
    EXPECT_EQ(linkOf(work("Dibujos")), homeFile("Imágenes/FIGURETAS"));
    EXPECT_TRUE(fs::is_directory(homeFile("Imágenes/FIGURETAS")));
}

TEST_F(PlaceTest, CopiesCutShortAreMadeWholeAndTheUsersOwnFilesStay)
{
    // What an earlier version cut while copying left: an empty file and a first part.
    write(work("bases/CLICK.WAV"), "");
    // A first part matches the installed file as far as it goes, which sets it apart from the
    // user's own content below.
    write(work("bases/blanco.bmp"), read(system.data + "/blanco.bmp").substr(0, 1000));
    write(work("bases/supino.bmp"), "BM mío");
    write(work("bases/Temp.bmp"), "BM deshacer");
    EXPECT_EQ(start().failure, "");
    // Starts from the installed files and lays the user's two over them, so an unrepaired copy or
    // an overwritten file makes the maps differ.
    Files expected = filesUnder(system.data);
    expected["supino.bmp"] = "BM mío";
    expected["Temp.bmp"] = "BM deshacer";
    EXPECT_EQ(filesUnder(work("bases")), expected);
}

TEST_F(PlaceTest, AStartCutWhileCopyingLeavesOnlyWholeFiles)
{
    ASSERT_TRUE(startCutAt("bases"));
    for (const auto& [name, bytes] : filesUnder(work("bases"))) {
        // Only this name may hold an incomplete copy after the cut. The comparison after the next
        // start leaves no room for it, so it must be gone by then.
        if (name != ".figuretas-parcial") {
            EXPECT_EQ(bytes, read(system.data + "/" + name)) << name;
        }
    }
    EXPECT_EQ(start().failure, "");
    EXPECT_EQ(filesUnder(work("bases")), filesUnder(system.data));
}

TEST_F(PlaceTest, FailuresAreWordedInSpanish)
{
    ::chmod(system.home.c_str(), 0555);
    // Run as the pupil because root could write to the home folder despite mode 0555.
    const Preparation prepared = startAsPupil();
    EXPECT_EQ(prepared.failure, "no se puede crear la carpeta de trabajo " + work() +
                                    " (¿la carpeta personal es de solo lectura?): no tiene permiso");
}

TEST_F(PlaceTest, MissingInstalledDataEndsTheStart)
{
    fs::remove_all(system.data);
    EXPECT_EQ(start().failure, "no se encuentran los datos instalados (la carpeta " + system.data + " no existe)");
    // The missing data must be noticed before anything is created, so no work folder may be left
    // behind.
    EXPECT_FALSE(exists(work()));
}

} // namespace
} // namespace fig::place::test
