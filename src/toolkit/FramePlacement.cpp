#include "FramePlacement.h"

#include "FrameGeometry.h"
#include "WindowManager.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace fig::toolkit {

namespace {

bool compositorPlacesWindows()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The frame a manager drew around one of the program's windows after it was mapped, where the
// manager cannot tell it in advance.
std::optional<QMargins> drawnFrame;

// An early answer of the manager that proved wrong, and the frame it then drew: the windows
// that follow are framed alike, so they are placed with the frame drawn at once.
struct MendedAnswer {
    QMargins told, drawn;
};
std::optional<MendedAnswer> mendedAnswer;

// The manager speaks in the X server's pixels, the program in Qt's logical ones.
QMargins inLogicalPixels(QWidget* window, const QMargins& device)
{
    return logicalFrame(device, window->devicePixelRatioF());
}

// Centres the window again, once, should the manager draw a frame other than `assumed` while
// the window still stands where it was placed. The new frame is set as the window is mapped,
// before its first paint, so the window does not visibly move.
void centreAgainWhenFramed(QWidget* window, const QRect& area, const QMargins& assumed)
{
    const QPoint placed = window->geometry().topLeft();
    QPointer<QWidget> followed(window);
    followFrameExtents(window, [followed, area, assumed, placed](const QMargins& device) {
        if (!followed)
            return false;
        const QMargins drawn = inLogicalPixels(followed, device);
        if (drawn == assumed || drawn.isNull())
            return true;
        if (needsCentringAgain(placed, followed->geometry().topLeft(), assumed, drawn)) {
            mendedAnswer = MendedAnswer{assumed, drawn};
            centreFrameOn(followed, area, drawn);
        }
        return false;
    });
}

} // namespace

std::optional<QMargins> frameAround(QWidget* window)
{
    if (compositorPlacesWindows())
        return QMargins();
    if (auto frame = frameExtentsInAdvance(window)) {
        const QMargins told = inLogicalPixels(window, *frame);
        if (mendedAnswer && mendedAnswer->told == told)
            return mendedAnswer->drawn;
        return told;
    }
    return drawnFrame;
}

QRect screenForNewWindows()
{
    // An X11 window manager puts a new window on the screen that holds the pointer, and the
    // program's first window goes there too, whole, not across two screens. Through Xwayland
    // the X server knows the pointer only while it is over one of its own windows, which at
    // start-up it is not: the window goes on the desktop's primary screen, where GNOME keeps
    // its top bar. The whole screen, panels included: a panel takes room from the screen but
    // does not move its centre, so the window stands where it would on a screen without one.
    const bool throughXwayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    QScreen* screen = throughXwayland ? nullptr : QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

std::optional<QMargins> frameDrawnBefore() { return drawnFrame; }

bool centreFrameOn(QWidget* window, const QRect& area)
{
    const auto frame = frameAround(window);
    centreFrameOn(window, area, frame.value_or(QMargins()));
    if (frame && !frame->isNull())
        centreAgainWhenFramed(window, area, *frame);
    return frame.has_value();
}

void centreFrameOn(QWidget* window, const QRect& area, const QMargins& frame)
{
    if (area.isEmpty() || compositorPlacesWindows())
        return;
    // The client's own place: the window manager keeps it and draws the frame around it.
    window->setGeometry(QRect(centredClientPosition(window->size(), frame, area), window->size()));
}

bool placeIfFramed(QWidget* window, const QRect& area)
{
    if (!programPlacesMappedWindows())
        return true;
    const auto frame = frameExtentsSet(window);
    if (!frame)
        return false;
    drawnFrame = inLogicalPixels(window, *frame);
    centreFrameOn(window, area, *drawnFrame);
    return true;
}

bool standsWherePut(QWidget* window) { return windowSystemHasItWherePut(window); }

} // namespace fig::toolkit
