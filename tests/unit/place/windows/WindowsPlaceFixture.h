#pragma once

#include "WindowsPlaceSystem.h"
#include "place/WorkingFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace fig::place::test {

// A start cut at a named step, as a power cut ends it: nothing after the step runs.
struct PowerCut : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The Windows system with the program's folder of a test's own, which can cut a start at a
// named step. The user's known folders are Windows' own, answered from the registry the test
// points at folders of its own.
class TestSystem : public WindowsPlaceSystem {
public:
    std::string program;
    std::string cutAt;

    std::string programFolder() override { return program; }
    void step(const char* name) override
    {
        if (cutAt == name)
            throw PowerCut(name);
    }
};

// A user profile whose local application data and Pictures lie in the test's own folder, with
// names that hold accents, and an installed program of three base files.
class WindowsPlaceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Preparation start();
    bool startCutAt(const std::string& step);
    // Points Windows' known folder (its value in User Shell Folders: "My Pictures", "Local
    // AppData") at the folder, as moving Pictures to OneDrive or a share does.
    void pointKnownFolder(const std::wstring& value, const std::string& folder);

    std::string work(const std::string& name = {}) const;
    std::string visible(const std::string& name = {}) const;

    std::string root;
    std::string profile;
    std::string localData;
    std::string pictures;
    TestSystem system;

private:
    std::map<std::wstring, std::optional<std::wstring>> savedValues_;
    std::wstring startedIn_;
};

using Files = std::map<std::string, std::string>;

// A UTF-8 path as std::filesystem takes it: by its char8_t form, never through the ANSI code page.
std::filesystem::path native(const std::string& utf8);
void write(const std::string& path, const std::string& bytes);
std::string read(const std::string& path);
// Every file under the folder by its path inside it ("/" between names), with its bytes.
Files filesUnder(const std::string& folder);
bool exists(const std::string& path);
bool isFolder(const std::string& path);
std::string currentFolder();

} // namespace fig::place::test
