/*
 * Scans the text line by line, decodes the value of each matching line in one pass over its
 * characters, and only then checks the last result as a folder path.
 */
#include "UserDirs.h"

#include <sstream>

namespace fig::place {

namespace {

std::string withoutTrailingSlashes(std::string path)
{
    // Stops at one character, so that the root "/" stays a full path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The value after the '=', its quotes and escapes taken away and $HOME put in.
std::string valueOf(const std::string& raw, const std::string& home)
{
    std::string value;
    bool quoted = false;
    for (std::string::size_type i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\' && i + 1 < raw.size()) {
            // Taken as it stands: an escaped quote doesn't end the quoting, and an escaped $
            // starts no $HOME.
            value += raw[++i];
        } else if (c == '$' && raw.compare(i, 7, "${HOME}") == 0) {
            value += home;
            // The loop's own ++i steps over the seventh character.
            i += 6;
        } else if (c == '$' && raw.compare(i, 5, "$HOME") == 0) {
            value += home;
            i += 4;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '#')) {
            break;
        } else {
            value += c;
        }
    }
    return value;
}

} // namespace

std::optional<std::string> picturesInUserDirs(const std::string& text, const std::string& home)
{
    static const std::string kName = "XDG_PICTURES_DIR=";
    std::optional<std::string> found;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, kName.size(), kName) != 0)
            continue;
        found = valueOf(line.substr(start + kName.size()), home);
    }
    if (!found)
        return std::nullopt;
    const std::string folder = withoutTrailingSlashes(*found);
    // Both sides are trimmed: with home "/home/ana", "$HOME/" becomes "/home/ana/", then
    // "/home/ana", and counts as home. The empty test must precede front().
    if (folder.empty() || folder.front() != '/' || folder == withoutTrailingSlashes(home))
        return std::nullopt;
    return folder;
}

} // namespace fig::place
