// Times a program from outside: from the moment before it is started to the moment the X
// server maps its first top-level window, and to its first complete frame: the moment the
// window's pixels first became what they stay once the program has idled for a while. Then
// it reads the program's peak resident memory and ends it with everything it started.
//
//   startup_probe [--idle-ms N] [--timeout-ms N] [--stop-at-frames] [--list-files PATH]
//                 -- program [arguments...]
//
// Prints one line "map_ms=<float> hwm_kb=<int> rss_kb=<int> frame_ms=<float> libs=<int>" on
// success; frame_ms is -1 when the window never settled. libs counts the shared libraries
// mapped at the first complete frame. --stop-at-frames stops the program while each frame
// is looked at, so that the library count is exact (and the times are not); --list-files
// writes every file the program maps once it has idled, one a line. Exits 2 when the program
// ends or times out before any window is mapped.
//
// Frames are found with the X DAMAGE extension: at each change of the window's contents its
// image is read back and hashed.

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// A field of /proc/<pid>/status in kB, or -1 once the process is gone.
long statusKb(pid_t pid, const char* field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

// The program runs in a process group of its own, so that helpers it starts end with it.
void endGroup(pid_t pid)
{
    kill(-pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            // Helpers of the group may outlive the leader for a moment.
            kill(-pid, SIGKILL);
            return;
        }
        usleep(10000);
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

struct Options {
    int idleMs = 500;
    int timeoutMs = 30000;
    bool stopAtFrames = false;
    std::string listFiles;
    std::vector<char*> command;
};

bool parse(int argc, char** argv, Options& options)
{
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "--idle-ms" && i + 1 < argc)
            options.idleMs = std::atoi(argv[++i]);
        else if (a == "--timeout-ms" && i + 1 < argc)
            options.timeoutMs = std::atoi(argv[++i]);
        else if (a == "--stop-at-frames")
            options.stopAtFrames = true;
        else if (a == "--list-files" && i + 1 < argc)
            options.listFiles = argv[++i];
        else
            return false;
    }
    for (; i < argc; ++i)
        options.command.push_back(argv[i]);
    options.command.push_back(nullptr);
    return options.command.size() > 1;
}

// The files the process maps, without repeats; the shared libraries are those named *.so*.
std::set<std::string> mappedFiles(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> files;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t slash = line.find('/');
        if (slash != std::string::npos && line.find(" (deleted)") == std::string::npos)
            files.insert(line.substr(slash));
    }
    return files;
}

int sharedLibraries(const std::set<std::string>& files)
{
    int count = 0;
    for (const std::string& f : files) {
        const std::size_t name = f.rfind('/');
        const std::size_t so = f.find(".so", name);
        if (so != std::string::npos && (so + 3 == f.size() || f[so + 3] == '.'))
            ++count;
    }
    return count;
}

// The few requests of the DAMAGE extension that are needed, sent raw so that no further
// development package is needed.
xcb_extension_t damageExtension = {"DAMAGE", 0};

struct Damage {
    bool available = false;
    std::uint8_t firstEvent = 0;
    std::uint32_t id = 0;
};

unsigned sendDamageRequest(xcb_connection_t* c, std::uint8_t opcode, bool isVoid, void* body, std::size_t size)
{
    xcb_protocol_request_t request{1, &damageExtension, opcode, std::uint8_t(isVoid)};
    iovec parts[3];
    parts[2].iov_base = body;
    parts[2].iov_len = size;
    return xcb_send_request(c, 0, parts + 2, &request);
}

Damage startDamage(xcb_connection_t* c, xcb_window_t window)
{
    Damage damage;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &damageExtension);
    if (!ext || !ext->present)
        return damage;
    struct { std::uint8_t major, minor; std::uint16_t length; std::uint32_t clientMajor, clientMinor; } version{0, 0, 0, 1, 1};
    const unsigned seq = sendDamageRequest(c, 0, false, &version, sizeof version);
    xcb_generic_error_t* error = nullptr;
    std::free(xcb_wait_for_reply(c, seq, &error));
    if (error) {
        std::free(error);
        return damage;
    }
    damage.id = xcb_generate_id(c);
    // Level 3 (non-empty): one event whenever the damage goes from none to some, and again
    // after each subtraction.
    struct { std::uint8_t major, minor; std::uint16_t length; std::uint32_t damage, drawable; std::uint8_t level, pad[3]; } create{
        0, 0, 0, damage.id, window, 3, {0, 0, 0}};
    sendDamageRequest(c, 1, true, &create, sizeof create);
    damage.firstEvent = ext->first_event;
    damage.available = true;
    return damage;
}

void subtractDamage(xcb_connection_t* c, const Damage& damage)
{
    struct { std::uint8_t major, minor; std::uint16_t length; std::uint32_t damage, repair, parts; } subtract{0, 0, 0, damage.id, 0, 0};
    sendDamageRequest(c, 3, true, &subtract, sizeof subtract);
}

