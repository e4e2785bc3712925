// Times a program from outside: from the moment before it is started to the moment the X
// server maps its first top-level window, then, after the program has idled for a while,
// reads its peak resident memory and ends it with everything it started.
//
//   startup_probe [--idle-ms N] [--timeout-ms N] -- program [arguments...]
//
// Prints one line "map_ms=<float> hwm_kb=<int> rss_kb=<int>" on success. Exits 2 when the
// program ends or times out before any window is mapped.

#include <xcb/xcb.h>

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
        else
            return false;
    }
    for (; i < argc; ++i)
        options.command.push_back(argv[i]);
    options.command.push_back(nullptr);
    return options.command.size() > 1;
}

// Waits for the MapNotify of a window whose parent is the root and that is not an
// override-redirect popup. Returns the time it arrived, or a negative number.
double waitForTopLevelMap(xcb_connection_t* c, xcb_window_t root, pid_t pid, double deadline)
{
    const int fd = xcb_get_file_descriptor(c);
    for (;;) {
        while (xcb_generic_event_t* raw = xcb_poll_for_event(c)) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(raw, &std::free);
            if ((raw->response_type & 0x7f) != XCB_MAP_NOTIFY)
                continue;
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(raw);
            if (map->event == root && !map->override_redirect)
                return nowMs();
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

    const double mapped = waitForTopLevelMap(c, root, pid, start + options.timeoutMs);
    if (mapped < 0) {
        std::fprintf(stderr, "startup_probe: %s: no window mapped (%s)\n", options.command[0],
                     mapped == -2 ? "the program ended" : mapped == -3 ? "timed out" : "X connection lost");
        endGroup(pid);
        xcb_disconnect(c);
        return 2;
    }

    // Let the program finish painting and settle before its peak memory is read.
    const double idleUntil = nowMs() + options.idleMs;
    while (nowMs() < idleUntil) {
        while (xcb_generic_event_t* raw = xcb_poll_for_event(c))
            std::free(raw);
        usleep(10000);
    }
    const long hwm = statusKb(pid, "VmHWM");
    const long rss = statusKb(pid, "VmRSS");
    endGroup(pid);
    xcb_disconnect(c);
    std::printf("map_ms=%.3f hwm_kb=%ld rss_kb=%ld\n", mapped - start, hwm, rss);
    return 0;
}
