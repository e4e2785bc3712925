#pragma once

#include <QImage>
#include <QWidget>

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
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    bool stretched_;
    bool pressed_ = false;
};

} // namespace fig::toolkit
