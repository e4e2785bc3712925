#include "Containers.h"

#include "Theme.h"

#include <qdrawutil.h>
#include <QPixmap>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

namespace fig::toolkit {

namespace {

// The row of a titled frame's top edge, counted from the box's top, below its 13 px caption.
constexpr int kFrameEdgeRow = 19;

} // namespace

Panel::Panel(QWidget* parent, const char* name, QRect geometry) : QFrame(parent)
{
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setFocusPolicy(Qt::NoFocus);
}

GroupFrame::GroupFrame(QWidget* parent, const char* name, QRect geometry, const char* utf8Caption)
    : QGroupBox(QString::fromUtf8(utf8Caption), parent)
{
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
    setFocusPolicy(Qt::NoFocus);
    setFlat(false);
}

void GroupFrame::setBackground(Color c)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(c));
    setPalette(pal);
    setAutoFillBackground(true);
}

void GroupFrame::paintEvent(QPaintEvent* event)
{
    // The style puts the frame's top edge by a rule of its own over the caption's height, and
    // its releases differ: Qt 6.4 draws it at row 19 and Qt 6.8 at row 18, though the caption's
    // metrics are the same on both (Liberation Sans bold 13 px: ascent 12, descent 3, height
    // 15). The frame is drawn here from the style's own picture at a row of our own, and the
    // style draws the caption alone, so the edge stays where Qt 6.4 put it.
    const QPixmap picture(QString::fromLatin1(kGroupFramePicture));
    if (picture.isNull()) {
        QGroupBox::paintEvent(event);
        return;
    }
    // The picture's top row is clear; its line is the one below.
    QStylePainter painter(this);
    qDrawBorderPixmap(&painter, rect().adjusted(0, kFrameEdgeRow - 1, 0, 0), QMargins(6, 6, 6, 6), picture);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.subControls &= ~QStyle::SC_GroupBoxFrame;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

Bevel::Bevel(QWidget* parent, const char* name, QRect geometry) : QFrame(parent)
{
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace fig::toolkit
