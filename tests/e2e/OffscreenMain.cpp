#include "../../src/toolkit/Theme.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The boxes take their caption from the executable's name: run as the program would.
    static char programName[] = "FIGURETAS";
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    fig::toolkit::installFontSubstitutes();
    return RUN_ALL_TESTS();
}
