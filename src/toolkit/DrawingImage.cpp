#include "DrawingImage.h"

#include "Application.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QStyleHints>

#include <cmath>
#include <optional>

namespace fig::toolkit {
namespace {

std::optional<MouseButton> toButton(Qt::MouseButton qtButton)
{
    switch (qtButton) {
    case Qt::LeftButton: return MouseButton::mbLeft;
    case Qt::RightButton: return MouseButton::mbRight;
    case Qt::MiddleButton: return MouseButton::mbMiddle;
    default: return std::nullopt;
    }
}

// Runs a mouse handler of the area, if it has one.
void dispatchTo(const std::function<void(MouseButton, int, int)>& handler, MouseButton button, int x, int y)
{
    if (handler)
        Application::dispatch([&] { handler(button, x, y); });
}

} // namespace

DrawingImage::DrawingImage(QWidget* parent, const char* name, QRect geometry)
    : QWidget(parent),
      pointer_({
          [this](MouseButton b, int x, int y) { dispatchTo(onMouseDown, b, x, y); },
          [this] { return !onClick || Application::dispatch(onClick); },
          [this](MouseButton b, int x, int y) { dispatchTo(onMouseUp, b, x, y); },
      }),
      touch_(pointer_)
{
    longPress_.setSingleShot(true);
    connect(&longPress_, &QTimer::timeout, this, [this] { touch_.held(); });
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
    setFocusPolicy(Qt::NoFocus);
    surface_.setPaintListener([this] { showChange(); });
}

DrawingImage::~DrawingImage()
{
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
}

void DrawingImage::replaceSurface(Surface&& surface)
{
    surface_ = std::move(surface);
    surface_.setPaintListener([this] { showChange(); });
    update();
}

void DrawingImage::showChange()
{
    // Only the part a stroke changed is painted again: the rest of the window stays as it is.
    const Rect r = surface_.lastChange();
    update(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
}

void DrawingImage::paintEvent(QPaintEvent* event)
{
    if (surface_.empty())
        return;
    // The surface's rows are already in the layout of a 32-bit RGB image: show them without
    // a copy. On a HiDPI screen each drawing pixel becomes a block of whole device pixels.
    const QImage view(reinterpret_cast<const uchar*>(surface_.bits()), surface_.width(), surface_.height(),
                      qsizetype(surface_.width()) * 4, QImage::Format_RGB32);
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setClipRect(rect());
    const QRect shown = QRect(0, 0, std::min(surface_.width(), width()), std::min(surface_.height(), height()))
                            .intersected(event->rect());
    p.drawImage(shown, view, shown);
}

QPoint DrawingImage::drawingPoint(const QMouseEvent* event) const
{
    // Qt rounds the local and global positions it gives a widget to whole logical pixels,
    // which on a screen scaled twice moves a press on the right half of a drawing pixel into
    // the next one; only the position in the window keeps the fraction. Such a position may
    // fall between logical pixels; the drawing pixel is the one that contains it.
    const QPointF local = event->scenePosition() - mapTo(window(), QPointF(0, 0));
    return QPoint(int(std::floor(local.x())), int(std::floor(local.y())));
}

// The window's filter reads every press and release (see eventFilter): here they are only
// kept from the controls below the area.
void DrawingImage::mousePressEvent(QMouseEvent* event) { event->accept(); }

void DrawingImage::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void DrawingImage::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void DrawingImage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window exists once it is shown; a window made afresh is watched instead.
    QWindow* shown = window()->windowHandle();
    if (shown == watchedWindow_)
        return;
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
    watchedWindow_ = shown;
    if (shown)
        shown->installEventFilter(this);
}

bool DrawingImage::isTopmostAt(const QMouseEvent* event) const
{
    QWidget* top = window();
    if (!top->isVisible())
        return false;
    // The window pixel that holds the pointer, as for the drawing pixel.
    const QPointF at = event->scenePosition();
    const QPoint inWindow(int(std::floor(at.x())), int(std::floor(at.y())));
    return top->rect().contains(inWindow) && top->childAt(inWindow) == this;
}

bool DrawingImage::eventFilter(QObject* watched, QEvent* event)
{
    // Qt hands every press and release of a chord to the control that had the first press,
    // so the area takes them from its window, each once and before any control: a press
    // counts by where it happens, and so does a right or middle release; a left release
    // counts when the left press was on the area, wherever it happens.
    if (watched != watchedWindow_)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::TouchCancel) {
        // The desktop took the finger for a gesture of its own: a press still waiting is
        // forgotten, and nothing stamps once the finger has gone.
        longPress_.stop();
        touch_.cancel();
        return false;
    }
    if (QApplication::activePopupWidget())
        return false;
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Qt turns a finger and a pen the application does not read itself into mouse events,
    // which keep the device they came from.
    const QPointingDevice* device = mouse->pointingDevice();
    const auto kind = device ? device->type() : QInputDevice::DeviceType::Mouse;
    if (kind == QInputDevice::DeviceType::TouchScreen)
        touchEvent(mouse);
    else if (kind == QInputDevice::DeviceType::Stylus || kind == QInputDevice::DeviceType::Airbrush)
        penEvent(mouse);
    else
        mouseEvent(mouse);
    return false;
}

