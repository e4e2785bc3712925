#include "DrawingImage.h"

#include "Application.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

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
      })
{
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
    if (watched != watchedWindow_ || QApplication::activePopupWidget())
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const auto button = toButton(mouse->button());
    const QPoint p = drawingPoint(mouse);
    if (type == QEvent::MouseButtonPress) {
        const bool marked = mouse->flags().testFlag(Qt::MouseEventCreatedDoubleClick);
        pointer_.press(button, p.x(), p.y(), marked, isTopmostAt(mouse));
    } else if (type == QEvent::MouseButtonDblClick) {
        pointer_.doubleClick(button, p.x(), p.y(), isTopmostAt(mouse));
    } else if (button) {
        const bool over = *button == MouseButton::mbLeft ? rect().contains(p) : isTopmostAt(mouse);
        pointer_.release(*button, p.x(), p.y(), over);
    }
    return false;
}

} // namespace fig::toolkit
