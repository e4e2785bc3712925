#pragma once

#include "../drawing/Surface.h"

#include <QWidget>

#include <functional>

namespace fig::toolkit {

enum class MouseButton { mbLeft, mbRight, mbMiddle };

// The drawing area: shows the drawing surface at its top-left corner, unscaled and clipped,
// and reports the mouse the way the drawing tools expect it.
//
// The left button holds the mouse from its press on the area to its release, wherever that
// release happens; the click handler runs first when that release is over the area, except
// for the second press of a double-click. The right and middle buttons hold nothing: their
// release counts only when it happens over the area, whether or not the press did.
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void press(QMouseEvent* event, bool secondOfDoubleClick);
    bool isTopmostAt(const QPointF& globalPos) const;
    QPointF unroundedPosition(const QMouseEvent* event) const;
    static QPoint drawingPoint(const QPointF& local);

    Surface surface_;
    bool leftHeld_ = false;
    bool leftMayClick_ = false;
    bool pressAwaitingDoubleClick_ = false;
    // The last right or middle release handed on, so that one release that Qt shows to
    // several widgets on its way up counts once.
    quint64 lastRoutedTime_ = 0;
    QPointF lastRoutedPos_;
    int lastRoutedButton_ = 0;
};

} // namespace fig::toolkit
