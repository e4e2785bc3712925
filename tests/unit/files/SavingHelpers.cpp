#include "SavingHelpers.h"

#include "files/DrawingFiles.h"
#include "files/Failure.h"

#include <algorithm>
#include <filesystem>

namespace fig::test {

Surface halfFilledDrawing(int width, int height, Color brush)
{
    Surface s(width, height);
    s.setBrushColor(brush);
    s.fillRect(0, 0, width / 2 + 1, height);
    return s;
}

std::string saveOutcome(const Surface& surface, const std::string& path, Durability durability)
{
    try {
        saveDrawing(surface, path, durability);
        return "saved";
    } catch (const Failure& f) {
        return f.what();
    }
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace fig::test
