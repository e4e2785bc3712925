#include "UiFixture.h"

#include "../texts/ExpectedTexts.h"
#include "../unit/drawing/Pixels.h"
#include "../unit/drawing/ReferenceLine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QStyleHints>
#include <QTest>

#include <algorithm>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

namespace fig::test {
namespace {

const QPoint kDrawingOrigin(16, 48);  // Image1's top-left corner in the main window

// One step of a finger sequence, at drawing coordinates; `Hold` keeps every finger still
// for the long-press time, and `Wait` for a quarter of it.
struct Step {
    enum Kind { Down, Move, Up, Hold, Wait } kind;
    int finger = 0;
    int x = 0, y = 0;
};

Step down(int x, int y, int finger = 0) { return {Step::Down, finger, x, y}; }
Step move(int x, int y, int finger = 0) { return {Step::Move, finger, x, y}; }
Step up(int x, int y, int finger = 0) { return {Step::Up, finger, x, y}; }
Step up(QPoint window, int finger = 0) { return {Step::Up, finger, window.x() - 16, window.y() - 48}; }
const Step hold{Step::Hold};
const Step wait{Step::Wait};

// What the same gesture does with a mouse, which the finger must match pixel for pixel,
// sound for sound and file for file.
struct Mouse {
    Qt::MouseButton button;
    int x1, y1;  // the press
    int x2, y2;  // the release
    QPoint releaseInWindow{};  // when not null, the release lands here in the window instead
};

struct TouchCase {
    const char* what;
    std::vector<Step> steps;
    Mouse same;
    QStringList heard;
};

void PrintTo(const TouchCase& c, std::ostream* out) { *out << c.what; }

const QStringList kPintado{"status:  PINTADO", "stroke"};

std::string heard(const QStringList& events) { return events.join(QStringLiteral(" | ")).toStdString(); }

// A slop of 10 pixels, the desktops' usual drag distance, set below.
const TouchCase kTouchCases[] = {
    {"a short tap is a left click", {down(50, 60), up(50, 60)}, {Qt::LeftButton, 50, 60, 50, 60}, kPintado},
    {"a tap lifted before the long-press time is a left click", {down(50, 60), wait, up(50, 60)},
     {Qt::LeftButton, 50, 60, 50, 60}, kPintado},
    {"a long press stamps as a right click there", {down(50, 60), hold, up(50, 60)},
     {Qt::RightButton, 50, 60, 50, 60}, kPintado},
    {"a long press wandering within the slop stamps where it came down",
     {down(50, 60), move(58, 52), hold, up(59, 51)}, {Qt::RightButton, 50, 60, 59, 51}, kPintado},
    {"a press moved beyond the slop is a stroke, however long it is held",
     {down(50, 60), move(61, 60), hold, move(120, 150), up(120, 150)}, {Qt::LeftButton, 50, 60, 120, 150}, kPintado},
    {"a drag is a stroke from where it came down to where it lifts",
     {down(10, 10), move(30, 40), move(60, 80), up(60, 80)}, {Qt::LeftButton, 10, 10, 60, 80}, kPintado},
    {"a long press dragged off the area stamps but says nothing, as a right click would",
     {down(150, 150), hold, move(190, 150), up(QPoint(560, 150))},
     {Qt::RightButton, 150, 150, 0, 0, QPoint(560, 150)}, {}},
    {"a two-finger tap is a tap of the first finger",
     {down(50, 60, 0), down(120, 130, 1), up(50, 60, 0), up(120, 130, 1)}, {Qt::LeftButton, 50, 60, 50, 60}, kPintado},
    {"a two-finger long press stamps once, under the first finger",
     {down(50, 60, 0), down(120, 130, 1), hold, up(120, 130, 1), up(50, 60, 0)},
     {Qt::RightButton, 50, 60, 50, 60}, kPintado},
};

class Touch : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        hints_ = QGuiApplication::styleHints();
        savedHold_ = hints_->mousePressAndHoldInterval();
        savedSlop_ = hints_->startDragDistance();
        // A desktop's own long-press time, shorter than Qt's, which the area must follow.
        hints_->setMousePressAndHoldInterval(kHoldMs);
        hints_->setStartDragDistance(10);
        blank_ = copyOfCanvas();
        journal.clear();
    }

    void TearDown() override
    {
        hints_->setMousePressAndHoldInterval(savedHold_);
        hints_->setStartDragDistance(savedSlop_);
        UiTest::TearDown();
    }

