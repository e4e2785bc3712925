// Qt's own words in Spanish: the OK button of the real boxes, while every text the windows
// show stays exactly as it was.

#include "BuiltWindows.h"

#include "../../src/toolkit/Dialogs.h"
#include "../../src/toolkit/QtTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>

namespace fig::test {
namespace {

bool spanishInstalledOnSystem()
{
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).exists(QStringLiteral("qtbase_es.qm"));
}

// Shows a real box through the toolkit and returns the text of its OK button, read while the
// box is open; the box is then closed as Return would close it.
QString okButtonOf(const std::function<void()>& showBox)
{
    QString text = QStringLiteral("<no box>");
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            text = ok->text();
        box->accept();
    });
    showBox();
    return text.remove(QLatin1Char('&'));
}

QImage look(QWidget* window)
{
    window->show();
    QApplication::processEvents();
    return window->grab().toImage();
}

TEST(QtSpanish, TheBoxesSayAceptarAndTheWindowsLookTheSame)
{
    if (!spanishInstalledOnSystem())
        GTEST_SKIP() << "Qt's Spanish translations (qt6-translations-l10n) are not installed";

    BuiltWindows windows;
    auto message = [] { toolkit::dialogs().showMessage(QStringLiteral("Figuretas"), QStringLiteral("texto")); };
    auto error = [] { toolkit::dialogs().showError(QStringLiteral("Figuretas"), QStringLiteral("fallo")); };
    // Both looks are taken after a box has come and gone, so the windows are in one state.
    ASSERT_EQ(okButtonOf(message).toStdString(), "OK");
    const QImage mainBefore = look(Form1);
    const QImage helpBefore = look(Form2);
    Form2->hide();

    QTranslator translator;
    ASSERT_TRUE(toolkit::installQtSpanish(translator));
    QApplication::processEvents();

    EXPECT_EQ(okButtonOf(message).toStdString(), "Aceptar");
    EXPECT_EQ(okButtonOf(error).toStdString(), "Aceptar");
    EXPECT_EQ(look(Form1), mainBefore) << "a text of the main window changed";
    EXPECT_EQ(look(Form2), helpBefore) << "a text of the help window changed";
    Form2->hide();

    QCoreApplication::removeTranslator(&translator);
}

} // namespace
} // namespace fig::test
