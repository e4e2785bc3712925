/*
 * Paints a picture loaded on first use from its resource name, and turns a left press and release
 * over the control into one dispatched onClick call.
 */
#include "Image.h"

#include "Application.h"

#include <QMouseEvent>
#include <QPainter>

namespace fig::toolkit {

Image::Image(QWidget* parent, const char* name, QRect geometry, const QString& resource, bool stretched)
    : QWidget(parent), resource_(resource), stretched_(stretched)
{
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
    setFocusPolicy(Qt::NoFocus);
}

const QImage& Image::picture() const
{
    if (!decoded_) {
        // Set before the load and kept even if it fails, so a picture that cannot be read is not
        // tried again at every paint.
        decoded_ = true;
        picture_ = QImage(resource_);
    }
    return picture_;
}

void Image::paintEvent(QPaintEvent*)
{
    const QImage& shown = picture();
    if (shown.isNull())
        return;
    QPainter p(this);
    // Stretched swatches keep their hard pixel edges, as a stored picture would show them.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (stretched_)
        p.drawImage(rect(), shown);
    else
        p.drawImage(QPoint(0, 0), shown);
}

void Image::mousePressEvent(QMouseEvent* event)
{
    click_.press(event);
    event->accept();
}

void Image::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // release() is asked first, so the press is forgotten even when no handler is set.
    if (click_.release(event, rect()) && onClick)
        Application::dispatch(onClick);
}

} // namespace fig::toolkit
