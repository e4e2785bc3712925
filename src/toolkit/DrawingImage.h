#pragma once

#include "../drawing/Surface.h"
#include "PenButtons.h"
#include "PointerRules.h"
#include "TouchPress.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace fig::toolkit {

// The drawing area: shows the drawing surface at its top-left corner, unscaled and clipped,
// and reports the mouse the way the drawing tools expect it (the rules are PointerRules').
// A finger and a pen stand in for the mouse as TouchPress and PenButtons say.
class DrawingImage : public QWidget {
    Q_OBJECT
public:
    DrawingImage(QWidget* parent, const char* name, QRect geometry);
    ~DrawingImage() override;

    Surface& canvas() { return surface_; }
    const Surface& canvas() const { return surface_; }
    // Puts a new drawing in place of the old one, which is discarded with its pen and brush.
    void replaceSurface(Surface&& surface);

    std::function<void(MouseButton, int x, int y)> onMouseDown;
    std::function<void(MouseButton, int x, int y)> onMouseUp;
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showChange();
    bool isTopmostAt(const QMouseEvent* event) const;
    QPoint drawingPoint(const QMouseEvent* event) const;
    void mouseEvent(QMouseEvent* mouse);
    void touchEvent(QMouseEvent* mouse);
    void penEvent(QMouseEvent* mouse);

    Surface surface_;
    PointerRules pointer_;
    TouchPress touch_;
    PenButtons pen_;
    // Counts the long-press time of a finger that has not yet said which button it means.
    QTimer longPress_;
    // The window whose presses and releases the area reads: each reaches its window once,
    // before any control, whichever control Qt then hands it to.
    QPointer<QWindow> watchedWindow_;
};

} // namespace fig::toolkit
