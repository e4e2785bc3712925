// A drawing whose save was killed in the middle of overwriting it in place comes back as the
// old drawing, at the next start or at its next "Guardar", and the program says so in a box.

#include "UiFixture.h"

#include "../texts/ExpectedTexts.h"
#include "../../src/app/Program.h"
#include "../../src/feedback/AudioDevice.h"
#include "../../src/files/BitmapEncoder.h"
#include "../../src/files/DrawingFiles.h"
#include "../../src/files/FileMessages.h"
#include "../../src/files/FileReplacing.h"
#include "../../src/files/FormatOfOrigin.h"
#include "../../src/files/SpareCopies.h"
#include "../../src/toolkit/Application.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fig::test {
namespace {

// The drawing of the tests: its name, its file and the second name that makes every save of
// it an overwrite in place, so that both names keep showing one drawing.
constexpr const char* kName = "clase";
constexpr const char* kFile = "Dibujos/clase.bmp";
constexpr const char* kSecondName = "Dibujos/clase-enlace.bmp";

const QString kPutBack = QStringLiteral("message:Dibujos/clase.bmp: ") + QString::fromUtf8(kOldDrawingPutBack);

Surface filled(int width, int height, Color colour)
{
    return Surface(width, height, std::vector<Color>(std::size_t(width) * std::size_t(height), colour), FormatOfOrigin{});
}

std::string bytesOf(const char* path)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        return "missing";
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

std::string bytesOf(const Surface& drawing)
{
    const std::vector<std::uint8_t> bytes = encodeBitmap(drawing);
    return std::string(bytes.begin(), bytes.end());
}

QStringList copiesInDibujos()
{
    return QDir(QStringLiteral("Dibujos"))
        .entryList({QStringLiteral(".figuretas-copia-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// Saves `old` with a second name, then saves `cutShort` over it in a program that is killed
// once part of it lies over the old drawing: the file then holds neither, and the old one's copy
// waits beside it. Returns the old drawing's bytes.
std::string leaveACutShortSave(const Surface& old, const Surface& cutShort)
{
    saveDrawing(old, kFile);
    const std::string oldBytes = bytesOf(kFile);
    EXPECT_EQ(::link(kFile, kSecondName), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        setPauseWhileOverwriting([] { ::raise(SIGKILL); });
        try {
            saveDrawing(cutShort, kFile);
        } catch (...) {
        }
        ::_exit(1);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save ended by itself: " << status;
    EXPECT_NE(bytesOf(kFile), oldBytes);
    EXPECT_NE(bytesOf(kFile), bytesOf(cutShort));
    EXPECT_EQ(copiesInDibujos().size(), 1);
    return oldBytes;
}

// The program's own start: the windows made and the main window shown by the steps the
// program runs, with the boxes recorded.
class StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        work = std::make_unique<WorkFolder>();
        toolkit::setDialogs(&dialogs);
        toolkit::Application::resetFocusedForm();
        // The sounds are opened but never played; the device, started after the first paint,
        // stays closed.
        AudioDevice::instance().useOpenerForTesting([](Mixer&) -> std::uint32_t { return 0; });
    }
    void TearDown() override
    {
        destroyWindows();
        Form1 = nullptr;
        Form2 = nullptr;
        toolkit::setDialogs(nullptr);
        work.reset();
    }
    void start()
    {
        ASSERT_TRUE(createWindows());
        showMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
    }

    static QString u(const char* utf8) { return QString::fromUtf8(utf8); }

    Journal journal;
    RecordingDialogs dialogs{journal};
    std::unique_ptr<WorkFolder> work;
};

TEST_F(StartUp, ADrawingWhoseSaveWasKilledIsTheOldOneAgainAndABoxSaysSo)
{
    const std::string oldBytes = leaveACutShortSave(filled(60, 60, clBlue), filled(30, 30, clRed));
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !journal.events.isEmpty(); }, 5000));
    // Once more through the event loop: one box, and no second one for the same drawing.
    QApplication::processEvents();
    EXPECT_EQ(journal.events, QStringList{kPutBack});
    EXPECT_EQ(bytesOf(kFile), oldBytes);
    EXPECT_EQ(bytesOf(kSecondName), oldBytes);
    EXPECT_TRUE(copiesInDibujos().isEmpty());
    EXPECT_TRUE(Form1->isVisible());
}

// Whether the file's immutable flag could be set or cleared: root's way of making a drawing
// that nobody may write.
bool setImmutable(const char* path, bool on)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

// A drawing the program may no longer write keeps what the cut-short save left, and its copy
// waits for a later start: the error box says so, with the reason.
TEST_F(StartUp, ADrawingThatCannotBePutBackGetsTheErrorBoxAndKeepsItsCopy)
{
    leaveACutShortSave(filled(60, 60, clBlue), filled(30, 30, clRed));
    const std::string halfBytes = bytesOf(kFile);
    if (geteuid() == 0) {
        if (!setImmutable(kFile, true))
            GTEST_SKIP() << "the file system of " << work->path(u(kFile)).toStdString() << " has no immutable flag";
    } else {
        ASSERT_EQ(::chmod(kFile, 0444), 0);
    }
    start();
    const bool waited = QTest::qWaitFor([&] { return !journal.events.isEmpty(); }, 5000);
    setImmutable(kFile, false);
    ASSERT_TRUE(waited);
    QApplication::processEvents();
    ASSERT_EQ(journal.events.size(), 1) << journal.events.join(u"|").toStdString();
    const QString prefix = u("error:Dibujos/clase.bmp: ") + u(kOldDrawingNotPutBack) + u(": ");
    EXPECT_TRUE(journal.events[0].startsWith(prefix) && journal.events[0].size() > prefix.size())
        << journal.events[0].toStdString();
    EXPECT_EQ(bytesOf(kFile), halfBytes);
    EXPECT_EQ(copiesInDibujos().size(), 1);
}

class PutBackBySave : public UiTest {};

// "Guardar" of that drawing first writes the old one back, then saves: its status and its
// confirmation come as always, then the box about the old drawing, and the file holds the
// drawing just saved under both its names.
TEST_F(PutBackBySave, GuardarOverADrawingWhoseSaveWasKilledSaysSoAfterItsConfirmation)
{
    leaveACutShortSave(filled(60, 60, clBlue), filled(30, 30, clRed));
    stroke(10, 20, 100, 20);
    setName(u(kName));
    journal.clear();
    clickControl("Button1");
    EXPECT_EQ(journal.events, QStringList({"click", "status:" + u(expected::status::kGuardado),
                                           "message:" + u(expected::box::kGuardadoPrefix) + u(kName), kPutBack}));
    EXPECT_EQ(bytesOf(kFile), bytesOf(canvas()));
    EXPECT_EQ(bytesOf(kSecondName), bytesOf(canvas()));
    EXPECT_TRUE(copiesInDibujos().isEmpty());
    // Said once: the next save has nothing to say.
    journal.clear();
    clickControl("Button1");
    EXPECT_EQ(journal.filtered("message:").size(), 1);
}

// Another program swaps a file in under the drawing's name while the save, having written the
// old drawing back, is about to save: the save fails, and the box about the old drawing still
// comes, before the error box; the second name holds the old drawing whole.
TEST_F(PutBackBySave, AGuardarThatFailsAfterPuttingTheOldDrawingBackStillSaysSo)
{
    const std::string oldBytes = leaveACutShortSave(filled(60, 60, clBlue), filled(30, 30, clRed));
    ASSERT_TRUE(QFile(work->path(QStringLiteral("otro.bmp"))).open(QIODevice::WriteOnly));
    setName(u(kName));
    journal.clear();
    setPauseBeforeReplacing([] { std::rename("otro.bmp", kFile); });
    clickControl("Button1");
    setPauseBeforeReplacing(nullptr);
    ASSERT_EQ(journal.events.size(), 3) << journal.events.join(u"|").toStdString();
    EXPECT_EQ(journal.events.mid(0, 2), QStringList({"click", kPutBack}));
    EXPECT_TRUE(journal.events[2].startsWith(u("error:Dibujos/clase.bmp: ")) &&
                journal.events[2].endsWith(u(kChangedWhileSaving)))
        << journal.events[2].toStdString();
    EXPECT_EQ(bytesOf(kSecondName), oldBytes);
}

} // namespace
} // namespace fig::test
