/*
 * Checks what a start does with drawings that already lie in the work folder's "Dibujos" when a
 * pictures folder is available. The fixture lays the drawings out, each test arranges what stands
 * at the visible folder, and then start() or startAsPupil() runs. The tests compare the notes, the
 * link and the complete file maps on both sides, so a lost, changed or extra file shows up. A
 * second fixture repeats the setup with folders owned by another user, where nothing may move.
 */
#include "PlaceFixture.h"

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fig::place::test {
namespace {

namespace fs = std::filesystem;

class EarlierDrawings : public PlaceTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the paths and the system settings used below belong
        // to it.
        PlaceTest::SetUp();
        for (const auto& [name, bytes] : earlierDrawings())
            write(work("Dibujos/" + name), bytes);
        fs::create_directories(homeFile("Imágenes"));
        system.pictures = homeFile("Imágenes");
        // Only the path is set here. Nothing is created at it, so each test decides whether a
        // folder, a link or nothing stands there.
        visible = homeFile("Imágenes/FIGURETAS");
    }

    std::string visible;
};

TEST_F(EarlierDrawings, MoveIntoThePicturesFolderAndTheLinkTakesTheirPlace)
{
    // A name with a line break moves like any other.
    Files drawings = earlierDrawings();
    // The same entry goes into the expected map and onto the disk, so the later comparisons cover
    // this name too.
    drawings["salto\nde valla.bmp"] = "BM salto de valla";
    write(work("Dibujos/salto\nde valla.bmp"), drawings["salto\nde valla.bmp"]);
    const Preparation prepared = start();
    EXPECT_EQ(prepared.failure, "");
    EXPECT_EQ(prepared.notes, std::vector<std::string>{});
    EXPECT_EQ(linkOf(work("Dibujos")), visible);
    EXPECT_EQ(filesUnder(visible), drawings);
    // A second start finds the link already in place and must neither report anything nor disturb
    // the moved files.
    EXPECT_EQ(start().notes, std::vector<std::string>{});
    EXPECT_EQ(filesUnder(visible), drawings);
}

