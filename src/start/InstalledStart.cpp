#include "WorkingFolderStart.h"

#include "place/PlacePaths.h"
#include "place/WorkingFolder.h"

#include <cstdio>
#include <cstdlib>

namespace fig {

namespace {

void tell(const std::string& line)
{
    std::fprintf(stderr, "figuretas: %s\n", line.c_str());
    std::fflush(stderr);
}

} // namespace

StartFolder prepareStartFolder(char** argv)
{
    const auto system = place::makePlaceSystem();
    const place::Preparation prepared = place::prepareWorkingFolder(*system);
    for (const std::string& line : prepared.notes)
        tell(line);
    if (!prepared.failure.empty())
        tell(prepared.failure);

    // The tests of the folders ask for the preparation alone, and read where the program
    // would have worked.
    if (std::getenv("FIGURETAS_PREPARATION_ONLY") != nullptr) {
        if (prepared.failure.empty())
            std::printf("FIGURETAS en %s\n", prepared.folder.c_str());
        return {true, prepared.failure.empty() ? 0 : 1, {}, {}};
    }

    // The windows take their title from the program's file name, FIGURETAS, whatever the name
    // of the link in the command path it was started by.
    static char installedName[] = "FIGURETAS";
    if (argv != nullptr && argv[0] != nullptr)
        argv[0] = installedName;
    // On Linux Dibujos is a link to the visible folder, and the program keeps saving through it.
    const bool ownFolder = !prepared.drawings.empty() && prepared.drawings != place::joinPath(prepared.folder, "Dibujos");
    return {false, 0, prepared.failure, ownFolder ? prepared.drawings : std::string()};
}

} // namespace fig