// A hash of the window's pixels as they are now, or 0 when they cannot be read.
std::uint64_t windowHash(xcb_connection_t* c, xcb_window_t window)
{
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geometry)
        return 0;
    const std::uint16_t w = geometry->width, h = geometry->height;
    std::free(geometry);
    xcb_get_image_reply_t* image =
        xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, w, h, ~0u), nullptr);
    if (!image)
        return 0;
    const std::uint8_t* data = xcb_get_image_data(image);
    const int length = xcb_get_image_data_length(image);
    std::uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < length; ++i)
        hash = (hash ^ data[i]) * 1099511628211ull;
    std::free(image);
    return hash | 1;
}

struct Frame {
    double at;
    std::uint64_t hash;
    int libraries;
};

// Waits for the MapNotify of a window whose parent is the root and that is not an
// override-redirect popup. Returns the time it arrived, or a negative number.
double waitForTopLevelMap(xcb_connection_t* c, xcb_window_t root, pid_t pid, double deadline, xcb_window_t* window)
{
    const int fd = xcb_get_file_descriptor(c);
    for (;;) {
        while (xcb_generic_event_t* raw = xcb_poll_for_event(c)) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(raw, &std::free);
            if ((raw->response_type & 0x7f) != XCB_MAP_NOTIFY)
                continue;
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(raw);
            if (map->event == root && !map->override_redirect) {
                *window = map->window;
                return nowMs();
            }
        }
        if (xcb_connection_has_error(c))
            return -1;
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return -2;
        const double left = deadline - nowMs();
        if (left <= 0)
            return -3;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, left > 20 ? 20 : int(left) + 1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--idle-ms N] [--timeout-ms N] -- program [args...]\n", argv[0]);
        return 64;
    }

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "startup_probe: cannot connect to the X server\n");
        return 69;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t cookie = xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask);
    // The request must have reached the server before the program starts, or an early map
    // could be missed.
    if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
        std::fprintf(stderr, "startup_probe: cannot watch the root window (error %d)\n", error->error_code);
        std::free(error);
        return 69;
    }

    const double start = nowMs();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 71;
    }
    if (pid == 0) {
        setpgid(0, 0);
        // The probe's own X connection is not the program's business.
        close(xcb_get_file_descriptor(c));
        execvp(options.command[0], options.command.data());
        std::fprintf(stderr, "startup_probe: cannot start %s: %s\n", options.command[0], std::strerror(errno));
        _exit(127);
    }
    setpgid(pid, pid);

    xcb_window_t window = 0;
    const double mapped = waitForTopLevelMap(c, root, pid, start + options.timeoutMs, &window);
    if (mapped < 0) {
        std::fprintf(stderr, "startup_probe: %s: no window mapped (%s)\n", options.command[0],
                     mapped == -2 ? "the program ended" : mapped == -3 ? "timed out" : "X connection lost");
        endGroup(pid);
        xcb_disconnect(c);
        return 2;
    }

    // Every change of the window's pixels until the program has idled for a while, each with
    // the time its image was read back; the program may have painted before the damage was
    // watched, so the window is looked at once at the start too.
    const Damage damage = startDamage(c, window);
    std::vector<Frame> frames;
    const auto look = [&] {
        if (options.stopAtFrames)
            kill(-pid, SIGSTOP);
        const std::uint64_t hash = windowHash(c, window);
        frames.push_back({nowMs(), hash, options.stopAtFrames ? sharedLibraries(mappedFiles(pid)) : -1});
        if (options.stopAtFrames)
            kill(-pid, SIGCONT);
    };
    look();
    const double idleUntil = nowMs() + options.idleMs;
    const int fd = xcb_get_file_descriptor(c);
    while (nowMs() < idleUntil) {
        bool changed = false;
        while (xcb_generic_event_t* raw = xcb_poll_for_event(c)) {
            if (damage.available && (raw->response_type & 0x7f) == damage.firstEvent)
                changed = true;
            std::free(raw);
        }
        if (changed) {
            subtractDamage(c, damage);
            look();
            continue;
        }
        xcb_flush(c);
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, damage.available ? 5 : 10);
    }
    const std::uint64_t final = windowHash(c, window);
    // The first complete frame is the first look from which the window never changed again.
    double frameMs = -1;
    int libraries = -1;
    for (std::size_t i = frames.size(); i-- > 0 && frames[i].hash == final && final != 0;) {
        frameMs = frames[i].at - start;
        libraries = frames[i].libraries;
    }

    const long hwm = statusKb(pid, "VmHWM");
    const long rss = statusKb(pid, "VmRSS");
    if (!options.listFiles.empty()) {
        std::ofstream out(options.listFiles);
        for (const std::string& f : mappedFiles(pid))
            out << f << "\n";
    }
    endGroup(pid);
    xcb_disconnect(c);
    std::printf("map_ms=%.3f hwm_kb=%ld rss_kb=%ld frame_ms=%.3f libs=%d\n", mapped - start, hwm, rss, frameMs, libraries);
    return 0;
}
