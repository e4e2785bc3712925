#pragma once

#include "LinuxPlaceSystem.h"
#include "place/WorkingFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace fig::place::test {

// A start cut at a named step, as a power cut ends it: nothing after the step runs.
struct PowerCut : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The Linux system with the places of a test's own home and installed data, which can cut a
// start at a named step.
class TestSystem : public LinuxPlaceSystem {
public:
    std::string data;
    std::string home;
    std::optional<std::string> pictures;
    std::string cutAt;

    std::string installedBases() override { return data; }
    std::optional<std::string> dataHome() override { return home + "/.local/share"; }
    std::optional<std::string> picturesFolder() override { return pictures; }
    void step(const char* name) override
    {
        if (cutAt == name)
            throw PowerCut(name);
    }
};

// A home, installed data of three files and the system that prepares the home's folder.
class PlaceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Prepares the folder as a start would, from the folder the test started in.
    Preparation start();
    // A start by an unprivileged user, as a pupil starts it: root's own starts write in any
    // folder. Run as root, the test's folders are given to that user and the start runs in a
    // child process of that user's.
    Preparation startAsPupil();
    // A start cut at the step; true when it got there.
    bool startCutAt(const std::string& step);

    std::string work(const std::string& name = {}) const;
    std::string homeFile(const std::string& name) const;

    std::string root;
    TestSystem system;
    std::string startedIn;
};

using Files = std::map<std::string, std::string>;

void write(const std::string& path, const std::string& bytes);
std::string read(const std::string& path);
// Every file under the folder by its path inside it, with its bytes; links are followed.
Files filesUnder(const std::string& folder);
std::string linkOf(const std::string& path);
bool isLink(const std::string& path);
bool exists(const std::string& path);

// The drawings an earlier version keeps, one in a folder of its own and one hidden.
const Files& earlierDrawings();

} // namespace fig::place::test
