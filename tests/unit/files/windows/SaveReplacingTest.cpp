// Saving over a drawing on Windows: the new drawing takes the old one's place whole, keeps its
// attributes and creation time, and a drawing that cannot be replaced (read-only, held open by
// another program, changed meanwhile) stays byte for byte, with no temporary file left beside it.

#include "SavingHelpers.h"
#include "TestPictures.h"
#include "WindowsFiles.h"
#include "files/BitmapEncoder.h"
#include "files/DrawingFiles.h"
#include "files/FileMessages.h"
#include "files/FileReplacing.h"

#include <gtest/gtest.h>

#include <functional>

namespace fig::test {
namespace {

using namespace fig::test::windows;

class SaveReplacing : public ::testing::Test {
protected:
    TemporaryFolder folder;
    const std::vector<std::uint8_t> oldBytes = encodeBitmap(halfFilledDrawing(3, 3, clRed));
    const Surface newDrawing = halfFilledDrawing(40, 40, clBlue);

    std::string oldFile(const std::string& name = "dibujo.bmp")
    {
        const std::string path = folder.file(name);
        writeFile(path, oldBytes);
        return path;
    }
    void TearDown() override { clearReadOnly(folder.path()); }
};

const Durability kBothDurabilities[] = {Durability::Durable, Durability::Scratch};

bool sameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// A drawing's name is kept by its file: what Explorer shows of it (hidden, a system file, out
// of the search index) and when it was created stay. Any write marks a file for the next backup.
TEST_F(SaveReplacing, TheNewDrawingKeepsTheOldOnesAttributesAndCreationTime)
{
    const struct {
        const char* kind;
        DWORD before;
        DWORD after;
    } rows[] = {
        {"ordinary", FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_ARCHIVE},
        {"hidden", FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE},
        {"hidden system file", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
         FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE},
        {"already backed up", FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE},
    };
    for (const Durability durability : kBothDurabilities) {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.kind);
            const std::string path = oldFile();
            setAttributes(path, row.before);
            // A creation time long before the save, which a new file could not have by chance.
            const HANDLE file = ::CreateFileW(longPath(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            const FILETIME longAgo{0x12345678u, 0x01D00000u};
            ASSERT_TRUE(::SetFileTime(file, &longAgo, nullptr, nullptr));
            ::CloseHandle(file);
            // Wine keeps no creation time of its own on a Linux file system: there the time
            // set is not kept even by the old file, and there is nothing to compare.
            const bool keepsCreation = sameTime(creationOf(path), longAgo);

            ASSERT_EQ(saveOutcome(newDrawing, path, durability), "saved");
            EXPECT_EQ(bytesOf(path), encodeBitmap(newDrawing));
            EXPECT_EQ(attributesOf(path), row.after);
            if (keepsCreation) {
                EXPECT_TRUE(sameTime(creationOf(path), longAgo));
            }
            EXPECT_EQ(listedNames(folder.path()), std::vector<std::string>{"dibujo.bmp"});
            setAttributes(path, FILE_ATTRIBUTE_NORMAL);
        }
    }
}

// The temporary file is hidden while it is written; the drawing it becomes is not.
TEST_F(SaveReplacing, ANewDrawingIsAnOrdinaryFile)
{
    for (const Durability durability : kBothDurabilities) {
        const std::string path = folder.file(durability == Durability::Durable ? "nuevo.bmp" : "Temp.bmp");
        ASSERT_EQ(saveOutcome(newDrawing, path, durability), "saved");
        EXPECT_EQ(bytesOf(path), encodeBitmap(newDrawing));
        EXPECT_EQ(attributesOf(path), DWORD(FILE_ATTRIBUTE_ARCHIVE));
    }
    EXPECT_EQ(listedNames(folder.path()), (std::vector<std::string>{"Temp.bmp", "nuevo.bmp"}));
}

// Windows would let the folder's owner replace a read-only file; the user made it read-only so
// that it stays, as on Linux.
TEST_F(SaveReplacing, AReadOnlyDrawingIsNotReplaced)
{
    const std::string path = oldFile();
    setAttributes(path, FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(saveOutcome(newDrawing, path), path + ": no se puede guardar: no tiene permiso");
    EXPECT_EQ(bytesOf(path), oldBytes);
    EXPECT_EQ(listedNames(folder.path()), std::vector<std::string>{"dibujo.bmp"});
}

// A viewer or a word processor that has the drawing open without letting others delete it:
// Windows cannot replace it then, and the user is told why, with the drawing whole. A program
// that shares its file fully does not stand in the way.
TEST_F(SaveReplacing, ADrawingAnotherProgramHoldsOpenStaysWhole)
{
    const struct {
        const char* program;
        DWORD access;
        DWORD share;
        bool saved;
    } rows[] = {
        {"one that shares nothing", GENERIC_READ, 0, false},
        {"a viewer that lets others read", GENERIC_READ, FILE_SHARE_READ, false},
        {"an editor that lets others read and write", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
        {"one that shares everything", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.program);
        const std::string path = oldFile();
        std::string outcome;
        {
            const HeldOpen other(path, row.access, row.share);
            ASSERT_TRUE(other.held());
            outcome = saveOutcome(newDrawing, path);
        }
        if (row.saved) {
            EXPECT_EQ(outcome, "saved");
            EXPECT_EQ(bytesOf(path), encodeBitmap(newDrawing));
        } else {
            EXPECT_EQ(outcome, path + ": no se puede guardar: el archivo está abierto en otro programa");
            EXPECT_EQ(bytesOf(path), oldBytes);
        }
        EXPECT_EQ(listedNames(folder.path()), std::vector<std::string>{"dibujo.bmp"});
    }
}

std::function<void()> meanwhile;

// Another program replaces the drawing, or takes a new drawing's name, while the save writes:
// the save stops rather than replace a file it did not check, and leaves that program's file.
TEST_F(SaveReplacing, AFileThatChangedMeanwhileIsNotReplaced)
{
    const std::vector<std::uint8_t> theirs = encodeBitmap(halfFilledDrawing(5, 5, clGreen));
    setPauseBeforeReplacing([] { meanwhile(); });
    struct NoPause {
        ~NoPause() { setPauseBeforeReplacing(nullptr); }
    } noPause;

    const std::string path = oldFile();
    // Moved aside rather than deleted, so that the new file cannot be given the old one's
    // number by the file system.
    meanwhile = [&] {
        ASSERT_TRUE(::MoveFileW(longPath(path).c_str(), longPath(folder.file("aparte.bmp")).c_str()));
        writeFile(path, theirs);
    };
    EXPECT_EQ(saveOutcome(newDrawing, path), path + ": no se puede guardar: " + kChangedWhileSaving);
    EXPECT_EQ(bytesOf(path), theirs);

    const std::string fresh = folder.file("nuevo.bmp");
    meanwhile = [&] { writeFile(fresh, theirs); };
    EXPECT_EQ(saveOutcome(newDrawing, fresh), fresh + ": no se puede guardar: " + kChangedWhileSaving);
    EXPECT_EQ(bytesOf(fresh), theirs);
    EXPECT_EQ(bytesOf(folder.file("aparte.bmp")), oldBytes);
    EXPECT_EQ(listedNames(folder.path()), (std::vector<std::string>{"aparte.bmp", "dibujo.bmp", "nuevo.bmp"}));
}

// Failures the system reports, in the program's own Spanish, the same sentences as on Linux.
TEST_F(SaveReplacing, FailuresAreNamedWithTheReason)
{
    const std::string file = oldFile("1ºESO");
    makeFolder(folder.file("carpeta.bmp"));
    const struct {
        std::string path;
        std::string reason;
    } rows[] = {
        {folder.file("no existe/dibujo.bmp"), "no existe el archivo o la carpeta"},
        {file + "/salto.bmp", "una parte del camino no es una carpeta"},
        {folder.file("carpeta.bmp"), "es una carpeta, no un archivo"},
        {folder.file("clase/"), "es una carpeta, no un archivo"},
        {folder.file(std::string(300, 'x') + ".bmp"), "el nombre es demasiado largo"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(saveOutcome(newDrawing, row.path), row.path + ": no se puede guardar: " + row.reason);
    }
    const std::string withNul = folder.file(std::string("a\0b.bmp", 7));
    EXPECT_EQ(saveOutcome(newDrawing, withNul), folder.file("a\\0b.bmp") + ": el nombre contiene un carácter nulo");
    EXPECT_EQ(bytesOf(file), oldBytes);
    EXPECT_EQ(listedNames(folder.path()), (std::vector<std::string>{"1ºESO", "carpeta.bmp"}));
}

} // namespace
} // namespace fig::test
