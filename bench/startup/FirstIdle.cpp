// The program's start-up, through the same steps as the program itself, ending at the first
// moment the event loop has nothing left to do once the main window has been painted. An
// instruction counter run over it measures the start-up path and the first paint, without
// the teardown, so that work moved from one to the other still counts.

#include "app/Program.h"
#include "app/Unit1.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

namespace {

// Ends the process at the first idle moment after the watched window's first paint, which
// paints every control of the window in the same pass.
class QuitAfterFirstPaint final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !armed_) {
            armed_ = true;
            // Ending the process there, without destructors, keeps the teardown out of the count.
            QTimer::singleShot(0, [] {
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool armed_ = false;
};

} // namespace

int main(int argc, char** argv)
{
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
