#include "BringForward.h"

#include "Application.h"
#include "Form.h"
#include "WindowManager.h"

#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>

namespace fig::toolkit {
namespace {

constexpr char kActivationTokenVariable[] = "XDG_ACTIVATION_TOKEN";

bool onPlatform(const char* name) { return QGuiApplication::platformName().startsWith(QLatin1String(name)); }

} // namespace

QWidget* frontWindow()
{
    if (QWidget* box = QApplication::activeModalWidget())
        return box;
    return Application::focusedForm();
}

void bringForward(QWidget* window, std::uint32_t x11Time, const QString& activationToken)
{
    if (!window || !window->isVisible())
        return;
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    if (onPlatform("xcb") && x11Time != 0 && requestActivation(window, x11Time))
        return;
    if (onPlatform("wayland")) {
        // Qt's Wayland shell hands the compositor the token it finds in the environment when
        // the window asks to be activated, and removes it there; without one it asks for a
        // token of its own from the user's last input to the program, which a compositor
        // that prevents focus stealing may refuse.
        if (activationToken.isEmpty())
            qunsetenv(kActivationTokenVariable);
        else
            qputenv(kActivationTokenVariable, activationToken.toUtf8());
    }
    window->raise();
    window->activateWindow();
}

} // namespace fig::toolkit
