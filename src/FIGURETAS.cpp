// The program entry: creates the main window, then the hidden help window, and runs the
// event loop until "Salir" or the main window's close box ends it.

#include "app/Program.h"
#include "toolkit/DisplayLoss.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char** argv)
{
    fig::toolkit::endWithFailureWhenTheDisplayGoesAway();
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
