#include "../SingleInstance.h"

#include "../ComeForwardMessage.h"
#include "SingleInstanceNames.h"
#include "files/SystemReasons.h"
#include "files/windows/Handle.h"
#include "files/windows/WideNames.h"

#include <windows.h>

#include <chrono>
#include <thread>
#include <utility>

// One program per user and working folder on Windows. The claim is a named mutex in the
// session's own namespace, named after the user's SID and the folder's volume serial and file
// index; the thread that claimed it owns it (the program's main thread, which lives as long as
// the program), and Windows abandons it when the program dies, which the next start takes as a
// free folder. Beside it the program listens on a named pipe
// that only this user may open and that refuses remote clients. A later start, which holds
// the right to set the foreground window that Windows gives a program the user has just
// started, passes that right on with AllowSetForegroundWindow to the process that serves the
// pipe, then writes its request; the running program takes it from its event loop and brings
// forward its own front window (an open message box before the main window), minimised or
// not, with the right it was given. The later start does not bring the window forward itself:
// only the program knows which of its windows the user looks at, and a window handle that a
// dead program left somewhere could name another program's window.

namespace fig::sys {
namespace {

using Clock = std::chrono::steady_clock;

// A program that holds the mutex makes its pipe a moment later; a start that finds the mutex
// taken tries to reach the pipe for this long before it gives up on a program that never
// listens.
constexpr auto kReachWait = std::chrono::seconds(2);
constexpr auto kReachRetry = std::chrono::milliseconds(5);
// The running program answers from its event loop; one busy with a long save answers late,
// and then the request waits in the pipe until it gets to it.
constexpr auto kAnswerWait = std::chrono::seconds(5);
// A start writes its whole request at once, and goes once it has read the answer.
constexpr auto kReadWait = std::chrono::milliseconds(200);

const std::string kUnchecked = "no se comprueba si ya está abierto en esta carpeta: ";

DWORD millisecondsLeft(Clock::time_point deadline)
{
    const auto now = Clock::now();
    return now >= deadline ? 0 : DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1);
}

enum class Io { Done, TimedOut, Failed };

// Waits until the overlapped operation that `started` began on `handle` has ended, or until
// the deadline, when it is cancelled; `error` says why one failed (ERROR_BROKEN_PIPE: the
// other end has gone).
Io finish(HANDLE handle, OVERLAPPED& overlapped, BOOL started, DWORD& transferred, Clock::time_point deadline,
          DWORD& error)
{
    error = ERROR_SUCCESS;
    if (!started && ::GetLastError() != ERROR_IO_PENDING) {
        error = ::GetLastError();
        return Io::Failed;
    }
    if (::WaitForSingleObject(overlapped.hEvent, millisecondsLeft(deadline)) != WAIT_OBJECT_0) {
        // The buffer and the OVERLAPPED stay in use until the cancelled operation has ended.
        ::CancelIo(handle);
        ::GetOverlappedResult(handle, &overlapped, &transferred, TRUE);
        return Io::TimedOut;
    }
    if (!::GetOverlappedResult(handle, &overlapped, &transferred, FALSE)) {
        error = ::GetLastError();
        return Io::Failed;
    }
    return Io::Done;
}

class Overlapped {
public:
    Overlapped() : event_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    bool valid() const { return event_.valid(); }
    OVERLAPPED& fresh()
    {
        overlapped_ = {};
        overlapped_.hEvent = event_.get();
        ::ResetEvent(event_.get());
        return overlapped_;
    }
    OVERLAPPED& current() { return overlapped_; }
    HANDLE event() const { return event_.get(); }

private:
    Handle event_;
    OVERLAPPED overlapped_{};
};

bool writeAll(HANDLE pipe, std::string_view text, Clock::time_point deadline)
{
    Overlapped io;
    while (io.valid() && !text.empty()) {
        OVERLAPPED& overlapped = io.fresh();
        DWORD written = 0;
        DWORD error = 0;
        const BOOL started = ::WriteFile(pipe, text.data(), DWORD(text.size()), nullptr, &overlapped);
        if (finish(pipe, overlapped, started, written, deadline, error) != Io::Done || written == 0)
            return false;
        text.remove_prefix(written);
    }
    return text.empty();
}

// What the other end wrote until `whole` says it is complete, until it went, until more than
// `limit` bytes came, or until the deadline; nothing for the last two, and `timedOut` says
// whether the deadline passed.
std::optional<std::string> readUntil(HANDLE pipe, std::size_t limit, Clock::time_point deadline,
                                     bool (*whole)(std::string_view), bool& timedOut)
{
    timedOut = false;
    Overlapped io;
    std::string text;
    char buffer[512];
    while (io.valid() && !whole(text)) {
        OVERLAPPED& overlapped = io.fresh();
        DWORD got = 0;
        DWORD error = 0;
        const BOOL started = ::ReadFile(pipe, buffer, sizeof buffer, nullptr, &overlapped);
        const Io result = finish(pipe, overlapped, started, got, deadline, error);
        if (result == Io::TimedOut) {
            timedOut = true;
            return std::nullopt;
        }
        if (result == Io::Failed)
            return error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED ? std::optional(text)
                                                                                   : std::nullopt;
        text.append(buffer, got);
        if (text.size() > limit)
            return std::nullopt;
    }
    return text;
}

bool wholeRequest(std::string_view text) { return decodeRequest(text).has_value(); }
bool wholeAnswer(std::string_view text) { return text.size() >= kTaken.size(); }
bool never(std::string_view) { return false; }

class WindowsInstance final : public SingleInstance {
public:
    WindowsInstance(Handle mutex, Handle pipe) : mutex_(std::move(mutex)), pipe_(std::move(pipe)) { listen(); }

