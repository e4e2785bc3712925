#pragma once

#include <string>

namespace fig {

// Why Windows cannot hold a name on the way of `path` (UTF-8, with "/" or "\" between names),
// worded in Spanish for after "no se puede guardar: ", or empty when every name is one Windows
// can hold. Windows refuses some names outright and quietly turns others into different ones,
// and the long paths the file layer uses would instead create files that no other program can
// open; so these are refused before anything is created:
// - a name ending in a dot or a space ("clase." would be saved as "clase");
// - the names of devices, CON, PRN, AUX, NUL, COM0 to COM9 and LPT0 to LPT9 (with the
//   superscript digits ¹, ² and ³ too), CONIN$ and CONOUT$, in any case, alone or followed by an
//   extension or by spaces: "CON.bmp" names the console, whatever follows the dot;
// - the characters < > : " | ? * and the control characters.
// The drive or network share the path starts from ("C:\", "\\servidor\clase\", "\\?\C:\") is
// the system's and is not checked. A NUL character is refused before (refuseNulInPath).
std::string nameWindowsRefuses(const std::string& path);

} // namespace fig
