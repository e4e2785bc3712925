// The toolkit's floor: a window of the main window's size holding one button, started the
// plainest way Qt allows. Whatever FIGURETAS costs beyond this is the program's own.
//
// With --first-idle it ends at the first idle moment after its first paint, like
// FIGURETAS_first_idle, so that both start-ups can be counted by an instruction counter.

#include "QuitAfterFirstPaint.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using fig::bench::QuitAfterFirstPaint;

int main(int argc, char** argv)
{
    const bool firstIdle = argc > 1 && std::strcmp(argv[1], "--first-idle") == 0;
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Ventana"));
    window.setFixedSize(632, 453);
    QPushButton button(QStringLiteral("Aceptar"), &window);
    button.setGeometry(472, 288, 65, 25);
    QuitAfterFirstPaint quit;
    if (firstIdle)
        window.installEventFilter(&quit);
    window.show();
    return QApplication::exec();
}
