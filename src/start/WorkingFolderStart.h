#pragma once

#include <string>

namespace fig {

// Where the program works. The installed program prepares the user's own working folder first
// and works there; a development build works in the folder it is started in, which must hold
// bases/ (without it the program does not start). Which of the two a program is, is fixed when
// it is linked: the build makes FIGURETAS for development and a second FIGURETAS, the one that
// is installed, with the preparation.
struct StartFolder {
    // The start is over without a window (a test that asks only for the preparation), with
    // this exit status.
    bool ended = false;
    int status = 0;
    // Why the working folder could not be prepared, already written to standard error; the
    // program shows it in its fatal error box and ends.
    std::string failure;
    // The folder the drawings are saved in, when it is not Dibujos/ of the working folder: on
    // Windows the user's Pictures\FIGURETAS itself. Empty for Dibujos/.
    std::string drawings;
};

// Called first in main(), before the application object exists.
StartFolder prepareStartFolder(char** argv);

} // namespace fig
