/*
 * Runs both windows inside a temporary folder and drives them with events sent to their native
 * window handles. Boxes, sounds and status texts all land in one journal, in the order they
 * happen, so a test can check the sequence as well as the content. SetUp puts the folder and the
 * recorders in place before it builds the windows, and TearDown takes them away after the windows
 * are gone.
 */
#include "UiFixture.h"

#include "../../src/files/FormatOfOrigin.h"
#include "../../src/toolkit/Application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <fstream>
#include <sstream>

namespace fig::test {

// The entries keep their order and their prefix, so expected values must include it.
QStringList Journal::filtered(const QString& prefix) const
{
    QStringList out;
    for (const QString& e : events)
        if (e.startsWith(prefix))
            out << e;
    return out;
}

// Compares whole entries, so a status or box text that mentions a sound is not counted.
QStringList Journal::sounds() const
{
    QStringList out;
    for (const QString& e : events)
        if (e == QLatin1String("click") || e == QLatin1String("stroke"))
            out << e;
    return out;
}

void RecordingDialogs::showMessage(const QString& caption, const QString& text)
{
    // A non-fatal check: with a wrong caption the test fails, but the box still reaches the
    // journal.
    EXPECT_EQ(caption, QStringLiteral("Figuretas"));
    journal_.events << QStringLiteral("message:") + text;
}

void RecordingDialogs::showError(const QString& caption, const QString& text)
{
    EXPECT_EQ(caption, QStringLiteral("Figuretas"));
    journal_.events << QStringLiteral("error:") + text;
}

namespace {

// Stands in for one sound and notes its name when played. It holds a reference to the fixture's
// journal, which outlives the windows deleted in TearDown.
class RecordingPlayer final : public SoundPlayer {
public:
    RecordingPlayer(Journal& j, QString name) : journal_(j), name_(std::move(name)) {}
    void play() override { journal_.events << name_; }

private:
    Journal& journal_;
    QString name_;
};

} // namespace

UiTest::UiTest() = default;
UiTest::~UiTest() = default;

void UiTest::SetUp()
{
    // Comes first because it changes the current directory, against which relative paths such as
    // bases/Temp.bmp are resolved.
    work = std::make_unique<WorkFolder>();
    dialogs_ = std::make_unique<RecordingDialogs>(journal);
    toolkit::setDialogs(dialogs_.get());
    // A global that outlives the windows: a test may end with it true, so each test starts by
    // clearing it.
    Trazando = false;
    toolkit::Application::resetFocusedForm();
    Form1 = new TForm1([this](const std::string& path) -> std::unique_ptr<SoundPlayer> {
        // Any path without "CLICK" in capitals counts as the stroke sound.
        const bool click = path.find("CLICK") != std::string::npos;
        return std::make_unique<RecordingPlayer>(journal, click ? QStringLiteral("click") : QStringLiteral("stroke"));
    });
    Form2 = new TForm2();
    // Attached after construction, so status texts set while the window is being built are not
    // journaled.
    Form1->statusLine().setObserver([this](const QString& t) { journal.events << QStringLiteral("status:") + t; });
    Form1->move(0, 0);
    Form2->move(0, 0);
    toolkit::Application::showForm(Form1);
    // If a wait fails, Google Test skips the test body but still runs TearDown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    QApplication::processEvents();
}

void UiTest::TearDown()
{
    // The windows go while the dialogs and the folder still exist, and the toolkit's pointer is
    // cleared before the object behind it is destroyed.
    delete Form2;
    delete Form1;
    toolkit::setDialogs(nullptr);
    dialogs_.reset();
    work.reset();
    QApplication::processEvents();
}

namespace {
QWindow* windowOf(QWidget* w)
{
    QWindow* handle = w->window()->windowHandle();
    EXPECT_NE(handle, nullptr);
    return handle;
}
} // namespace

void UiTest::pressAt(Qt::MouseButton button, QPoint windowPos)
{
    QTest::mousePress(windowOf(Form1), button, {}, windowPos);
}

void UiTest::releaseAt(Qt::MouseButton button, QPoint windowPos)
{
    QTest::mouseRelease(windowOf(Form1), button, {}, windowPos);
}

// The drawing starts at (16, 48) in the window, so drawing point (10, 20) is pressed at (26, 68).
void UiTest::pressOnDrawing(Qt::MouseButton button, int x, int y) { pressAt(button, QPoint(16 + x, 48 + y)); }
void UiTest::releaseOnDrawing(Qt::MouseButton button, int x, int y) { releaseAt(button, QPoint(16 + x, 48 + y)); }

void UiTest::clickOnDrawing(Qt::MouseButton button, int x, int y)
{
    pressOnDrawing(button, x, y);
    releaseOnDrawing(button, x, y);
}

// Sends no move between press and release; the two end points are all the program gets.
void UiTest::stroke(int x1, int y1, int x2, int y2)
{
    pressOnDrawing(Qt::LeftButton, x1, y1);
    releaseOnDrawing(Qt::LeftButton, x2, y2);
}

QWidget* UiTest::control(const char* name) const
{
    // Exactly one window is searched, so a control of the hidden one is not found and fails the
    // test.
    QWidget* shown = Form1->isVisible() ? static_cast<QWidget*>(Form1) : static_cast<QWidget*>(Form2);
    auto* w = shown->findChild<QWidget*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

toolkit::Shape* UiTest::shape(const char* name) const
{
    return Form1->findChild<toolkit::Shape*>(QString::fromLatin1(name));
}

void UiTest::clickControl(const char* name)
{
    QWidget* w = control(name);
    if (!w)
        return;
    // The event goes to the top-level window's handle, so the centre has to be in that window's
    // coordinates.
    const QPoint centre = w->mapTo(w->window(), w->rect().center());
    QWindow* win = windowOf(w);
    QTest::mouseClick(win, Qt::LeftButton, {}, centre);
}

void UiTest::typeKey(Qt::Key key, const QString& text)
{
    QWidget* top = Form1->isVisible() ? static_cast<QWidget*>(Form1) : static_cast<QWidget*>(Form2);
    QTest::sendKeyEvent(QTest::Press, windowOf(top), key, text, {});
    QTest::sendKeyEvent(QTest::Release, windowOf(top), key, text, {});
    QApplication::processEvents();
}

void UiTest::setName(const QString& name) { Form1->Edit1->setText(name); }

bool UiTest::bold(const char* label) const
{
    auto* l = Form1->findChild<toolkit::ClickLabel*>(QString::fromLatin1(label));
    // An unknown label also gives false, so a misspelt name goes unnoticed where false is
    // expected.
    return l && l->isBold();
}

Surface UiTest::copyOfCanvas() const
{
    // Takes over size and pixels, row by row; pen and brush settings are not carried along.
    const Surface& c = canvas();
    std::vector<Color> px;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            px.push_back(c.pixel(x, y));
    return Surface(c.width(), c.height(), std::move(px), FormatOfOrigin{});
}

bool UiTest::sameDrawing(const Surface& a, const Surface& b)
{
    // Sizes come first, which keeps the reads from b within its bounds.
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

void UiTest::writeFile(const QString& relative, const QByteArray& bytes)
{
    // The file is closed when f goes out of scope, so the bytes are on disk before the test clicks
    // anything.
    QFile f(work->path(relative));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace fig::test
