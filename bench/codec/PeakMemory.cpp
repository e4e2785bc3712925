/*
 * Measures how much memory opening a drawing takes by having the program run itself again. The
 * parent writes a file of each form and starts a child with --open; the child loads it and prints
 * one number, which the parent reads through a pipe and compares with the budget. A fresh process
 * keeps earlier allocations out of the figure.
 */
#include "PeakMemory.h"

#include "BenchPictures.h"
#include "files/DrawingFiles.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fig::bench {
namespace {

constexpr int kSide = 4096;

// A field of /proc/self/status in KiB.
long statusKiB(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    // The field must start the line and include its colon; atol then skips the blanks and stops at
    // the unit.
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::string(field).size());
    return -1;
}

} // namespace

bool openAndMeasureIfAsked(int argc, char** argv, int& exitCode)
{
    if (argc != 3 || std::string(argv[1]) != "--open")
        return false;
    // The high-water mark starts again from the current resident size, so that only the
    // opening counts.
    std::ofstream("/proc/self/clear_refs") << "5";
    // Read after the reset, whose temporary stream is closed, and so flushed, by the end of its
    // statement.
    const long before = statusKiB("VmRSS:");
    const Surface s = loadDrawing(argv[2]);
    const long peak = statusKiB("VmHWM:");
    std::printf("%ld\n", peak - before);
    exitCode = s.width() == kSide ? 0 : 1;
    return true;
}

bool printPeakMemoryTable(const char* argv0)
{
    // A writable array, because mkdtemp replaces the X's in place.
    char folder[] = "/tmp/figuretas-memory-XXXXXX";
    if (!::mkdtemp(folder))
        return false;
    std::printf("\nPeak memory of opening a %d x %d file, in a fresh process (growth of VmHWM).\n", kSide, kSide);
    std::printf("Budget: the pixels (4 bytes each) + the file + 1 MiB.\n\n");
    std::printf("%-14s %10s %10s %10s\n", "form", "file KiB", "budget KiB", "peak KiB");
    bool allWithin = true;
    for (Form form : allForms()) {
        const std::string path = std::string(folder) + "/picture.bmp";
        const std::vector<std::uint8_t> file = benchFile(form, kSide);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));

        const std::string command = std::string("'") + argv0 + "' --open '" + path + "'";
        long grown = -1;
        if (FILE* child = ::popen(command.c_str(), "r")) {
            // A child that prints no number leaves -1, which counts as over budget.
            if (std::fscanf(child, "%ld", &grown) != 1)
                grown = -1;
            ::pclose(child);
        }
        // In KiB: the pixels take 65536, so a 24-bit file of about 49152 gives 65536 + 49152 +
        // 1024 = 115712.
        const long budget = (long(kSide) * kSide * 4 + long(file.size())) / 1024 + 1024;
        const bool within = grown >= 0 && grown <= budget;
        allWithin = allWithin && within;
        std::printf("%-14s %10zu %10ld %10ld  %s\n", nameOf(form), file.size() / 1024, budget, grown,
                    within ? "within budget" : "OVER BUDGET");
        ::unlink(path.c_str());
    }
    ::rmdir(folder);
    return allWithin;
}

} // namespace fig::bench
