#pragma once

#include <QApplication>
#include <QPoint>
#include <QString>

#include "../../tests/ui/WorkFolder.h"

#include <memory>

class QWidget;

namespace fig::bench {

// The application object as the program sets it up, on the offscreen platform with SDL's
// silent driver, named as the program so that boxes would carry its title.
class BenchApplication {
public:
    BenchApplication();

private:
    static int prepareEnvironment();

    char name_[10] = "FIGURETAS";
    char* argv_[2] = {name_, nullptr};
    int argc_ = prepareEnvironment();  // the environment must be set before Qt starts
    QApplication app_{argc_, argv_};
};

// The main and help windows built as the program builds them, inside a fresh working folder
// with the installed data, with silent sounds and boxes that return at once, and the main
// window shown and active on the current platform. Only one may exist at a time.
class AppFixture {
public:
    AppFixture();
    ~AppFixture();
    AppFixture(const AppFixture&) = delete;
    AppFixture& operator=(const AppFixture&) = delete;

    // A path inside the working folder.
    QString path(const QString& relative) const { return work_.path(relative); }

    // Real events through the window system, in window coordinates of the main window; each
    // call returns once Qt has handled everything the event caused, the repaint included.
    void press(Qt::MouseButton button, QPoint windowPos);
    void release(Qt::MouseButton button, QPoint windowPos);
    // A left click in the middle of the named control of the main window.
    void clickControl(const char* name);

    // Window coordinates of a point of the drawing.
    static QPoint onDrawing(int x, int y) { return QPoint(16 + x, 48 + y); }

    void setName(const QString& name);
    // Back to the blank 200 x 200 drawing with the default pen, as "Borrar" leaves it.
    void clear();

private:
    class SilentDialogs;
    test::WorkFolder work_;
    std::unique_ptr<SilentDialogs> dialogs_;
};

} // namespace fig::bench
