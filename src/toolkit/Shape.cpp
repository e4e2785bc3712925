/*
 * Paints a filled, outlined figure as a plain widget. A new colour is only stored and a repaint
 * requested; paintEvent later draws from the stored kind and fill.
 */
#include "Shape.h"

#include "Theme.h"

#include <QPainter>

namespace fig::toolkit {

Shape::Shape(QWidget* parent, const char* name, QRect geometry, Kind kind, Color fill)
    : QWidget(parent), kind_(kind), fill_(fill)
{
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
    setFocusPolicy(Qt::NoFocus);
    // Only the rectangle covers its every pixel; the other kinds leave corners where the
    // background must show.
    setAttribute(Qt::WA_OpaquePaintEvent, kind == Kind::Rectangle);
}

void Shape::setBrushColor(Color c)
{
    if (c == fill_)
        return;
    fill_ = c;
    update();
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(toQColor(fill_));
    // drawRect's outline reaches one pixel past the given size, so a 10-wide widget needs width 9.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    switch (kind_) {
    case Kind::Rectangle:
        p.drawRect(r);
        break;
    case Kind::Ellipse:
        p.setRenderHint(QPainter::Antialiasing);
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    case Kind::RoundSquare:
    case Kind::RoundRect:
        p.setRenderHint(QPainter::Antialiasing);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
        break;
    }
}

} // namespace fig::toolkit
