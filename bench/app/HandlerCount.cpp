// One action on the main window, for an instruction counter: the window is built and the
// action repeated a few times first, then the measured one runs inside a function of its
// own, so that
//   valgrind --tool=callgrind --toggle-collect=figuretas_measured_action handler_count <action>
// counts that action alone. The actions are those of bench_app:
//   stroke          a left stroke released on the drawing, with its undo snapshot
//   stroke-outside  the same stroke released outside the drawing: no snapshot
//   stamp           a right click that stamps a head
//   floor           "SUELO NORMAL"
//   base            the first base position

#include "AppFixture.h"


#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace {

using fig::bench::AppFixture;

AppFixture* app = nullptr;
std::function<void()> action;

const std::map<std::string, std::function<void()>>& actions()
{
    static const std::map<std::string, std::function<void()>> all{
        {"stroke", [] {
             app->press(Qt::LeftButton, AppFixture::onDrawing(20, 30));
             app->release(Qt::LeftButton, AppFixture::onDrawing(180, 170));
         }},
        {"stroke-outside", [] {
             app->press(Qt::LeftButton, AppFixture::onDrawing(20, 30));
             app->release(Qt::LeftButton, AppFixture::onDrawing(340, 310));
         }},
        {"stamp", [] {
             app->press(Qt::RightButton, AppFixture::onDrawing(100, 100));
             app->release(Qt::RightButton, AppFixture::onDrawing(100, 100));
         }},
        {"floor", [] { app->clickControl("BitBtn2"); }},
        {"base", [] { app->clickControl("RadioButton1"); }},
    };
    return all;
}

} // namespace

extern "C" __attribute__((noinline)) void figuretas_measured_action() { action(); }

int main(int argc, char** argv)
{
    const std::string name = argc > 1 ? argv[1] : "stroke";
    const auto found = actions().find(name);
    if (found == actions().end()) {
        std::fprintf(stderr, "handler_count: no action %s\n", name.c_str());
        return 64;
    }
    action = found->second;
    fig::bench::BenchApplication application;
    {
        AppFixture fixture;
        app = &fixture;
        // The first runs create caches and files; the measured one finds them in place.
        for (int i = 0; i < 3; ++i)
            action();
        figuretas_measured_action();
        app = nullptr;
    }
    return 0;
}
