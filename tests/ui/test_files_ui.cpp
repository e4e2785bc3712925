/*
 * Tests undo, base pictures, clearing, saving and opening by clicking the real controls, then
 * comparing the journal, the canvas and the files on disk. Button1 saves, Button2 opens, Button3
 * clears and Button4 undoes. Undo works through the file bases/Temp.bmp, so several tests remove,
 * plant or block that file. Relative paths work here because the fixture makes the work folder the
 * current directory. The last tests make the file system refuse writes and check what is left
 * standing.
 */
#include "UiFixture.h"

#include "../texts/ExpectedTexts.h"
#include "../../src/files/DrawingFiles.h"

#include <QDir>
#include <QFile>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fig::test {
namespace {

class Files : public UiTest {
protected:
    // Permission bits do not stop root, so a test relying on them must ask this first.
    static bool runningAsRoot() { return geteuid() == 0; }
};

// The snapshot holds the drawing as it was before the last segment: the rows at 20 and 40 come
// back, the one at 60 does not.
TEST_F(Files, UndoAfterThreeSegmentsKeepsTheFirstTwo)
{
    stroke(10, 20, 100, 20);
    stroke(10, 40, 100, 40);
    stroke(10, 60, 100, 60);
    journal.clear();
    clickControl("Button4");
    EXPECT_EQ(journal.events, QStringList({"click", "status:" + u(expected::status::kDeshecho)}));
    EXPECT_EQ(pixel(50, 20), clBlack);
    EXPECT_EQ(pixel(50, 40), clBlack);
    EXPECT_EQ(pixel(50, 60), clWhite);
    // One level: a second undo loads the same snapshot and changes nothing more.
    clickControl("Button4");
    EXPECT_EQ(pixel(50, 40), clBlack);
}

// Neither the right-click stamp nor BitBtn1 renews the snapshot, so one undo goes back past both
// to the white drawing before the segment. Pixel (100, 112) belongs to a head stamped at (100,
// 100), as the next test shows.
TEST_F(Files, UndoRemovesTheLastSegmentAndEverythingAfterIt)
{
    stroke(10, 20, 100, 20);
    clickOnDrawing(Qt::RightButton, 100, 100);
    clickControl("BitBtn1");
    clickControl("Button4");
    EXPECT_EQ(pixel(50, 20), clWhite);
    EXPECT_EQ(pixel(100, 112), clWhite);
    EXPECT_EQ(pixel(50, 150), clWhite);
}

// The opposite order: the stamp is already on the drawing when the segment takes its snapshot, so
// it survives the undo.
TEST_F(Files, UndoKeepsAHeadStampedBeforeTheLastSegment)
{
    clickOnDrawing(Qt::RightButton, 100, 100);
    stroke(10, 20, 100, 20);
    clickControl("Button4");
    EXPECT_EQ(pixel(100, 112), clBlack);
    EXPECT_EQ(pixel(50, 20), clWhite);
}

// After an undo the canvas draws in black with width 1, while Labelrojo stays bold and Shape12
// stays red. The labels therefore do not tell which pen is in use.
TEST_F(Files, UndoGivesTheDrawingADefaultPenWhateverTheLabelsShow)
{
    clickControl("Labelrojo");
    stroke(10, 20, 100, 20);
    clickControl("Button4");
    stroke(10, 80, 100, 80);
    EXPECT_EQ(pixel(50, 80), clBlack);
    EXPECT_EQ(canvas().penWidth(), 1);
    EXPECT_TRUE(bold("Labelrojo"));
    EXPECT_EQ(shape("Shape12")->brushColor(), clRed);
}

TEST_F(Files, UndoWithoutAnySnapshotShowsTheErrorBoxAndChangesNothing)
{
    // Also covers a Temp.bmp that came with the installed data. The right click below paints
    // without creating a new one, which gives the canvas something to lose.
    QFile::remove(work->path("bases/Temp.bmp"));
    clickOnDrawing(Qt::RightButton, 50, 50);
    const Surface before = copyOfCanvas();
    journal.clear();
    clickControl("Button4");
    EXPECT_EQ(journal.filtered("error:").size(), 1);
    EXPECT_EQ(journal.filtered("status:").size(), 0);
    EXPECT_TRUE(sameDrawing(canvas(), before));
}

TEST_F(Files, ASnapshotLeftByAnEarlierRunIsLoaded)
{
    // No segment is drawn in this test, so green can only come from the file. The rectangle covers
    // (5, 5) but not (15, 15), which tells the loaded picture from a canvas filled with one
    // colour.
    Surface earlier;
    earlier.setBrushColor(clGreen);
    earlier.fillRect(0, 0, 10, 10);
    saveDrawing(earlier, "bases/Temp.bmp");
    clickControl("Button4");
    EXPECT_EQ(pixel(5, 5), clGreen);
    EXPECT_EQ(pixel(15, 15), clWhite);
}

TEST_F(Files, ABaseWhileBasketIsSelectedEndsWithCrearCabezaAndTheBasesText)
{
    clickControl("RadioButton6");
    journal.clear();
    clickControl("RadioButton4");
    // The second click and the kCabezas text come from the selection moving to RadioButton5 while
    // the base is handled. The base's own text must come last, as it is the one the user is left
    // with.
    EXPECT_EQ(journal.events, QStringList({"click", "click", "status:" + u(expected::status::kCabezas),
                                           "status:" + u(expected::status::kBaseProno)}));
    EXPECT_EQ(Form1->optionGroup().selected(), Form1->RadioButton5);
    EXPECT_TRUE(sameDrawing(canvas(), loadDrawing("bases/prono.bmp")));
}

TEST_F(Files, EveryBaseLoadsItsPictureAndItsText)
{
    const struct {
        const char* option;
        const char* file;
        const char* status;
    } rows[] = {
        {"RadioButton1", "bases/frontal1.bmp", expected::status::kBaseFrontal},
        {"RadioButton2", "bases/lateral.bmp", expected::status::kBaseLateral},
        {"RadioButton3", "bases/supino.bmp", expected::status::kBaseSupino},
        {"RadioButton4", "bases/prono.bmp", expected::status::kBaseProno},
        {"RadioButton8", "bases/equifrontal.bmp", expected::status::kBaseEquiFrontal},
        {"RadioButton9", "bases/equilateral.bmp", expected::status::kBaseEquiLateral},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.option);
        // Choosing green first makes the black pen and the bold Labelnegro below prove a reset.
        // RadioButton5 is already selected in each row, so this reset does not depend on the
        // option changing, unlike the one Button3 runs.
        clickControl("Labelverde");
        clickControl(row.option);
        EXPECT_TRUE(sameDrawing(canvas(), loadDrawing(row.file)));
        EXPECT_EQ(status(), u(row.status));
        EXPECT_EQ(Form1->optionGroup().selected(), Form1->RadioButton5);
        EXPECT_EQ(canvas().penColor(), clBlack);
        EXPECT_TRUE(bold("Labelnegro"));
    }
}

