#include "FileAttributes.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace fig {
namespace {

// A file system that holds no extended attributes says so by ENOTSUP, or, through FUSE, by
// ENOSYS.
bool noAttributesHere(int error)
{
    return error == ENOTSUP || error == ENOSYS;
}

// The names of the extended attributes of `fd`, or nothing when there are none or the file
// system holds none; false when they could not be read.
bool attributeNames(int fd, std::vector<std::string>& names)
{
    names.clear();
    std::vector<char> list;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return noAttributesHere(errno);
        list.resize(std::size_t(size) + 1);
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got < 0 && errno == ERANGE)
            continue;  // an attribute was added meanwhile
        if (got < 0)
            return false;
        for (std::size_t at = 0; at < std::size_t(got);) {
            const std::string name(list.data() + at);
            at += name.size() + 1;
            if (!name.empty())
                names.push_back(name);
        }
        return true;
    }
}

bool attributeValue(int fd, const std::string& name, std::vector<char>& value)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0)
            return false;
        value.resize(std::size_t(size));
        const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return false;
        value.resize(std::size_t(got));
        return true;
    }
}

bool copyExtendedAttributes(int from, int to)
{
    std::vector<std::string> oldNames;
    std::vector<std::string> newNames;
    if (from < 0 || !attributeNames(from, oldNames) || !attributeNames(to, newNames))
        return false;
    std::vector<char> value;
    std::vector<char> already;
    for (const std::string& name : oldNames) {
        if (!attributeValue(from, name, value))
            return false;
        // Setting a value the new file already holds may still need a privilege (a security
        // label): skip it.
        if (attributeValue(to, name, already) && already == value)
            continue;
        if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    for (const std::string& name : newNames)
        if (std::find(oldNames.begin(), oldNames.end(), name) == oldNames.end() && ::fremovexattr(to, name.c_str()) != 0)
            return false;
    return true;
}

} // namespace

mode_t modeAfterWriting(mode_t mode)
{
    mode &= 07777 & ~mode_t(S_ISUID);
    if (mode & S_IXGRP)
        mode &= ~mode_t(S_ISGID);
    return mode;
}

bool copyAttributes(int from, const struct stat& old, int to)
{
    struct stat now {};
    if (::fstat(to, &now) != 0)
        return false;
    // Only a privileged saver may give a file away; anyone may give it a group they are in.
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(to, now.st_uid != old.st_uid ? old.st_uid : uid_t(-1), old.st_gid) != 0)
        return false;
    if (!copyExtendedAttributes(from, to))
        return false;
    // Last: a change of owner clears set-ID bits, and the bits also set the ACL's mask. Bits the
    // new file has already are not set again: a file system that keeps no bits of its own (a
    // FAT stick through FUSE) refuses every fchmod with ENOSYS, and would send every save there
    // in place for a change it need not make. Where the bits do differ, such a refusal still
    // means the new file cannot have them, and the save goes in place.
    const mode_t wanted = modeAfterWriting(old.st_mode);
    if (::fstat(to, &now) != 0)
        return false;
    return (now.st_mode & 07777) == wanted || ::fchmod(to, wanted) == 0;
}

} // namespace fig
