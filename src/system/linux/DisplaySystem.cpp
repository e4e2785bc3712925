#include "toolkit/DisplaySystem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace fig::toolkit {
namespace {

constexpr char kPlatformVariable[] = "QT_QPA_PLATFORM";
// The X server first; should it refuse the connection, Qt goes on to Wayland.
constexpr char kThroughXwayland[] = "xcb;wayland";
constexpr char kBufferVariable[] = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";
// No buffer integration: Qt's Wayland client then draws into shared memory only, as the
// raster windows do anyway, without bringing up EGL.
constexpr char kNoBufferIntegration[] = "none";

bool platformChosen = false;
// The handler in place before ours, once ours is installed (Qt's default one at least).
QtMessageHandler nextHandler = nullptr;

// Qt says twice that it found no buffer integration named "none"; that is the choice made
// here, not a fault, and nothing else is left out.
void quietAboutNoBufferIntegration(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool expected = type == QtWarningMsg && context.category && qstrcmp(context.category, "qt.qpa.wayland") == 0
                          && (message.startsWith(QLatin1String("Failed to load client buffer integration"))
                              || message.startsWith(QLatin1String("Available client buffer integrations")));
    if (!expected && nextHandler)
        nextHandler(type, context, message);
}

bool onWaylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
}

} // namespace

bool desktopIs(const char* name)
{
    const QList<QByteArray> desktops = qgetenv("XDG_CURRENT_DESKTOP").split(':');
    for (const QByteArray& desktop : desktops)
        if (qstricmp(desktop.constData(), name) == 0)
            return true;
    return false;
}

void chooseDisplaySystem()
{
    if (!onWaylandSession())
        return;
    // KDE's compositor draws the windows' frames itself, so a native Wayland window needs
    // no EGL for Qt's own frame, which GNOME's and weston's windows need (without it they
    // have no title bar at all). Through Xwayland the setting is not read.
    if (desktopIs("KDE") && qEnvironmentVariableIsEmpty(kBufferVariable)) {
        qputenv(kBufferVariable, kNoBufferIntegration);
        if (!nextHandler)
            nextHandler = qInstallMessageHandler(quietAboutNoBufferIntegration);
    }
    if (qEnvironmentVariableIsEmpty(kPlatformVariable) && !qEnvironmentVariableIsEmpty("DISPLAY")
        && (desktopIs("GNOME") || desktopIs("KDE"))) {
        qputenv(kPlatformVariable, kThroughXwayland);
        platformChosen = true;
    }
}

void forgetDisplaySystemChoice()
{
    // Qt reads the buffer setting when the first window is shown: it stays in the process,
    // which starts no other program.
    if (platformChosen)
        qunsetenv(kPlatformVariable);
    platformChosen = false;
}

} // namespace fig::toolkit
