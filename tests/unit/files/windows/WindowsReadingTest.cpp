// Opening files on Windows: every byte as it is on disk, and what the user reads when a file
// cannot be opened.

#include "HandMadeBitmap.h"
#include "TestPictures.h"
#include "WindowsFiles.h"
#include "files/BitmapEncoder.h"
#include "files/DrawingFiles.h"
#include "files/Failure.h"
#include "files/FormatOfOrigin.h"
#include "files/WholeFileReading.h"

#include <gtest/gtest.h>

#include <winioctl.h>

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

class WindowsReading : public ::testing::Test {
protected:
    TemporaryFolder folder;
};

// Byte 26 ends a file read in the C library's text mode, and CR LF becomes LF there: the sounds
// were cut short so. A file of every byte value, many times over, comes back as it is.
TEST_F(WindowsReading, EveryByteIsReadAsItIs)
{
    std::vector<std::uint8_t> bytes;
    for (int round = 0; round < 40; ++round)
        for (int value = 0; value < 256; ++value)
            bytes.push_back(std::uint8_t(value ^ round));
    bytes.insert(bytes.begin(), {26, '\r', '\n', 26});
    writeFile(folder.file("CLICK.WAV"), bytes);
    EXPECT_EQ(readWholeFile(folder.file("CLICK.WAV"), 1 << 20, "demasiado largo"), bytes);
}

TEST_F(WindowsReading, ACapBelowTheSizeRefusesTheFileUnread)
{
    writeFile(folder.file("largo.wav"), std::vector<std::uint8_t>(101, 26));
    try {
        readWholeFile(folder.file("largo.wav"), 100, "el sonido es demasiado largo");
        ADD_FAILURE() << "read";
    } catch (const Failure& f) {
        EXPECT_EQ(std::string(f.what()), folder.file("largo.wav") + ": el sonido es demasiado largo");
    }
}

// A drawing whose pixels hold byte 26 and CR LF opens with every pixel.
TEST_F(WindowsReading, ADrawingWithControlBytesOpensWhole)
{
    HandMadeBitmap f;
    f.width = 4;
    f.height = 2;
    f.pixelData = {26, 13, 10, 26, 13, 10, 26, 13, 10, 26, 13, 10, 0, 26, 0, 26, 13, 10, 26, 13, 10, 26, 13, 10};
    writeFile(folder.file("control.bmp"), f.bytes());
    const Surface s = loadDrawing(folder.file("control.bmp"));
    EXPECT_EQ(pictureOf(s).pixels.size(), 8u);
    EXPECT_EQ(s.pixel(3, 1), rgb(10, 13, 26));
    EXPECT_EQ(s.pixel(0, 0), rgb(0, 26, 0));
    EXPECT_EQ(s.pixel(1, 0), rgb(10, 13, 26));
}

TEST_F(WindowsReading, FilesThatCannotBeOpenedAreNamedWithTheReason)
{
    makeFolder(folder.file("carpeta.bmp"));
    writeFile(folder.file("corto.bmp"), {'B', 'M', 0, 0});
    writeFile(folder.file("texto.bmp"), {'h', 'o', 'l', 'a'});
    writeFile(folder.file("ocupado.bmp"), encodeBitmap(Surface(2, 2)));
    const HeldOpen other(folder.file("ocupado.bmp"), GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_TRUE(other.held());
    const struct {
        std::string path;
        std::string reason;
    } rows[] = {
        {folder.file("no-existe.bmp"), "no se puede abrir: no existe el archivo o la carpeta"},
        {folder.file("no existe/dibujo.bmp"), "no se puede abrir: no existe el archivo o la carpeta"},
        {folder.file("carpeta.bmp"), "no es un archivo normal"},
        {folder.file("corto.bmp"), "el archivo es más corto de lo que dicen sus cabeceras"},
        {folder.file("texto.bmp"), "no es un mapa de bits (no empieza por \"BM\")"},
        {folder.file("ocupado.bmp"), "no se puede abrir: el archivo está abierto en otro programa"},
        // The null device would open as an empty drawing, the console would wait for typing.
        {folder.file("NUL.bmp"), "no se puede abrir: Windows reserva el nombre \"NUL\" para un dispositivo"},
        {"\\\\.\\NUL", "no es un archivo normal"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(loadOutcome(row.path), row.path + ": " + row.reason);
    }
    EXPECT_EQ(loadOutcome(folder.file(std::string("a\0b", 3))), folder.file("a\\0b") + ": el nombre contiene un carácter nulo");
}

// A file larger than the largest picture the reader accepts is refused from its size alone.
// It is made sparse where the file system can, so that it takes no disk.
TEST_F(WindowsReading, AFileLargerThanAnyPictureIsRefusedUnread)
{
    const std::string path = folder.file("enorme.bmp");
    const HANDLE file = ::CreateFileW(longPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD ignored = 0;
    ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    LARGE_INTEGER size;
    size.QuadPart = (1ll << 30) + (1ll << 20) + 1;
    ASSERT_TRUE(::SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(::SetEndOfFile(file));
    ::CloseHandle(file);
    EXPECT_EQ(loadOutcome(path), path + ": el archivo es mayor que el mayor mapa de bits que se puede abrir (1 GiB más 1 MiB)");
}

TEST_F(WindowsReading, AZeroByteFileOpensAsAnEmptyDrawing)
{
    writeFile(folder.file("vacio.bmp"), {});
    const Surface s = loadDrawing(folder.file("vacio.bmp"));
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(formatOfOrigin(s), nullptr);
}

} // namespace
} // namespace fig::test
