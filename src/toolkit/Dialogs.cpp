#include "Dialogs.h"

#include "Application.h"
#include "Form.h"
#include "FramePlacement.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

namespace fig::toolkit {
namespace {

// A message box that takes its final size when it is shown, and is then placed before it is
// mapped: centred on the display the user sees, frame included, not on the window that asked.
class ScreenCentredBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (event->spontaneous())
            return;
        const QWindow* owner = windowHandle() ? windowHandle()->transientParent() : nullptr;
        QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        // Every box gets the same frame, so the window manager is asked once: a manager slow to
        // answer would otherwise hold back every box by the wait. One that cannot say (kwin) has
        // drawn the same frame around the program's windows by then.
        static const std::optional<QMargins> told = frameAround(this);
        const QMargins frame = told ? *told : frameDrawnBefore().value_or(QMargins());
        if (screen)
            centreFrameOn(this, screen->geometry(), frame);
    }
};

// The program's window that shows the box, if one is on the screen: not at start-up.
QWidget* owningWindow()
{
    Form* form = Application::focusedForm();
    return form && form->isVisible() ? form : nullptr;
}

void runBox(QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    QPointer<QWidget> owner = owningWindow();
    // The focus is noted before the box takes it, and given back when the box has gone.
    QPointer<QWidget> focus = owner ? owner->focusWidget() : nullptr;

    ScreenCentredBox box(icon, caption, text, QMessageBox::Ok);
    // Texts are shown as written and typed: a drawing's name is never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setAccessibleName(caption);
    // The style may dress the OK button with an icon, and GNOME's theme gives it a mnemonic
    // ("&Aceptar", underlined); the box has a plain button with Qt's own word for OK.
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) {
        ok->setIcon(QIcon());
        ok->setText(QCoreApplication::translate("QPlatformTheme", "OK"));
    }
    // Transient for the window that shows it, without becoming its child: the box keeps its
    // own font and colours, not the window's.
    box.winId();
    if (owner && owner->windowHandle())
        box.windowHandle()->setTransientParent(owner->windowHandle());
    box.exec();

    if (owner && focus && owner->isVisible()) {
        owner->activateWindow();
        focus->setFocus(Qt::OtherFocusReason);
    }
}

class RealDialogs final : public Dialogs {
public:
    void showMessage(const QString& caption, const QString& text) override
    {
        runBox(QMessageBox::NoIcon, caption, text);
    }
    void showError(const QString& caption, const QString& text) override
    {
        runBox(QMessageBox::Critical, caption, text);
    }
};

RealDialogs realDialogs;
Dialogs* current = &realDialogs;

} // namespace

Dialogs& dialogs() { return *current; }

void setDialogs(Dialogs* replacement) { current = replacement ? replacement : &realDialogs; }

} // namespace fig::toolkit
