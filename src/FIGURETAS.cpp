// The program entry: prepares the folder it works in, creates the main window, then the
// hidden help window, and runs the event loop until "Salir" or the main window's close box
// ends it.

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
    fig::chooseDisplaySystem();
    QApplication app(argc, argv);
    QTranslator qtSpanish;
    fig::prepareApplication(qtSpanish);
    if (!start.failure.empty()) {
        fig::showStartFailure(start.failure);
        return 1;
    }
    if (!fig::createWindows())
        return 1;
    fig::showMainWindow();
    const int rc = QApplication::exec();
    fig::destroyWindows();
    return rc;
}
