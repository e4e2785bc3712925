#include "FaultTest.h"

#include "../texts/ExpectedTexts.h"

#include <QDir>
#include <QFile>

namespace fig::faults {
namespace {

class DrawingsFolder : public FaultTest {
protected:
    QStringList guardar(const char* name)
    {
        setName(u(name));
        return clickJournal("Button1");
    }
    QStringList abrir(const char* name)
    {
        setName(u(name));
        return clickJournal("Button2");
    }
    QStringList savedJournal(const char* name) const
    {
        return {"click", "status:" + u(expected::status::kGuardado),
                "message:" + u(expected::box::kGuardadoPrefix) + u(name)};
    }
    QStringList openedJournal(const char* name) const
    {
        return {"click", "status:" + u(expected::status::kAbiertoPrefix) + u(name)};
    }
    const QStringList noDrawing{"click", "message:" + u(expected::box::kNombreInexistente)};
};

// Without "Dibujos" from the start the program works as ever; only saving and opening, the two
// actions that use the folder, fail, each with its own box.
TEST_F(DrawingsFolder, WithoutItOnlySavingAndOpeningFail)
{
    ASSERT_TRUE(QDir(work->path("Dibujos")).removeRecursively());
    EXPECT_TRUE(isClickAndErrorAbout(guardar("salto"), QStringLiteral("Dibujos/salto.bmp")))
        << journal.events;
    EXPECT_EQ(abrir("salto"), noDrawing);

    const struct {
        const char* control;
        const char* status;
    } rows[] = {
        {"RadioButton4", expected::status::kBaseProno},
        {"RadioButton6", expected::status::kBasket},
        {"Labelazul", expected::status::kAzul},
        {"Image4", expected::status::kLineaGordisima},
        {"BitBtn3", expected::status::kHierba},
        {"Button3", expected::status::kBorrado},
    };
    for (const auto& r : rows)
        EXPECT_EQ(clickJournal(r.control).last(), "status:" + u(r.status)) << r.control;
    EXPECT_EQ(strokeJournal(10, 10, 150, 10), QStringList({"status:" + u(expected::status::kPintado), "stroke"}));
    EXPECT_EQ(clickJournal("Button4"), QStringList({"click", "status:" + u(expected::status::kDeshecho)}));
    clickControl("Button5");
    // "Volver":
    EXPECT_EQ(clickJournal("Button1"), QStringList({"click", "status:" + u(expected::status::kIniciando)}));
    EXPECT_FALSE(QFileInfo::exists(work->path("Dibujos")));
}

// Removed while the program runs, then made again: saving fails in between, with the file in
// the box, and works again afterwards; the drawings inside went with the folder.
TEST_F(DrawingsFolder, RemovedAndMadeAgainSavingFailsInBetweenAndWorksAfter)
{
    stroke(10, 10, 150, 10);
    EXPECT_EQ(guardar("uno"), savedJournal("uno"));
    ASSERT_TRUE(QDir(work->path("Dibujos")).removeRecursively());
    EXPECT_TRUE(isClickAndErrorAbout(guardar("uno"), QStringLiteral("Dibujos/uno.bmp")))
        << journal.events;
    EXPECT_EQ(abrir("uno"), noDrawing);
    EXPECT_FALSE(QFileInfo::exists(work->path("Dibujos")));

    ASSERT_TRUE(QDir(work->path(".")).mkdir(QStringLiteral("Dibujos")));
    EXPECT_EQ(abrir("uno"), noDrawing);
    stroke(10, 30, 150, 30);
    EXPECT_EQ(guardar("dos"), savedJournal("dos"));
    clickControl("Button3");
    EXPECT_EQ(abrir("dos"), openedJournal("dos"));
    EXPECT_EQ(pixel(50, 10), clBlack);
    EXPECT_EQ(pixel(50, 30), clBlack);
}

// A file where the folder should be: nothing can be saved into it or opened from it, and the
// file itself is left as it was.
TEST_F(DrawingsFolder, AFileInPlaceOfTheFolderFailsSavingAndOpeningAndStaysAsItWas)
{
    ASSERT_TRUE(QDir(work->path("Dibujos")).removeRecursively());
    writeFile(QStringLiteral("Dibujos"), "no es una carpeta");
    const FolderContents before = everything();
    EXPECT_TRUE(isClickAndErrorAbout(guardar("tres"), QStringLiteral("Dibujos/tres.bmp")))
        << journal.events;
    EXPECT_EQ(abrir("tres"), noDrawing);
    expectUnchangedBut(before);
    EXPECT_EQ(clickJournal("BitBtn1"), QStringList({"click", "status:" + u(expected::status::kAgua)}));
}

} // namespace
} // namespace fig::faults