// When both paths lead to one folder, moving the drawings "into" the visible one would mean moving
// them onto themselves. Both paths must go on showing the full set.
TEST_F(EarlierDrawings, AVisibleFolderThatIsTheHiddenOneKeepsEveryDrawing)
{
    struct Case {
        const char* what;
        void (*arrange)(const std::string& drawings, const std::string& visible);
    };
    const Case cases[] = {
        {"a link to it", [](const std::string& drawings, const std::string& visible) {
             fs::create_directory_symlink(drawings, visible);
         }},
        {"a link to a link to it", [](const std::string& drawings, const std::string& visible) {
             fs::create_directory_symlink(drawings, visible + " enlace");
             fs::create_directory_symlink(visible + " enlace", visible);
         }},
        {"a relative link through the pictures folder", [](const std::string&, const std::string& visible) {
             // A relative link is resolved from the folder that holds it, here the pictures
             // folder, so ".." is the home folder.
             fs::create_directory_symlink("../.local/share/figuretas/Dibujos", visible);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        // fs::remove takes away the link itself and not the folder it leads to, so the drawings
        // survive from case to case. The error code keeps a path that is not there yet from
        // throwing.
        fs::remove(visible, ignored);
        fs::remove(visible + " enlace", ignored);
        c.arrange(work("Dibujos"), visible);
        // The second run starts from whatever the first one left, so damage that only appears on a
        // later start is caught as well.
        for (int run = 0; run < 2; ++run) {
            const Preparation prepared = start();
            EXPECT_EQ(prepared.failure, "");
            EXPECT_EQ(filesUnder(work("Dibujos")), earlierDrawings());
            EXPECT_EQ(filesUnder(visible), earlierDrawings());
        }
    }
}

TEST_F(EarlierDrawings, OneThatCannotMoveStaysAndIsNamedWithItsReason)
{
    // A folder that cannot be written cannot take a new parent.
    ::chmod(work("Dibujos/primavera").c_str(), 0555);
    // Permission bits do not hold root back, so the start has to run as a user whom mode 0555
    // really stops. The mode is restored straight afterwards, which lets the later start move the
    // folder.
    const Preparation prepared = startAsPupil();
    ::chmod(work("Dibujos/primavera").c_str(), 0755);
    // An ASSERT, because the next line reads notes[0], which must exist.
    ASSERT_EQ(prepared.notes.size(), 1u);
    EXPECT_EQ(prepared.notes[0], "no se han podido mover a " + visible + " estos dibujos, que siguen en " +
                                     work("Dibujos") + ": «primavera» (no tiene permiso)");
    // One folder that cannot move does not hold up the rest: only its file is left here, and the
    // other drawings are already in the visible folder.
    EXPECT_EQ(filesUnder(work("Dibujos")), (Files{{"primavera/relevos.bmp", earlierDrawings().at("primavera/relevos.bmp")}}));
    Files moved = earlierDrawings();
    moved.erase("primavera/relevos.bmp");
    EXPECT_EQ(filesUnder(visible), moved);
    // The next start moves what is left.
    EXPECT_EQ(startAsPupil().notes, std::vector<std::string>{});
    EXPECT_EQ(linkOf(work("Dibujos")), visible);
    EXPECT_EQ(filesUnder(visible), earlierDrawings());
}

TEST_F(EarlierDrawings, ATakenNameIsKeptAsideAndNeverOverwritten)
{
    write(visible + "/salto.bmp", "BM ya estaba");
    // The name for the folder of set-aside drawings is taken too, even though that folder is
    // empty, so the expected name gets the suffix " 2".
    fs::create_directories(visible + "/Dibujos anteriores");
    const Preparation prepared = start();
    EXPECT_EQ(prepared.notes, std::vector<std::string>{"los dibujos con el nombre de otro que ya estaba en " + visible +
                                                        " no se han movido encima de él: están en " + visible +
                                                        "/Dibujos anteriores 2"});
    Files expected = earlierDrawings();
    expected["salto.bmp"] = "BM ya estaba";
    // Both versions of salto.bmp must survive: the one already there under its own name, the moved
    // one in the new folder.
    expected["Dibujos anteriores 2/salto.bmp"] = earlierDrawings().at("salto.bmp");
    EXPECT_EQ(filesUnder(visible), expected);
    // With the clash set aside nothing is left behind in "Dibujos", so the link can still take its
    // place.
    EXPECT_EQ(linkOf(work("Dibujos")), visible);
}

// Another user's folder, which the pupil can write but whose owner may remove what is in it.
class SomeoneElsesFolder : public EarlierDrawings {
protected:
    // Serves as both user and group id. chown takes plain numbers, so no such account has to
    // exist.
    static constexpr uid_t kTeacher = 64002;

    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and the test body does not run. It stands before the base
        // SetUp, so nothing is laid out for a skipped test.
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can give a folder to another user";
        EarlierDrawings::SetUp();
        theirs = root + "/casa de otro/Imágenes";
        fs::create_directories(theirs);
        // Both levels change owner, and mode 0777 leaves them writable, so ownership is the only
        // ground for refusing them.
        for (const std::string& folder : {root + "/casa de otro", theirs}) {
            ASSERT_EQ(::chown(folder.c_str(), kTeacher, kTeacher), 0);
            ::chmod(folder.c_str(), 0777);
        }
    }

    std::string theirs;
};

TEST_F(SomeoneElsesFolder, NoDrawingMovesIntoIt)
{
    struct Case {
        const char* what;
        // Sets up the case and returns the folder the note must name. It runs inside the loop,
        // because the cases change the same fixture one after another.
        std::function<std::string()> arrange;
        // Whether "FIGURETAS" exists in the other user's folder afterwards: true only where the
        // case itself creates it.
        bool theirsHasOne = false;
    };
    const Case cases[] = {
        {"the pictures folder named there", [&] {
             system.pictures = theirs;
             return theirs + "/FIGURETAS";
         }},
        {"a link planted as the visible folder", [&] {
             fs::create_directory_symlink(theirs, visible);
             return visible;
         }},
        // Their owner could put another folder in its place.
        {"a folder of the user's own inside theirs", [&] {
             // Removes the link planted by the case before, not the folder it leads to.
             fs::remove(visible);
             // Created by the running user, so the folder itself has the right owner and only its
             // parents belong to someone else.
             fs::create_directories(theirs + "/FIGURETAS");
             system.pictures = theirs;
             return theirs + "/FIGURETAS";
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string named = c.arrange();
        const Preparation prepared = start();
        ASSERT_EQ(prepared.notes.size(), 1u);
        EXPECT_NE(prepared.notes[0].find("no se puede usar la carpeta " + named), std::string::npos) << prepared.notes[0];
        EXPECT_NE(prepared.notes[0].find("es de otro usuario"), std::string::npos) << prepared.notes[0];
        // The hidden folder must still be a real folder with its drawings, not a link to the
        // refused place.
        EXPECT_FALSE(isLink(work("Dibujos")));
        EXPECT_EQ(filesUnder(work("Dibujos")), earlierDrawings());
        EXPECT_EQ(filesUnder(theirs), Files{});
        // The file map is empty in the third case too, although a folder exists there, so this
        // separately checks that the start created none.
        EXPECT_EQ(exists(theirs + "/FIGURETAS"), c.theirsHasOne);
        // The second case needs the user's own pictures folder again, because its link is planted
        // inside that one.
        system.pictures = homeFile("Imágenes");
    }
}

} // namespace
} // namespace fig::place::test
