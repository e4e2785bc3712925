#include "Dialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace fig::toolkit {
namespace {

void runBox(QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.setAccessibleName(caption);
    // Centred on the display the user sees, not on the window that asked.
    box.adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = box.frameGeometry();
        frame.moveCenter(screen->geometry().center());
        box.move(frame.topLeft());
    }
    box.exec();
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
