#pragma once

namespace fig::toolkit {

// Makes the fonts the program brings with it known to Qt, before any window is made. On Debian
// the Liberation fonts come as a package of their own and nothing is added; on Windows, where
// no such font is installed, the program carries them in the folder "fonts" beside itself,
// so that its texts are drawn with the same glyphs as on Debian.
void addCarriedFonts();

} // namespace fig::toolkit
