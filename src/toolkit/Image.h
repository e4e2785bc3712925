#pragma once

#include <QImage>
#include <QWidget>

#include "LeftClick.h"

#include <functional>

namespace fig::toolkit {

// Shows a stored picture, at its top-left corner unscaled or stretched to the control, and
// transparent where the picture is. A left click on it runs its click handler. It never
// takes the focus.
class Image : public QWidget {
    Q_OBJECT
public:
    Image(QWidget* parent, const char* name, QRect geometry, const QString& resource, bool stretched);

    std::function<void()> onClick;
    // The picture is decoded when it is first needed, at the latest by the control's first
    // paint: a picture on a window that is not shown yet costs nothing at start-up.
    const QImage& picture() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString resource_;
    mutable QImage picture_;
    mutable bool decoded_ = false;
    bool stretched_;
    LeftClick click_;
};

} // namespace fig::toolkit