    ~WindowsInstance() override
    {
        // The pipe goes before the mutex is let go of, so that the next program finds its
        // name free; a later start that was connected reads that this one has gone.
        if (pending_) {
            ::CancelIo(pipe_.get());
            DWORD ignored = 0;
            ::GetOverlappedResult(pipe_.get(), &connection_.current(), &ignored, TRUE);
        }
        pipe_.close();
        ::ReleaseMutex(mutex_.get());
    }

    // Windows has no descriptor to watch: the program asks takeRequest every so often, which
    // costs a wait of no time on the pipe's event.
    int requestDescriptor() const override { return -1; }

    std::optional<ComeForward> takeRequest() override
    {
        if (!connected())
            return std::nullopt;
        const auto deadline = Clock::now() + kReadWait;
        bool timedOut = false;
        const auto text = readUntil(pipe_.get(), kLongestRequest, deadline, wholeRequest, timedOut);
        auto request = text ? decodeRequest(*text) : std::nullopt;
        if (request && writeAll(pipe_.get(), kTaken, deadline)) {
            // Parting at once would throw away the answer before the start has read it: the
            // start goes once it has, and only a start that never reads is waited for no longer.
            readUntil(pipe_.get(), 0, deadline, never, timedOut);
        }
        ::DisconnectNamedPipe(pipe_.get());
        listen();
        return request;
    }

    void publishWindow(std::uintptr_t) override
    {
        // A later start asks this program, which brings its own window forward.
    }

private:
    // Waits, without blocking, for the next start to connect.
    void listen()
    {
        for (;;) {
            OVERLAPPED& overlapped = connection_.fresh();
            pending_ = false;
            if (!connection_.valid())
                return;
            if (::ConnectNamedPipe(pipe_.get(), &overlapped))
                return;
            switch (::GetLastError()) {
            case ERROR_IO_PENDING:
                pending_ = true;
                return;
            case ERROR_PIPE_CONNECTED:
                // A start that connected between two listens: taken at the next look.
                ::SetEvent(connection_.event());
                return;
            case ERROR_NO_DATA:
                // A start that connected and went between two listens.
                ::DisconnectNamedPipe(pipe_.get());
                continue;
            default:
                return;
            }
        }
    }

    bool connected()
    {
        if (::WaitForSingleObject(connection_.event(), 0) != WAIT_OBJECT_0)
            return false;
        if (!pending_)
            return true;
        pending_ = false;
        DWORD ignored = 0;
        if (::GetOverlappedResult(pipe_.get(), &connection_.current(), &ignored, FALSE))
            return true;
        ::DisconnectNamedPipe(pipe_.get());
        listen();
        return false;
    }

