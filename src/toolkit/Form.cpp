#include "Form.h"

#include "Application.h"
#include "FramePlacement.h"
#include "WindowManager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QShowEvent>
#include <QTimer>

#include <chrono>

namespace fig::toolkit {
namespace {

// Qt hands every press of a chord to the control that had the chord's first press, so a
// left click made while another button is held would reach that control instead of the one
// under the pointer. A left press that joins a chord is sent on to its window afresh as if no
// other button were held: it goes to the control under the pointer, which then holds the
// mouse until the left release, as it would for a left press on its own. The second press of
// a double-click is left alone: Qt hands only its double-click on, to where the first click
// went. Watching the application sees the press before anything watching the window does.
class ChordLeftPresses : public QObject {
public:
    // Starts watching the application, once however many windows it makes.
    static void watch()
    {
        const QString name = QStringLiteral("chordLeftPresses");
        if (qApp->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
            return;
        auto* watcher = new ChordLeftPresses(qApp);
        watcher->setObjectName(name);
        qApp->installEventFilter(watcher);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress || !event->spontaneous() || !watched->isWindowType()
            || QApplication::activePopupWidget())
            return false;
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton || press->buttons() == Qt::LeftButton
            || press->flags().testFlag(Qt::MouseEventCreatedDoubleClick))
            return false;
        QMouseEvent alone(QEvent::MouseButtonPress, press->position(), press->scenePosition(), press->globalPosition(),
                          Qt::LeftButton, Qt::LeftButton, press->modifiers(), press->pointingDevice());
        alone.setTimestamp(press->timestamp());
        QCoreApplication::sendEvent(watched, &alone);
        press->setAccepted(alone.isAccepted());
        return true;
    }

private:
    using QObject::QObject;
};

// How often a window waiting to be placed looks whether the manager has framed and moved it,
// and how many times (three seconds) before it shows all the same.
constexpr std::chrono::milliseconds kPlacementLookInterval(10);
constexpr int kPlacementLooks = 300;

} // namespace

Form::Form(const char* objectName, int clientWidth, int clientHeight)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QString::fromLatin1(objectName));
    setFixedSize(clientWidth, clientHeight);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    ChordLeftPresses::watch();
    // Once the screen goes, and the window manager has had its say, the window is looked for.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this,
            [this] { QTimer::singleShot(0, this, &Form::keepInSight); });
}

void Form::keepInSight()
{
    // A window whose middle lies on no screen is out of sight for the user: it is centred on
    // the screen that new windows go to. One the user has pushed partly off a screen stays.
    if (!isVisible() || QGuiApplication::screenAt(frameGeometry().center()))
        return;
    const QRect outer = frameGeometry();
    const QRect client = geometry();
    const QMargins frame(client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
                         outer.bottom() - client.bottom());
    centreFrameOn(this, screenForNewWindows(), frame);
}

void Form::showEvent(QShowEvent* event)
{
    // The window is created but not mapped yet, so it appears as it should at once. The hints
    // come first: the frame the window manager then announces is drawn for them.
    if (!event->spontaneous()) {
        askForCloseBoxOnly(this);
        nameDesktopEntry(this);
        if (shownAt_) {
            // Back where it stood: some window managers hand a window they stop managing back
            // at their frame's corner, which would shift it by the frame at every return.
            setGeometry(QRect(*shownAt_, size()));
        } else if (!testAttribute(Qt::WA_Moved) && !centreFrameOn(this, placedOn_ = screenForNewWindows())) {
            // The manager tells its frame only once it frames the window: until the window
            // stands centred with that frame it is transparent, so it never shows elsewhere.
            // It is placed after its first paint, by which time the manager has framed it,
            // so the paint does not wait for the manager.
            setWindowOpacity(0.0);
            placeAfterFirstPaint_ = true;
        }
    }
    QWidget::showEvent(event);
}

void Form::standWhere(const Form& other)
{
    if (other.isVisible())
        setGeometry(QRect(other.geometry().topLeft(), size()));
}

bool Form::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Paint && placeAfterFirstPaint_) {
        placeAfterFirstPaint_ = false;
        QTimer::singleShot(0, this, [this] { placeOnceFramed(kPlacementLooks); });
    }
    return handled;
}

void Form::placeOnceFramed(int looksLeft)
{
    // On a busy machine the manager may frame the window, and move it where it was put, well
    // after it was asked; the window stays transparent until it stands centred, so that it
    // never shows elsewhere first. One that is hidden meanwhile, or whose manager never
    // does either, shows where it stands.
    if (!isVisible() || looksLeft == 0) {
        showOpaque();
        return;
    }
    if (!centredOnceFramed_)
        centredOnceFramed_ = placeIfFramed(this, placedOn_);
    if (centredOnceFramed_ && standsWherePut(this)) {
        showOpaque();
        return;
    }
    QTimer::singleShot(kPlacementLookInterval, this, [this, looksLeft] { placeOnceFramed(looksLeft - 1); });
}

void Form::showOpaque()
{
    setWindowOpacity(1.0);
    // Made outside the handling of any event of the window system's, the change would wait in
    // Qt's buffer for the next one, which may be long in coming: the window placed, nothing
    // else happens on it until the user acts on it, and it stays transparent meanwhile.
    flushWindowRequests();
}

void Form::moveEvent(QMoveEvent* event)
{
    if (isVisible())
        shownAt_ = geometry().topLeft();
    QWidget::moveEvent(event);
}

void Form::keyPressEvent(QKeyEvent* event)
{
    // A key a focused control did not take travels up to the window; the window's own key
    // handler only hears keys typed while no control of it holds the focus.
    QWidget* focus = QApplication::focusWidget();
    const bool childHasFocus = focus && focus != this && isAncestorOf(focus);
    const QString text = event->text();
    if (!childHasFocus && text.size() == 1) {
        const QChar key = text.front();
        Application::dispatch([&] { FormKeyPress(key); });
    }
    event->accept();
}

void Form::closeEvent(QCloseEvent* event)
{
    Application::dispatch([&] { FormClose(); });
    event->accept();
}

} // namespace fig::toolkit
