#include "WindowsPlaceFixture.h"

#include <cstdlib>

namespace fig::place::test {
namespace {

TEST_F(WindowsPlaceTest, APortableCopyWorksInItsOwnFolderAndTouchesNoFolderOfTheUsers)
{
    write(system.program + "/PORTABLE.txt", "Figuretas portátil.\r\n");
    const Files shipped = filesUnder(system.program + "/bases");
    const Preparation prepared = start();
    EXPECT_EQ(prepared.failure, "");
    EXPECT_EQ(prepared.notes, std::vector<std::string>{});
    EXPECT_EQ(prepared.folder, system.program);
    EXPECT_EQ(currentFolder(), system.program);
    EXPECT_EQ(prepared.drawings, system.program + "/Dibujos");
    EXPECT_TRUE(isFolder(system.program + "/Dibujos"));
    EXPECT_EQ(filesUnder(system.program + "/bases"), shipped);
    EXPECT_FALSE(exists(work()));
    EXPECT_FALSE(exists(visible()));
}

TEST_F(WindowsPlaceTest, WithoutTheMarkerTheSameFolderIsAnInstalledProgram)
{
    write(system.program + "/PORTABLE.txt.bak", "");
    const Preparation prepared = start();
    EXPECT_EQ(prepared.folder, work());
    EXPECT_FALSE(exists(system.program + "/Dibujos"));
}

// A portable copy on a folder that takes no new files (a write-protected stick, a folder of the
// school's): make test-windows binds a copy read-only in a mount namespace of the suite's
// own and names it here (with-own-mounts); nothing else makes a folder read-only for root.
TEST_F(WindowsPlaceTest, APortableCopyThatCannotWriteInItsFolderUsesTheUsersFolders)
{
    const char* readOnly = std::getenv("FIGURETAS_READ_ONLY_COPY");
    if (readOnly == nullptr || *readOnly == '\0')
        GTEST_SKIP() << "no read-only copy was made for this run (make test-windows makes one as root)";
    system.program = readOnly;
    ASSERT_TRUE(exists(system.program + "/PORTABLE.txt"));
    const Preparation prepared = start();
    EXPECT_EQ(prepared.failure, "");
    EXPECT_EQ(prepared.folder, work());
    EXPECT_EQ(prepared.drawings, visible());
    EXPECT_EQ(prepared.notes, std::vector<std::string>{"esta copia portátil no puede guardar en su carpeta " +
                                                       system.program +
                                                       ": los datos y los dibujos se guardan en las carpetas del usuario"});
    EXPECT_EQ(filesUnder(work("bases")), filesUnder(system.program + "/bases"));
}

} // namespace
} // namespace fig::place::test
