#include "DrawingImage.h"

#include "Application.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace fig::toolkit {
namespace {

bool toButton(Qt::MouseButton qtButton, MouseButton& out)
{
    switch (qtButton) {
    case Qt::LeftButton: out = MouseButton::mbLeft; return true;
    case Qt::RightButton: out = MouseButton::mbRight; return true;
    case Qt::MiddleButton: out = MouseButton::mbMiddle; return true;
    default: return false;
    }
}

} // namespace

DrawingImage::DrawingImage(QWidget* parent, const char* name, QRect geometry) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
    setFocusPolicy(Qt::NoFocus);
    surface_.setPaintListener([this] { update(); });
    qApp->installEventFilter(this);
}

DrawingImage::~DrawingImage() { qApp->removeEventFilter(this); }

void DrawingImage::replaceSurface(Surface&& surface)
{
    surface_ = std::move(surface);
    surface_.setPaintListener([this] { update(); });
    update();
}

void DrawingImage::paintEvent(QPaintEvent*)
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
    const int w = std::min(surface_.width(), width());
    const int h = std::min(surface_.height(), height());
    p.drawImage(QRect(0, 0, w, h), view, QRect(0, 0, w, h));
}

QPointF DrawingImage::unroundedPosition(const QMouseEvent* event) const
{
    // Qt rounds the local and global positions it gives a widget to whole logical pixels,
    // which on a screen scaled twice moves a press on the right half of a drawing pixel into
    // the next one; only the position in the window keeps the fraction.
    return event->scenePosition() - mapTo(window(), QPointF(0, 0));
}

QPoint DrawingImage::drawingPoint(const QPointF& local)
{
    // On a scaled screen a position may fall between logical pixels; the drawing pixel is
    // the one that contains it.
    return QPoint(int(std::floor(local.x())), int(std::floor(local.y())));
}

void DrawingImage::press(QMouseEvent* event, bool secondOfDoubleClick)
{
    MouseButton button;
    if (!toButton(event->button(), button))
        return;
    if (button == MouseButton::mbLeft) {
        leftHeld_ = true;
        leftMayClick_ = !secondOfDoubleClick;
    }
    const QPoint p = drawingPoint(unroundedPosition(event));
    if (onMouseDown)
        Application::dispatch([&] { onMouseDown(button, p.x(), p.y()); });
}

void DrawingImage::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // The second press of a double-click may come as a press marked as such, followed by the
    // double-click event for the same press; either way it counts once, as a press whose
    // release is no click.
    const bool second = event->flags().testFlag(Qt::MouseEventCreatedDoubleClick);
    pressAwaitingDoubleClick_ = second;
    press(event, second);
}

void DrawingImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (pressAwaitingDoubleClick_) {
        pressAwaitingDoubleClick_ = false;
        return;
    }
    press(event, true);
}

void DrawingImage::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !leftHeld_)
        return;  // right and middle releases are counted by the event filter
    leftHeld_ = false;
    const QPoint p = drawingPoint(unroundedPosition(event));
    const bool click = leftMayClick_ && rect().contains(p);
    leftMayClick_ = false;
    // The click handler may fail (the undo snapshot); then the release stops there.
    bool clickFailed = false;
    if (click && onClick) {
        Application::dispatch([&] {
            clickFailed = true;
            onClick();
            clickFailed = false;
        });
    }
    if (clickFailed)
        return;
    if (onMouseUp)
        Application::dispatch([&] { onMouseUp(MouseButton::mbLeft, p.x(), p.y()); });
}

bool DrawingImage::isTopmostAt(const QPointF& globalPos) const
{
    QWidget* top = window();
    if (!top->isVisible())
        return false;
    const QPoint inWindow = top->mapFromGlobal(globalPos.toPoint());
    return top->rect().contains(inWindow) && top->childAt(inWindow) == this;
}

bool DrawingImage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonRelease || !watched->isWidgetType())
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::RightButton && mouse->button() != Qt::MiddleButton)
        return false;
    auto* receiver = static_cast<QWidget*>(watched);
    if (receiver->window() != window())
        return false;
    const QPointF global = mouse->globalPosition();
    if (mouse->timestamp() == lastRoutedTime_ && global == lastRoutedPos_ && int(mouse->button()) == lastRoutedButton_)
        return false;
    if (!isTopmostAt(global))
        return false;
    lastRoutedTime_ = mouse->timestamp();
    lastRoutedPos_ = global;
    lastRoutedButton_ = int(mouse->button());
    MouseButton button = mouse->button() == Qt::RightButton ? MouseButton::mbRight : MouseButton::mbMiddle;
    const QPoint p = drawingPoint(unroundedPosition(mouse));
    if (onMouseUp)
        Application::dispatch([&] { onMouseUp(button, p.x(), p.y()); });
    return false;
}

} // namespace fig::toolkit
