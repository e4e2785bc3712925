// The leak check of the sanitizer build against the thread-local data of a library loaded at
// run time. The help window's picture is a JPEG; Qt decodes it through its jpeg plugin, which
// brings in libjpeg, and libjpeg keeps 8 bytes of thread-local data. A library loaded after
// start gets that data from malloc the first time a thread touches it. The leak checker of
// this compiler guesses where such a block starts: when one lands 16 bytes into a page, it
// takes the 16 bytes in front of it for the header older C libraries put there, reads a
// "range" out of the allocator's own chunk header and scans it, and the check dies with
// "Tracer caught signal 11". Which block lands where depends only on what was allocated
// before it, so one more package on the machine is enough to bring it about every time.
// The options every program of this build carries (SanitizerDefaults.cpp) leave that guess out;
// these tests place a real libjpeg block at that offset and run the check while it lives, and
// make sure the check still finds what our own code loses.

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

#include <link.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

namespace {

constexpr std::uintptr_t kPage = 4096;
// Where a block sits in its page when the leak checker takes it for one of the old C library.
constexpr std::uintptr_t kOldHeaderOffset = 16;
// The allocator hands out blocks of up to 16 bytes in 32-byte chunks, one after the other, each
// behind its 16-byte header; libjpeg's 8 bytes get one of them.
constexpr std::uintptr_t kChunk = 32;
// Each try moves the thread's block one chunk further on; a page holds 128 chunks.
constexpr int kTries = 3 * int(kPage / kChunk);

// The calling thread's block of libjpeg's thread-local data, or null while it has none.
void* jpegThreadData()
{
    void* found = nullptr;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_tls_modid == 0 || !std::strstr(info->dlpi_name, "/libjpeg."))
                return 0;
            *static_cast<void**>(out) = info->dlpi_tls_data;
            return 1;
        },
        &found);
    return found;
}

struct Placement {
    bool decoded = false;
    std::uintptr_t offset = 0;
};

// Decodes the help picture in a new thread whose small allocations have first reached the end
// of a page and then gone `further` chunks on. A thread whose block sits where the checker
// misreads it stays alive, block and all, until `release`.
std::thread decodeInNewThread(int further, std::promise<Placement>& placed, std::shared_future<void> release)
{
    return std::thread([further, &placed, release] {
        std::vector<void*> filler;
        do
            filler.push_back(std::malloc(8));
        while ((reinterpret_cast<std::uintptr_t>(filler.back()) + kChunk) % kPage != kOldHeaderOffset);
        for (int i = 0; i < further; ++i)
            filler.push_back(std::malloc(8));
        Placement p;
        p.decoded = !QImage(QStringLiteral(":/help/ayuda.jpg")).isNull();
        p.offset = reinterpret_cast<std::uintptr_t>(jpegThreadData()) % kPage;
        for (void* f : filler)
            std::free(f);
        placed.set_value(p);
        if (p.offset == kOldHeaderOffset)
            release.wait();
    });
}

TEST(LeakCheck, SurvivesALibraryThreadBlockWhereTheOldHeaderWas)
{
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    bool placedThere = false;
    int leaks = -1;
    for (int further = 0; further < kTries && !placedThere; ++further) {
        std::promise<Placement> placed;
        std::thread decoder = decodeInNewThread(further, placed, released);
        const Placement p = placed.get_future().get();
        if (!p.decoded) {
            release.set_value();
            decoder.join();
            FAIL() << "the help picture did not decode";
        }
        placedThere = p.offset == kOldHeaderOffset;
        if (placedThere) {
            leaks = __lsan_do_recoverable_leak_check();
            release.set_value();
        }
        decoder.join();
    }
    ASSERT_TRUE(placedThere) << "no try put libjpeg's block " << kOldHeaderOffset
                             << " bytes into a page, so this run shows nothing";
    EXPECT_EQ(leaks, 0);
}

// Kept out of line so that the plain pointer dies with its frame and only the masked copy
// survives, which the checker cannot follow.
constexpr std::uintptr_t kMask = 0x5a5a5a5a5a5a5a5a;
[[gnu::noinline]] std::uintptr_t loseABlock()
{
    return reinterpret_cast<std::uintptr_t>(new int[4]{1, 2, 3, 4}) ^ kMask;
}

TEST(LeakCheck, StillReportsABlockOurCodeLost)
{
    const std::uintptr_t masked = loseABlock();
    std::fprintf(stderr, "leak check: the leak reported next is this test's own, on purpose\n");
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 1);
    delete[] reinterpret_cast<int*>(masked ^ kMask);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
