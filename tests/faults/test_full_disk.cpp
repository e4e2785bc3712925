#include "FaultTest.h"

#include "../texts/ExpectedTexts.h"
#include "../../src/files/DrawingFiles.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace fig::faults {
namespace {

class FullDisk : public FaultTest {
protected:
    // Writes a file that takes every free byte of the file system it is on.
    void fillTheDisk(const QString& relative)
    {
        const int fd = ::open(work->path(relative).toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        std::vector<char> block(4096, 'x');
        for (std::size_t size : {std::size_t(65536), std::size_t(4096), std::size_t(1)}) {
            block.resize(size, 'x');
            while (::write(fd, block.data(), block.size()) == ssize_t(block.size())) {
            }
        }
        const int error = errno;
        ::close(fd);
        ASSERT_EQ(error, ENOSPC);
    }
};

// A real full file system (a small one of the test's own): "Guardar" over an existing drawing,
// "Guardar" of a new one and the snapshot each fail with the error box naming the file, leave no
// partial or temporary file behind, and keep every earlier file; reading still works, and once
// there is room again so does writing.
TEST_F(FullDisk, AFullFileSystemFailsEveryWriteAndLosesNothing)
{
    if (rerunInChild(Role::SmallDisk))
        return;
    ASSERT_TRUE(work->path(".").startsWith(QString::fromStdString(smallDiskMountPoint())));
    setName(QStringLiteral("antes"));
    clickControl("Button1");
    stroke(10, 10, 150, 10);
    stroke(10, 20, 150, 20);
    fillTheDisk(QStringLiteral("relleno"));
    const FolderContents before = everything();
    const Surface drawingBefore = copyOfCanvas();

    EXPECT_TRUE(isClickAndErrorAbout(clickJournal("Button1"), QStringLiteral("Dibujos/antes.bmp")))
        << journal.events;
    setName(QStringLiteral("nuevo"));
    EXPECT_TRUE(isClickAndErrorAbout(clickJournal("Button1"), QStringLiteral("Dibujos/nuevo.bmp")))
        << journal.events;
    expectStrokeStoppedBySnapshot();
    EXPECT_TRUE(sameDrawing(canvas(), drawingBefore));
    expectUnchangedBut(before);

    setName(QStringLiteral("antes"));
    EXPECT_EQ(clickJournal("Button2"),
              QStringList({"click", "status:" + u(expected::status::kAbiertoPrefix) + "antes"}));
    EXPECT_EQ(clickJournal("Button4"), QStringList({"click", "status:" + u(expected::status::kDeshecho)}));

    ASSERT_TRUE(QFile::remove(work->path("relleno")));
    setName(QStringLiteral("nuevo"));
    EXPECT_EQ(clickJournal("Button1").value(1), "status:" + u(expected::status::kGuardado));
    EXPECT_EQ(strokeJournal(10, 60, 150, 60), QStringList({"status:" + u(expected::status::kPintado), "stroke"}));
}

// The snapshot against a file-size limit, which fails writes part-way as a full disk does and
// needs no mount. The limit lives in a child process of its own so that it can never reach the
// test runner's own output.
TEST_F(FullDisk, AFileSizeLimitFailsTheSnapshotAndUndoStillGivesTheOldOne)
{
    if (rerunInChild(Role::Isolated))
        return;
    stroke(10, 10, 150, 10);
    stroke(10, 20, 150, 20);  // the snapshot holds the first line
    const Surface snapshot = loadDrawing("bases/Temp.bmp");
    const FolderContents before = everything();

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, nullptr), 0);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit unlimited = limit;
    limit.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);

    expectStrokeStoppedBySnapshot();
    EXPECT_EQ(pixel(50, 40), clWhite);
    EXPECT_EQ(clickJournal("Button4"), QStringList({"click", "status:" + u(expected::status::kDeshecho)}));
    EXPECT_TRUE(sameDrawing(canvas(), snapshot));
    expectUnchangedBut(before);

    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &unlimited), 0);
    EXPECT_EQ(strokeJournal(10, 60, 150, 60), QStringList({"status:" + u(expected::status::kPintado), "stroke"}));
}

} // namespace
} // namespace fig::faults
