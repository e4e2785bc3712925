// The fuzzer's seeds, written by tests/fuzz/make_seed_corpus.py: one small file of every layout
// under every header size the reader knows. Each must open, so that the search starts from
// every road through the reader rather than from refusals.

#include "TestPictures.h"
#include "files/BitmapDecoder.h"
#include "files/Failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/wait.h>

namespace fig::test {
namespace {

TEST(FuzzSeeds, EverySeedOpens)
{
    const TemporaryFolder folder;
    const std::string script = std::string(FIGURETAS_FILES_TEST_DIR) + "/../../fuzz/make_seed_corpus.py";
    const std::string command =
        std::string("'") + FIGURETAS_PIL_PYTHON + "' '" + script + "' '" + folder.path() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

    const std::vector<std::string> names = folder.names();
    for (int headerSize : {12, 40, 44, 52, 56, 64, 108, 124}) {
        const std::string tail = "-h" + std::to_string(headerSize) + ".bmp";
        EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.ends_with(tail); }))
            << "no seed with a header of " << headerSize << " bytes";
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        try {
            const Surface s = decodeBitmap(readBytes(folder.file(name)));
            EXPECT_FALSE(s.empty());
        } catch (const Failure& f) {
            ADD_FAILURE() << "refused: " << f.what();
        }
    }
}

} // namespace
} // namespace fig::test
