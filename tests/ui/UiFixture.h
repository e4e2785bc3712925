#pragma once

#include "../../src/app/Unit1.h"
#include "../../src/app/Unit2.h"
#include "../../src/toolkit/Dialogs.h"
#include "WorkFolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace fig::test {

// What a user would have seen and heard, in order: "click", "stroke", "status:<text>",
// "message:<text>", "error:<text>".
struct Journal {
    QStringList events;
    QStringList filtered(const QString& prefix) const;
    QStringList sounds() const;
    void clear() { events.clear(); }
};

// Records every box in the journal as "message:<text>" or "error:<text>" in place of showing
// it, and checks that its caption is the application's title.
class RecordingDialogs final : public toolkit::Dialogs {
public:
    explicit RecordingDialogs(Journal& journal) : journal_(journal) {}
    void showMessage(const QString& caption, const QString& text) override;
    void showError(const QString& caption, const QString& text) override;

private:
    Journal& journal_;
};

// Both windows built as the program builds them, with recorders for the boxes and the
// sounds, and the main window shown and activated.
class UiTest : public ::testing::Test {
protected:
    UiTest();
    ~UiTest() override;
    void SetUp() override;
    void TearDown() override;

    // Real events through the window system, at drawing coordinates of Image1.
    void pressOnDrawing(Qt::MouseButton button, int x, int y);
    void releaseOnDrawing(Qt::MouseButton button, int x, int y);
    void clickOnDrawing(Qt::MouseButton button, int x, int y);
    void stroke(int x1, int y1, int x2, int y2);
    // Window coordinates of the main window.
    void pressAt(Qt::MouseButton button, QPoint windowPos);
    void releaseAt(Qt::MouseButton button, QPoint windowPos);
    // A left click in the middle of the named control of the shown window.
    void clickControl(const char* name);
    void typeKey(Qt::Key key, const QString& text = QString());
    void setName(const QString& name);

    QWidget* control(const char* name) const;
    toolkit::Shape* shape(const char* name) const;
    Color pixel(int x, int y) const { return Form1->Image1->canvas().pixel(x, y); }
    QString status() const { return Form1->Edit2->text(); }
    const Surface& canvas() const { return Form1->Image1->canvas(); }
    bool bold(const char* label) const;
    // A copy of the drawing's pixels, to compare with later.
    Surface copyOfCanvas() const;
    static bool sameDrawing(const Surface& a, const Surface& b);
    // Puts a file of these bytes into the working folder.
    void writeFile(const QString& relative, const QByteArray& bytes);

    static QString u(const char* utf8) { return QString::fromUtf8(utf8); }

    Journal journal;
    std::unique_ptr<WorkFolder> work;

private:
    std::unique_ptr<RecordingDialogs> dialogs_;
};

} // namespace fig::test
