#include "Containers.h"

#include "Theme.h"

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

Bevel::Bevel(QWidget* parent, const char* name, QRect geometry) : QFrame(parent)
{
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace fig::toolkit
