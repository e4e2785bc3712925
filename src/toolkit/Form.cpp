#include "Form.h"

#include "Application.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace fig::toolkit {

Form::Form(const char* objectName, int clientWidth, int clientHeight)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QString::fromLatin1(objectName));
    setFixedSize(clientWidth, clientHeight);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
}

void Form::centreOnDesktop()
{
    // The whole desktop: the union of every screen's area.
    QRect desktop;
    for (QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    if (desktop.isEmpty())
        return;
    QRect client(QPoint(0, 0), size());
    client.moveCenter(desktop.center());
    move(client.topLeft());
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
