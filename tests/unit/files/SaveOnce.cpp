// Saves one drawing and ends: the program a test runs under strace to see which system calls a
// save makes, and in which order.
//
//   save-once PATH durable|scratch WIDTH

#include "SavingHelpers.h"
#include "files/DrawingFiles.h"
#include "files/Failure.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const std::string mode = argv[2];
    const fig::Durability durability = mode == "durable" ? fig::Durability::Durable : fig::Durability::Scratch;
    const int width = std::atoi(argv[3]);
    try {
        fig::saveDrawing(fig::test::halfFilledDrawing(width, width, fig::clBlue), argv[1], durability);
    } catch (const fig::Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