    Handle mutex_;
    Handle pipe_;
    Overlapped connection_;
    bool pending_ = false;
};

enum class Reach { Taken, Gone, Unreachable, Busy };

// Hands the request to the program serving `pipeName`: Taken once it says so or while it is
// too busy to answer, Gone when it ended without taking it, Unreachable while no pipe of this
// user's serves that name, Busy while it serves another start.
Reach askRunningProgram(const std::wstring& pipeName, const std::wstring& sid, const ComeForward& request)
{
    // The running program may learn who asks, never act as this start.
    const Handle pipe(::CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
    if (!pipe.valid()) {
        if (::GetLastError() != ERROR_PIPE_BUSY)
            return Reach::Unreachable;
        ::WaitNamedPipeW(pipeName.c_str(), 100);
        return Reach::Busy;
    }
    // A pipe of this name that another user made first is not this user's program; it gets
    // neither the request nor the foreground right.
    if (!ownedBy(pipe.get(), sid))
        return Reach::Unreachable;
    ULONG server = 0;
    if (::GetNamedPipeServerProcessId(pipe.get(), &server))
        ::AllowSetForegroundWindow(server);
    const auto deadline = Clock::now() + kAnswerWait;
    if (!writeAll(pipe.get(), encodeRequest(request), deadline))
        return Reach::Gone;
    bool timedOut = false;
    const auto answer = readUntil(pipe.get(), kTaken.size(), deadline, wholeAnswer, timedOut);
    // A program that holds the request but is busy gets to it later, from its pipe.
    if (timedOut)
        return Reach::Taken;
    return answer && *answer == kTaken ? Reach::Taken : Reach::Gone;
}

// The pipe of the program that holds the mutex; the first instance of its name, so that no
// pipe someone else made under it is joined.
Handle servePipe(const std::wstring& pipeName, UserOnlySecurity& security)
{
    return Handle(::CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                     PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                     DWORD(kLongestRequest), DWORD(kLongestRequest), 0, security.attributes()));
}

} // namespace

std::string SingleInstance::claimPlace(std::string& reason)
{
    // The claims live in the session's namespace and the machine's pipes, under names that
    // carry the user's SID: that prefix is this user's place.
    const auto sid = userSid();
    if (!sid) {
        reason = systemReason(int(::GetLastError()));
        return {};
    }
    return "FIGURETAS-" + narrowed(*sid);
}

SingleInstance::Claim SingleInstance::claimWorkingFolder(const std::function<ComeForward()>& thisStart,
                                                         const std::string& givenPlace)
{
    Claim claim;
    std::string reason;
    const std::string place = givenPlace.empty() ? claimPlace(reason) : givenPlace;
    if (place.empty()) {
        claim.reason = kUnchecked + reason;
        return claim;
    }
    const auto widePlace = widened(place);
    const auto sid = userSid();
    const auto folder = currentFolderIdentity();
    if (!widePlace || !sid || !folder) {
        claim.reason = kUnchecked + systemReason(int(::GetLastError()));
        return claim;
    }
    const std::wstring mutexName = L"Local\\" + *widePlace + L"-" + *folder;
    const std::wstring pipeName = L"\\\\.\\pipe\\" + *widePlace + L"-" + sessionNumber() + L"-" + *folder;
    UserOnlySecurity security(*sid);
    Handle mutex(security.valid() ? ::CreateMutexW(security.attributes(), FALSE, mutexName.c_str()) : nullptr);
    if (!mutex.valid()) {
        claim.reason = kUnchecked + narrowed(mutexName) + ": " + systemReason(int(::GetLastError()));
        return claim;
    }

    const auto deadline = Clock::now() + kReachWait;
    std::optional<ComeForward> request;
    for (;;) {
        // A mutex whose program died is abandoned, and taken as free.
        const DWORD waited = ::WaitForSingleObject(mutex.get(), 0);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
            Handle pipe = servePipe(pipeName, security);
            if (!pipe.valid()) {
                // The name stays taken for a moment while a start that was connected to a
                // program that died still holds its end.
                const DWORD error = ::GetLastError();
                ::ReleaseMutex(mutex.get());
                if (Clock::now() < deadline) {
                    std::this_thread::sleep_for(kReachRetry);
                    continue;
                }
                claim.reason = kUnchecked + narrowed(pipeName) + ": " + systemReason(int(error));
                return claim;
            }
            claim.outcome = Outcome::First;
            claim.instance = std::make_unique<WindowsInstance>(std::move(mutex), std::move(pipe));
            return claim;
        }
        if (waited != WAIT_TIMEOUT) {
            claim.reason = kUnchecked + narrowed(mutexName) + ": " + systemReason(int(::GetLastError()));
            return claim;
        }
        if (!request)
            request = thisStart();
        const Reach reach = askRunningProgram(pipeName, *sid, *request);
        if (reach == Reach::Taken) {
            claim.outcome = Outcome::Asked;
            return claim;
        }
        // A program that ended before it took the request has left the mutex free: the next
        // round takes it. One that holds the mutex and has not made its pipe yet does so at
        // once. One that is answering other starts, which many starts at once queue up for,
        // is given the time a busy program has.
        if (Clock::now() >= (reach == Reach::Busy ? deadline + kAnswerWait : deadline)) {
            claim.outcome = Outcome::Unanswered;
            claim.reason = "ya está abierto en esta carpeta, pero no contesta (" + narrowed(pipeName) + ")";
            return claim;
        }
        if (reach == Reach::Unreachable)
            std::this_thread::sleep_for(kReachRetry);
    }
}

} // namespace fig::sys
