#include "Form.h"

#include "Application.h"
#include "FramePlacement.h"
#include "X11WindowManager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QShowEvent>
#include <QTimer>

namespace fig::toolkit {

Form::Form(const char* objectName, int clientWidth, int clientHeight)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QString::fromLatin1(objectName));
    setFixedSize(clientWidth, clientHeight);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
}

void Form::showEvent(QShowEvent* event)
{
    // The window is created but not mapped yet, so it appears as it should at once. The hints
    // come first: the frame the window manager then announces is drawn for them.
    if (!event->spontaneous()) {
        x11AskForCloseBoxOnly(this);
        x11NameDesktopEntry(this);
        if (shownAt_) {
            // Back where it stood: some window managers hand a window they stop managing back
            // at their frame's corner, which would shift it by the frame at every return.
            setGeometry(QRect(*shownAt_, size()));
        } else if (!testAttribute(Qt::WA_Moved) && !centreFrameOn(this, wholeDesktop())) {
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
        QTimer::singleShot(0, this, [this] {
            placeOnceFramed(this, wholeDesktop());
            setWindowOpacity(1.0);
        });
    }
    return handled;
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
