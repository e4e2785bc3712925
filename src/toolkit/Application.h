#pragma once

#include <QString>

#include <functional>

namespace fig::toolkit {

class Form;

// What the program's application object does beyond Qt's: the title used by every box,
// the one entry point through which handlers run, and which of the program's windows is
// the focused one.
class Application {
public:
    // The file name of `executablePath` without its folder, cut at its first full stop,
    // with every character after the first in lower case: "FIGURETAS" gives "Figuretas".
    static QString titleFromExecutable(const QString& executablePath);

    // The title of the running program, from its argv[0].
    static QString title();

    // Runs a handler and says whether it ran to the end. A failure that escapes it is shown
    // once in the error box, and the program carries on; the handler's remaining steps do
    // not run.
    static bool dispatch(const std::function<void()>& handler) noexcept;

    // The modal message box with the application title as caption.
    static void showMessage(const QString& text);

    // Shows `form` and makes it the program's focused window; when that changes, the form's
    // activation handler runs. Message boxes and other programs never change it.
    static void showForm(Form* form);
    static Form* focusedForm();
    // Forgets the focused window and the main window, as at start-up (for tests that build
    // windows afresh).
    static void resetFocusedForm();
};

} // namespace fig::toolkit