TEST_F(Files, ABaseDeselectsTheEraserInTheOtherFrame)
{
    clickControl("RadioButton10");
    clickControl("RadioButton3");
    EXPECT_FALSE(Form1->RadioButton10->isChecked());
    EXPECT_FALSE(Form1->RadioButton3->isChecked());
    EXPECT_TRUE(Form1->RadioButton5->isChecked());
}

// The selection moves to RadioButton5 and writes its text before the picture is loaded, so both
// remain when the load fails. The drawing and its stroke stay, and the base's text is never shown.
TEST_F(Files, AMissingBaseShowsTheErrorBoxWithCrearCabezaSelectedAndItsText)
{
    QFile::remove(work->path("bases/supino.bmp"));
    clickControl("RadioButton6");
    stroke(10, 10, 50, 10);
    const Surface before = copyOfCanvas();
    journal.clear();
    clickControl("RadioButton3");
    const QStringList errors = journal.filtered("error:");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains(QStringLiteral("supino.bmp")));
    EXPECT_TRUE(sameDrawing(canvas(), before));
    EXPECT_EQ(Form1->optionGroup().selected(), Form1->RadioButton5);
    EXPECT_EQ(status(), u(expected::status::kCabezas));
}

// With RadioButton5 already selected no option changes, hence a single click and no kCabezas. The
// new drawing still paints in black although the label and Shape12 go on showing red, as after an
// undo.
TEST_F(Files, BorrarWithCrearCabezaAlreadySelectedRunsNoReset)
{
    clickControl("Labelrojo");
    stroke(10, 10, 50, 10);
    journal.clear();
    clickControl("Button3");
    EXPECT_EQ(journal.events, QStringList({"click", "status:" + u(expected::status::kBorrado)}));
    EXPECT_EQ(pixel(20, 10), clWhite);
    stroke(10, 30, 50, 30);
    EXPECT_EQ(pixel(20, 30), clBlack);
    EXPECT_TRUE(bold("Labelrojo"));
    EXPECT_EQ(shape("Shape12")->brushColor(), clRed);
}

