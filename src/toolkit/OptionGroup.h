#pragma once

#include <QRadioButton>

#include <functional>
#include <vector>

namespace fig::toolkit {

class OptionGroup;

// A round option button whose selected state only its group changes. A click, or the space
// bar while it holds the focus, asks the group to select it.
class Option : public QRadioButton {
    Q_OBJECT
public:
    Option(QWidget* parent, const char* name, QRect geometry, const char* utf8Text);

    // The option's action: its click handler, run by the group when it becomes selected.
    std::function<void()> onClick;

protected:
    void nextCheckState() override;
    // The whole control answers a click, not only its circle and caption.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class OptionGroup;
    OptionGroup* group_ = nullptr;
};

// Options that exclude each other wherever they sit on the window. Unlike Qt's own groups,
// it may be left with none selected, and clicking the selected option does nothing at all.
// Only the selected option is a keyboard focus stop.
class OptionGroup {
public:
    void add(Option* option);

    // Already selected: nothing. Otherwise mark it, deselect the others silently, and run
    // its action inside the caller.
    void select(Option* option);
    // Marks it unselected; no action runs and no other option is selected instead.
    void deselect(Option* option);

    Option* selected() const;
    const std::vector<Option*>& options() const { return options_; }

private:
    void setSelectedState(Option* option, bool selected);

    std::vector<Option*> options_;
};

} // namespace fig::toolkit
