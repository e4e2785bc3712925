// Saving to disk: the new file appears whole or not at all, and a failure of any kind leaves
// what was at the path byte for byte, with no temporary file behind.

#include "ChildProcess.h"
#include "SavingHelpers.h"
#include "TestPictures.h"
#include "files/BitmapEncoder.h"
#include "files/DrawingFiles.h"
#include "files/Failure.h"
#include "files/FileMessages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fig::test {
namespace {

namespace fs = std::filesystem;

unsigned modeOf(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

class SaveDrawing : public ::testing::Test {
protected:
    TemporaryFolder folder;
    const std::vector<std::uint8_t> oldBytes = encodeBitmap(halfFilledDrawing(3, 3, clRed));
    const Surface newDrawing = halfFilledDrawing(40, 40, clBlue);

    std::string oldFile(const std::string& name = "dibujo.bmp")
    {
        const std::string path = folder.file(name);
        writeBytes(path, oldBytes);
        return path;
    }
};

// The undo snapshot is saved without waiting for the disk, through the same replacement.
const Durability kBothDurabilities[] = {Durability::Durable, Durability::Scratch};

TEST_F(SaveDrawing, WritesTheEncodedBytesAndReplacesAnOldFile)
{
    for (const Durability durability : kBothDurabilities) {
        const std::string path = oldFile();
        saveDrawing(newDrawing, path, durability);
        EXPECT_EQ(readBytes(path), encodeBitmap(newDrawing));
        EXPECT_EQ(folder.names(), std::vector<std::string>{"dibujo.bmp"});
    }
}

TEST_F(SaveDrawing, AnEmptyDrawingWritesZeroBytes)
{
    const std::string path = oldFile();
    saveDrawing(Surface(0, 0), path);
    EXPECT_TRUE(readBytes(path).empty());
}

TEST_F(SaveDrawing, AnExistingFileKeepsItsPermissions)
{
    const std::string path = oldFile();
    ::chmod(path.c_str(), 0640);
    saveDrawing(newDrawing, path);
    EXPECT_EQ(modeOf(path), 0640u);
}

TEST_F(SaveDrawing, ANewFileTakesItsPermissionsFromTheUmask)
{
    for (const auto& [mask, mode] : {std::pair{022u, 0644u}, std::pair{077u, 0600u}}) {
        const mode_t previous = ::umask(mask);
        const std::string path = folder.file("nuevo" + std::to_string(mask) + ".bmp");
        const std::string outcome = saveOutcome(newDrawing, path);
        ::umask(previous);
        ASSERT_EQ(outcome, "saved");
        EXPECT_EQ(modeOf(path), mode) << "umask " << std::oct << mask;
    }
}

// Names are used exactly as given: spaces, accents in UTF-8 and a slash into a subfolder.
TEST_F(SaveDrawing, NamesAreUsedExactlyAsGiven)
{
    fs::create_directory(folder.file("clase"));
    for (const std::string name : {"con espacios.bmp", "ñandú acción.bmp", "clase/dentro.bmp", ".bmp", "x.bmp.bmp"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(saveOutcome(newDrawing, folder.file(name)), "saved");
        EXPECT_EQ(readBytes(folder.file(name)), encodeBitmap(newDrawing));
    }
    EXPECT_EQ(folder.names(), (std::vector<std::string>{".bmp", "clase", "con espacios.bmp", "x.bmp.bmp", "ñandú acción.bmp"}));
}

// Paths the system would take for other names, or that it cannot hold, are failures that
// create nothing.
TEST_F(SaveDrawing, NamesTheSystemCannotHoldAreRefused)
{
    const std::string withNul = folder.file(std::string("a\0b.bmp", 7));
    EXPECT_EQ(saveOutcome(newDrawing, withNul), folder.file("a\\0b.bmp") + ": el nombre contiene un carácter nulo");

    const std::string longName = folder.file(std::string(300, 'x') + ".bmp");
    EXPECT_EQ(saveOutcome(newDrawing, longName), longName + ": no se puede guardar: el nombre es demasiado largo");

    const std::string noFolder = folder.file("no existe/dibujo.bmp");
    EXPECT_EQ(saveOutcome(newDrawing, noFolder), noFolder + ": no se puede guardar: no existe el archivo o la carpeta");

    EXPECT_TRUE(folder.names().empty());
}

// Only a drawing is replaced: a folder or a pipe standing at the path stays, as it does at the
// end of a link.
TEST_F(SaveDrawing, ATargetThatIsNotARegularFileIsRefused)
{
    const std::string folderPath = folder.file("carpeta.bmp");
    fs::create_directory(folderPath);
    const std::string pipePath = folder.file("tubo.bmp");
    ASSERT_EQ(::mkfifo(pipePath.c_str(), 0666), 0);
    EXPECT_EQ(saveOutcome(newDrawing, folderPath), folderPath + ": no se puede guardar: es una carpeta, no un archivo");
    EXPECT_EQ(saveOutcome(newDrawing, pipePath), pipePath + ": no se puede guardar: no es un archivo normal");
    EXPECT_TRUE(fs::is_empty(folderPath));
    EXPECT_TRUE(fs::is_fifo(pipePath));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"carpeta.bmp", "tubo.bmp"}));
}

