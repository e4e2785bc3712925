#include "FramePlacement.h"

#include "WindowManager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace fig::toolkit {

QRect wholeDesktop()
{
    // Every screen whole, panels included: a panel takes room from the desktop but does not
    // move its centre, so the window stands where it would on a desktop without one.
    QRect area;
    for (QScreen* screen : QGuiApplication::screens())
        area = area.united(screen->geometry());
    return area;
}

namespace {

bool compositorPlacesWindows()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The frame a manager drew around one of the program's windows after it was mapped, where the
// manager cannot tell it in advance.
std::optional<QMargins> drawnFrame;

} // namespace

std::optional<QMargins> frameAround(QWidget* window)
{
    if (compositorPlacesWindows())
        return QMargins();
    if (auto frame = frameExtentsInAdvance(window))
        return frame;
    return drawnFrame;
}

std::optional<QMargins> frameDrawnBefore() { return drawnFrame; }

bool centreFrameOn(QWidget* window, const QRect& area)
{
    const auto frame = frameAround(window);
    centreFrameOn(window, area, frame.value_or(QMargins()));
    return frame.has_value();
}

void centreFrameOn(QWidget* window, const QRect& area, const QMargins& frame)
{
    if (area.isEmpty() || compositorPlacesWindows())
        return;
    QRect outer = QRect(QPoint(0, 0), window->size()).marginsAdded(frame);
    outer.moveCenter(area.center());
    // The client's own place: the window manager keeps it and draws the frame around it.
    window->setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), window->size()));
}

void placeOnceFramed(QWidget* window, const QRect& area)
{
    if (auto frame = frameExtentsOnceFramed(window)) {
        drawnFrame = frame;
        centreFrameOn(window, area, *frame);
    }
}

} // namespace fig::toolkit
