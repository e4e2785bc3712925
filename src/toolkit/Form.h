#pragma once

#include <QWidget>

namespace fig::toolkit {

// A fixed-size dialog-style window: no resizing, no minimise or maximise box, a close box,
// centred on the desktop. Subclasses override the three window handlers they need.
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

    void centreOnDesktop();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

} // namespace fig::toolkit
