/*
 * Checks where drawings end up when the user's Pictures folder changes place: to a folder with a
 * clashing name, along with its files, to a share that is away, and to another disk. The tests
 * share a pattern: a start, drawings written where it saves them, pointKnownFolder to change the
 * registry value, and another start. The fixture's visible() goes on naming the original folder,
 * so it serves to check that the old place is empty or gone.
 */
#include "WindowsPlaceFixture.h"

#include <cstdlib>

namespace fig::place::test {
namespace {

const Files& someDrawings()
{
    // One name has a space and one lies in a subfolder with an accent, so a move has to keep
    // relative paths and Unicode names.
    static const Files drawings = {{"carrera.bmp", std::string(4000, 'r')},
                                   {"salto de altura.bmp", std::string(9000, 'l')},
                                   {"primavera/relevos ñ.bmp", std::string(3000, 'v')}};
    return drawings;
}

void writeAll(const std::string& folder, const Files& files)
{
    for (const auto& [name, bytes] : files)
        write(folder + "/" + name, bytes);
}

TEST_F(WindowsPlaceTest, APicturesFolderMovedToOneDriveIsFollowedAndTheDrawingsMoveWithIt)
{
    ASSERT_EQ(start().failure, "");
    writeAll(visible(), someDrawings());
    const std::string oneDrive = profile + "/OneDrive - Colegio Público/Imágenes";
    // Creates the new FIGURETAS before the start, with a different drawing under a name that is
    // about to arrive.
    write(oneDrive + "/FIGURETAS/carrera.bmp", "BM otro");
    pointKnownFolder(L"My Pictures", oneDrive);

    const Preparation prepared = start();
    EXPECT_EQ(prepared.failure, "");
    EXPECT_EQ(prepared.drawings, oneDrive + "/FIGURETAS");
    // The drawing whose name was taken there goes beside it, never over it.
    Files expected = someDrawings();
    expected.erase("carrera.bmp");
    // The 7-byte file already there keeps the name, and the 4000-byte drawing goes to the
    // subfolder.
    expected["carrera.bmp"] = "BM otro";
    expected["Dibujos anteriores/carrera.bmp"] = std::string(4000, 'r');
    EXPECT_EQ(filesUnder(oneDrive + "/FIGURETAS"), expected);
    EXPECT_FALSE(exists(visible()));
    ASSERT_EQ(prepared.notes.size(), 1u);
    EXPECT_EQ(prepared.notes[0], "los dibujos con el nombre de otro que ya estaba en " + oneDrive +
                                     "/FIGURETAS no se han movido encima de él: están en " + oneDrive +
                                     "/FIGURETAS/Dibujos anteriores");
    // The next start has nothing left to move.
    const Preparation again = start();
    EXPECT_EQ(again.notes, std::vector<std::string>{});
    EXPECT_EQ(filesUnder(oneDrive + "/FIGURETAS"), expected);
}

TEST_F(WindowsPlaceTest, APicturesFolderMovedWithItsFilesByWindowsIsUsedWhereItIsNow)
{
    ASSERT_EQ(start().failure, "");
    writeAll(visible(), someDrawings());
    const std::string moved = root + "/D/Imágenes de Núria";
    std::filesystem::create_directories(native(root + "/D"));
    // The rename carries FIGURETAS along inside Pictures, so the drawings are in the new place
    // before the start, which has nothing to move or to report. The registry still names the old
    // path until the next line.
    std::filesystem::rename(native(pictures), native(moved));
    pointKnownFolder(L"My Pictures", moved);
    const Preparation prepared = start();
    EXPECT_EQ(prepared.failure, "");
    EXPECT_EQ(prepared.notes, std::vector<std::string>{});
    EXPECT_EQ(prepared.drawings, moved + "/FIGURETAS");
    EXPECT_EQ(filesUnder(moved + "/FIGURETAS"), someDrawings());
}

TEST_F(WindowsPlaceTest, APicturesFolderOnAShareThatIsAwayKeepsTheDrawingsInTheWorkingFolderUntilItIsBack)
{
    const std::string share = root + "/servidor/usuarios/nuria/Imágenes";
    // Neither the share nor the folder above it exists yet. The note expected below names that
    // missing parent, and the drawings folder falls back to the working folder.
    pointKnownFolder(L"My Pictures", share);
    const Preparation away = start();
    EXPECT_EQ(away.failure, "");
    EXPECT_EQ(away.drawings, work("Dibujos"));
    EXPECT_EQ(away.notes, std::vector<std::string>{"no se puede usar la carpeta " + share +
                                                   "/FIGURETAS (la carpeta " + root +
                                                   "/servidor/usuarios/nuria no existe): los dibujos se guardan en " +
                                                   work("Dibujos")});
    writeAll(work("Dibujos"), someDrawings());

    // Creating the folder stands for the share coming back; the start then moves what was saved
    // meanwhile and removes the fallback folder.
    std::filesystem::create_directories(native(share));
    const Preparation back = start();
    EXPECT_EQ(back.failure, "");
    EXPECT_EQ(back.notes, std::vector<std::string>{});
    EXPECT_EQ(back.drawings, share + "/FIGURETAS");
    EXPECT_EQ(filesUnder(share + "/FIGURETAS"), someDrawings());
    EXPECT_FALSE(exists(work("Dibujos")));
}

// Pictures moved to another disk (a second drive, a share): the drawings are copied there whole,
// each written through before its original goes, and a start cut at any step leaves every
// drawing whole under its name in one folder or the other. make test-windows gives the
// suite a file system of its own for that disk (with-own-mounts).
TEST_F(WindowsPlaceTest, APicturesFolderOnAnotherDiskGetsTheDrawingsWholeWhereverAStartIsCut)
{
    const char* disk = std::getenv("FIGURETAS_OTHER_DISK");
    if (disk == nullptr || *disk == '\0')
        GTEST_SKIP() << "no second disk was made for this run (make test-windows makes one as root)";
    ASSERT_EQ(start().failure, "");
    writeAll(visible(), someDrawings());
    const std::string other = std::string(disk) + "/Imágenes";
    pointKnownFolder(L"My Pictures", other);

    // The second cut works on whatever the first one left, so the steps also test going on from a
    // half-done move.
    for (const char* step : {"copia", "movido"}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(startCutAt(step));
        // Joins the old and new folders, with the new one's bytes winning where a name is in both.
        // A drawing missing from both, or copied incompletely under its final name, therefore
        // makes the maps differ.
        Files both = filesUnder(visible());
        for (const auto& [name, bytes] : filesUnder(other + "/FIGURETAS"))
            if (name.find(".figuretas-parcial") == std::string::npos)
                both[name] = bytes;
        EXPECT_EQ(both, someDrawings());
    }
    const Preparation prepared = start();
    EXPECT_EQ(prepared.failure, "");
    EXPECT_EQ(prepared.notes, std::vector<std::string>{});
    EXPECT_EQ(prepared.drawings, other + "/FIGURETAS");
    EXPECT_EQ(filesUnder(other + "/FIGURETAS"), someDrawings());
    EXPECT_FALSE(exists(visible()));
    // TearDown removes only root, so what was put on the other disk has to be cleared here.
    std::filesystem::remove_all(native(other));
}

} // namespace
} // namespace fig::place::test
