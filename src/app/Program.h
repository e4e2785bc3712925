#pragma once

#include <QTranslator>

#include <string>
#include <vector>

namespace fig {

// The program's start-up, shared by the program entry and the start-up benchmark so that
// both run the same steps.

// Chooses how the program reaches the screen; call before the application object exists.
void chooseDisplaySystem();

// Settings of the application object that come before any window or box: the desktop entry
// the windows belong to, the program's own look whatever the desktop's theme, Qt's Spanish
// words (kept in `translator`), the quit rule, the icon and the font substitutes.
void prepareApplication(QTranslator& translator);

// Puts back the drawings that a save cut short left neither old nor new (SpareCopies.h), then
// creates the main window, then the hidden help window. A failure is written to standard
// error and shown in the fatal error box, and false is returned: the program must then end
// without a window.
bool createWindows();

// Shows why the working folder could not be prepared (already written to standard error) in
// the fatal error box; the program must then end without a window.
void showStartFailure(const std::string& reason);

// Shows the main window, which places itself on the desktop, and activates it. Once it has
// been painted, the boxes say which drawings the start put back.
void showMainWindow();

// One box for each message of a drawing put back by the start or by a save: the message box,
// or the error box for a drawing that could not be put back.
void showPutBackNotices(const std::vector<std::string>& notices);

// Destroys both windows once the event loop has ended.
void destroyWindows();

} // namespace fig
