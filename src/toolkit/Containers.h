#pragma once

#include "../drawing/Color.h"

#include <QFrame>
#include <QGroupBox>

namespace fig::toolkit {

// A raised rectangular panel without caption; never a focus stop.
class Panel : public QFrame {
    Q_OBJECT
public:
    Panel(QWidget* parent, const char* name, QRect geometry);
};

// A framed box with its caption in the top border. It holds no options of its own: the
// options placed over it belong to the window.
class GroupFrame : public QGroupBox {
    Q_OBJECT
public:
    GroupFrame(QWidget* parent, const char* name, QRect geometry, const char* utf8Caption);
    void setBackground(Color c);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A lowered box outline that frames a block of text.
class Bevel : public QFrame {
    Q_OBJECT
public:
    Bevel(QWidget* parent, const char* name, QRect geometry);
};

} // namespace fig::toolkit
