#include "FaultTest.h"

#include "../texts/ExpectedTexts.h"
#include "../../src/files/DrawingFiles.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace fig::faults {
namespace {

class BaseFiles : public FaultTest {};

// Every file of bases/ the program reads, deleted while it runs: only the action that reads it
// fails, with the error box naming it; the drawing, the status line, the options and every
// other file stay; the rest of the program goes on; and once the file is back the same action
// works again.
TEST_F(BaseFiles, EachDeletedFileFailsOnlyItsOwnActionUntilItIsBack)
{
    // A base always passes through "Crear Cabeza": choosing it deselects that option, and loading
    // a base selects it again, with its own sound and text, before the picture is read.
    const QStringList viaCrearCabeza{"click", "click", "status:" + u(expected::status::kCabezas)};
    const QStringList direct{"click"};
    const struct {
        const char* control;
        const char* file;
        const char* status;
        const QStringList& before;
    } rows[] = {
        {"RadioButton1", "bases/frontal1.bmp", expected::status::kBaseFrontal, viaCrearCabeza},
        {"RadioButton2", "bases/lateral.bmp", expected::status::kBaseLateral, viaCrearCabeza},
        {"RadioButton3", "bases/supino.bmp", expected::status::kBaseSupino, viaCrearCabeza},
        {"RadioButton4", "bases/prono.bmp", expected::status::kBaseProno, viaCrearCabeza},
        {"RadioButton8", "bases/equifrontal.bmp", expected::status::kBaseEquiFrontal, viaCrearCabeza},
        {"RadioButton9", "bases/equilateral.bmp", expected::status::kBaseEquiLateral, viaCrearCabeza},
        {"Button3", "bases/blanco.bmp", expected::status::kBorrado, direct},
        {"Button4", "bases/Temp.bmp", expected::status::kDeshecho, direct},
    };
    int row = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        const int y = 10 + 20 * row++;
        stroke(10, y, 150, y);
        stroke(10, y + 5, 150, y + 5);  // the snapshot now holds the first line
        const QString statusBefore = status();
        const Surface drawingBefore = copyOfCanvas();
        const std::string bytes = work->bytesOf(u(r.file));
        ASSERT_TRUE(QFile::remove(work->path(u(r.file))));
        FolderContents before = everything();

        const QStringList events = clickJournal(r.control);
        EXPECT_EQ(events.mid(0, r.before.size()), r.before);
        EXPECT_TRUE(isClickAndErrorAbout(QStringList{"click"} + events.mid(r.before.size()), u(r.file))) << events;
        EXPECT_TRUE(sameDrawing(canvas(), drawingBefore));
        EXPECT_EQ(status(), r.before.size() > 1 ? r.before.last().mid(7) : statusBefore);
        EXPECT_EQ(Form1->optionGroup().selected(), Form1->RadioButton5);
        expectUnchangedBut(before);

        // Everything else still works while the file is missing.
        EXPECT_EQ(clickJournal("Labelrojo"), QStringList({"click", "status:" + u(expected::status::kRojo)}));
        EXPECT_EQ(strokeJournal(10, y + 10, 150, y + 10),
                  QStringList({"status:" + u(expected::status::kPintado), "stroke"}));
        clickControl("Labelnegro");

        writeFile(u(r.file), QByteArray::fromStdString(bytes));
        EXPECT_EQ(clickJournal(r.control).last(), "status:" + u(r.status));
    }
}

TEST_F(BaseFiles, ASnapshotDeletedWhileRunningIsWrittenAgainByTheNextClick)
{
    stroke(10, 10, 150, 10);
    ASSERT_TRUE(QFile::remove(work->path("bases/Temp.bmp")));
    EXPECT_EQ(strokeJournal(10, 30, 150, 30), QStringList({"status:" + u(expected::status::kPintado), "stroke"}));
    EXPECT_EQ(clickJournal("Button4"), QStringList({"click", "status:" + u(expected::status::kDeshecho)}));
    EXPECT_EQ(pixel(50, 10), clBlack);
    EXPECT_EQ(pixel(50, 30), clWhite);
}

TEST_F(BaseFiles, AFolderInPlaceOfTheSnapshotFailsUndoAndStaysUntilTheUserRemovesIt)
{
    stroke(10, 10, 150, 10);
    ASSERT_TRUE(QFile::remove(work->path("bases/Temp.bmp")));
    ASSERT_TRUE(QDir(work->path("bases")).mkpath(QStringLiteral("Temp.bmp/dentro")));
    writeFile("bases/Temp.bmp/dentro/nota.txt", "de otro programa");
    const Surface drawingBefore = copyOfCanvas();
    const FolderContents before = everything();

    EXPECT_TRUE(isClickAndErrorAbout(clickJournal("Button4"), QStringLiteral("bases/Temp.bmp")))
        << journal.events;
    EXPECT_TRUE(sameDrawing(canvas(), drawingBefore));
    strokeJournal(10, 30, 150, 30);  // its failure is the window tests' business
    expectUnchangedBut(before);
    EXPECT_EQ(clickJournal("BitBtn2"), QStringList({"click", "status:" + u(expected::status::kSueloNormal)}));

    ASSERT_TRUE(QDir(work->path("bases/Temp.bmp")).removeRecursively());
    EXPECT_EQ(strokeJournal(10, 50, 150, 50), QStringList({"status:" + u(expected::status::kPintado), "stroke"}));
    EXPECT_EQ(clickJournal("Button4"), QStringList({"click", "status:" + u(expected::status::kDeshecho)}));
    EXPECT_EQ(pixel(50, 10), clBlack);
    EXPECT_EQ(pixel(50, 50), clWhite);
}

// Made read-only in the middle of a run: the snapshot, a file there that may still be written,
// is overwritten in place, so strokes and "Deshacer" go on; reading the bases and saving
// drawings go on too, and no other file there changes or appears. Root ignores permissions, so
// as root the test runs again as the user "nobody".
TEST_F(BaseFiles, ReadOnlyMidRunStillTakesTheSnapshotInPlace)
{
    if (::geteuid() == 0 && rerunInChild(Role::Unprivileged))
        return;
    stroke(10, 10, 150, 10);
    stroke(10, 20, 150, 20);
    setName(QStringLiteral("antes"));
    clickControl("Button1");
    const std::string bases = work->path("bases").toStdString();
    ASSERT_EQ(::chmod(bases.c_str(), 0555), 0);
    struct Writable {
        std::string folder;
        ~Writable() { ::chmod(folder.c_str(), 0755); }
    } restore{bases};
    FolderContents before = everything();
    before.erase("bases/Temp.bmp");
    const Surface drawn = copyOfCanvas();

    EXPECT_EQ(strokeJournal(10, 40, 150, 40), QStringList({"status:" + u(expected::status::kPintado), "stroke"}));
    EXPECT_TRUE(sameDrawing(loadDrawing("bases/Temp.bmp"), drawn));
    EXPECT_EQ(clickJournal("Button4"), QStringList({"click", "status:" + u(expected::status::kDeshecho)}));
    EXPECT_TRUE(sameDrawing(canvas(), drawn));
    EXPECT_EQ(clickJournal("RadioButton2").last(), "status:" + u(expected::status::kBaseLateral));
    setName(QStringLiteral("durante"));
    EXPECT_EQ(clickJournal("Button1").value(1), "status:" + u(expected::status::kGuardado));
    expectUnchangedBut(before, {"Dibujos/durante.bmp", "bases/Temp.bmp"});
}

} // namespace
} // namespace fig::faults
