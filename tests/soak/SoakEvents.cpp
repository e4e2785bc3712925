/*
 * Draws one random user event for the window now shown, and words an event for the report of a
 * failing run. nextEvent rolls once for the kind and then draws only what that kind needs, such as
 * a button, a point or a name. Nothing is carried out here; the caller does that with the event it
 * gets. All draws come from the one SoakRandom passed in, so adding, dropping or reordering a draw
 * changes every later event of a given seed.
 */
#include "SoakEvents.h"

#include <sstream>

namespace fig::soak {

// Only the addition touches state_; the mixing works on a copy. The step is odd, so the state
// takes each 64-bit value once before it repeats.
std::uint64_t SoakRandom::next()
{
    // splitmix64: every seed, zero included, gives a long and well-mixed sequence.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int SoakRandom::between(int low, int high)
{
    // Widened to 64 bits before subtracting, so that even the full int range cannot overflow.
    // between(-3, 202) has a span of 206, a remainder of 0 to 205 and so a result of -3 to 202.
    // high must not be below low: between(0, -1), as an empty list would ask for, makes the span
    // 0, which nothing can be divided by.
    const std::uint64_t span = std::uint64_t(std::int64_t(high) - std::int64_t(low) + 1);
    return int(std::int64_t(low) + std::int64_t(next() % span));
}

const QStringList& soakNames()
{
    // Built at the first call and kept, so the reference stays valid. Names are picked by
    // position: a changed order or length changes what a seed replays.
    static const QStringList names{
        QString(),
        QStringLiteral("Nombre"),
        QStringLiteral("Salto"),
        QString::fromUtf8("Carrera ñandú"),
        QString::fromUtf8("Árbol ÉXITO"),
        QStringLiteral("sub/uno"),
        QStringLiteral("falta/dos"),
        QStringLiteral("x.bmp"),
        QStringLiteral("sub"),
        // Prepared before the run: empty, another size, paletted, not a drawing, a folder.
        QStringLiteral("vacio"),
        QStringLiteral("grande"),
        QStringLiteral("paleta"),
        QStringLiteral("texto"),
        QStringLiteral("carpeta"),
    };
    return names;
}

namespace {

Qt::MouseButton anyButton(SoakRandom& random)
{
    // Ten equal outcomes: five left, three right, two middle.
    switch (random.between(0, 9)) {
    case 0: case 1: case 2: case 3: case 4: return Qt::LeftButton;
    case 5: case 6: case 7: return Qt::RightButton;
    default: return Qt::MiddleButton;
    }
}

QPoint onDrawingArea(SoakRandom& random)
{
    // A few pixels beyond each edge too, where the frame bars and the window lie.
    return QPoint(16 + random.between(-3, 202), 48 + random.between(-3, 202));
}

QPoint anywhere(SoakRandom& random, const ShownWindow& shown)
{
    QPoint p;
    // Four in ten fall on the drawing area, two anywhere in the window, and one each on a frame
    // bar, in a control, far outside and along the edges. The help window has neither drawing area
    // nor bars, so there those cases take a point of the window instead.
    switch (random.between(0, 9)) {
    case 0: case 1: case 2: case 3:
        p = shown.isMain ? onDrawingArea(random) : QPoint(random.between(1, 631), random.between(1, 452));
        break;
    case 4: case 5:
        p = QPoint(random.between(0, 631), random.between(0, 452));
        break;
    case 6:
        if (shown.isMain) {
            static const QStringList bars{"Shape2", "Shape3", "Shape4", "Shape5"};
            p = shown.pointInside(bars.at(random.between(0, 3)), random);
        } else {
            p = QPoint(random.between(0, 631), random.between(0, 452));
        }
        break;
    case 7:
        // The control list must not be empty here, or between would be asked for a number in [0,
        // -1].
        p = shown.pointInside(shown.controls.at(random.between(0, int(shown.controls.size()) - 1)), random);
        break;
    case 8:
        p = QPoint(random.between(-3000, 3000), random.between(-3000, 3000));
        break;
    default: {
        // The window's own edges and the first pixels beyond them.
        static const int xs[] = {-1, 0, 1, 630, 631, 632, 633};
        static const int ys[] = {-1, 0, 1, 451, 452, 453, 454};
        // One coordinate is pinned near an edge while the other runs over the whole side and two
        // pixels past it, so corners come up too.
        p = random.chance(50) ? QPoint(xs[random.between(0, 6)], random.between(-2, 455))
                              : QPoint(random.between(-2, 634), ys[random.between(0, 6)]);
        break;
    }
    }
    // The test library reads a null point as "the middle of the window".
    if (p.isNull())
        p = QPoint(0, 1);
    return p;
}

} // namespace

SoakEvent nextEvent(SoakRandom& random, const ShownWindow& shown)
{
    using Kind = SoakEvent::Kind;
    SoakEvent e;
    const int roll = random.between(1, 1000);
    // Presses and releases are drawn independently, so a run also holds releases with no press
    // before them and presses never followed by their own release.
    if (roll <= 130) {
        e.kind = Kind::Press;
        e.button = anyButton(random);
        e.at = anywhere(random, shown);
    } else if (roll <= 260) {
        e.kind = Kind::Release;
        e.button = anyButton(random);
        e.at = anywhere(random, shown);
    } else if (roll <= 420) {
        e.kind = Kind::Click;
        e.button = anyButton(random);
        e.at = anywhere(random, shown);
    } else if (roll <= 470) {
        e.kind = Kind::DoubleClick;
        e.button = anyButton(random);
        e.at = anywhere(random, shown);
    } else if (roll <= 580) {
        e.kind = Kind::Stroke;
        e.at = shown.isMain ? onDrawingArea(random) : anywhere(random, shown);
        e.to = anywhere(random, shown);
    } else if (roll <= 800) {
        e.kind = Kind::ClickControl;
        e.text = shown.controls.at(random.between(0, int(shown.controls.size()) - 1));
    } else if (roll <= 920) {
        e.kind = Kind::Key;
        // The index below relies on this order: entries 0 to 4 are drawn 85 times in 100, entries
        // 5 to 7 otherwise. A key added here needs those bounds moved.
        static const struct {
            Qt::Key key;
            const char* text;
        } keys[] = {
            {Qt::Key_Space, " "}, {Qt::Key_Return, "\r"}, {Qt::Key_Enter, "\r"}, {Qt::Key_Tab, "\t"},
            {Qt::Key_J, "j"},     {Qt::Key_J, "J"},       {Qt::Key_Escape, "\x1b"}, {Qt::Key_Backtab, ""},
        };
        // Space, Enter, Tab and "j" are the keys the program answers; they come most often.
        const int k = random.chance(85) ? random.between(0, 4) : random.between(5, 7);
        e.key = keys[k].key;
        e.text = QString::fromLatin1(keys[k].text);
    } else if (roll <= 985 && shown.isMain) {
        e.kind = Kind::SetName;
        // This branch takes rolls 921 to 985, on the main window only. On the help window the same
        // rolls fall through to the close box, which thus gets 8 events in 100 there; on the main
        // window it gets 15 in 100 of the last 15 rolls, about one event in 444.
        e.text = soakNames().at(random.between(0, int(soakNames().size()) - 1));
    } else if (!shown.isMain || random.chance(15)) {
        // The main window's close box ends the program, so it comes more rarely than the help's.
        e.kind = Kind::CloseBox;
    } else {
        e.kind = Kind::ClickControl;
        e.text = shown.controls.at(random.between(0, int(shown.controls.size()) - 1));
    }
    return e;
}

std::string SoakEvent::describe() const
{
    std::ostringstream s;
    auto buttonName = [this] {
        switch (button) {
        case Qt::LeftButton: return "left";
        case Qt::RightButton: return "right";
        default: return "middle";
        }
    };
    auto point = [](QPoint p) {
        return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y()).toStdString();
    };
    switch (kind) {
    case Kind::Press: s << "press " << buttonName() << " at " << point(at); break;
    case Kind::Release: s << "release " << buttonName() << " at " << point(at); break;
    case Kind::Click: s << "click " << buttonName() << " at " << point(at); break;
    case Kind::DoubleClick: s << "double-click " << buttonName() << " at " << point(at); break;
    case Kind::Stroke: s << "stroke from " << point(at) << " to " << point(to); break;
    case Kind::ClickControl: s << "click on control " << text.toStdString(); break;
    case Kind::Key: {
        // Key_J gets no name here, so that its text is printed and "j" and "J", which share the
        // key, can be told apart.
        const char* name = key == Qt::Key_Space    ? "Space"
                           : key == Qt::Key_Return ? "Return"
                           : key == Qt::Key_Enter  ? "Enter"
                           : key == Qt::Key_Tab    ? "Tab"
                           : key == Qt::Key_Backtab ? "Backtab"
                           : key == Qt::Key_Escape ? "Escape"
                                                   : nullptr;
        if (name)
            s << "key " << name;
        else
            s << "key \"" << text.toStdString() << '"';
        break;
    }
    case Kind::SetName: s << "name \"" << text.toStdString() << "\""; break;
    case Kind::CloseBox: s << "close box"; break;
    }
    return s.str();
}

} // namespace fig::soak
