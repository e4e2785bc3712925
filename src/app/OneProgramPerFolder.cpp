#include "OneProgramPerFolder.h"

#include "../system/ComeForwardMessage.h"
#include "../system/SingleInstance.h"
#include "../toolkit/Application.h"
#include "../toolkit/BringForward.h"
#include "../toolkit/WindowManager.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fig {
namespace {

// Held for the program's whole run: the kernel lets go of it when the program ends, killed
// or not.
std::unique_ptr<sys::SingleInstance> claimed;

// How often a program whose system has no descriptor to watch looks for a later start's
// request.
constexpr int kLookForRequestsMs = 100;

QString variable(const char* name) { return QString::fromLocal8Bit(std::getenv(name)); }

// The moment the user started this program: the launcher's startup notification names the
// X server time of the click; without one, the server's time now, a moment after it.
sys::ComeForward thisStart()
{
    sys::ComeForward request;
    request.x11Time = sys::timeOfStartupId(variable("DESKTOP_STARTUP_ID").toStdString());
    if (request.x11Time == 0)
        request.x11Time = toolkit::serverTimeNow().value_or(0);
    request.activationToken = variable("XDG_ACTIVATION_TOKEN").toStdString();
    return request;
}

void report(const char* executable, const std::string& reason)
{
    const QString title = toolkit::Application::titleFromExecutable(QString::fromLocal8Bit(executable));
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), reason.c_str());
    std::fflush(stderr);
}

} // namespace

std::optional<int> endForRunningProgram(const char* executable)
{
    sys::SingleInstance::Claim claim = sys::SingleInstance::claimWorkingFolder(thisStart);
    switch (claim.outcome) {
    case sys::SingleInstance::Outcome::First:
        claimed = std::move(claim.instance);
        return std::nullopt;
    case sys::SingleInstance::Outcome::Asked:
        toolkit::endStartupNotification(variable("DESKTOP_STARTUP_ID").toStdString());
        return 0;
    case sys::SingleInstance::Outcome::Unclaimed:
        report(executable, claim.reason);
        return std::nullopt;
    case sys::SingleInstance::Outcome::Unanswered:
        report(executable, claim.reason);
        return 1;
    }
    return std::nullopt;
}

void answerLaterStarts()
{
    if (!claimed)
        return;
    const auto answer = [] {
        if (const auto request = claimed->takeRequest())
            toolkit::bringForward(toolkit::frontWindow(), request->x11Time,
                                  QString::fromStdString(request->activationToken));
    };
    // Parented to the application object, the notifier or the timer goes with it.
    if (claimed->requestDescriptor() >= 0) {
        auto* notifier = new QSocketNotifier(claimed->requestDescriptor(), QSocketNotifier::Read, qApp);
        QObject::connect(notifier, &QSocketNotifier::activated, answer);
        return;
    }
    // With nothing to watch, a look a few times a second, which costs a wait of no time, is
    // soon enough for a window that a user asked for with a click.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, answer);
    timer->start(kLookForRequestsMs);
}

void publishMainWindow()
{
    if (QWidget* window = toolkit::frontWindow(); claimed && window)
        claimed->publishWindow(std::uintptr_t(window->winId()));
}

} // namespace fig
