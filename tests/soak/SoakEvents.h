#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>

namespace fig::soak {

// One thing a user does to the program, drawn at random.
struct SoakEvent {
    enum class Kind {
        Press,
        Release,
        Click,
        DoubleClick,
        Stroke,        // a left press on the drawing area and a release anywhere
        ClickControl,  // a left click in the middle of a control of the shown window, by name
        Key,           // a key pressed and released on the shown window
        SetName,       // the name box given one of a few names
        CloseBox,      // the shown window's close box
    };

    Kind kind = Kind::Click;
    Qt::MouseButton button = Qt::LeftButton;
    QPoint at;     // window coordinates of the shown window
    QPoint to;     // the release point of a stroke
    QString text;  // the control's name, the key's text or the name typed
    Qt::Key key = Qt::Key_Space;

    // A line that tells a person what happened, for the report of a failing run.
    std::string describe() const;
};

// A small generator of our own, so that a seed replays the same run with any standard library.
class SoakRandom {
public:
    explicit SoakRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // A number in [low, high].
    int between(int low, int high);
    bool chance(int percent) { return between(1, 100) <= percent; }

private:
    std::uint64_t state_;
};

// The names the soak types: empty, accented, into a subfolder that exists and one that does
// not, with ".bmp", and the names of the files prepared before the run.
const QStringList& soakNames();

// What the generator needs to know about the window shown at the time.
struct ShownWindow {
    bool isMain = true;
    QStringList controls;  // the names of its controls, in a fixed order
    // A point inside the named control, in window coordinates.
    std::function<QPoint(const QString& name, SoakRandom& random)> pointInside;
};

SoakEvent nextEvent(SoakRandom& random, const ShownWindow& shown);

} // namespace fig::soak
