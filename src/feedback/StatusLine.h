#pragma once

#include <QLineEdit>
#include <QString>

#include <functional>

namespace fig {

// The status line: one read-only text box whose whole text each setting replaces. An
// observer, when set, hears every setting, also one that repeats the text already shown.
class StatusLine {
public:
    explicit StatusLine(QLineEdit* edit = nullptr) : edit_(edit) {}

    void set(const char* utf8Text) { set(QString::fromUtf8(utf8Text)); }
    void set(const QString& text)
    {
        // The same text again would only repaint the box (most of the cost of a stroke), so
        // only what a replacement would change is done: the start of the text is brought into
        // view and a selection is dropped.
        if (text != edit_->text()) {
            edit_->setText(text);
            edit_->setCursorPosition(0);
        } else if (edit_->cursorPosition() != 0 || edit_->hasSelectedText()) {
            edit_->deselect();
            edit_->setCursorPosition(0);
        }
        if (observer_)
            observer_(text);
    }
    QString text() const { return edit_->text(); }

    void setObserver(std::function<void(const QString&)> observer) { observer_ = std::move(observer); }

private:
    QLineEdit* edit_;
    std::function<void(const QString&)> observer_;
};

} // namespace fig
