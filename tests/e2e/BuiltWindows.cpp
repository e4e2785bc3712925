/*
 * Builds both windows for a test and destroys them afterwards. They are held in the shared
 * pointers Form1 and Form2, so only one BuiltWindows may exist at a time, and the pointers are
 * good only during its life.
 */
#include "BuiltWindows.h"

#include "../../src/toolkit/Application.h"

#include <QApplication>

namespace fig::test {
namespace {

class SilentPlayer final : public SoundPlayer {
public:
    void play() override {}
};

} // namespace

BuiltWindows::BuiltWindows()
{
    toolkit::Application::resetFocusedForm();
    Form1 = new TForm1([](const std::string&) { return std::make_unique<SilentPlayer>(); });
    Form2 = new TForm2();
    Form1->move(0, 0);
    Form2->move(0, 0);
    toolkit::Application::showForm(Form1);
    Form1->activateWindow();
    QApplication::processEvents();
}

BuiltWindows::~BuiltWindows()
{
    delete Form2;
    delete Form1;
    QApplication::processEvents();
}

std::vector<QWidget*> BuiltWindows::visibleControls(QWidget* window)
{
    std::vector<QWidget*> out;
    // isVisibleTo asks whether a control would show if its window did, so Form2 can be listed
    // without being shown.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Qt's own parts of a control (a line edit's menu, say) are not controls of ours.
        if (w->objectName().isEmpty() || !w->isVisibleTo(window))
            continue;
        out.push_back(w);
    }
    return out;
}

} // namespace fig::test