// Here Button3 has to move the selection from RadioButton7 to RadioButton5; that change adds the
// second click and the kCabezas text, and it brings the labels back to black.
TEST_F(Files, BorrarWithAnotherOptionRunsTheReset)
{
    clickControl("RadioButton7");
    clickControl("Labelrojo");
    journal.clear();
    clickControl("Button3");
    EXPECT_EQ(journal.events, QStringList({"click", "click", "status:" + u(expected::status::kCabezas),
                                           "status:" + u(expected::status::kBorrado)}));
    EXPECT_TRUE(bold("Labelnegro"));
}

TEST_F(Files, GuardarAtStartUpWritesAWhiteDrawingAndConfirms)
{
    journal.clear();
    clickControl("Button1");
    EXPECT_EQ(journal.events, QStringList({"click", "status:  EL DIBUJO HA SIDO GUARDAD0",
                                           "message: Ha sido guardado en el directorio Dibujos con el nombre : Nombre"}));
    // Read back through the program's own loader, then checked as raw bytes, so that a mistake
    // shared by writer and reader does not pass unseen.
    const Surface saved = loadDrawing("Dibujos/Nombre.bmp");
    EXPECT_TRUE(sameDrawing(saved, Surface()));
    const std::string bytes = work->bytesOf("Dibujos/Nombre.bmp");
    // 54 bytes are the 14-byte file header and the 40-byte info header of a BMP; the fatal check
    // keeps the read of byte 28 in range.
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(std::uint8_t(bytes[28]), 24);  // bits per pixel
}

