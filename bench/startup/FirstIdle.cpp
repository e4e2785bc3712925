// The program's start-up, step for step as src/FIGURETAS.cpp does it, ending at the first
// moment the event loop has nothing left to do once the main window has been painted. An
// instruction counter run over it measures the start-up path and the first paint, without
// the teardown, so that work moved from one to the other still counts. Keep it in step with
// src/FIGURETAS.cpp.

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "feedback/SdlSoundPlayer.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"
#include "toolkit/QtTranslations.h"
#include "toolkit/Theme.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <exception>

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
    fig::toolkit::installQtSpanish(qtSpanish);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon/icon32.png")));
    fig::toolkit::installFontSubstitutes();

    try {
        fig::Form1 = new fig::TForm1(fig::openSdlSound);
        fig::Form2 = new fig::TForm2();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }

    fig::Form1->centreOnDesktop();
    fig::Form2->centreOnDesktop();
    QuitAfterFirstPaint quit;
    fig::Form1->installEventFilter(&quit);
    fig::toolkit::Application::showForm(fig::Form1);
    return QApplication::exec();
}
