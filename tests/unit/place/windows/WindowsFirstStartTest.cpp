#include "WindowsPlaceFixture.h"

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

} // namespace
} // namespace fig::place::test
