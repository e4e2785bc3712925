/*
 * Keeps radio buttons exclusive without Qt's help: a click on an option is dispatched to its
 * group's select(), which changes checked state and focus policy together through
 * setSelectedState(). An option does nothing on a click until add() has given it a group. The
 * group holds plain pointers and deletes none of them.
 */
#include "OptionGroup.h"

#include "Application.h"

#include <QKeyEvent>

namespace fig::toolkit {

Option::Option(QWidget* parent, const char* name, QRect geometry, const char* utf8Text)
    : QRadioButton(QString::fromUtf8(utf8Text), parent)
{
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
    // With Qt's exclusivity on, deselect() could not uncheck the selected option, and sibling
    // options of another group would be unchecked too.
    setAutoExclusive(false);
    setAccessibleName(text());
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (group_)
            Application::dispatch([this] { group_->select(this); });
    });
}

void Option::nextCheckState()
{
    // The group alone decides what is selected.
}

void Option::keyPressEvent(QKeyEvent* event)
{
    // No keyboard travel among the options beyond the space bar.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        event->ignore();
        return;
    default:
        QRadioButton::keyPressEvent(event);
    }
}

void OptionGroup::add(Option* option)
{
    option->group_ = this;
    options_.push_back(option);
    setSelectedState(option, option->isChecked());
}

void OptionGroup::setSelectedState(Option* option, bool selected)
{
    option->setChecked(selected);
    // Only the selected option is reached with Tab; a click still gives any option the focus.
    option->setFocusPolicy(selected ? Qt::StrongFocus : Qt::ClickFocus);
}

void OptionGroup::select(Option* option)
{
    if (option->isChecked())
        return;
    // The action runs last, once the others are cleared, so a handler that calls selected() gets
    // this option.
    setSelectedState(option, true);
    for (Option* other : options_)
        if (other != option && other->isChecked())
            setSelectedState(other, false);
    if (option->onClick)
        option->onClick();
}

void OptionGroup::deselect(Option* option)
{
    if (option->isChecked())
        setSelectedState(option, false);
}

Option* OptionGroup::selected() const
{
    for (Option* option : options_)
        if (option->isChecked())
            return option;
    return nullptr;
}

} // namespace fig::toolkit
