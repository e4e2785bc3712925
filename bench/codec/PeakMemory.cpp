// The peak memory of opening a 4096 x 4096 drawing in each file form, against its budget:
// the pixels (4 bytes each), plus the file, plus 1 MiB. Each file is opened in a fresh process
// (this program run again with --open), which measures the growth of its peak resident size
// (VmHWM) over what it held before opening.
//   build/release/bench/codec/bench_codec_memory

#include "BenchPictures.h"
#include "files/Bitmap.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kSide = 4096;

// A field of /proc/self/status in KiB.
long statusKiB(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::string(field).size());
    return -1;
}

int openAndMeasure(const char* path)
{
    // The high-water mark starts again from the current resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = statusKiB("VmRSS:");
    fig::Surface s = fig::loadDrawing(path);
    const long peak = statusKiB("VmHWM:");
    std::printf("%ld\n", peak - before);
    return s.width() == kSide ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--open")
        return openAndMeasure(argv[2]);

    char folder[] = "/tmp/figuretas-memory-XXXXXX";
    if (!::mkdtemp(folder))
        return 1;
    std::printf("%-14s %10s %10s %10s %s\n", "form", "file KiB", "budget KiB", "peak KiB", "");
    int failures = 0;
    for (fig::bench::Form form : fig::bench::allForms()) {
        const std::string path = std::string(folder) + "/picture.bmp";
        const std::vector<std::uint8_t> file = fig::bench::benchFile(form, kSide);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));

        const std::string command = std::string("'") + argv[0] + "' --open '" + path + "'";
        FILE* child = ::popen(command.c_str(), "r");
        long grown = -1;
        if (child && std::fscanf(child, "%ld", &grown) != 1)
            grown = -1;
        if (child)
            ::pclose(child);
        const long budget = (long(kSide) * kSide * 4 + long(file.size())) / 1024 + 1024;
        const bool within = grown >= 0 && grown <= budget;
        failures += within ? 0 : 1;
        std::printf("%-14s %10zu %10ld %10ld %s\n", fig::bench::nameOf(form), file.size() / 1024, budget, grown,
                    within ? "within budget" : "OVER BUDGET");
        ::unlink(path.c_str());
    }
    ::rmdir(folder);
    return failures == 0 ? 0 : 1;
}
