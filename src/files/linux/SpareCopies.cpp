#include "SpareCopies.h"

#include "Failure.h"
#include "FileMessages.h"
#include "InPlaceWriting.h"
#include "SaveTarget.h"
#include "SpareCopy.h"
#include "SystemReasons.h"
#include "TemporaryFiles.h"
#include "WholeWrites.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <mutex>
#include <optional>
#include <stdio.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fig {
namespace {

constexpr std::string_view kCopyPrefix = ".figuretas-copia-";
constexpr std::string_view kCopySuffix = ".bmp";
constexpr const char* kDrawingAttribute = "user.figuretas.dibujo";
// Folders inside the drawings folder are looked through to this depth, which no class's
// folders reach; a deeper tree is left to the next save of each drawing.
constexpr int kDeepestFolder = 16;

std::mutex mutex;
std::string spareFolder = "bases";
std::vector<std::string> notices;

// Tells two names apart in a copy's name whatever their length: 64 bits of FNV-1a.
std::string hashOf(const std::string& name)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash ^= std::uint8_t(c);
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string besideName(const struct stat& info, const std::string& name)
{
    return std::string(kCopyPrefix) + std::to_string(info.st_ino) + "-" + hashOf(name) + std::string(kCopySuffix);
}

std::string spareName(const struct stat& info, const std::string& name)
{
    return std::string(kCopyPrefix) + std::to_string(info.st_dev) + "-" + std::to_string(info.st_ino) + "-" + hashOf(name) +
           std::string(kCopySuffix);
}

// The numbers and the hash in a copy's name: two numbers for a copy in the spare copies folder,
// one for a copy beside its drawing.
struct CopyName {
    std::vector<std::uint64_t> numbers;
    std::string hash;
};

std::optional<CopyName> parseCopyName(std::string_view name)
{
    if (!name.starts_with(kCopyPrefix) || !name.ends_with(kCopySuffix))
        return std::nullopt;
    name = name.substr(kCopyPrefix.size(), name.size() - kCopyPrefix.size() - kCopySuffix.size());
    CopyName parsed;
    for (;;) {
        const std::size_t dash = name.find('-');
        if (dash == std::string_view::npos)
            break;
        std::uint64_t n = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + dash, n);
        if (error != std::errc() || end != name.data() + dash || dash == 0)
            return std::nullopt;
        parsed.numbers.push_back(n);
        name = name.substr(dash + 1);
    }
    if (name.size() != 16 || parsed.numbers.empty() || parsed.numbers.size() > 2)
        return std::nullopt;
    parsed.hash = std::string(name);
    return parsed;
}

