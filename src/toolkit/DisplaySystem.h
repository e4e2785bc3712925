#pragma once

namespace fig::toolkit {

// How the program reaches the screen, chosen before the application object exists.
//
// On a Wayland session of GNOME or KDE Plasma that also offers an X server (Xwayland), the
// program runs through the X server: there its windows can be placed where they belong, come
// back where they stood, are modal to the desktop and have a close box only, none of which a
// Wayland client can ask of these compositors, and the first frame comes sooner. Where no X
// server is offered, on other compositors, and whenever the user sets QT_QPA_PLATFORM, the
// program takes Qt's own choice. On KDE a native Wayland window brings up no EGL (see the
// source for why only there). A user's own settings of either are obeyed. Call once, first
// thing in main.
//
// The choice holds at every scale. Through Xwayland the program draws at the scale itself
// wherever the desktop tells X11 programs their scale (GNOME at whole scales; KDE with its
// X11 programs set to scale themselves), and is then as sharp as natively. Where the desktop
// enlarges X11 windows instead (GNOME's fractional scales, KDE's default for X11 programs),
// they look soft; a native window would be sharp, but on GNOME it stands in the top-left
// corner under Qt's own title bar, and on KDE its first frame comes nearly three times later,
// so the program stays centred and quick there rather than sharp.
void chooseDisplaySystem();

// Takes back what chooseDisplaySystem() set for Qt alone, once the application object has
// made its choice, so nothing started later inherits it.
void forgetDisplaySystemChoice();

// Whether XDG_CURRENT_DESKTOP, a colon-separated list, names the desktop (case ignored).
bool desktopIs(const char* name);

} // namespace fig::toolkit
