#include "FramePlacement.h"

#include "X11WindowManager.h"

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

} // namespace

QMargins frameAround(QWidget* window)
{
    // A manager that cannot say what frame it will draw gets the window centred without one.
    return compositorPlacesWindows() ? QMargins() : x11FrameExtents(window).value_or(QMargins());
}

void centreFrameOn(QWidget* window, const QRect& area)
{
    centreFrameOn(window, area, frameAround(window));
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

} // namespace fig::toolkit
