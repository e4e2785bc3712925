#pragma once

#include <QString>

#include <cstdint>

class QWidget;

namespace fig::toolkit {

// The program's window that the user looks at: the open message box, else the program's
// focused window; nothing before the first window is shown.
QWidget* frontWindow();

// Brings `window` forward for a later start of the program, as the desktop allows it for the
// user's action that started it: on X11 the window manager is asked with the start's time
// (`x11Time`, 0 when it is not known), on Wayland the compositor with the start's
// xdg-activation token, where it offers xdg-activation; elsewhere Qt raises and activates it.
// A minimised window is shown again first.
void bringForward(QWidget* window, std::uint32_t x11Time, const QString& activationToken);

} // namespace fig::toolkit
