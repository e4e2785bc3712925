#include "../../src/toolkit/Theme.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The title of every box comes from the executable's name; the tests run as if they
    // were the program itself.
    static char programName[] = "FIGURETAS";
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    fig::toolkit::installFontSubstitutes();
    return RUN_ALL_TESTS();
}
