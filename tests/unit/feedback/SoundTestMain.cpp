#include <gtest/gtest.h>

#include <cstdlib>

// Each test program chooses its audio driver before anything touches SDL. It overrides the
// environment too, so that a developer's own setting cannot turn a test run into a noisy one
// or make the program meant to run without a device find one.
int main(int argc, char** argv)
{
    ::setenv("SDL_AUDIODRIVER", FIGURETAS_TEST_AUDIO_DRIVER, 1);
    // The players' device thread exists by the time a death test forks, so the child must
    // start afresh rather than inherit a copy of a half-opened mixer.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
