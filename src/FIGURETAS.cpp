// The program entry: prepares the folder it works in, claims it for this user (a later start
// there brings the running program forward and ends), puts back the drawings that a save cut
// short left half written, creates the main window, then the hidden help window, and runs the
// event loop until "Salir" or the main window's close box ends it.

#include "app/DrawingsFolder.h"
#include "app/OneProgramPerFolder.h"
#include "app/Program.h"
#include "start/WorkingFolderStart.h"
#include "toolkit/DisplayLoss.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char** argv)
{
    fig::toolkit::endWithFailureWhenTheDisplayGoesAway();
    const fig::StartFolder start = fig::prepareStartFolder(argv);
    if (start.ended)
        return start.status;
    // The claim is keyed on the folder the program works in, so it comes after the move there;
    // a start that could not prepare its folder claims nothing and only reports why.
    if (start.failure.empty())
        if (const auto status = fig::endForRunningProgram(argv[0]))
            return *status;
    fig::chooseDisplaySystem();
    QApplication app(argc, argv);
    QTranslator qtSpanish;
    fig::prepareApplication(qtSpanish);
    if (!start.failure.empty()) {
        fig::showStartFailure(start.failure);
        return 1;
    }
    fig::useDrawingsFolder(start.drawings);
    if (!fig::createWindows())
        return 1;
    fig::showMainWindow();
    const int rc = QApplication::exec();
    fig::destroyWindows();
    return rc;
}
