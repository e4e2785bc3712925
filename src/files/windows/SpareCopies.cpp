#include "SpareCopies.h"

// A Windows save never overwrites a drawing in place: it always writes a new file and replaces
// the old one with it (FileReplacing.cpp), so no save leaves a copy to put back, and there is
// no folder to keep copies in.

namespace fig {

std::vector<std::string> putBackInterruptedOverwrites(const std::string&) { return {}; }

std::vector<std::string> takePutBackNotices() { return {}; }

void keepSpareCopiesIn(const std::string&) {}

} // namespace fig
