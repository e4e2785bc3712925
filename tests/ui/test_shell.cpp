/*
 * These tests drive the two real windows, Form1 and Form2, through the fixture's click and key
 * helpers, then read back the status line, the indicator shapes, the canvas and the journal. The
 * journal keeps events in the order they happened, so a test that compares it whole clears it
 * after its preparing clicks. The tests that run the event loop queue their action on a timer
 * before calling exec(), because exec() returns only when the loop ends.
 */
#include "UiFixture.h"

#include "../texts/ExpectedTexts.h"
#include "../../src/toolkit/Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace fig::test {
namespace {

class Shell : public UiTest {};

TEST_F(Shell, StartUpShowsTheGreetingTheNormalLineAndABlackSwatch)
{
    EXPECT_EQ(status(), QStringLiteral("  INICIANDO EL PROGRAMA"));
    EXPECT_EQ(shape("Shape6")->brushColor(), clSkyBlue);
    EXPECT_EQ(shape("Shape12")->brushColor(), clBlack);
    EXPECT_TRUE(Form1->RadioButton5->isChecked());
    EXPECT_EQ(Form1->optionGroup().selected(), Form1->RadioButton5);
    EXPECT_EQ(canvas().width(), 200);
    EXPECT_EQ(canvas().height(), 200);
    EXPECT_EQ(pixel(100, 100), clWhite);
}

TEST_F(Shell, ReturnFromHelpRepaintsTwoIndicatorsButKeepsThePen)
{
    // Both choices differ from the start-up state (width 2, red), so a pen reset on the way back
    // from help would show in the last two checks.
    clickControl("Image3");  // thick line: Shape7 sky blue
    clickControl("Labelrojo");
    journal.clear();

    clickControl("Button5");
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_FALSE(Form1->isVisible());
    clickControl("Button1");  // "Volver"
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_FALSE(Form2->isVisible());

    // One click sound per button, then the greeting. The greeting comes with the return itself,
    // since closing the help window without a button gives it too.
    EXPECT_EQ(journal.events, QStringList({"click", "click", "status:  INICIANDO EL PROGRAMA"}));
    EXPECT_EQ(shape("Shape6")->brushColor(), clSkyBlue);
    // Shape7 keeps its colour from the thick-line click while Shape6 is painted again, so both are
    // sky blue at once.
    EXPECT_EQ(shape("Shape7")->brushColor(), clSkyBlue);
    EXPECT_EQ(shape("Shape12")->brushColor(), clBlack);
    EXPECT_TRUE(bold("Labelrojo"));
    EXPECT_EQ(canvas().penColor(), clRed);
    EXPECT_EQ(canvas().penWidth(), 2);
}

TEST_F(Shell, HelpCloseBoxReturnsWithoutASound)
{
    clickControl("Button5");
    journal.clear();
    Form2->close();
    QApplication::processEvents();
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(journal.events, QStringList({"status:  INICIANDO EL PROGRAMA"}));
}

TEST_F(Shell, ClosingARealMessageBoxDoesNotRunTheActivationHandler)
{
    toolkit::setDialogs(nullptr);  // the real box, closed with Enter as a user would
    bool boxSeen = false;
    // The box holds up clickControl until it is closed, so the key press has to be queued before
    // the click.
    QTimer::singleShot(50, [&] {
        QWidget* box = QApplication::activeModalWidget();
        boxSeen = qobject_cast<QMessageBox*>(box) != nullptr;
        // Enter goes to whatever modal widget is open, so an unexpected one fails the boxSeen
        // check instead of blocking the test.
        if (box)
            QTest::keyClick(box, Qt::Key_Return);
    });
    clickControl("Button1");  // "Guardar"
    EXPECT_TRUE(boxSeen);
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    QApplication::processEvents();
    // Had the activation handler run, the greeting would have replaced this text.
    EXPECT_EQ(status(), QString::fromUtf8(expected::status::kGuardado));
}

TEST_F(Shell, CreditBoxOnlyForLowercaseJWithNoFocusedControl)
{
    typeKey(Qt::Key_J, QStringLiteral("j"));  // "Guardar" holds the focus
    EXPECT_TRUE(journal.filtered("message:").isEmpty());

    Form1->setFocus();  // no control of the window holds the focus now
    // The key code is the same in both calls; only the text differs, so the text decides.
    typeKey(Qt::Key_J, QStringLiteral("J"));
    EXPECT_TRUE(journal.filtered("message:").isEmpty());
    typeKey(Qt::Key_J, QStringLiteral("j"));
    EXPECT_EQ(journal.filtered("message:"), QStringList({QStringLiteral("message:") + u(expected::box::kCredito)}));
}

TEST_F(Shell, JOnTheHelpWindowWithVolverFocusedShowsNothing)
{
    clickControl("Button5");
    Form2->Button1->setFocus();
    journal.clear();
    typeKey(Qt::Key_J, QStringLiteral("j"));
    EXPECT_TRUE(journal.events.isEmpty());
    EXPECT_TRUE(Form2->isVisible());
}

TEST_F(Shell, TitleLabelOnlySaysNothingHappensThere)
{
    journal.clear();
    clickControl("Label1");
    EXPECT_EQ(journal.events, QStringList({"status:  PICANDO AHÍ NO PASA NADA"}));
}

TEST_F(Shell, StatusTextsKeepTheirLeadingSpaces)
{
    clickControl("BitBtn2");
    EXPECT_EQ(status(), QStringLiteral("  DIBUJADO SUELO NORMAL"));
    EXPECT_TRUE(status().startsWith(QStringLiteral("  D")));
}

TEST_F(Shell, SalirEndsTheEventLoopWithCodeZeroAfterTheClick)
{
    // Fires once exec() is running; a quit requested earlier would have no loop to end.
    QTimer::singleShot(0, [this] { clickControl("Button6"); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If the click fails to end the loop, exec() returns 99 after ten seconds and the check below
    // fails instead of hanging.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(journal.sounds(), QStringList({"click"}));
}

TEST_F(Shell, MainWindowCloseBoxEndsTheEventLoop)
{
    QTimer::singleShot(0, [] { Form1->close(); });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(journal.sounds().isEmpty());
}

TEST_F(Shell, AFailureInAHandlerShowsTheErrorBoxOnceAndTheProgramGoesOn)
{
    QFile::remove(work->path("bases/Temp.bmp"));
    journal.clear();
    clickControl("Button4");  // undo with no snapshot
    const QStringList errors = journal.filtered("error:");
    // Must stop here on an empty list, because front() below needs an element.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains(QStringLiteral("Temp.bmp"))) << errors.front().toStdString();
    EXPECT_EQ(status(), QStringLiteral("  INICIANDO EL PROGRAMA"));
    // A second click that still changes the status shows that handlers keep working after the
    // failure.
    clickControl("Label1");
    EXPECT_EQ(status(), QStringLiteral("  PICANDO AHÍ NO PASA NADA"));
}

} // namespace
} // namespace fig::test
