#include "DisplayLoss.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace fig::toolkit {
namespace {

QtMessageHandler previousHandler = nullptr;

// The lines Qt's display plugins write just before they end the program: "The X11 connection
// broke (error 1). Did the X11 server die?", "The Wayland connection broke. Did the Wayland
// compositor die?" and "The Wayland connection experienced a fatal error: …".
bool tellsTheDisplayIsGone(const QString& message)
{
    return (message.startsWith(QLatin1String("The X11 connection ")) ||
            message.startsWith(QLatin1String("The Wayland connection "))) &&
           (message.contains(QLatin1String(" broke")) || message.contains(QLatin1String("fatal error")));
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    previousHandler(type, context, message);
    if (type == QtWarningMsg && tellsTheDisplayIsGone(message)) {
        // Nothing can be shown any more and the windows cannot be closed in order: end at once,
        // from whichever thread Qt noticed it on, as Qt itself would.
        std::fflush(stderr);
        std::_Exit(1);
    }
}

} // namespace

void endWithFailureWhenTheDisplayGoesAway() { previousHandler = qInstallMessageHandler(handleMessage); }

} // namespace fig::toolkit
