#include "SaveTarget.h"

#include "Failure.h"
#include "FileMessages.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace fig {
namespace {

// As many links in a row as the system follows itself before it calls them a loop.
constexpr int kMostLinksFollowed = 40;

// Past the first link, the message names the file the links lead to as well.
[[noreturn]] void fail(const std::string& path, const SaveTarget& target, int error)
{
    throw Failure(aboutFileError(path, target.throughLink ? cannotSaveThroughLink(target.path) : kCannotSave, error));
}

std::string linkText(const std::string& path, const SaveTarget& target)
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink(target.path.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            fail(path, target, errno);
        if (std::size_t(n) < buffer.size())
            return std::string(buffer.data(), std::size_t(n));
        buffer.resize(buffer.size() * 2);  // the text may have been cut: read it again whole
    }
}

// Where a link's text leads: an absolute text as it is, a relative one from the link's folder.
std::string leadsTo(const std::string& link, const std::string& text)
{
    const std::size_t slash = link.rfind('/');
    if (text.starts_with('/') || slash == std::string::npos)
        return text;
    return link.substr(0, slash + 1) + text;
}

} // namespace

std::string SaveTarget::folder() const
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string SaveTarget::name() const
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

SaveTarget findSaveTarget(const std::string& path)
{
    SaveTarget target;
    target.path = path;
    for (int followed = 0;; ++followed) {
        if (::lstat(target.path.c_str(), &target.info) != 0) {
            if (errno != ENOENT)
                fail(path, target, errno);
            if (target.throughLink)
                throw Failure(aboutFile(path, std::string(kCannotSave) + ": " + danglingLink(target.path)));
            return target;  // a new drawing
        }
        if (!S_ISLNK(target.info.st_mode)) {
            target.exists = true;
            return target;
        }
        if (followed == kMostLinksFollowed)
            throw Failure(aboutFileError(path, kCannotSave, ELOOP));  // a loop has no end to name
        target.path = leadsTo(target.path, linkText(path, target));
        target.throughLink = true;
    }
}

} // namespace fig
