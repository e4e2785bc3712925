#pragma once

#include "PlaceSystem.h"

#include <string>
#include <utility>
#include <vector>

namespace fig::place {

// How moving a folder's drawings went.
struct MoveReport {
    // The entries that stayed where they were, each with the reason.
    std::vector<std::pair<std::string, std::string>> stayed;
    // The folder the drawings whose names were taken went into, or empty when none did.
    std::string keptAside;
};

// Moves every entry of the folder `from` into the folder `to`, each under its own name: by a
// rename on one file system and by a whole copy, flushed before the original goes, across two;
// nothing is ever copied and deleted inside one. An entry whose name is taken in `to` is never
// put over it: it goes into "Dibujos anteriores" in `to` (numbered when that is taken). A folder
// with a file system mounted on it stays. Interrupted at any moment, every drawing is whole
// under its name in one folder or the other, and the next call finishes the move.
MoveReport moveEntries(PlaceSystem& system, const std::string& from, const std::string& to);

// The names of the entries that stayed, with their reasons, for a sentence; a line break or
// another control character in a name shows as an escape, so that the message stays one line.
std::string listStayed(const MoveReport& report);

} // namespace fig::place
