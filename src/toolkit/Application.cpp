#include "Application.h"

#include "Dialogs.h"
#include "Form.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <exception>

namespace fig::toolkit {
namespace {

Form* programFocus = nullptr;
Form* mainForm = nullptr;

} // namespace

QString Application::titleFromExecutable(const QString& executablePath)
{
    // Windows names the program with backslashes.
    QString name = QDir::fromNativeSeparators(executablePath);
    const auto slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const auto dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name = name.left(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString Application::title()
{
    const QStringList args = QCoreApplication::arguments();
    return titleFromExecutable(args.isEmpty() ? QString() : args.first());
}

bool Application::dispatch(const std::function<void()>& handler) noexcept
{
    QString failure;
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("Error desconocido");
    }
    try {
        dialogs().showError(title(), failure);
    } catch (...) {
        // Nothing is left to report a failure of the error box itself to.
    }
    return false;
}

void Application::showMessage(const QString& text) { dialogs().showMessage(title(), text); }

void Application::showForm(Form* form)
{
    // The first window shown is the main window. Another appears where the main window
    // stands, so the switch looks like one window changing its content; the main window
    // itself comes back where the user left it.
    if (!mainForm)
        mainForm = form;
    else if (form != mainForm)
        form->standWhere(*mainForm);
    form->show();
    form->raise();
    form->activateWindow();
    if (programFocus != form) {
        programFocus = form;
        form->FormActivate();
    }
}

Form* Application::focusedForm() { return programFocus; }

void Application::resetFocusedForm()
{
    programFocus = nullptr;
    mainForm = nullptr;
}

} // namespace fig::toolkit
