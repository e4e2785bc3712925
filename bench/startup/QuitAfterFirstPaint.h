#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace fig::bench {

// Ends the process at the first idle moment after the watched window's first paint, which
// paints every control of the window in the same pass. Ending it there, without destructors,
// keeps the teardown out of an instruction count.
class QuitAfterFirstPaint final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !armed_) {
            armed_ = true;
            QTimer::singleShot(0, [] {
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool armed_ = false;
};

} // namespace fig::bench
