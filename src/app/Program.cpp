#include "Program.h"

#include "Unit1.h"
#include "Unit2.h"

#include "../feedback/SdlSoundPlayer.h"
#include "../toolkit/Application.h"
#include "../toolkit/CarriedFonts.h"
#include "../toolkit/Dialogs.h"
#include "../toolkit/DisplaySystem.h"
#include "../toolkit/QtTranslations.h"
#include "../toolkit/Theme.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace fig {

namespace {

// The sound library and the audio device wait until the main window has been painted and
// shown for a moment. Loading SDL maps some thirty libraries of its own (sound servers,
// their codecs, the display systems), which would otherwise delay the window's first complete
// frame. The sound files themselves were checked before the window was made, and a request
// to play that came first would start the device itself.
constexpr int kSoundAfterFirstPaintMs = 100;

class StartSoundAfterFirstPaint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(kSoundAfterFirstPaintMs, [] {
                startSoundOutput(toolkit::Application::title().toStdString() + ": sin sonido");
            });
        }
        return false;
    }
};

} // namespace

void chooseDisplaySystem() { toolkit::chooseDisplaySystem(); }

void prepareApplication(QTranslator& translator)
{
    toolkit::forgetDisplaySystemChoice();
    // The desktop matches the windows to the installed desktop entry by this name (on Wayland
    // it is the windows' application id), and shows its name and icon for them.
    QGuiApplication::setDesktopFileName(QStringLiteral("figuretas"));
    toolkit::useOwnLook();
    // Before any box can be shown, the start-up error box included.
    toolkit::installQtSpanish(translator);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(toolkit::programIcon());
    toolkit::addCarriedFonts();
    toolkit::installFontSubstitutes();
    toolkit::preloadStylePictures();
}

bool createWindows()
{
    try {
        Form1 = new TForm1(openSdlSound);
        Form2 = new TForm2();
        return true;
    } catch (const std::exception& e) {
        // Nothing was shown yet: report the failure and end without a window.
        delete Form1;
        const QString title = toolkit::Application::title();
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), e.what());
        std::fflush(stderr);
        toolkit::dialogs().showError(
            title, QStringLiteral("No se puede abrir la ventana principal.\n") + QString::fromUtf8(e.what()));
        return false;
    }
}

void showMainWindow()
{
    static StartSoundAfterFirstPaint startSound;
    Form1->installEventFilter(&startSound);
    toolkit::Application::showForm(Form1);
}

void destroyWindows()
{
    delete Form2;
    delete Form1;
}

} // namespace fig
