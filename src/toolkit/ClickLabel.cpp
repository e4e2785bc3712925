#include "ClickLabel.h"

#include "Application.h"

#include <QEvent>
#include <QMouseEvent>

namespace fig::toolkit {

ClickLabel::ClickLabel(QWidget* parent, const char* name, QRect geometry, const char* utf8Text)
    : QLabel(QString::fromUtf8(utf8Text), parent)
{
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    setAccessibleName(text());
}

void ClickLabel::setBold(bool bold)
{
    if (font().bold() == bold)
        return;
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

void ClickLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // A label is as wide as its text at least: a colour word turned bold, or a face a little
    // wider than the one the window was designed with, grows to the right instead of being cut.
    if (event->type() == QEvent::FontChange) {
        const int needed = fontMetrics().horizontalAdvance(text());
        if (needed > width())
            resize(needed, height());
    }
}

void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    click_.press(event);
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (click_.release(event, rect()) && onClick)
        Application::dispatch(onClick);
}

} // namespace fig::toolkit
