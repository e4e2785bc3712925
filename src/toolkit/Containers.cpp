#include "Containers.h"

#include "Theme.h"

#include <qdrawutil.h>
#include <QPixmap>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

namespace fig::toolkit {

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
    // The style puts the frame's top edge where its release sees fit from the caption font's
    // height, and releases differ: with the same 15 px high caption one draws the edge at
    // row 19 and a later one at row 18. The frame is drawn here from the style's own picture
    // at a row of our own, and the style draws the caption alone, so the edge stays put.
    const QPixmap picture(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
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
