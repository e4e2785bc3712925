#include "SaveTarget.h"

#include "Failure.h"
#include "FileMessages.h"
#include "FollowedLinks.h"

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <vector>

namespace fig {
namespace {

// As many links in a row as the system follows itself before it calls them a loop: links at
// the end of the path, each leading to the next, and separately links to folders on the way
// from one of those to the next, as the system would count them looking each up on its own.
constexpr int kMostLinksFollowed = 40;

// The names of a path or a link's text, in order. A text ending in "/" names a folder, which
// a last "." keeps in mind.
void prependNames(std::deque<std::string>& names, const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t slash = text.find('/', start);
        const std::size_t end = slash == std::string::npos ? text.size() : slash;
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    if (text.ends_with('/'))
        parts.emplace_back(".");
    names.insert(names.begin(), parts.begin(), parts.end());
}

std::string joined(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// Where a link's text leads: an absolute text as it is, a relative one from the link's folder.
std::string leadsTo(const std::string& link, const std::string& text)
{
    const std::size_t slash = link.rfind('/');
    if (text.starts_with('/') || slash == std::string::npos)
        return text;
    return link.substr(0, slash + 1) + text;
}

class Walk {
public:
    explicit Walk(const std::string& path) : path_(path)
    {
        target_.path = path;
        prependNames(names_, path);
        start(path);
    }

    SaveTarget finish()
    {
        if (names_.empty())
            fail(ENOENT);  // an empty path
        int linksOnTheWay = 0;
        while (!names_.empty()) {
            const std::string name = names_.front();
            names_.pop_front();
            const bool last = names_.empty();
            if (name == "." || name == "..") {
                if (last)
                    fail(EISDIR);  // the path names a folder
                if (name == "..")
                    enter("..");
                continue;
            }
            struct stat info {};
            if (::fstatat(target_.folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT || !last)
                    fail(errno);
                if (target_.throughLink)
                    throw Failure(aboutFile(path_, std::string(kCannotSave) + ": " + danglingLink(target_.path)));
                target_.name = name;
                return std::move(target_);  // a new drawing
            }
            if (S_ISLNK(info.st_mode)) {
                int& count = last ? linksAtTheEnd_ : linksOnTheWay;
                if (count == kMostLinksFollowed)
                    throw Failure(aboutFileError(path_, kCannotSave, ELOOP));  // a loop has no end to name
                ++count;
                follow(name, info, last);
                if (last)
                    linksOnTheWay = 0;
                continue;
            }
            if (last) {
                target_.name = name;
                target_.exists = true;
                target_.info = info;
                return std::move(target_);
            }
            if (!S_ISDIR(info.st_mode))
                fail(ENOTDIR);
            enter(name);
        }
        fail(ENOENT);  // not reached: the last name returns
    }

private:
    const std::string& path_;
    SaveTarget target_;
    std::deque<std::string> names_;
    // The folder reached so far, as its path reads in messages.
    std::string walked_;
    int linksAtTheEnd_ = 0;

    // Past the first link at the end, the message names the file the links lead to as well.
    [[noreturn]] void fail(int error) const
    {
        throw Failure(aboutFileError(path_, target_.throughLink ? cannotSaveThroughLink(target_.path) : kCannotSave, error));
    }

    void start(const std::string& text)
    {
        const bool absolute = text.starts_with('/');
        target_.folder = Descriptor(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!target_.folder.valid())
            fail(errno);
        // Assigned as a count of characters, not from a literal: GCC 12 at -O3 inlines the
        // literal's copy and warns of an overlap that cannot happen (-Wrestrict).
        walked_.assign(absolute ? 1 : 0, '/');
    }

    // O_NOFOLLOW: a folder swapped for a link since it was looked at is not entered.
    void enter(const std::string& name)
    {
        Descriptor next(::openat(target_.folder.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid())
            fail(errno);
        target_.folder = std::move(next);
        walked_ = joined(walked_, name);
    }

    void follow(const std::string& name, const struct stat& link, bool last)
    {
        struct stat folder {};
        if (::fstat(target_.folder.get(), &folder) != 0)
            fail(errno);
        if (!mayFollowLink(link, folder))
            throw Failure(aboutFile(path_, std::string(kCannotSave) + ": " + foreignLink(joined(walked_, name))));
        const std::string text = linkText(name);
        if (last) {
            target_.path = leadsTo(target_.path, text);
            target_.throughLink = true;
        }
        prependNames(names_, text);
        if (text.starts_with('/'))
            start(text);
    }

    std::string linkText(const std::string& name) const
    {
        std::vector<char> buffer(256);
        for (;;) {
            const ssize_t n = ::readlinkat(target_.folder.get(), name.c_str(), buffer.data(), buffer.size());
            if (n < 0)
                fail(errno);
            if (std::size_t(n) < buffer.size())
                return std::string(buffer.data(), std::size_t(n));
            buffer.resize(buffer.size() * 2);  // the text may have been cut: read it again whole
        }
    }
};

} // namespace

SaveTarget findSaveTarget(const std::string& path)
{
    return Walk(path).finish();
}

} // namespace fig
