// The program's start-up, through the same steps as the program itself, ending at the first
// moment the event loop has nothing left to do once the main window has been painted. An
// instruction counter run over it measures the start-up path and the first paint, without
// the teardown, so that work moved from one to the other still counts.

#include "QuitAfterFirstPaint.h"

#include "app/Program.h"
#include "app/Unit1.h"

#include <QApplication>
#include <QTranslator>

using fig::bench::QuitAfterFirstPaint;

int main(int argc, char** argv)
{
    fig::chooseDisplaySystem();
    QApplication app(argc, argv);
    QTranslator qtSpanish;
    fig::prepareApplication(qtSpanish);
    if (!fig::createWindows())
        return 1;
    QuitAfterFirstPaint quit;
    fig::Form1->installEventFilter(&quit);
    fig::showMainWindow();
    return QApplication::exec();
}
