#pragma once

#include <QString>

namespace fig::toolkit {

// The program's two kinds of modal box. Window tests install a recorder in place of the
// real boxes, so that what a user would have seen is recorded and the handler goes on.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A box with one OK button and no icon, centred on the screen, its text shown as plain
    // text exactly as given.
    virtual void showMessage(const QString& caption, const QString& text) = 0;
    // The error box: a stop icon and one OK button.
    virtual void showError(const QString& caption, const QString& text) = 0;
};

Dialogs& dialogs();
// Installs `replacement` (not owned); nullptr brings back the real boxes.
void setDialogs(Dialogs* replacement);

} // namespace fig::toolkit