    // What the user sees, hears and finds in the folder.
    struct Outcome {
        Surface drawing;
        QStringList heard;
        bool snapshot;
    };

    Outcome outcome()
    {
        return {copyOfCanvas(), journal.events, QFile::exists(work->path("bases/Temp.bmp"))};
    }

    void startAfresh()
    {
        // A right click on the window's margin, where it does nothing, so that the window
        // system takes no following press for the second of a double-click.
        pressAt(Qt::RightButton, QPoint(4, 4));
        releaseAt(Qt::RightButton, QPoint(4, 4));
        Form1->Image1->replaceSurface(Surface(blank_));
        Trazando = false;
        QFile::remove(work->path("bases/Temp.bmp"));
        journal.clear();
    }

    void runWithMouse(const Mouse& m)
    {
        pressOnDrawing(m.button, m.x1, m.y1);
        if (m.releaseInWindow.isNull())
            releaseOnDrawing(m.button, m.x2, m.y2);
        else
            releaseAt(m.button, m.releaseInWindow);
    }

    // Fingers through the window system, as a touch screen sends them: each event holds
    // every finger that is down.
    void runWithFingers(const std::vector<Step>& steps)
    {
        QWindow* w = Form1->windowHandle();
        if (!fingers_)
            fingers_.emplace(QTest::touchEvent(w, touchScreen(), false));
        for (const Step& s : steps) {
            const QPoint at = kDrawingOrigin + QPoint(s.x, s.y);
            switch (s.kind) {
            case Step::Down:
                fingers_->press(s.finger, at, w);
                break;
            case Step::Move:
                fingers_->move(s.finger, at, w);
                break;
            case Step::Up:
                fingers_->release(s.finger, at, w);
                break;
            case Step::Hold:
                // Until the time has surely passed (timers may be late by a twentieth), then
                // once more through the events, which runs every timer then due.
                QTest::qWait(std::max(0, int(kHoldMs * 11 / 10 + 20 - sinceDown_.elapsed())));
                QApplication::processEvents();
                continue;
            case Step::Wait:
                QTest::qWait(kHoldMs / 4);
                continue;
            }
            for (int other : down_)
                if (other != s.finger)
                    fingers_->stationary(other);
            fingers_->commit();
            // Counted from once the press has been handled, so no wait ends before the
            // long-press time the area counts.
            if (s.kind == Step::Down) {
                sinceDown_.start();
                down_.insert(s.finger);
            } else if (s.kind == Step::Up) {
                down_.erase(s.finger);
            }
        }
        QApplication::processEvents();
    }

    static QPointingDevice* touchScreen()
    {
        static QPointingDevice* device = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
        return device;
    }

    static constexpr int kHoldMs = 600;
    Surface blank_;
    std::optional<QTest::QTouchEventSequence> fingers_;
    std::set<int> down_;
    QElapsedTimer sinceDown_;

private:
    QStyleHints* hints_ = nullptr;
    int savedHold_ = 0;
    int savedSlop_ = 0;
};

class TouchCases : public Touch, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TouchCases, DoesWhatTheMouseDoes)
{
    const TouchCase& c = GetParam();
    runWithMouse(c.same);
    const Outcome byMouse = outcome();
    ASSERT_EQ(heard(byMouse.heard), heard(c.heard)) << "the mouse's own gesture";
    startAfresh();

    runWithFingers(c.steps);
    const Outcome byFinger = outcome();
    EXPECT_EQ(differences(paintedPixels(byFinger.drawing), paintedPixels(byMouse.drawing)), "");
    EXPECT_EQ(heard(byFinger.heard), heard(c.heard));
    EXPECT_EQ(byFinger.snapshot, byMouse.snapshot) << "the undo snapshot";
    EXPECT_EQ(Trazando, c.same.button == Qt::LeftButton);
}

INSTANTIATE_TEST_SUITE_P(Fingers, TouchCases, ::testing::ValuesIn(kTouchCases),
                         [](const ::testing::TestParamInfo<TouchCase>& info) { return std::to_string(info.index); });

// The cases the mouse's own paths cannot show: the pixels themselves.
TEST_F(Touch, ALongPressPaintsTheHeadAtThePressPointAndTheTapPaintsNothing)
{
    runWithFingers({down(100, 100), hold});
    // Stamped while the finger is still down, as a right press stamps.
    EXPECT_EQ(pixel(100, 112), clBlack) << "the disc's left edge";
    EXPECT_EQ(pixel(112, 100), clBlack) << "the disc's top edge";
    EXPECT_EQ(pixel(112, 113), clWhite);
    EXPECT_TRUE(journal.events.isEmpty());
    runWithFingers({up(100, 100)});
    EXPECT_EQ(status(), QStringLiteral("  PINTADO"));

    startAfresh();
    runWithFingers({down(30, 30), up(30, 30)});
    EXPECT_TRUE(paintedPixels(canvas()).empty());
    EXPECT_TRUE(QFile::exists(work->path("bases/Temp.bmp")));
}

