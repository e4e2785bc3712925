// Saving over a symbolic link: the file at the end of the link is replaced, the link stays a
// link, and a link that cannot be followed to a file is a failure that changes nothing.

#include "ChildProcess.h"
#include "SavingHelpers.h"
#include "TestPictures.h"
#include "files/BitmapEncoder.h"
#include "files/DrawingFiles.h"
#include "files/Failure.h"
#include "files/FileMessages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fig::test {
namespace {

namespace fs = std::filesystem;

std::string linkText(const std::string& path)
{
    std::error_code ec;
    const fs::path text = fs::read_symlink(path, ec);
    return ec ? "(not a link)" : text.string();
}

struct stat statOf(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

// The user's folder "Dibujos" beside a folder "otra" where the links lead.
class SaveThroughLinks : public ::testing::Test {
protected:
    TemporaryFolder root;
    const std::string drawings = root.file("Dibujos");
    const std::string other = root.file("otra");
    const std::vector<std::uint8_t> oldBytes = encodeBitmap(halfFilledDrawing(3, 3, clRed));
    const Surface newDrawing = halfFilledDrawing(40, 40, clBlue);
    const std::vector<std::uint8_t> newBytes = encodeBitmap(newDrawing);

    void SetUp() override
    {
        fs::create_directory(drawings);
        fs::create_directory(other);
    }
    std::string link(const std::string& name, const std::string& to)
    {
        const std::string path = drawings + "/" + name;
        fs::create_symlink(to, path);
        return path;
    }
};

const Durability kBothDurabilities[] = {Durability::Durable, Durability::Scratch};

// Relative and absolute links, a chain of two, and a link to a link beside it: each time the
// file at the end holds the new drawing, every link is still the link it was, and no temporary
// file is left in either folder.
TEST_F(SaveThroughLinks, TheFileAtTheEndOfTheLinksIsReplaced)
{
    writeBytes(other + "/dibujo.bmp", oldBytes);
    writeBytes(drawings + "/real.bmp", oldBytes);
    fs::create_symlink("dibujo.bmp", other + "/segundo.bmp");
    const struct {
        const char* name;
        std::string to;
        std::string end;
    } rows[] = {
        {"relativo.bmp", "../otra/dibujo.bmp", other + "/dibujo.bmp"},
        {"absoluto.bmp", other + "/dibujo.bmp", other + "/dibujo.bmp"},
        {"cadena.bmp", "../otra/segundo.bmp", other + "/dibujo.bmp"},
        {"vecino.bmp", "real.bmp", drawings + "/real.bmp"},
    };
    for (const auto& r : rows)
        link(r.name, r.to);
    for (const Durability durability : kBothDurabilities)
        for (const auto& r : rows) {
            SCOPED_TRACE(r.name);
            const std::string path = drawings + "/" + r.name;
            writeBytes(r.end, oldBytes);
            ASSERT_EQ(saveOutcome(newDrawing, path, durability), "saved");
            EXPECT_EQ(linkText(path), r.to);
            EXPECT_EQ(readBytes(r.end), newBytes);
            EXPECT_EQ(readBytes(path), newBytes);
        }
    EXPECT_EQ(linkText(other + "/segundo.bmp"), "dibujo.bmp");
    EXPECT_EQ(namesIn(drawings), (std::vector<std::string>{"absoluto.bmp", "cadena.bmp", "real.bmp", "relativo.bmp", "vecino.bmp"}));
    EXPECT_EQ(namesIn(other), (std::vector<std::string>{"dibujo.bmp", "segundo.bmp"}));
}

// The replaced file keeps its permission bits and, where the system allows it (here as root),
// its owner and group, whether it is reached by a link or by its own name.
TEST_F(SaveThroughLinks, TheReplacedFileKeepsItsPermissionsOwnerAndGroup)
{
    const std::string end = other + "/dibujo.bmp";
    const std::string path = link("enlace.bmp", end);
    for (const std::string& target : {path, end}) {
        SCOPED_TRACE(target);
        writeBytes(end, oldBytes);
        ASSERT_EQ(::chmod(end.c_str(), 0604), 0);
        const bool asRoot = ::geteuid() == 0;
        if (asRoot) {
            ASSERT_EQ(::chown(end.c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(saveOutcome(newDrawing, target), "saved");
        const struct stat after = statOf(end);
        EXPECT_EQ(after.st_mode & 07777, 0604u);
        if (asRoot) {
            EXPECT_EQ(after.st_uid, 65534u);
            EXPECT_EQ(after.st_gid, 65534u);
        }
        EXPECT_EQ(readBytes(end), newBytes);
    }
}

// Chains of links as long as the system itself follows, also behind a link to the folder: 40
// links in a row lead to the file, a 41st is taken for a loop.
TEST_F(SaveThroughLinks, ChainsOfUpToFortyLinksAreFollowed)
{
    const std::string end = other + "/dibujo.bmp";
    fs::create_symlink("Dibujos", root.file("carpeta"));
    std::string next = end;
    for (int n = 41; n >= 1; --n) {
        const std::string name = "eslabon" + std::to_string(n) + ".bmp";
        link(name, next);
        next = name;
    }
    for (const char* folderPath : {"Dibujos", "carpeta"}) {
        SCOPED_TRACE(folderPath);
        writeBytes(end, oldBytes);
        ASSERT_EQ(saveOutcome(newDrawing, root.file(folderPath) + "/eslabon2.bmp"), "saved");
        EXPECT_EQ(readBytes(end), newBytes);
        const std::string tooLong = root.file(folderPath) + "/eslabon1.bmp";
        EXPECT_EQ(saveOutcome(newDrawing, tooLong), aboutFileError(tooLong, kCannotSave, ELOOP));
    }
    EXPECT_EQ(namesIn(other), std::vector<std::string>{"dibujo.bmp"});
}

// Links that cannot be followed to a regular file that may be replaced: the message says why,
// the link and whatever it leads to stay as they were, and nothing is created anywhere.
TEST_F(SaveThroughLinks, LinksThatLeadNowhereUsableAreRefused)
{
    ::chmod(root.path().c_str(), 0755);
    if (const std::string why = whyUnprivilegedCannotReach(root.path()); !why.empty())
        GTEST_SKIP() << why;
    ::chmod(other.c_str(), 0777);
    fs::create_directory(other + "/carpeta");
    ASSERT_EQ(::mkfifo((other + "/tubo").c_str(), 0666), 0);
    const std::string closed = root.file("cerrada");
    fs::create_directory(closed);
    writeBytes(closed + "/dibujo.bmp", oldBytes);
    ::chmod(closed.c_str(), 0);
    writeBytes(other + "/protegido.bmp", oldBytes);
    ::chmod((other + "/protegido.bmp").c_str(), 0444);
    ::chmod(drawings.c_str(), 0777);
    const std::string cannotSaveIn = ": no se puede guardar en ";
    const std::string linkEnd = " (adonde lleva el enlace): ";
    const struct {
        const char* breaks;
        const char* name;
        std::string to;
        std::string message;  // after the link's path
    } rows[] = {
        {"dangling", "perdido.bmp", "../otra/no-existe.bmp",
         ": no se puede guardar: el enlace lleva a " + drawings + "/../otra/no-existe.bmp, que no existe"},
        {"loop", "bucle.bmp", "bucle.bmp", ": no se puede guardar: los enlaces simbólicos forman un bucle"},
        {"folder", "carpeta.bmp", other + "/carpeta", cannotSaveIn + other + "/carpeta" + linkEnd + "es una carpeta, no un archivo"},
        {"pipe", "tubo.bmp", other + "/tubo", cannotSaveIn + other + "/tubo" + linkEnd + "no es un archivo normal"},
        {"folder that cannot be entered", "cerrada.bmp", closed + "/dibujo.bmp",
         cannotSaveIn + closed + "/dibujo.bmp" + linkEnd + "no tiene permiso"},
        {"read-only file", "protegido.bmp", "../otra/protegido.bmp",
         cannotSaveIn + drawings + "/../otra/protegido.bmp" + linkEnd + "no tiene permiso"},
    };
    for (const auto& r : rows)
        link(r.name, r.to);
    const std::vector<std::string> drawingsBefore = namesIn(drawings);
    const std::vector<std::string> otherBefore = namesIn(other);
    // Also as in a plain chroot, where nothing is mounted on /proc: each reason stays its own.
    for (const bool withoutProc : {false, true})
        for (const Durability durability : kBothDurabilities)
            for (const auto& r : rows) {
                SCOPED_TRACE(std::string(r.breaks) + (withoutProc ? ", without /proc" : ""));
                const std::string path = drawings + "/" + r.name;
                const auto save = [&] { return saveOutcome(newDrawing, path, durability); };
                // Permissions hold only for an unprivileged user: as root the child drops to 65534.
                const std::string outcome = withoutProc ? runUnprivilegedWithoutProc(save) : runInChild(save, true);
                if (outcome.starts_with("skip: ")) {
                    std::cout << "skipped without /proc: " << outcome.substr(6) << "\n";
                    break;
                }
                EXPECT_EQ(outcome, path + r.message);
                EXPECT_EQ(linkText(path), r.to);
            }
    ::chmod(closed.c_str(), 0755);
    EXPECT_EQ(namesIn(drawings), drawingsBefore);
    EXPECT_EQ(namesIn(other), otherBefore);
    EXPECT_EQ(namesIn(closed), std::vector<std::string>{"dibujo.bmp"});
    for (const std::string& file : {closed + "/dibujo.bmp", other + "/protegido.bmp"})
        EXPECT_EQ(readBytes(file), oldBytes) << file;
    EXPECT_TRUE(fs::is_empty(other + "/carpeta"));
    EXPECT_TRUE(fs::is_fifo(other + "/tubo"));
}

// Link texts of every length around the sizes a buffer that reads them may have, up to the
// longest the system keeps (4095 bytes): "./" repeated, then a long name. Beside the file the
// link leads to lie decoys named by the text's first 255, 256, 257... bytes, the names a text cut
// at a buffer's end would give. The save reaches the file the whole text names, and every decoy
// keeps its bytes.
TEST_F(SaveThroughLinks, LongLinkTextsAreReadWhole)
{
    const std::vector<std::size_t> edges = {255, 256, 257, 511, 512, 513, 1023, 1024, 1025, 2047, 2048, 2049, 4095};
    for (const std::size_t length : edges) {
        SCOPED_TRACE("a link text of " + std::to_string(length) + " bytes");
        const std::string folder = other + "/" + std::to_string(length);
        fs::create_directory(folder);
        // A name of 200 bytes or 201, so that "./" repeated fills the rest exactly.
        const std::size_t nameLength = length % 2 == 0 ? 200 : 201;
        std::string text;
        while (text.size() + nameLength < length)
            text += "./";
        for (std::size_t i = 0; text.size() < length; ++i)
            text += char('a' + i % 26);
        ASSERT_EQ(text.size(), length);
        std::vector<std::string> decoys;
        for (const std::size_t cut : edges)
            if (cut < length && cut > text.rfind('/') + 1)
                decoys.push_back(text.substr(text.rfind('/') + 1, cut - text.rfind('/') - 1));
        const std::string end = folder + "/" + text.substr(text.rfind('/') + 1);
        writeBytes(end, oldBytes);
        for (const std::string& decoy : decoys)
            writeBytes(folder + "/" + decoy, oldBytes);
        const std::string path = folder + "/enlace.bmp";
        fs::create_symlink(text, path);
        EXPECT_EQ(saveOutcome(newDrawing, path), "saved");
        EXPECT_TRUE(readBytes(end) == newBytes) << "the file the link leads to was not replaced";
        for (const std::string& decoy : decoys)
            EXPECT_TRUE(readBytes(folder + "/" + decoy) == oldBytes) << "the decoy of " << decoy.size() << " bytes changed";
        EXPECT_EQ(linkText(path), text);
    }
}

} // namespace
} // namespace fig::test
