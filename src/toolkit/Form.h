#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <optional>

namespace fig::toolkit {

// A fixed-size dialog-style window: no resizing, no minimise or maximise box, a close box.
// At its first show it is centred on the screen the desktop puts new windows on, frame
// included, unless it was placed on purpose before; later it comes back where it stood. A
// window left on no screen when a screen goes is centred on one that remains. Subclasses override the three
// window handlers they need.
class Form : public QWidget {
    Q_OBJECT
public:
    Form(const char* objectName, int clientWidth, int clientHeight);

    // Runs when the program's focused window becomes this one (see Application::showForm).
    virtual void FormActivate() {}
    // Runs for a key typed while none of the window's controls holds the focus.
    virtual void FormKeyPress(QChar) {}
    // Runs when the close box is used. Returning true lets the window hide.
    virtual void FormClose() {}

    // Puts the window where `other`, a window framed alike, stands on the screen, if it is
    // shown; the compositor of a Wayland session places windows itself.
    void standWhere(const Form& other);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Centres the transparent window once the manager has framed it, and shows it once it
    // stands there, looking again later up to looksLeft times.
    void placeOnceFramed(int looksLeft);
    void showOpaque();

    void keepInSight();

    // The screen area the window was first centred on.
    QRect placedOn_;
    // Where the window's own area last stood while it was on the screen.
    std::optional<QPoint> shownAt_;
    // Whether the window waits, transparent, to be centred with the frame the manager drew.
    bool placeAfterFirstPaint_ = false;
    // Whether it was centred with the frame the manager drew.
    bool centredOnceFramed_ = false;
};

} // namespace fig::toolkit
