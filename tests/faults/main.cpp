#include "ChildRole.h"

#include "../../src/toolkit/Theme.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Before anything else: some roles need a process with a single thread.
    fig::faults::takeRoleFromEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Every box takes its title from the executable's name; the tests run as the program would.
    static char programName[] = "FIGURETAS";
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    fig::toolkit::installFontSubstitutes();
    return RUN_ALL_TESTS();
}
