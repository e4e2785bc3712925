#include "SoakRun.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fig::soak {
namespace {

constexpr std::uint64_t kDefaultSeed = 20261222;
constexpr int kDefaultEvents = 20000;
// The code the driver ends the event loop with, which no handler of the program uses.
constexpr int kRunFinished = 77;

QtMessageHandler previousHandler = nullptr;

// A few warnings would fill the log thousands of times: the test library's note that an event
// lies outside the window (the soak means it to), and the offscreen platform's lack of raise()
// and of grabs (a right click on a text box opens its menu, which grabs).
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && (message.contains(QLatin1String("occurs outside target window")) ||
                                 message.contains(QLatin1String("does not support raise()")) ||
                                 message.contains(QLatin1String("does not support grabbing"))))
        return;
    previousHandler(type, context, message);
}

std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    return std::strtoull(text, nullptr, 0);
}

class Soak : public test::UiTest {};

// Random events, as the program itself receives them: inside its event loop, which "Salir" and
// the main window's close box end. A failing run prints its seed and the event to repeat it.
TEST_F(Soak, RandomEventsKeepTheWindowsConsistentAndLoseNoFile)
{
    const std::uint64_t seed = fromEnvironment("SOAK_SEED", kDefaultSeed);
    const int count = int(fromEnvironment("SOAK_EVENTS", kDefaultEvents));
    std::printf("soak: SOAK_SEED=%llu SOAK_EVENTS=%d\n", static_cast<unsigned long long>(seed), count);

    previousHandler = qInstallMessageHandler(quietHandler);
    struct Restore {
        ~Restore() { qInstallMessageHandler(previousHandler); }
    } restore;

    SoakRun run(journal, work->path(QStringLiteral(".")).toStdString(), seed);
    run.watchWindows();
    int next = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (next >= count || run.failed()) {
            QCoreApplication::exit(kRunFinished);
            return;
        }
        run.step(next++);
    });
    for (;;) {
        ticker.start();
        const int rc = QApplication::exec();
        ticker.stop();
        if (rc == kRunFinished)
            break;
        if (!run.endWasAsked()) {
            run.fail("the program ended by itself with code " + std::to_string(rc));
            break;
        }
        if (rc != 0) {
            run.fail("\"Salir\" ended the program with code " + std::to_string(rc));
            break;
        }
        run.startAgain();
        if (run.failed())
            break;
    }
    if (!run.failed())
        run.finalCheck();
    ASSERT_FALSE(run.failed()) << run.failure();

    std::printf("soak: %d events, %d new starts; Guardar %d, Abrir %d (%d opened), Borrar %d, Deshacer %d, "
                "bases %d, snapshots %d\n",
                next, run.restarts(), run.actionsSeen("Guardar"), run.actionsSeen("Abrir"),
                run.actionsSeen("Abrir that opened"), run.actionsSeen("Borrar"), run.actionsSeen("Deshacer"),
                run.actionsSeen("base"), run.actionsSeen("snapshot"));
    // A run that never reached the actions it is meant to stress tells nothing about them.
    if (count >= 2000) {
        EXPECT_GT(run.actionsSeen("Guardar"), 0);
        EXPECT_GT(run.actionsSeen("Abrir that opened"), 0);
        EXPECT_GT(run.actionsSeen("Deshacer"), 0);
        EXPECT_GT(run.actionsSeen("snapshot"), 0);
        EXPECT_GT(run.restarts(), 0);
    }
}

} // namespace
} // namespace fig::soak