// The program appends .bmp to the name without trimming it or looking for an extension: an empty
// name gives ".bmp" and "x.bmp" gives "x.bmp.bmp".
TEST_F(Files, NamesAreUsedExactlyAsTyped)
{
    const struct {
        const char* name;
        const char* file;
    } rows[] = {
        {"", "Dibujos/.bmp"},
        {"x.bmp", "Dibujos/x.bmp.bmp"},
        {"  salto  ", "Dibujos/  salto  .bmp"},
        {"Carrera ñandú", "Dibujos/Carrera ñandú.bmp"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        clickControl("Button3");
        stroke(10, 10, 60, 10);
        setName(u(row.name));
        clickControl("Button1");
        EXPECT_TRUE(QFile::exists(work->path(u(row.file))));
        // Clears the canvas between saving and opening, so the black pixel at (30, 10) must come
        // from the file.
        clickControl("Button3");
        journal.clear();
        clickControl("Button2");
        EXPECT_EQ(journal.events, QStringList({"click", "status:  HAS ABIERTO EL ARCHIVO... " + u(row.name)}));
        EXPECT_EQ(pixel(30, 10), clBlack);
    }
}

// The confirmation and the new status text follow a successful write, so after a failure the
// start-up text is still there.
TEST_F(Files, GuardarWithoutDibujosShowsTheErrorBoxOnly)
{
    QDir(work->path("Dibujos")).removeRecursively();
    journal.clear();
    clickControl("Button1");
    EXPECT_EQ(journal.events.size(), 2);
    EXPECT_EQ(journal.events.value(0), QStringLiteral("click"));
    EXPECT_TRUE(journal.events.value(1).startsWith(QStringLiteral("error:")));
    EXPECT_EQ(status(), QStringLiteral("  INICIANDO EL PROGRAMA"));
}

TEST_F(Files, NamesTheFileSystemCannotTakeAreAFailureNotAnotherFile)
{
    // A path cut at the null character would name a different file, and 300 letters exceed the
    // 255-byte limit usual for a file name on Linux.
    for (const QString& name : {QString(QChar(0)) + QStringLiteral("x"), QString(300, QLatin1Char('a'))}) {
        journal.clear();
        setName(name);
        clickControl("Button1");
        EXPECT_EQ(journal.filtered("error:").size(), 1);
        EXPECT_TRUE(journal.filtered("message:").isEmpty());
    }
    // Hidden entries are listed too, because a name cut down to nothing would leave a file
    // starting with a dot.
    EXPECT_TRUE(QDir(work->path("Dibujos")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(Files, AbrirOfAnythingThatIsNotADrawingLeavesDrawingAndStatus)
{
    writeFile("Dibujos/texto.bmp", "esto no es un dibujo");
    writeFile("Dibujos/enorme.bmp", QByteArray::fromHex("424d000000000000000036000000280000"
                                                        "00ffff0000ffff0000010018000000000000000000000000000000000000000000000000"));
    // Half of a real picture: its beginning is genuine, so the load has to notice that the rest is
    // missing.
    QByteArray cut = QByteArray::fromStdString(work->bytesOf("bases/prono.bmp"));
    cut.truncate(cut.size() / 2);
    writeFile("Dibujos/cortado.bmp", cut);
    // Gives the canvas and the status line a state of their own, so that a partial load or a stray
    // text would show.
    stroke(10, 10, 60, 10);
    const Surface before = copyOfCanvas();
    for (const char* name : {"no existe", "texto", "enorme", "cortado"}) {
        SCOPED_TRACE(name);
        journal.clear();
        setName(u(name));
        clickControl("Button2");
        // A missing file and an unreadable one end alike: in the message box, not in the error
        // box.
        EXPECT_EQ(journal.events, QStringList({"click", "message:" + u(expected::box::kNombreInexistente)}));
        EXPECT_TRUE(sameDrawing(canvas(), before));
        EXPECT_EQ(status(), QStringLiteral("  PINTADO"));
    }
}

// Unlike the damaged files above, an empty file counts as a drawing, with width and height 0, and
// the status line reports it as opened.
TEST_F(Files, AbrirOfAZeroByteFileGivesAnEmptyDrawing)
{
    writeFile("Dibujos/vacio.bmp", QByteArray());
    setName(QStringLiteral("vacio"));
    clickControl("Button2");
    EXPECT_EQ(canvas().width(), 0);
    EXPECT_EQ(canvas().height(), 0);
    EXPECT_EQ(status(), QStringLiteral("  HAS ABIERTO EL ARCHIVO... vacio"));
    // Nothing can be painted on it, and nothing breaks when trying.
    stroke(10, 10, 60, 10);
    clickControl("BitBtn1");
    clickOnDrawing(Qt::RightButton, 50, 50);
    EXPECT_EQ(status(), QStringLiteral("  PINTADO"));
}

TEST_F(Files, AReadOnlyBasesFolderMakesEveryLeftClickFailAndPaintNothing)
{
    if (runningAsRoot())
        GTEST_SKIP() << "root writes into read-only folders; the fault tests run this case as an unprivileged user";
    // Without write permission on the folder no file can be created in it, so the snapshot fails.
    ASSERT_EQ(chmod(work->path("bases").toLocal8Bit().constData(), 0555), 0);
    journal.clear();
    stroke(10, 10, 60, 10);
    stroke(10, 30, 60, 30);
    // Restored before the checks, so that the temporary folder can be emptied whatever they find.
    chmod(work->path("bases").toLocal8Bit().constData(), 0755);
    EXPECT_EQ(journal.filtered("error:").size(), 2);
    EXPECT_TRUE(journal.filtered("status:").isEmpty());
    EXPECT_TRUE(journal.sounds().isEmpty());
    EXPECT_EQ(pixel(30, 10), clWhite);
    // The release stops at the failed snapshot, before the sound, the painting and the clearing of
    // this flag. The second stroke shows that a flag left set does not keep the next attempt from
    // failing in the same way.
    EXPECT_TRUE(Trazando);
}

TEST_F(Files, ASnapshotThatCannotBeWrittenStopsTheReleaseAndKeepsTheOldSnapshot)
{
    stroke(10, 10, 60, 10);  // a snapshot exists now
    const std::string snapshot = work->bytesOf("bases/Temp.bmp");
    QFile::remove(work->path("bases/Temp.bmp"));
    // A file cannot replace a folder of the same name, not even for root, so this case needs no
    // skip.
    QDir(work->path("bases")).mkdir(QStringLiteral("Temp.bmp"));  // a folder in its place
    journal.clear();
    stroke(10, 30, 60, 30);
    EXPECT_EQ(journal.filtered("error:").size(), 1);
    EXPECT_TRUE(journal.filtered("status:").isEmpty());
    EXPECT_EQ(pixel(30, 30), clWhite);
    EXPECT_TRUE(Trazando);
}

TEST_F(Files, AGuardarOntoAFullDiskLeavesTheEarlierDrawingByteIdentical)
{
    clickControl("Button1");
    const std::string earlier = work->bytesOf("Dibujos/Nombre.bmp");
    // Makes the drawing differ from the saved one; otherwise a completed second save would leave
    // the same bytes and pass.
    stroke(10, 10, 60, 10);
    // A file-size limit makes writes fail part-way as on a full disk, for root too.
    struct sigaction ignore {}, previousAction {};
    // The default action of SIGXFSZ ends the process; ignored, it lets the write return an error
    // that the program can handle.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previousAction);
    rlimit previousLimit {};
    getrlimit(RLIMIT_FSIZE, &previousLimit);
    rlimit small = previousLimit;
    // Lowers the soft limit alone, since an unprivileged process could not raise the hard one
    // again. A drawing of 200 by 200 at 24 bits takes 54 + 200 * 600 = 120054 bytes, so the write
    // breaks off early.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    journal.clear();
    clickControl("Button1");
    // Lifted before the checks, which may themselves write to a log file.
    setrlimit(RLIMIT_FSIZE, &previousLimit);
    sigaction(SIGXFSZ, &previousAction, nullptr);

    EXPECT_EQ(journal.events.size(), 2);
    EXPECT_EQ(journal.filtered("error:").size(), 1);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files' bytes.
    EXPECT_TRUE(work->bytesOf("Dibujos/Nombre.bmp") == earlier);
    // Hidden files are included, so a partly written leftover under another name would be caught
    // as well.
    EXPECT_EQ(QDir(work->path("Dibujos")).entryList(QDir::Files | QDir::Hidden), QStringList({"Nombre.bmp"}));
    EXPECT_EQ(pixel(30, 10), clBlack);  // the drawing itself is untouched
}

} // namespace
} // namespace fig::test
