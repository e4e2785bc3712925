#pragma once

namespace fig::bench {

// When the program was started as `PROGRAM --open FILE`, opens the file, prints the growth of
// the peak resident size in KiB and returns true; otherwise returns false.
bool openAndMeasureIfAsked(int argc, char** argv, int& exitCode);

// Writes a 4096 x 4096 file of every form, opens each in a fresh run of this program (argv0)
// and prints a table of the peak memory against the budget: the pixels (4 bytes each), plus
// the file, plus 1 MiB. Returns whether every form kept within it.
bool printPeakMemoryTable(const char* argv0);

} // namespace fig::bench
