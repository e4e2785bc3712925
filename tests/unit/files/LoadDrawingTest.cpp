// Opening from disk: what the user reads when a file cannot be opened, and that a file is
// read whole with no more memory than it needs.

#include "ChildProcess.h"
#include "HandMadeBitmap.h"
#include "TestPictures.h"
#include "files/BitmapEncoder.h"
#include "files/DrawingFiles.h"
#include "files/Failure.h"
#include "files/FormatOfOrigin.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fig::test {
namespace {

namespace fs = std::filesystem;

std::string loadOutcome(const std::string& path)
{
    try {
        const Surface s = loadDrawing(path);
        return "opened " + std::to_string(s.width()) + "x" + std::to_string(s.height());
    } catch (const Failure& f) {
        return f.what();
    }
}

class LoadDrawing : public ::testing::Test {
protected:
    TemporaryFolder folder;
};

TEST_F(LoadDrawing, FilesThatCannotBeOpenedAreNamedWithTheReason)
{
    fs::create_directory(folder.file("carpeta.bmp"));
    ASSERT_EQ(::mkfifo(folder.file("tubo.bmp").c_str(), 0600), 0);
    const std::string bases = folder.file("bases");
    fs::create_directory(bases);
    writeBytes(bases + "/prono.bmp", {'B', 'M', 0, 0});
    writeBytes(folder.file("texto.bmp"), {'h', 'o', 'l', 'a'});

    const std::vector<std::pair<std::string, std::string>> cases = {
        {folder.file("no-existe.bmp"), "no se puede abrir: no existe el archivo o la carpeta"},
        {folder.file("carpeta.bmp"), "no es un archivo normal"},
        // A named pipe would block a plain open until someone writes into it.
        {folder.file("tubo.bmp"), "no es un archivo normal"},
        {bases + "/prono.bmp", "el archivo es más corto de lo que dicen sus cabeceras"},
        {folder.file("texto.bmp"), "no es un mapa de bits (no empieza por \"BM\")"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(loadOutcome(path), path + ": " + reason);
    }
    EXPECT_EQ(loadOutcome(folder.file(std::string("a\0b", 3))), folder.file("a\\0b") + ": el nombre contiene un carácter nulo");
}

TEST_F(LoadDrawing, AnUnreadableFileIsNamedWithTheReason)
{
    ::chmod(folder.path().c_str(), 0755);
    const std::string path = folder.file("privado.bmp");
    writeBytes(path, encodeBitmap(Surface(2, 2)));
    ::chmod(path.c_str(), 0);
    EXPECT_EQ(runInChild([&] { return loadOutcome(path); }, true),
              path + ": no se puede abrir: no tiene permiso");
}

// A file larger than the largest picture the reader accepts is refused from its size alone: a
// sparse file takes no disk and, if it were read, 1 GiB of memory.
TEST_F(LoadDrawing, AFileLargerThanAnyPictureIsRefusedUnread)
{
    const std::string path = folder.file("enorme.bmp");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, (off_t(1) << 30) + (off_t(1) << 20) + 1), 0);
    ::close(fd);
    EXPECT_EQ(loadOutcome(path),
              path + ": el archivo es mayor que el mayor mapa de bits que se puede abrir (1 GiB más 1 MiB)");
}

TEST_F(LoadDrawing, AZeroByteFileOpensAsAnEmptyDrawing)
{
    writeBytes(folder.file("vacio.bmp"), {});
    const Surface s = loadDrawing(folder.file("vacio.bmp"));
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(formatOfOrigin(s), nullptr);
}

TEST_F(LoadDrawing, ARunLengthFileKeepsItsBytes)
{
    HandMadeBitmap f;
    f.bitsPerPixel = 8;
    f.compression = 1;
    f.width = 3;
    f.height = 1;
    f.palette = {clWhite, clRed};
    f.pixelData = {3, 1, 0, 1};
    writeBytes(folder.file("rle.bmp"), f.bytes());
    const Surface s = loadDrawing(folder.file("rle.bmp"));
    const std::span<const std::uint8_t> kept = keptFileOf(s);
    EXPECT_EQ(std::vector<std::uint8_t>(kept.begin(), kept.end()), f.bytes());
    EXPECT_EQ(pictureOf(s), (Picture{3, 1, {clRed, clRed, clRed}}));
}

// A 100 x 80 picture opens as a 100 x 80 drawing, and saving it writes a 100 x 80 file with
// the same pixels.
TEST_F(LoadDrawing, A100By80PictureIsSavedAt100By80)
{
    HandMadeBitmap f;
    f.width = 100;
    f.height = 80;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            for (std::uint8_t v : {std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y)})
                f.pixelData.push_back(v);
    writeBytes(folder.file("cien.bmp"), f.bytes());
    const Surface s = loadDrawing(folder.file("cien.bmp"));
    ASSERT_EQ(s.width(), 100);
    ASSERT_EQ(s.height(), 80);
    EXPECT_EQ(s.pixel(7, 0), rgb(7 ^ 79, 79, 7));
    saveDrawing(s, folder.file("copia.bmp"));
    const Surface again = loadDrawing(folder.file("copia.bmp"));
    EXPECT_EQ(pictureOf(again), pictureOf(s));
    EXPECT_EQ(readBytes(folder.file("copia.bmp")).size(), 54u + 300u * 80u);
}

} // namespace
} // namespace fig::test
