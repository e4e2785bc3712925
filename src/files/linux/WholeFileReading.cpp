#include "WholeFileReading.h"

#include "Failure.h"
#include "FileMessages.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fig {
namespace {

class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() { ::close(fd_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::vector<std::uint8_t> readWholeFile(const std::string& path, std::uint64_t maxBytes, const char* tooLargeMessage)
{
    refuseNulInPath(path);
    // O_NONBLOCK keeps opening a named pipe from waiting for a writer, and O_NOCTTY keeps a
    // terminal from becoming the process's own; neither changes anything for regular files,
    // the only kind read.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw Failure(aboutFileError(path, kCannotOpen, errno));
    OpenFile file(fd);

    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw Failure(aboutFileError(path, kCannotRead, errno));
    if (!S_ISREG(info.st_mode))
        throw Failure(aboutFile(path, kNotARegularFile));
    if (std::uint64_t(info.st_size) > maxBytes)
        throw Failure(aboutFile(path, tooLargeMessage));

    std::vector<std::uint8_t> bytes(std::size_t(info.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw Failure(aboutFileError(path, kCannotRead, errno));
        }
        if (n == 0)
            break;  // the file shrank while being read: what is there is all there is
        got += std::size_t(n);
    }
    bytes.resize(got);
    return bytes;
}

} // namespace fig