void DrawingImage::mouseEvent(QMouseEvent* mouse)
{
    const QEvent::Type type = mouse->type();
    const auto button = toButton(mouse->button());
    const QPoint p = drawingPoint(mouse);
    if (type == QEvent::MouseButtonPress) {
        const bool marked = mouse->flags().testFlag(Qt::MouseEventCreatedDoubleClick);
        pointer_.press(button, p.x(), p.y(), marked, isTopmostAt(mouse));
    } else if (type == QEvent::MouseButtonDblClick) {
        pointer_.doubleClick(button, p.x(), p.y(), isTopmostAt(mouse));
    } else if (type == QEvent::MouseButtonRelease && button) {
        const bool over = *button == MouseButton::mbLeft ? rect().contains(p) : isTopmostAt(mouse);
        pointer_.release(*button, p.x(), p.y(), over);
    }
}

void DrawingImage::touchEvent(QMouseEvent* mouse)
{
    // Qt follows the first finger only; a second one changes nothing here.
    const QPoint p = drawingPoint(mouse);
    switch (mouse->type()) {
    case QEvent::MouseButtonPress: {
        const bool marked = mouse->flags().testFlag(Qt::MouseEventCreatedDoubleClick);
        const QStyleHints* hints = QGuiApplication::styleHints();
        // The desktop's own long-press time and drag distance, as its platform theme gives
        // them to Qt.
        if (touch_.down(p.x(), p.y(), marked, isTopmostAt(mouse), hints->startDragDistance()))
            longPress_.start(hints->mousePressAndHoldInterval());
        break;
    }
    case QEvent::MouseButtonDblClick:
        // The second tap of a double tap has already come down as a press marked as such.
        if (!touch_.down())
            touch_.down(p.x(), p.y(), true, isTopmostAt(mouse), QGuiApplication::styleHints()->startDragDistance());
        break;
    case QEvent::MouseMove:
        if (touch_.down())
            touch_.moved(p.x(), p.y());
        if (!touch_.waiting())
            longPress_.stop();
        break;
    case QEvent::MouseButtonRelease:
        longPress_.stop();
        if (touch_.down())
            touch_.up(p.x(), p.y(), rect().contains(p), isTopmostAt(mouse));
        break;
    default:
        break;
    }
}

void DrawingImage::penEvent(QMouseEvent* mouse)
{
    const QEvent::Type type = mouse->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return;
    // The tip comes as the left button; the barrel buttons as the middle or the right one,
    // depending on the window system.
    const Qt::MouseButtons barrels = mouse->buttons() & ~Qt::MouseButtons(Qt::LeftButton | mouse->button());
    const auto part = mouse->button() == Qt::LeftButton ? PenButtons::Part::Tip : PenButtons::Part::Barrel;
    const QPoint p = drawingPoint(mouse);
    if (type == QEvent::MouseButtonPress) {
        const bool marked = mouse->flags().testFlag(Qt::MouseEventCreatedDoubleClick);
        if (const auto button = pen_.press(part, barrels != Qt::NoButton))
            pointer_.press(*button, p.x(), p.y(), marked, isTopmostAt(mouse));
    } else if (const auto button = pen_.release(part, barrels != Qt::NoButton, mouse->buttons() & Qt::LeftButton)) {
        const bool over = *button == MouseButton::mbLeft ? rect().contains(p) : isTopmostAt(mouse);
        pointer_.release(*button, p.x(), p.y(), over);
    }
}

} // namespace fig::toolkit
