#include "Program.h"

#include "DrawingsFolder.h"
#include "OneProgramPerFolder.h"
#include "Unit1.h"
#include "Unit2.h"

#include "../feedback/SdlSoundPlayer.h"
#include "../files/DataPaths.h"
#include "../files/SpareCopies.h"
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
#include <utility>
#include <vector>

namespace fig {

namespace {

// The sound library and the audio device wait until the main window has been painted and
// shown for a moment. Loading SDL maps some thirty libraries of its own (sound servers,
// their codecs, the display systems), which would otherwise delay the window's first complete
// frame. The sound files themselves were checked before the window was made, and a request
// to play that came first would start the device itself.
constexpr int kSoundAfterFirstPaintMs = 100;

// What the start put back, or could not, shown once the main window is up.
std::vector<std::string> startNotices;

// The sound and the start's boxes wait for the main window's first paint: the boxes then
// stand over a window that is there, and the sound does not hold back that first frame.
class AfterFirstPaint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(kSoundAfterFirstPaintMs, [] {
                startSoundOutput(toolkit::Application::title().toStdString() + ": sin sonido");
            });
            if (!startNotices.empty())
                QTimer::singleShot(0, [] { showPutBackNotices(std::exchange(startNotices, {})); });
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
    // Before the windows are made, so that a later start is answered even while the start-up
    // error box is open.
    answerLaterStarts();
    // A save cut short by a kill or a power cut left the old drawing's copy: it goes back
    // before any window can show or open the drawing. A scan of the drawings folder, which
    // finds nothing on almost every start.
    startNotices = putBackInterruptedOverwrites(drawingsFolderPrefix());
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

void showStartFailure(const std::string& reason)
{
    toolkit::dialogs().showError(toolkit::Application::title(),
                                 QStringLiteral("No se puede preparar la carpeta de trabajo.\n") +
                                     QString::fromStdString(reason));
}

void showPutBackNotices(const std::vector<std::string>& notices)
{
    const std::string putBack = std::string(": ") + kOldDrawingPutBack;
    for (const std::string& notice : notices) {
        const QString text = QString::fromStdString(notice);
        // The old drawing is whole again: a plain box, like the save's confirmation. One that
        // could not go back leaves the drawing neither old nor new, a failure, and the program
        // shows its failures in the error box.
        if (notice.ends_with(putBack))
            toolkit::Application::showMessage(text);
        else
            toolkit::dialogs().showError(toolkit::Application::title(), text);
    }
}

void showMainWindow()
{
    static AfterFirstPaint afterFirstPaint;
    Form1->installEventFilter(&afterFirstPaint);
    toolkit::Application::showForm(Form1);
    publishMainWindow();
}

void destroyWindows()
{
    delete Form2;
    delete Form1;
}

} // namespace fig
