#include "FaultTest.h"

#include "../../src/files/DrawingFiles.h"

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fig::faults {
namespace {

namespace fs = std::filesystem;

class Saving : public FaultTest {
protected:
    std::string at(const char* relative) const { return work->path(u(relative)).toStdString(); }
    std::vector<std::string> namesIn(const char* folder) const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(at(folder)))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string linkText(const char* relative) const
    {
        std::error_code ec;
        const fs::path text = fs::read_symlink(at(relative), ec);
        return ec ? "(not a link)" : text.string();
    }
    QStringList guardar(const char* name)
    {
        setName(u(name));
        return clickJournal("Button1");
    }
};

// A teacher keeps the drawings and the undo snapshot in a shared folder and links them into
// place: "Guardar" and every stroke replace the files the links lead to, the links stay links,
// and "Deshacer" brings the snapshot back through its link.
TEST_F(Saving, GuardarAndTheSnapshotReplaceTheFilesTheLinksLeadTo)
{
    fs::create_directory(at("compartido"));
    fs::remove(at("bases/Temp.bmp"));
    saveDrawing(Surface(5, 5), at("compartido/Temp.bmp"));
    saveDrawing(Surface(5, 5), at("compartido/salto.bmp"));
    fs::create_symlink("../compartido/Temp.bmp", at("bases/Temp.bmp"));
    fs::create_symlink("../compartido/salto.bmp", at("Dibujos/salto.bmp"));
    const std::vector<std::string> basesBefore = namesIn("bases");

    const Surface blank = copyOfCanvas();
    stroke(10, 10, 150, 10);
    EXPECT_TRUE(sameDrawing(loadDrawing(at("compartido/Temp.bmp")), blank));
    EXPECT_EQ(guardar("salto").value(1), QStringLiteral("status:  EL DIBUJO HA SIDO GUARDAD0"));
    EXPECT_TRUE(sameDrawing(loadDrawing(at("compartido/salto.bmp")), canvas()));
    EXPECT_EQ(clickJournal("Button4").value(1), "status:" + u("  HAS DESECHO EL ÚLTIMO CAMBIO EN EL DIBUJO"));
    EXPECT_TRUE(sameDrawing(canvas(), blank));

    EXPECT_EQ(linkText("bases/Temp.bmp"), "../compartido/Temp.bmp");
    EXPECT_EQ(linkText("Dibujos/salto.bmp"), "../compartido/salto.bmp");
    EXPECT_EQ(namesIn("bases"), basesBefore);
    EXPECT_EQ(namesIn("Dibujos"), std::vector<std::string>{"salto.bmp"});
    EXPECT_EQ(namesIn("compartido"), (std::vector<std::string>{"Temp.bmp", "salto.bmp"}));
}

// A link whose file has gone: "Guardar" shows the error box with the reason and creates no file
// under a name the user never gave; the drawing stays on screen.
TEST_F(Saving, ALinkToNothingFailsGuardarAndCreatesNothing)
{
    fs::create_directory(at("compartido"));
    fs::create_symlink("../compartido/perdido.bmp", at("Dibujos/perdido.bmp"));
    stroke(10, 10, 150, 10);
    const FolderContents before = everything();
    EXPECT_EQ(guardar("perdido"),
              QStringList({"click", "error:Dibujos/perdido.bmp: no se puede guardar: el enlace lleva a "
                                    "Dibujos/../compartido/perdido.bmp, que no existe"}));
    expectUnchangedBut(before);
    EXPECT_EQ(linkText("Dibujos/perdido.bmp"), "../compartido/perdido.bmp");
    EXPECT_EQ(pixel(50, 10), clBlack);
}

// An earlier run killed while saving left its temporary files in both folders: the next stroke
// clears those in "bases", the next "Guardar" those in "Dibujos". A temporary of a process that
// still runs (here the program's own) stays.
TEST_F(Saving, TemporariesLeftByAnEndedRunGoAtTheNextSaveIntoTheirFolder)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string ended = ".figuretas-" + std::to_string(child) + "-3-12345.tmp";
    const std::string running = ".figuretas-" + std::to_string(::getpid()) + "-99-1.tmp";
    // Written an hour ago: younger ones might be a save in progress that a sweep cannot see.
    const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const char* folder : {"bases/", "Dibujos/"})
        for (const std::string& name : {ended, running}) {
            writeFile(QString::fromStdString(folder + name), QByteArray(1000, 'x'));
            ASSERT_EQ(::utimensat(AT_FDCWD, at((folder + name).c_str()).c_str(), anHourAgo, 0), 0);
        }

    stroke(10, 10, 150, 10);
    EXPECT_FALSE(fs::exists(at("bases/") + ended));
    EXPECT_TRUE(fs::exists(at("Dibujos/") + ended));
    EXPECT_EQ(guardar("salto").value(1), QStringLiteral("status:  EL DIBUJO HA SIDO GUARDAD0"));
    EXPECT_EQ(namesIn("Dibujos"), (std::vector<std::string>{running, "salto.bmp"}));
    EXPECT_TRUE(fs::exists(at("bases/") + running));
}

} // namespace
} // namespace fig::faults
