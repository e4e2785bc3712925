/*
 * Steers Qt to the X server by writing its platform variable, judging by the session's environment
 * alone. The variable counts only until the application object reads it; a flag shared by both
 * steps lets it be removed afterwards.
 */
#include "DisplaySystem.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace fig::toolkit {
namespace {

constexpr char kPlatformVariable[] = "QT_QPA_PLATFORM";
// The X server first; should it refuse the connection, Qt goes on to Wayland.
constexpr char kThroughXwayland[] = "xcb;wayland";

// Set only when the variable was written here, so a user's own value is never removed.
bool chosen = false;

bool onWaylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
}

} // namespace

bool desktopIs(const char* name)
{
    // Whole entries are compared: "ubuntu:GNOME" matches "gnome", "GNOME-Classic" alone does not.
    const QList<QByteArray> desktops = qgetenv("XDG_CURRENT_DESKTOP").split(':');
    for (const QByteArray& desktop : desktops)
        if (qstricmp(desktop.constData(), name) == 0)
            return true;
    return false;
}

void chooseDisplaySystem()
{
    if (!qEnvironmentVariableIsEmpty(kPlatformVariable) || qEnvironmentVariableIsEmpty("DISPLAY") || !onWaylandSession())
        return;
    if (desktopIs("GNOME") || desktopIs("KDE")) {
        qputenv(kPlatformVariable, kThroughXwayland);
        chosen = true;
    }
}

void forgetDisplaySystemChoice()
{
    if (chosen)
        qunsetenv(kPlatformVariable);
    chosen = false;
}

} // namespace fig::toolkit