Descriptor openSpareFolder()
{
    std::string folder;
    {
        std::lock_guard lock(mutex);
        folder = spareFolder;
    }
    return Descriptor(::openat(AT_FDCWD, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

bool syncFile(int fd)
{
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0 || errno == EINVAL;
}

void syncFolder(int folder)
{
    const Descriptor fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        (void)::fsync(fd.get());
}

// Fills `to` with the bytes of `from`: a clone sharing its blocks where the file system gives
// one, else a copy the kernel makes, else one read and written here.
bool copyBytes(int from, int to, off_t size)
{
    if (::ioctl(to, FICLONE, from) == 0)
        return true;
    off_t done = 0;
    while (done < size) {
        off_t in = done;
        off_t out = done;
        const ssize_t n = ::copy_file_range(from, &in, to, &out, std::size_t(size - done), 0);
        if (n <= 0)
            break;
        done += n;
    }
    std::vector<std::uint8_t> buffer(1 << 20);
    while (done < size) {
        const ssize_t n = ::pread(from, buffer.data(), buffer.size(), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0 ? (errno = EIO, false) : false;  // the file shrank under the save
        if (!writeWhole(to, std::span(buffer.data(), std::size_t(n)), done))
            return false;
        done += n;
    }
    return true;
}

bool readAll(int fd, std::vector<std::uint8_t>& bytes)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return false;
    bytes.resize(std::size_t(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            bytes.resize(done);
            break;
        }
        done += std::size_t(n);
    }
    return true;
}

// Opens the copy `name` in `folder` and takes its lock; an invalid descriptor when there is none
// or it cannot be read, with `busy` set when a save in progress holds it.
Descriptor openCopy(int folder, const std::string& name, bool& busy)
{
    Descriptor fd(::openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid() && errno == EACCES)
        fd = Descriptor(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return Descriptor();
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        busy = errno == EWOULDBLOCK;
        return Descriptor();
    }
    return fd;
}

int duplicate(int fd)
{
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

// Writes the copy back over the drawing `name` in `folder`, which must still be the file of
// inode `inode`. The message for the user, or "" when the copy is not this drawing's after all.
std::string putBackOver(SpareCopy& copy, int folder, const std::string& name, ino_t inode, const std::string& shown)
{
    // Open for reading too where it may be: fusefat grows no file open for writing only.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    Descriptor file(::openat(folder, name.c_str(), O_RDWR | kFlags));
    if (!file.valid() && errno == EACCES)
        file = Descriptor(::openat(folder, name.c_str(), O_WRONLY | kFlags));
    struct stat info {};
    if (!file.valid() || ::fstat(file.get(), &info) != 0)
        return aboutFile(shown, std::string(kOldDrawingNotPutBack) + ": " + systemReason(errno));
    if (!S_ISREG(info.st_mode) || info.st_ino != inode)
        return "";
    if (const int error = copy.putBack(file.get(), info.st_size); error != 0)
        return aboutFile(shown, std::string(kOldDrawingNotPutBack) + ": " + systemReason(error));
    return aboutFile(shown, kOldDrawingPutBack);
}

void putBackBeside(int folder, const std::string& shownFolder, int depth, std::vector<std::string>& messages);

// Looks through the folder open for listing as `listing` for copies beside their drawings, and
// through its folders.
void putBackIn(int listing, const std::string& shownFolder, int depth, std::vector<std::string>& messages)
{
    std::vector<std::pair<std::string, CopyName>> copies;
    std::vector<std::pair<std::string, struct stat>> files;
    std::vector<std::string> folders;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (const std::optional<CopyName> parsed = parseCopyName(name); parsed && parsed->numbers.size() == 1) {
            copies.emplace_back(name, *parsed);
            continue;
        }
        if (entry->d_type == DT_DIR) {
            folders.push_back(name);
            continue;
        }
        // Files are looked at only where a copy may need one; most folders hold none.
        struct stat info {};
        if (entry->d_type == DT_REG) {
            files.emplace_back(name, info);
            continue;
        }
        if (entry->d_type != DT_UNKNOWN || ::fstatat(::dirfd(entries), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(info.st_mode))
            files.emplace_back(name, info);
        else if (S_ISDIR(info.st_mode))
            folders.push_back(name);
    }
    if (!copies.empty())
        for (auto& [name, info] : files)
            if (!S_ISREG(info.st_mode))
                (void)::fstatat(::dirfd(entries), name.c_str(), &info, AT_SYMLINK_NOFOLLOW);
    const int folder = ::dirfd(entries);
    for (const auto& [copyName, parsed] : copies)
        for (const auto& [name, info] : files) {
            if (!S_ISREG(info.st_mode) || info.st_ino != parsed.numbers[0] || hashOf(name) != parsed.hash)
                continue;
            bool busy = false;
            Descriptor fd = openCopy(folder, copyName, busy);
            if (!fd.valid())
                break;
            SpareCopy copy(folder, copyName, std::move(fd));
            const std::string shown = shownFolder.empty() ? name : shownFolder + "/" + name;
            if (std::string message = putBackOver(copy, folder, name, info.st_ino, shown); !message.empty())
                messages.push_back(std::move(message));
            break;
        }
    for (const std::string& name : folders)
        putBackBeside(folder, shownFolder.empty() ? name : shownFolder + "/" + name, depth + 1, messages);
    ::closedir(entries);
}

void putBackBeside(int parent, const std::string& shownFolder, int depth, std::vector<std::string>& messages)
{
    if (depth > kDeepestFolder)
        return;
    const std::size_t slash = shownFolder.rfind('/');
    const std::string name = slash == std::string::npos ? shownFolder : shownFolder.substr(slash + 1);
    const int listing = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (listing >= 0)
        putBackIn(listing, shownFolder, depth, messages);
}

// The copies in the spare copies folder, each written back over the drawing its note names
// where that is still the file that was copied.
void putBackSpareCopies(std::vector<std::string>& messages)
{
    const Descriptor spare = openSpareFolder();
    if (!spare.valid())
        return;
    const int listing = ::openat(spare.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    std::vector<std::pair<std::string, CopyName>> copies;
    while (const dirent* entry = ::readdir(entries))
        if (const std::optional<CopyName> parsed = parseCopyName(entry->d_name); parsed && parsed->numbers.size() == 2)
            copies.emplace_back(entry->d_name, *parsed);
    for (const auto& [copyName, parsed] : copies) {
        bool busy = false;
        Descriptor fd = openCopy(::dirfd(entries), copyName, busy);
        if (!fd.valid())
            continue;
        std::vector<char> note(4096);
        const ssize_t n = ::fgetxattr(fd.get(), kDrawingAttribute, note.data(), note.size());
        if (n <= 0)
            continue;
        const std::string path(note.data(), std::size_t(n));
        SpareCopy copy(::dirfd(entries), copyName, std::move(fd));
        try {
            const SaveTarget target = findSaveTarget(path);
            if (!target.exists || !S_ISREG(target.info.st_mode) || target.info.st_dev != dev_t(parsed.numbers[0]) ||
                target.info.st_ino != ino_t(parsed.numbers[1]) || hashOf(target.name) != parsed.hash)
                continue;  // the drawing is gone, or on a disk not there now: the copy waits
            if (std::string message = putBackOver(copy, target.folder.get(), target.name, target.info.st_ino, path);
                !message.empty())
                messages.push_back(std::move(message));
        } catch (const Failure&) {
        }
    }
    ::closedir(entries);
}

} // namespace

SpareCopy::SpareCopy(int folder, std::string name, Descriptor fd)
    : folder_(duplicate(folder)), name_(std::move(name)), fd_(std::move(fd))
{
}

int SpareCopy::make(int folder, const std::string& name, const std::string& path, int file, const struct stat& info,
                    bool besideAllowed, Durability durability)
{
    Descriptor place;
    std::string copyName;
    Descriptor fd;
    std::string temporary;
    const auto create = [&](int in) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            temporary = temporaryName();
            fd = Descriptor(::openat(in, temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            if (fd.valid() || errno != EEXIST)
                break;
        }
        return fd.valid();
    };
    if (besideAllowed && create(folder)) {
        place = Descriptor(duplicate(folder));
        copyName = besideName(info, name);
    } else if (besideAllowed && errno != EACCES && errno != EPERM && errno != EROFS) {
        return errno;  // a full disk, a disk gone: the drawing is not touched
    } else {
        place = openSpareFolder();
        if (!place.valid() || !create(place.get()))
            return 0;  // nowhere to keep a copy: the overwrite goes on without one, as it used to
        std::string full = path;
        if (!path.starts_with('/')) {
            std::vector<char> cwd(4096);
            if (!::getcwd(cwd.data(), cwd.size())) {
                ::unlinkat(place.get(), temporary.c_str(), 0);
                return 0;
            }
            full = std::string(cwd.data()) + "/" + path;
        }
        if (::fsetxattr(fd.get(), kDrawingAttribute, full.data(), full.size(), 0) != 0) {
            ::unlinkat(place.get(), temporary.c_str(), 0);
            return 0;
        }
        copyName = spareName(info, name);
    }
    holdTemporary(fd.get());
    // Whoever may read the drawing may read its copy, so that the next save by any of them can
    // write it back.
    (void)::fchmod(fd.get(), info.st_mode & 0666);
    const auto failed = [&](int error) {
        ::unlinkat(place.get(), temporary.c_str(), 0);
        return error;
    };
    if (!copyBytes(file, fd.get(), info.st_size))
        return failed(errno);
    if (durability == Durability::Durable && !syncFile(fd.get()))
        return failed(errno);
    int result = ::renameat2(place.get(), temporary.c_str(), place.get(), copyName.c_str(), RENAME_NOREPLACE);
    if (result != 0 && errno == EINVAL)
        result = ::renameat(place.get(), temporary.c_str(), place.get(), copyName.c_str());
    if (result != 0)
        return failed(errno);
    if (durability == Durability::Durable)
        syncFolder(place.get());
    folder_ = std::move(place);
    name_ = std::move(copyName);
    fd_ = std::move(fd);
    return 0;
}

int SpareCopy::putBack(int file, off_t size)
{
    std::vector<std::uint8_t> bytes;
    if (!readAll(fd_.get(), bytes))
        return errno;
    const InPlaceOutcome outcome = overwriteInPlace(file, size, bytes, Durability::Durable);
    if (outcome.error != 0)
        return outcome.error;
    discard(Durability::Durable);
    return 0;
}

void SpareCopy::discard(Durability durability)
{
    if (!fd_.valid())
        return;
    struct stat mine {};
    struct stat named {};
    // The name goes only while it is still this copy's.
    if (::fstat(fd_.get(), &mine) == 0 && ::fstatat(folder_.get(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        mine.st_dev == named.st_dev && mine.st_ino == named.st_ino && ::unlinkat(folder_.get(), name_.c_str(), 0) == 0 &&
        durability == Durability::Durable)
        syncFolder(folder_.get());
    fd_.close();
}

SpareCopy leftoverCopyOf(int folder, const std::string& name, const struct stat& info, bool& busy)
{
    busy = false;
    const std::string beside = besideName(info, name);
    if (Descriptor fd = openCopy(folder, beside, busy); fd.valid())
        return SpareCopy(folder, beside, std::move(fd));
    if (busy)
        return {};
    const Descriptor spare = openSpareFolder();
    if (!spare.valid())
        return {};
    const std::string inSpare = spareName(info, name);
    if (Descriptor fd = openCopy(spare.get(), inSpare, busy); fd.valid())
        return SpareCopy(spare.get(), inSpare, std::move(fd));
    return {};
}

void notePutBack(const std::string& message)
{
    std::lock_guard lock(mutex);
    notices.push_back(message);
}

std::vector<std::string> putBackInterruptedOverwrites(const std::string& drawingsFolder)
{
    std::vector<std::string> messages;
    const int listing = ::openat(AT_FDCWD, drawingsFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing >= 0)
        putBackIn(listing, drawingsFolder.ends_with('/') ? drawingsFolder.substr(0, drawingsFolder.size() - 1) : drawingsFolder, 0,
                  messages);
    // The spare copies folder holds the undo snapshot too, whose copy lies beside it.
    if (const Descriptor spare = openSpareFolder(); spare.valid()) {
        const int spareListing = ::openat(spare.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        std::string shown;
        {
            std::lock_guard lock(mutex);
            shown = spareFolder;
        }
        if (spareListing >= 0)
            putBackIn(spareListing, shown, kDeepestFolder, messages);
    }
    putBackSpareCopies(messages);
    return messages;
}

std::vector<std::string> takePutBackNotices()
{
    std::lock_guard lock(mutex);
    return std::exchange(notices, {});
}

void keepSpareCopiesIn(const std::string& folder)
{
    std::lock_guard lock(mutex);
    spareFolder = folder;
}

} // namespace fig
