/*
 * Entry point; the exit code is Google Test's result.
 */
#include "WindowTestMain.h"

int main(int argc, char** argv) { return fig::test::runWindowTests(argc, argv); }
