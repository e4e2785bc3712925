#pragma once

namespace fig::toolkit {

// Makes the program end with status 1 as soon as Qt reports that the connection to the display
// broke (the X server or the Wayland compositor went away), after Qt's own line on standard
// error. Qt ends such a program itself, but with a status that depends on its version and
// display system; a script that starts the program sees the same failure on all of them.
void endWithFailureWhenTheDisplayGoesAway();

} // namespace fig::toolkit