// A name with a slash after the name of a file: the file stands where a folder should.
TEST_F(SaveDrawing, AFileInPlaceOfAFolderIsRefused)
{
    const std::string file = oldFile("1ºESO");
    const std::string path = file + "/salto.bmp";
    EXPECT_EQ(saveOutcome(newDrawing, path), path + ": no se puede guardar: una parte del camino no es una carpeta");
    EXPECT_EQ(readBytes(file), oldBytes);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"1ºESO"});
}

// A disk that fills up: the file size limit makes every write past 1000 bytes fail with EFBIG,
// in a child process that ignores the signal the limit would otherwise send.
TEST_F(SaveDrawing, AFullDiskLeavesTheOldFileAndNoTemporary)
{
    for (const Durability durability : kBothDurabilities) {
        const std::string path = oldFile();
        ASSERT_GT(encodeBitmap(newDrawing).size(), 1000u);
        const std::string outcome = runInChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1000, 1000};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return std::string("no limit");
            return saveOutcome(newDrawing, path, durability);
        });
        EXPECT_EQ(outcome, path + ": no se puede guardar: el archivo es demasiado grande");
        EXPECT_EQ(readBytes(path), oldBytes);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"dibujo.bmp"});
    }
}

// The same with a real full file system, a 16 KiB tmpfs, where mounting is allowed.
TEST_F(SaveDrawing, AFullFileSystemLeavesTheOldFileAndNoTemporary)
{
    const std::string mountPoint = folder.file("pequeno");
    fs::create_directory(mountPoint);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << "); the file size limit test covers it";
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mountPoint};

    const std::string path = mountPoint + "/dibujo.bmp";
    writeBytes(path, oldBytes);
    const Surface big = halfFilledDrawing(100, 100, clBlue);  // 30 054 bytes
    EXPECT_EQ(saveOutcome(big, path), path + ": no se puede guardar: no queda espacio en el disco");
    EXPECT_EQ(readBytes(path), oldBytes);
    EXPECT_EQ(namesIn(mountPoint), std::vector<std::string>{"dibujo.bmp"});
}

// A memory stick with its lock switch on, as a read-only tmpfs where mounting is allowed.
TEST_F(SaveDrawing, AReadOnlyFileSystemLeavesTheOldFile)
{
    const std::string mountPoint = folder.file("bloqueado");
    fs::create_directory(mountPoint);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mountPoint};
    const std::string path = mountPoint + "/dibujo.bmp";
    writeBytes(path, oldBytes);
    ASSERT_EQ(::mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0) << std::strerror(errno);

    EXPECT_EQ(saveOutcome(newDrawing, path), path + ": no se puede guardar: el disco es de solo lectura");
    EXPECT_EQ(readBytes(path), oldBytes);
    EXPECT_EQ(namesIn(mountPoint), std::vector<std::string>{"dibujo.bmp"});
}

// Permissions are tested as an unprivileged user, since root ignores them: as root the child
// drops to user 65534 first.
TEST_F(SaveDrawing, AReadOnlyFileIsNotReplaced)
{
    ::chmod(folder.path().c_str(), 0777);
    const std::string path = oldFile();
    ::chmod(path.c_str(), 0444);
    const std::string outcome = runInChild([&] { return saveOutcome(newDrawing, path); }, true);
    EXPECT_EQ(outcome, path + ": no se puede guardar: no tiene permiso");
    EXPECT_EQ(readBytes(path), oldBytes);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"dibujo.bmp"});
}

// Without /proc, as in a plain chroot, an unprivileged user's saves still work: an unnamed new
// file cannot be given its name there, and the save writes a named temporary instead, new
// drawing or old; nothing is left beside the drawing.
TEST_F(SaveDrawing, SavesWorkWithoutProc)
{
    ::chmod(folder.path().c_str(), 0777);
    const std::string path = folder.file("dibujo.bmp");
    const std::string report = runUnprivilegedWithoutProc([&] {
        std::string outcomes = saveOutcome(halfFilledDrawing(3, 3, clRed), path);
        return outcomes + "|" + saveOutcome(newDrawing, path);
    });
    if (report.starts_with("skip: "))
        GTEST_SKIP() << report.substr(6);
    EXPECT_EQ(report, "saved|saved");
    EXPECT_TRUE(readBytes(path) == encodeBitmap(newDrawing));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"dibujo.bmp"});
}

} // namespace
} // namespace fig::test
