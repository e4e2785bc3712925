#include "toolkit/WindowManager.h"

#include <QWidget>
#include <QWindow>

#include <windows.h>

namespace fig::toolkit {

void askForCloseBoxOnly(QWidget* window)
{
    // Qt gives a fixed-size window a thin frame, yet keeps its minimise and maximise boxes;
    // the window is created (not shown yet), so its style is changed in place.
    const auto handle = reinterpret_cast<HWND>(window->winId());
    const LONG_PTR style = GetWindowLongPtrW(handle, GWL_STYLE);
    const LONG_PTR closeBoxOnly = style & ~LONG_PTR(WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME);
    if (closeBoxOnly != style) {
        SetWindowLongPtrW(handle, GWL_STYLE, closeBoxOnly);
        SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

// Windows takes the windows' name and icon in the taskbar from the program file itself.
void nameDesktopEntry(QWidget*) {}

std::optional<QMargins> frameExtentsInAdvance(QWidget* window)
{
    window->winId();
    QWindow* native = window->windowHandle();
    if (!native)
        return std::nullopt;
    // Qt gives the frame in its own logical pixels; the callers take it in the window system's,
    // as the X11 managers give it.
    const QMargins logical = native->frameMargins();
    const qreal ratio = native->devicePixelRatio();
    return QMargins(qRound(logical.left() * ratio), qRound(logical.top() * ratio), qRound(logical.right() * ratio),
                    qRound(logical.bottom() * ratio));
}

// Windows tells the frame in advance and moves a window at once where it is put: there is
// nothing to place after mapping, nothing to wait for and no frame that changes afterwards.
bool programPlacesMappedWindows() { return false; }

void flushWindowRequests() {}

std::optional<QMargins> frameExtentsSet(QWidget*) { return std::nullopt; }

bool windowSystemHasItWherePut(QWidget*) { return true; }

void followFrameExtents(QWidget*, std::function<bool(const QMargins&)>) {}

// A later start brings the window forward through Qt's own activation, which asks Windows.
bool requestActivation(QWidget*, std::uint32_t) { return false; }

std::optional<std::uint32_t> serverTimeNow() { return std::nullopt; }

void endStartupNotification(const std::string&) {}

} // namespace fig::toolkit
