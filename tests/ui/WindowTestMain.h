#pragma once

#include "../../src/toolkit/Theme.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace fig::test {

// Runs the tests of a window-test program on Qt's offscreen platform, with the application
// object set up as the program sets it up.
inline int runWindowTests(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Every box takes its caption from the executable's name; the tests run as the program.
    static char programName[] = "FIGURETAS";
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    toolkit::installFontSubstitutes();
    return RUN_ALL_TESTS();
}

} // namespace fig::test
