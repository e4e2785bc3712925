#pragma once

#include "../drawing/Color.h"

#include <QColor>
#include <QFont>
#include <QIcon>

namespace fig::toolkit {

inline QColor toQColor(Color c) { return QColor::fromRgb(QRgb(kOpaque | c)); }
inline Color fromQColor(const QColor& c) { return rgb(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())); }

// The desktop theme's colours for window backgrounds and menus, and its default text.
inline constexpr Color clBtnFace = 0xD4D0C8;
inline constexpr Color clMenu = 0xF0F0F0;
inline constexpr Color clWindowText = 0x000000;

// The window fonts by the names the windows were designed with; the faces are substituted
// by installed ones with the same metrics where the named faces are missing.
enum class Face { SansSerif, Serif };
QFont windowFont(int pixelSize, bool bold = false, Face face = Face::SansSerif);

// The icon of both windows and of the boxes.
QIcon programIcon();

// The picture the style draws group frames from, which the titled frames draw themselves.
inline constexpr char kGroupFramePicture[] = ":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png";

// Reads the pictures the style draws controls with ahead of the style, the quick way; call
// once the application exists, before any window is painted.
void preloadStylePictures();

// The program's own style and palette, whatever style and colours the desktop's platform
// theme (GNOME's, KDE's) would bring: the windows look as designed everywhere. Call once the
// application exists, before any window is built.
void useOwnLook();

// Makes the named faces resolve to installed ones; call once before any window is built.
void installFontSubstitutes();

} // namespace fig::toolkit
