// The program entry: creates the main window, then the hidden help window, and runs the
// event loop until "Salir" or the main window's close box ends it.

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "feedback/SdlSoundPlayer.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"
#include "toolkit/QtTranslations.h"
#include "toolkit/Theme.h"

#include <QApplication>
#include <QIcon>
#include <QTranslator>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Before any box can be shown, the start-up error box included.
    QTranslator qtSpanish;
    fig::toolkit::installQtSpanish(qtSpanish);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon/icon32.png")));
    fig::toolkit::installFontSubstitutes();

    try {
        fig::Form1 = new fig::TForm1(fig::openSdlSound);
        fig::Form2 = new fig::TForm2();
    } catch (const std::exception& e) {
        // Nothing was shown yet: report the failure and end without a window.
        const QString message = QStringLiteral("No se puede abrir la ventana principal.\n") + QString::fromUtf8(e.what());
        std::fprintf(stderr, "%s: %s\n", qPrintable(fig::toolkit::Application::title()), e.what());
        std::fflush(stderr);
        fig::toolkit::dialogs().showError(fig::toolkit::Application::title(), message);
        return 1;
    }

    fig::Form1->centreOnDesktop();
    fig::Form2->centreOnDesktop();
    fig::toolkit::Application::showForm(fig::Form1);
    const int rc = QApplication::exec();
    delete fig::Form2;
    delete fig::Form1;
    return rc;
}
