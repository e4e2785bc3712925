#include "WindowsNames.h"

#include <string_view>

namespace fig {
namespace {

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

// Where the names to check begin: after the drive, the network share or the "\\?\" and "\\.\"
// prefixes, which are the system's own spelling and hold characters (":", "?") that a name
// may not.
std::size_t afterRoot(const std::string& path)
{
    std::size_t at = 0;
    auto skipName = [&] {
        while (at < path.size() && !isSeparator(path[at]))
            ++at;
        if (at < path.size())
            ++at;
    };
    if (path.size() >= 4 && isSeparator(path[0]) && isSeparator(path[1]) && (path[2] == '?' || path[2] == '.') &&
        isSeparator(path[3])) {
        at = 4;
        if (equalIgnoringCase(std::string_view(path).substr(at, 4), "unc\\") ||
            equalIgnoringCase(std::string_view(path).substr(at, 4), "unc/")) {
            at += 4;
            skipName();  // the server
            skipName();  // the share
            return at;
        }
        if (path[2] == '.') {
            skipName();  // a device's name, as in "\\.\C:\"
            return at;
        }
    } else if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        at = 2;
        skipName();
        skipName();
        return at;
    }
    if (path.size() >= at + 2 && path[at + 1] == ':' &&
        ((path[at] >= 'A' && path[at] <= 'Z') || (path[at] >= 'a' && path[at] <= 'z')))
        at += 2;
    return at;
}

// The device names Windows keeps in every folder. COM and LPT take a digit or one of the
// superscript digits, which Windows counts as digits here.
bool isDeviceName(std::string_view stem)
{
    for (std::string_view device : {"con", "prn", "aux", "nul", "conin$", "conout$"})
        if (equalIgnoringCase(stem, device))
            return true;
    if (stem.size() < 4 || !(equalIgnoringCase(stem.substr(0, 3), "com") || equalIgnoringCase(stem.substr(0, 3), "lpt")))
        return false;
    const std::string_view number = stem.substr(3);
    if (number.size() == 1)
        return number[0] >= '0' && number[0] <= '9';
    for (std::string_view superscript : {"\u00b9", "\u00b2", "\u00b3"})
        if (number == superscript)
            return true;
    return false;
}

// The part of a name Windows compares with the device names: up to the first dot, without
// the spaces before it ("CON .bmp" is the console too).
std::string_view stemOf(std::string_view name)
{
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    return stem;
}

std::string quoted(std::string_view text)
{
    // Built by appending: GCC 12 at -O3 warns wrongly (-Wrestrict) about the inlined copy of
    // a literal put before a temporary string.
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    result += text;
    result += '"';
    return result;
}

std::string whyRefused(std::string_view name)
{
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20)
            return "el nombre contiene un carácter de control, que Windows no admite";
        if (std::string_view("<>:\"|?*").find(c) != std::string_view::npos)
            return "el nombre contiene el carácter " + quoted(std::string_view(&c, 1)) + ", que Windows no admite";
    }
    if (name.back() == '.' || name.back() == ' ')
        return "Windows no admite nombres que terminen en punto o en espacio, como " + quoted(name);
    if (const std::string_view stem = stemOf(name); isDeviceName(stem))
        return "Windows reserva el nombre " + quoted(stem) + " para un dispositivo";
    return {};
}

} // namespace

std::string nameWindowsRefuses(const std::string& path)
{
    std::size_t start = afterRoot(path);
    while (start < path.size()) {
        std::size_t end = start;
        while (end < path.size() && !isSeparator(path[end]))
            ++end;
        const std::string_view name = std::string_view(path).substr(start, end - start);
        if (!name.empty() && name != "." && name != "..")
            if (std::string reason = whyRefused(name); !reason.empty())
                return reason;
        start = end + 1;
    }
    return {};
}

} // namespace fig
