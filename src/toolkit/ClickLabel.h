#pragma once

#include <QLabel>

#include "LeftClick.h"

#include <functional>

namespace fig::toolkit {

// One line of static text that runs its click handler when the left button is pressed and
// released on it. It never takes the focus.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    ClickLabel(QWidget* parent, const char* name, QRect geometry, const char* utf8Text);

    std::function<void()> onClick;

    void setBold(bool bold);
    bool isBold() const { return font().bold(); }

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    LeftClick click_;
};

} // namespace fig::toolkit
