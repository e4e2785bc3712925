// Reads each file named on the command line as a drawing and writes one line per file:
// "name: WIDTHxHEIGHT DIGEST" for a drawing read (the digest of its pixels), or "name: refused"
// for one the reader refused with its error. Built for Debian and for Windows alike, so that a
// test can compare the two builds' answers for the same files, byte for byte.

#include "files/DrawingFiles.h"
#include "files/Failure.h"

#include <cstdint>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        try {
            const fig::Surface drawing = fig::loadDrawing(name);
            // FNV-1a over the rows, top first.
            std::uint64_t digest = 14695981039346656037ull;
            for (int y = 0; y < drawing.height(); ++y)
                for (int x = 0; x < drawing.width(); ++x) {
                    const std::uint32_t colour = drawing.pixel(x, y);
                    for (int byte = 0; byte < 3; ++byte) {
                        digest ^= (colour >> (8 * byte)) & 0xFF;
                        digest *= 1099511628211ull;
                    }
                }
            std::printf("%s: %dx%d %016llx\n", name.c_str(), drawing.width(), drawing.height(),
                        static_cast<unsigned long long>(digest));
        } catch (const fig::Failure& failure) {
            // The message names the path as each system writes it; whether it came is what counts.
            std::printf("%s: refused%s\n", name.c_str(), failure.what()[0] ? "" : " without a message");
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
