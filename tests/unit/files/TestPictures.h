#pragma once

#include "drawing/Surface.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace fig::test {

// What a user would see of a drawing: its size and its colours (0xRRGGBB, rows from the top).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Color> pixels;
    friend bool operator==(const Picture&, const Picture&) = default;
};

Picture pictureOf(const Surface& surface);

// A binary PPM (P6, maximum 255) as PIL and ImageMagick write it; nothing if unreadable.
std::optional<Picture> readPpm(const std::string& path);

// Where two pictures first differ, for a failure message; empty when they are equal.
std::string firstDifference(const Picture& got, const Picture& want);

std::vector<std::uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// A fresh folder under the system's temporary folder, removed with all it holds at the end.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // The names in the folder, sorted: shows any stray temporary file left behind.
    std::vector<std::string> names() const;

private:
    std::string path_;
};

} // namespace fig::test
