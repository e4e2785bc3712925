#pragma once

#include "../drawing/Color.h"

#include <QWidget>

namespace fig::toolkit {

// A filled figure with a black 1-pixel outline. It reacts to nothing: a press on it goes to
// the window behind, so it also covers whatever lies beneath it.
class Shape : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Rectangle, Ellipse, RoundSquare, RoundRect };

    Shape(QWidget* parent, const char* name, QRect geometry, Kind kind = Kind::Rectangle, Color fill = 0xFFFFFF);

    void setBrushColor(Color c);
    Color brushColor() const { return fill_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Kind kind_;
    Color fill_;
};

} // namespace fig::toolkit
