/*
 * Builds the main and help windows for a run, tears them down again, and turns clicks into mouse
 * events on the main window's native handle. Both windows live in the globals Form1 and Form2, so
 * every event goes to whatever Form1 points to. A BenchApplication has to exist first, because
 * widgets need a QApplication.
 */
#include "AppFixture.h"

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdlib>
#include <stdexcept>

namespace fig::bench {

class AppFixture::SilentDialogs final : public toolkit::Dialogs {
public:
    void showMessage(const QString&, const QString&) override {}
    void showError(const QString&, const QString&) override {}
};

namespace {

class SilentPlayer final : public SoundPlayer {
public:
    void play() override {}
};

QWindow* mainWindow()
{
    // A widget has a window handle only once its native window is created, which showing Form1 in
    // the constructor ensures.
    QWindow* handle = Form1->windowHandle();
    if (!handle)
        throw std::runtime_error("the main window has no window handle");
    return handle;
}

} // namespace

int BenchApplication::prepareEnvironment()
{
    // The final 0 keeps a value already in the environment, so a run can choose another platform.
    // The 1 returned becomes argc_, counting name_ alone.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return 1;
}

BenchApplication::BenchApplication()
{
    QApplication::setQuitOnLastWindowClosed(false);
    toolkit::installFontSubstitutes();
}

AppFixture::AppFixture() : dialogs_(std::make_unique<SilentDialogs>())
{
    // Installed before the forms exist, so a box raised while they are built is already silent;
    // the destructor withdraws it after deleting them and before dialogs_ is freed.
    toolkit::setDialogs(dialogs_.get());
    Trazando = false;
    toolkit::Application::resetFocusedForm();
    Form1 = new TForm1([](const std::string&) -> std::unique_ptr<SoundPlayer> { return std::make_unique<SilentPlayer>(); });
    Form2 = new TForm2();
    Form1->move(0, 0);
    Form2->move(0, 0);
    toolkit::Application::showForm(Form1);
    if (!QTest::qWaitForWindowExposed(Form1))
        throw std::runtime_error("the main window was never exposed");
    Form1->activateWindow();
    if (!QTest::qWaitForWindowActive(Form1))
        throw std::runtime_error("the main window never became the active one");
    QApplication::processEvents();
}

AppFixture::~AppFixture()
{
    delete Form2;
    delete Form1;
    toolkit::setDialogs(nullptr);
    QApplication::processEvents();
}

void AppFixture::press(Qt::MouseButton button, QPoint windowPos)
{
    QTest::mousePress(mainWindow(), button, {}, windowPos);
}

void AppFixture::release(Qt::MouseButton button, QPoint windowPos)
{
    QTest::mouseRelease(mainWindow(), button, {}, windowPos);
}

void AppFixture::clickControl(const char* name)
{
    auto* w = Form1->findChild<QWidget*>(QString::fromLatin1(name));
    if (!w)
        throw std::runtime_error(std::string("no control ") + name);
    // The centre is in the control's own coordinates, while the event needs those of the window.
    QTest::mouseClick(mainWindow(), Qt::LeftButton, {}, w->mapTo(Form1, w->rect().center()));
}

void AppFixture::setName(const QString& name) { Form1->Edit1->setText(name); }

void AppFixture::clear() { clickControl("Button3"); }

} // namespace fig::bench
