#include "TestPictures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fig::test {

Picture pictureOf(const Surface& surface)
{
    Picture p{surface.width(), surface.height(), {}};
    p.pixels.reserve(std::size_t(p.width) * std::size_t(p.height));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels.push_back(surface.pixel(x, y));
    return p;
}

namespace {

// Skips blanks and "#" comments between the fields of a PPM header.
void skipBlanks(std::istream& in)
{
    for (;;) {
        const int c = in.peek();
        if (c == '#') {
            std::string comment;
            std::getline(in, comment);
        } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            in.get();
        } else {
            return;
        }
    }
}

} // namespace

std::optional<Picture> readPpm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    in >> magic;
    if (!in || magic != "P6")
        return std::nullopt;
    int width = 0, height = 0, maxValue = 0;
    skipBlanks(in);
    in >> width;
    skipBlanks(in);
    in >> height;
    skipBlanks(in);
    in >> maxValue;
    in.get();  // the single blank after the maximum
    if (!in || maxValue != 255 || width < 0 || height < 0)
        return std::nullopt;
    Picture p{width, height, std::vector<Color>(std::size_t(width) * std::size_t(height))};
    for (Color& c : p.pixels) {
        unsigned char rgbBytes[3];
        if (!in.read(reinterpret_cast<char*>(rgbBytes), 3))
            return std::nullopt;
        c = rgb(rgbBytes[0], rgbBytes[1], rgbBytes[2]);
    }
    return p;
}

std::string firstDifference(const Picture& got, const Picture& want)
{
    std::ostringstream out;
    if (got.width != want.width || got.height != want.height) {
        out << "size " << got.width << "x" << got.height << ", expected " << want.width << "x" << want.height;
        return out.str();
    }
    std::size_t differing = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < got.pixels.size(); ++i) {
        if (got.pixels[i] != want.pixels[i]) {
            if (differing++ == 0)
                first = i;
        }
    }
    if (differing == 0)
        return {};
    char text[160];
    std::snprintf(text, sizeof text, "%zu pixels differ; first at (%zu, %zu): %06X, expected %06X", differing,
                  first % std::size_t(got.width), first / std::size_t(got.width), got.pixels[first], want.pixels[first]);
    return text;
}

std::vector<std::uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

namespace {

// A path as the program's UTF-8 text, on every system: on Windows string() would give the ANSI
// code page's, which has no room for most names.
std::string utf8Of(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path pathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace

// As mkdtemp makes it, with the standard library alone so that the tests make it the same way
// on every system: a random name, taken only when nothing holds it yet, open to its owner only.
TemporaryFolder::TemporaryFolder()
{
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const std::filesystem::path candidate = base / ("figuretas-files-" + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all, error);
            path_ = utf8Of(candidate);
        }
    }
    if (path_.empty())
        throw std::runtime_error("cannot make a temporary folder");
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    // A test may have taken the write permission away; give it back so the folder can go.
    std::filesystem::permissions(pathOf(path_), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(pathOf(path_), ignored);
}

std::vector<std::string> TemporaryFolder::names() const
{
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(pathOf(path_)))
        out.push_back(utf8Of(entry.path().filename()));
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace fig::test
