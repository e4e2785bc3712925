#pragma once

#include "../../src/app/Unit1.h"
#include "../../src/app/Unit2.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace fig::test {

// Both windows as the program builds them, with silent sounds, the main one shown.
class BuiltWindows {
public:
    BuiltWindows();
    ~BuiltWindows();

    // Every control of a window that a person can see while the window is shown.
    static std::vector<QWidget*> visibleControls(QWidget* window);
};

} // namespace fig::test