// A finger elsewhere in the window still presses the controls there.
TEST_F(Touch, ALongPressOnAControlIsAClickThere)
{
    QWidget* basket = control("RadioButton6");
    const QPoint centre = basket->mapTo(Form1, basket->rect().center()) - kDrawingOrigin;
    runWithFingers({down(centre.x(), centre.y()), hold, up(centre.x(), centre.y())});
    EXPECT_EQ(status(), u(expected::status::kBasket));
    EXPECT_TRUE(paintedPixels(canvas()).empty());
}

// A mouse held still is no long press: it stays the button it is.
TEST_F(Touch, AMouseHeldStillStaysALeftPress)
{
    pressOnDrawing(Qt::LeftButton, 50, 60);
    sinceDown_.start();
    runWithFingers({hold});
    releaseOnDrawing(Qt::LeftButton, 90, 60);
    EXPECT_EQ(differences(pixelsIn(canvas(), clBlack), referenceLine(50, 60, 90, 60, 200, 200)), "");
}

// A pen as Qt hands it to a program that does not read the pen itself: mouse events that
// keep the pen as their device, the tip as the left button and the barrel button as the
// middle one (Wayland) or the right one (X11).
class Pen : public Touch {
protected:
    void send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, int x, int y)
    {
        // Owned by the application, which outlives every test.
        static QPointingDevice* pen = new QPointingDevice(
            QStringLiteral("pen"), 4711, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
            QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3, QString(),
            QPointingDeviceUniqueId(), qApp);
        QWindow* w = Form1->windowHandle();
        const QPointF at = kDrawingOrigin + QPoint(x, y);
        QMouseEvent event(type, at, at, w->mapToGlobal(at), button, held, {}, pen);
        QApplication::sendEvent(w, &event);
        QApplication::processEvents();
    }
};

TEST_F(Pen, TheTipDrawsAStroke)
{
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 20, 30);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 90, 120);
    EXPECT_EQ(differences(pixelsIn(canvas(), clBlack), referenceLine(20, 30, 90, 120, 200, 200)), "");
    EXPECT_EQ(heard(journal.events), heard(kPintado));
}

TEST_F(Pen, TheBarrelButtonStampsOnceWithTheTipOrWithout)
{
    runWithMouse({Qt::RightButton, 60, 70, 60, 70});
    const PixelSet head = paintedPixels(canvas());
    for (Qt::MouseButton barrel : {Qt::MiddleButton, Qt::RightButton}) {
        SCOPED_TRACE(barrel == Qt::MiddleButton ? "barrel as middle" : "barrel as right");
        // The barrel button alone, as a click.
        startAfresh();
        send(QEvent::MouseButtonPress, barrel, barrel, 60, 70);
        send(QEvent::MouseButtonRelease, barrel, Qt::NoButton, 60, 70);
        EXPECT_EQ(differences(paintedPixels(canvas()), head), "");
        EXPECT_EQ(heard(journal.events), heard(kPintado));
        // Held while the tip touches, let go before the tip or after it.
        for (bool barrelFirst : {true, false}) {
            startAfresh();
            send(QEvent::MouseButtonPress, barrel, barrel, 60, 70);
            send(QEvent::MouseButtonPress, Qt::LeftButton, barrel | Qt::LeftButton, 60, 70);
            if (barrelFirst) {
                send(QEvent::MouseButtonRelease, barrel, Qt::LeftButton, 60, 70);
                send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 60, 70);
            } else {
                send(QEvent::MouseButtonRelease, Qt::LeftButton, barrel, 60, 70);
                send(QEvent::MouseButtonRelease, barrel, Qt::NoButton, 60, 70);
            }
            EXPECT_EQ(differences(paintedPixels(canvas()), head), "");
            EXPECT_EQ(heard(journal.events), heard(kPintado)) << "one release";
            EXPECT_FALSE(Trazando);
            EXPECT_FALSE(QFile::exists(work->path("bases/Temp.bmp"))) << "no left click";
        }
    }
}

} // namespace
} // namespace fig::test
