// Names on Windows: any name the user can type and Windows can hold is saved under exactly that
// UTF-16 name, "/" and "\" both lead into a folder, paths may be longer than 260 characters,
// and the names Windows cannot hold are refused with the reason and create nothing.

#include "SavingHelpers.h"
#include "TestPictures.h"
#include "WindowsFiles.h"
#include "files/BitmapEncoder.h"
#include "files/DrawingFiles.h"
#include "files/Failure.h"

#include <gtest/gtest.h>

namespace fig::test {
namespace {

using namespace fig::test::windows;

std::string loadOutcome(const std::string& path)
{
    try {
        const Surface s = loadDrawing(path);
        return "opened " + std::to_string(s.width()) + "x" + std::to_string(s.height());
    } catch (const Failure& f) {
        return f.what();
    }
}

class WindowsNames : public ::testing::Test {
protected:
    TemporaryFolder folder;
    const Surface drawing = halfFilledDrawing(7, 5, clBlue);
};

std::string reserved(const std::string& device)
{
    return "Windows reserva el nombre \"" + device + "\" para un dispositivo";
}

std::string character(const std::string& c)
{
    return "el nombre contiene el carácter \"" + c + "\", que Windows no admite";
}

std::string trailing(const std::string& name)
{
    return "Windows no admite nombres que terminen en punto o en espacio, como \"" + name + "\"";
}

const std::string kControl = "el nombre contiene un carácter de control, que Windows no admite";

// Each would be a device, another file than the one named, or a file no other program could
// open; the names are as the program makes them, "Dibujos/" + what was typed + ".bmp".
TEST_F(WindowsNames, NamesWindowsCannotHoldAreRefusedAndCreateNothing)
{
    makeFolder(folder.file("clase"));
    const struct {
        std::string name;
        std::string reason;
    } rows[] = {
        {"CON.bmp", reserved("CON")},
        {"con.bmp", reserved("con")},
        {"Nul.bmp", reserved("Nul")},
        {"PRN.bmp", reserved("PRN")},
        {"AUX.bmp", reserved("AUX")},
        {"COM1.bmp", reserved("COM1")},
        {"com9.bmp", reserved("com9")},
        {"LPT1.bmp", reserved("LPT1")},
        {"LPT9.bmp", reserved("LPT9")},
        {"COM\u00b9.bmp", reserved("COM\u00b9")},
        {"CONOUT$.bmp", reserved("CONOUT$")},
        {"CON.txt.bmp", reserved("CON")},
        {"CON  .bmp", reserved("CON")},
        {"CON/dibujo.bmp", reserved("CON")},
        {"clase/LPT3.bmp", reserved("LPT3")},
        // Windows would drop the dot and save into "clase".
        {"clase./dibujo.bmp", trailing("clase.")},
        {"clase /dibujo.bmp", trailing("clase ")},
        {"a<b.bmp", character("<")},
        {"a>b.bmp", character(">")},
        {"hora 10:30.bmp", character(":")},
        {"\"cita\".bmp", character("\"")},
        {"a|b.bmp", character("|")},
        {"¿qué?.bmp", character("?")},
        {"todo*.bmp", character("*")},
        {"tab\t.bmp", kControl},
        {"fin\x1f.bmp", kControl},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.file(row.name);
        EXPECT_EQ(saveOutcome(drawing, path), path + ": no se puede guardar: " + row.reason);
        EXPECT_EQ(loadOutcome(path), path + ": no se puede abrir: " + row.reason);
    }
    EXPECT_EQ(listedNames(folder.path()), std::vector<std::string>{"clase"});
    EXPECT_TRUE(listedNames(folder.file("clase")).empty());
}

// Names that only look like the refused ones are the user's to have.
TEST_F(WindowsNames, NamesThatOnlyLookReservedAreSaved)
{
    const std::vector<std::string> names = {"CONSOLA.bmp", "COM10.bmp", "LPT.bmp", "nul2.bmp", "ACON.bmp",
                                            "COMx.bmp",    ".bmp",      "x.bmp.bmp", "con espacios.bmp", " antes.bmp"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_EQ(saveOutcome(drawing, folder.file(name)), "saved");
        EXPECT_EQ(bytesOf(folder.file(name)), encodeBitmap(drawing));
    }
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(listedNames(folder.path()), sorted);
}

TEST_F(WindowsNames, BothSlashesLeadIntoAnExistingFolder)
{
    makeFolder(folder.file("clase"));
    makeFolder(folder.file("clase\\grupo"));
    for (const std::string name : {"clase/a.bmp", "clase\\b.bmp", "clase/grupo\\c.bmp", "clase\\grupo/d.bmp"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(saveOutcome(drawing, folder.file(name)), "saved");
        EXPECT_EQ(loadOutcome(folder.file(name)), "opened 7x5");
    }
    EXPECT_EQ(listedNames(folder.file("clase")), (std::vector<std::string>{"a.bmp", "b.bmp", "grupo"}));
    EXPECT_EQ(listedNames(folder.file("clase/grupo")), (std::vector<std::string>{"c.bmp", "d.bmp"}));
}

// The program names its files from its working folder, as "Dibujos/" + name + ".bmp" and
// "bases/Temp.bmp".
TEST_F(WindowsNames, PathsFromTheWorkingFolderAreTheProgramsOwn)
{
    makeFolder(folder.file("Dibujos"));
    makeFolder(folder.file("Dibujos/1ºB"));
    std::wstring before(32768, L'\0');
    before.resize(::GetCurrentDirectoryW(DWORD(before.size()), before.data()));
    ASSERT_TRUE(::SetCurrentDirectoryW(wide(folder.path()).c_str()));
    const std::string saved = saveOutcome(drawing, "Dibujos/1ºB\\niño.bmp");
    const std::string opened = loadOutcome("Dibujos/1ºB/niño.bmp");
    const std::string refused = saveOutcome(drawing, "Dibujos/aux.bmp");
    ::SetCurrentDirectoryW(before.c_str());
    EXPECT_EQ(saved, "saved");
    EXPECT_EQ(opened, "opened 7x5");
    EXPECT_EQ(refused, "Dibujos/aux.bmp: no se puede guardar: " + reserved("aux"));
    EXPECT_EQ(listedNames(folder.file("Dibujos/1ºB")), std::vector<std::string>{"niño.bmp"});
    EXPECT_EQ(listedNames(folder.file("Dibujos")), std::vector<std::string>{"1ºB"});
}

// The file on disk has exactly the UTF-16 name typed, letters outside every ANSI code page and
// outside the Basic Multilingual Plane included, and opens again by it.
TEST_F(WindowsNames, AccentedAndOtherLettersKeepTheirNames)
{
    const std::vector<std::string> names = {"ñandú acción.bmp", "Ærøskøbing.bmp", "Ελληνικά.bmp", "日本語.bmp",
                                            "\xF0\x9F\x98\x80 sonrisa.bmp"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = folder.file(name);
        ASSERT_EQ(saveOutcome(drawing, path), "saved");
        ASSERT_EQ(saveOutcome(halfFilledDrawing(9, 4, clRed), path), "saved");  // and replaced
        EXPECT_EQ(loadOutcome(path), "opened 9x4");
        WIN32_FIND_DATAW found {};
        const HANDLE search = ::FindFirstFileW(longPath(path).c_str(), &found);
        ASSERT_NE(search, INVALID_HANDLE_VALUE);
        ::FindClose(search);
        EXPECT_EQ(std::wstring(found.cFileName), wide(name));
    }
    EXPECT_EQ(listedNames(folder.path()).size(), names.size());
}

// Folders nested past Windows' old limit of 260 characters, as a class's folder inside a
// synchronised Pictures folder soon is.
TEST_F(WindowsNames, PathsLongerThan260CharactersWork)
{
    std::string deep = folder.path();
    for (int level = 0; level < 6; ++level) {
        deep += "\\" + std::string(45, char('a' + level)) + " carpeta";
        makeFolder(deep);
    }
    const std::string path = deep + "/" + std::string(40, 'd') + " dibujo ñ.bmp";
    ASSERT_GT(wide(path).size(), 300u);
    ASSERT_EQ(saveOutcome(drawing, path), "saved");
    EXPECT_EQ(bytesOf(path), encodeBitmap(drawing));
    const Surface other = halfFilledDrawing(3, 8, clGreen);
    ASSERT_EQ(saveOutcome(other, path), "saved");
    EXPECT_EQ(loadOutcome(path), "opened 3x8");
    EXPECT_EQ(listedNames(deep), std::vector<std::string>{std::string(40, 'd') + " dibujo ñ.bmp"});
    removeTree(folder.file(std::string(45, 'a') + " carpeta"));
}

} // namespace
} // namespace fig::test
