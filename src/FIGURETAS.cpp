// The program entry: claims the working folder for this user (a later start there brings the
// running program forward and ends), creates the main window, then the hidden help window,
// and runs the event loop until "Salir" or the main window's close box ends it.

#include "app/OneProgramPerFolder.h"
#include "app/Program.h"
#include "toolkit/DisplayLoss.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char** argv)
{
    fig::toolkit::endWithFailureWhenTheDisplayGoesAway();
    if (const auto status = fig::endForRunningProgram(argv[0]))
        return *status;
    fig::chooseDisplaySystem();
    QApplication app(argc, argv);
    QTranslator qtSpanish;
    fig::prepareApplication(qtSpanish);
    if (!fig::createWindows())
        return 1;
    fig::showMainWindow();
    const int rc = QApplication::exec();
    fig::destroyWindows();
    return rc;
}
