/*
 * Checks what a start does with drawings already kept under one pictures folder once the system
 * names another. SetUp runs a first start with the home as pictures folder, writes drawings
 * through the Dibujos link, then points system.pictures elsewhere; each test adds its own twist
 * and starts again. The results are read from the notes, the text of the link and the files found
 * under the old and new folders.
 */
#include "PlaceFixture.h"

#include <filesystem>

namespace fig::place::test {
namespace {

namespace fs = std::filesystem;

// A user first started before the desktop made the pictures folder: the drawings went to
// FIGURETAS in the home. Then the desktop makes ~/Imágenes and names it.
class PicturesFolderChange : public PlaceTest {
protected:
    void SetUp() override
    {
        PlaceTest::SetUp();
        // With the home as pictures folder the visible folder is FIGURETAS directly in it, which
        // the link check below confirms before the drawings are written through that link.
        system.pictures = system.home;
        ASSERT_EQ(start().failure, "");
        ASSERT_EQ(linkOf(work("Dibujos")), homeFile("FIGURETAS"));
        for (const auto& [name, bytes] : earlierDrawings())
            write(work("Dibujos/" + name), bytes);
        fs::create_directories(homeFile("Imágenes"));
        system.pictures = homeFile("Imágenes");
        visible = homeFile("Imágenes/FIGURETAS");
    }

    std::string visible;
};

TEST_F(PicturesFolderChange, TheDrawingsFollowTheDesktopsPicturesFolder)
{
    const Preparation prepared = start();
    EXPECT_EQ(prepared.failure, "");
    EXPECT_EQ(prepared.notes, std::vector<std::string>{});
    EXPECT_EQ(linkOf(work("Dibujos")), visible);
    EXPECT_EQ(filesUnder(visible), earlierDrawings());
    EXPECT_FALSE(exists(homeFile("FIGURETAS")));
    // A repeated start must find nothing to do: no note, and the link as it was.
    EXPECT_EQ(start().notes, std::vector<std::string>{});
    EXPECT_EQ(linkOf(work("Dibujos")), visible);
}

TEST_F(PicturesFolderChange, AStartCutBeforeTheNewLinkStillFinishesTheMove)
{
    ASSERT_TRUE(startCutAt("nota"));
    // At this cut the drawings are already in the new folder while the link still names the old
    // one, so the next start has only the link left to put right.
    EXPECT_EQ(linkOf(work("Dibujos")), homeFile("FIGURETAS"));
    EXPECT_EQ(filesUnder(visible), earlierDrawings());
    EXPECT_EQ(start().notes, std::vector<std::string>{});
    EXPECT_EQ(linkOf(work("Dibujos")), visible);
    EXPECT_EQ(filesUnder(visible), earlierDrawings());
}

TEST_F(PicturesFolderChange, ATakenNameInTheNewFolderIsKeptAside)
{
    // Writing this file also creates the new FIGURETAS, so the move meets a folder that already
    // exists.
    write(visible + "/salto.bmp", "BM ya estaba");
    const Preparation prepared = start();
    ASSERT_EQ(prepared.notes.size(), 1u);
    EXPECT_NE(prepared.notes[0].find(visible + "/Dibujos anteriores"), std::string::npos) << prepared.notes[0];
    Files expected = earlierDrawings();
    expected["salto.bmp"] = "BM ya estaba";
    // Only the clashing drawing is set aside: four drawings and one taken name give five files,
    // and the other three keep their paths.
    expected["Dibujos anteriores/salto.bmp"] = earlierDrawings().at("salto.bmp");
    EXPECT_EQ(filesUnder(visible), expected);
    EXPECT_EQ(linkOf(work("Dibujos")), visible);
}

TEST_F(PicturesFolderChange, ANewNameForTheSameFolderOnlyMovesTheLink)
{
    // The new pictures folder leads to the home itself, so the new visible folder is the old.
    fs::remove(homeFile("Imágenes"));
    fs::create_directory_symlink(system.home, homeFile("Imágenes"));
    // Both paths reach the same files, so only the text of the link may change; a move here would
    // be of a folder onto itself.
    EXPECT_EQ(start().notes, std::vector<std::string>{});
    EXPECT_EQ(linkOf(work("Dibujos")), visible);
    EXPECT_EQ(filesUnder(homeFile("FIGURETAS")), earlierDrawings());
}

TEST_F(PicturesFolderChange, ALinkOfTheUsersOwnStays)
{
    fs::remove(work("Dibujos"));
    fs::create_directory_symlink(homeFile("FIGURETAS"), work("Dibujos"));
    // The link's target is the same as before; without .Dibujos-enlace beside it, the start is
    // expected to leave the link alone.
    fs::remove(work(".Dibujos-enlace"));
    EXPECT_EQ(start().notes, std::vector<std::string>{});
    EXPECT_EQ(linkOf(work("Dibujos")), homeFile("FIGURETAS"));
    EXPECT_EQ(filesUnder(homeFile("FIGURETAS")), earlierDrawings());
}

} // namespace
} // namespace fig::place::test
