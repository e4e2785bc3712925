// One program per user and working folder on Windows, between real processes and without
// windows: a helper program (SingleInstanceHelper.cpp) is the other start.

#include "system/SingleInstance.h"
#include "system/windows/SingleInstanceNames.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cwctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using fig::sys::ComeForward;
using fig::sys::SingleInstance;
using Outcome = SingleInstance::Outcome;

namespace {

// The helper program works out its exit codes by the same sum, so the two must change together.
int code(Outcome outcome) { return 10 + int(outcome); }
// The helper ends a race it won with 50 plus the requests it took, written there as a plain number
// that has to match this one.
constexpr int kFirstServedBase = 50;
// Twice the 30 seconds a helper waits for a request, so a helper that gives up ends with its own
// code before the test loses patience.
constexpr DWORD kPatienceMs = 60000;

int counter = 0;
// The process id keeps test programs running at the same time apart, and the counter keeps names
// within one of them apart: the second name made by process 4321 ends in -4321-2.
std::wstring unique(const wchar_t* what)
{
    return std::wstring(what) + L"-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
}

// Cuts each character down to one byte, which is right only for ASCII such as the names made here,
// a pipe's name or a SID.
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

ComeForward noRequest()
{
    ADD_FAILURE() << "a first start made a request";
    return {};
}

// A folder in the user's temporary folder. Only files named through file() are deleted with it,
// and RemoveDirectoryW takes only an empty folder, so a file made in another way would keep it in
// place.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const wchar_t* name)
    {
        wchar_t base[MAX_PATH + 1];
        const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
        // GetTempPathW's result ends in a backslash, so the name can follow directly.
        path = std::wstring(base, length) + unique(name);
        if (!::CreateDirectoryW(path.c_str(), nullptr))
            path.clear();
    }
    ~TemporaryFolder()
    {
        for (const std::wstring& file : files)
            ::DeleteFileW(file.c_str());
        ::RemoveDirectoryW(path.c_str());
    }
    std::wstring file(const wchar_t* name)
    {
        // Recorded whether or not the file is ever made; deleting one that does not exist merely
        // fails, and the destructor does not mind.
        files.push_back(path + L"\\" + name);
        return files.back();
    }
    std::wstring path;
    std::vector<std::wstring> files;
};

std::wstring besideThisProgram(const std::wstring& name)
{
    // Room for the longest path Windows allows; the call returns the length used, and the string
    // shrinks to it.
    std::wstring self(32768, L'\0');
    self.resize(::GetModuleFileNameW(nullptr, self.data(), DWORD(self.size())));
    // Keeps everything up to and including the last separator. Without a separator, npos + 1 wraps
    // to 0 and the bare name remains.
    return self.substr(0, self.find_last_of(L"\\/") + 1) + name;
}

// A helper started in `folder`, killed if it still runs when this goes.
class Helper {
public:
    Helper(const std::wstring& arguments, const std::wstring& folder)
    {
        const std::wstring program = besideThisProgram(L"single_instance_helper.exe");
        // Not const, because CreateProcessW may write into the command line it is given. The
        // quotes keep a program path with spaces in one piece.
        std::wstring line = L"\"" + program + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // The folder becomes the helper's current one, and that is the folder it claims. When the
        // start fails the handles stay null, and the destructor goes by started to leave them
        // alone.
        started = ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                                   &startup, &process);
    }
    ~Helper()
    {
        if (!started)
            return;
        // For a helper that has already ended the termination fails and the wait returns at once,
        // so this is fit for both. The handles are closed after it because it uses them.
        kill();
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    bool running() const { return ::WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT; }
    // Waits for the end, up to kPatienceMs, and gives -1 when the helper is still running then.
    int exitCode() const
    {
        if (::WaitForSingleObject(process.hProcess, kPatienceMs) != WAIT_OBJECT_0)
            return -1;
        DWORD status = 0;
        ::GetExitCodeProcess(process.hProcess, &status);
        return int(status);
    }
    // TerminateProcess returns before the process is gone, so the wait is what lets callers count
    // on its claim having been dropped.
    void kill() const
    {
        ::TerminateProcess(process.hProcess, 99);
        ::WaitForSingleObject(process.hProcess, INFINITE);
    }
    // Whether the helper said it was ready before it ended.
    bool waitFor(HANDLE ready) const
    {
        // The event comes first because the lowest signalled index is the one reported: a helper
        // that said it was ready and ended right after still counts as ready.
        const HANDLE either[] = {ready, process.hProcess};
        return ::WaitForMultipleObjects(2, either, FALSE, kPatienceMs) == WAIT_OBJECT_0;
    }

    PROCESS_INFORMATION process{};
    bool started = false;
};

// A named event that helpers open by the name on their command line. It is reset by hand only, so
// once set it stays set and lets through every start that waits on it, late ones included.
class Event {
public:
    Event() : name(L"Local\\" + unique(L"figuretas-prueba-listo")), handle(::CreateEventW(nullptr, TRUE, FALSE, name.c_str())) {}
    ~Event() { ::CloseHandle(handle); }
    // Declared before the handle, whose initial value is made from this name.
    std::wstring name;
    HANDLE handle;
};

// Takes the request of a helper that asks, while it runs.
std::optional<ComeForward> serveWhileRunning(SingleInstance& instance, const Helper& helper)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (helper.running() && std::chrono::steady_clock::now() < until) {
        if (auto request = instance.takeRequest())
            return request;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One more look, for a request that came between the last look and the helper's end.
    return instance.takeRequest();
}

std::string contentsOf(const std::wstring& path)
{
    // Binary, so that line ends are compared as the helper wrote them. A file that is missing
    // reads as an empty string.
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The same folder as Windows spells it, with forward slashes and in capitals.
std::wstring otherSpelling(std::wstring path)
{
    std::replace(path.begin(), path.end(), L'\\', L'/');
    std::transform(path.begin(), path.end(), path.begin(), [](wchar_t c) { return wchar_t(std::towupper(c)); });
    return path;
}

// Makes a new folder the current one, which helpers started in it then share, and gives each test
// a claim place of its own, so claims of other tests or of a running program do not meet it.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path.empty());
        wchar_t here[MAX_PATH + 1];
        // On success the call returns the length without the closing zero, which is just what
        // assign needs.
        previous.assign(here, ::GetCurrentDirectoryW(MAX_PATH + 1, here));
        ASSERT_TRUE(::SetCurrentDirectoryW(folder.path.c_str()));
    }
    // Windows does not remove a folder that is some process's current one, so this has to come
    // before the folder member is destroyed.
    void TearDown() override { ::SetCurrentDirectoryW(previous.c_str()); }

    // The place contains no spaces and goes unquoted; whatever is passed as the rest has to bring
    // its own quotes.
    std::wstring arguments(const wchar_t* task, const std::wstring& rest = {}) const
    {
        return std::wstring(task) + L" " + std::wstring(place.begin(), place.end()) + (rest.empty() ? L"" : L" " + rest);
    }

    // The claim's name in the session's namespace, as the program makes it for the current folder.
    std::wstring claimName() const
    {
        // If the folder's identity cannot be read, the question mark gives a name that no claim
        // has, and the tests using it fail instead of crashing.
        return std::wstring(place.begin(), place.end()) + L"-" + fig::sys::currentFolderIdentity().value_or(L"?");
    }

    std::string place = narrow(unique(L"FIGURETAS-prueba"));
    TemporaryFolder folder{L"figuretas-carpeta"};
    std::wstring previous;
};

TEST_F(SingleInstanceTest, ALaterStartInTheSameFolderHandsItsRequestToTheFirstHoweverTheFolderIsSpelt)
{
    struct Case {
        const char* what;
        std::wstring spelling;
    };
    // The third spelling steps up and back down: a folder C:\T\x is given as C:\T\x\..\x. All
    // three name one folder, so all must lead to one claim.
    const std::vector<Case> cases = {
        {"the same spelling", folder.path},
        {"forward slashes and capitals", otherSpelling(folder.path)},
        {"through the folder's parent", folder.path + L"\\..\\" + folder.path.substr(folder.path.find_last_of(L'\\') + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new event for each round, since one that has been set stays set and would report the
        // next helper ready too early.
        Event ready;
        // The file of the round before is deleted, so its contents cannot pass for this round's.
        const std::wstring report = folder.file(L"pedido.txt");
        ::DeleteFileW(report.c_str());
        Helper first(arguments(L"atender", ready.name + L" \"" + report + L"\""), folder.path);
        ASSERT_TRUE(first.started);
        ASSERT_TRUE(first.waitFor(ready.handle)) << "the helper ended with " << first.exitCode();

        // This process is the later start, and the spelling of its current folder is all that
        // differs from the helper's. It goes back straight after the claim, before any check.
        ASSERT_TRUE(::SetCurrentDirectoryW(c.spelling.c_str()));
        const auto later = SingleInstance::claimWorkingFolder(
            [] { return ComeForward{987654321, "figuretas/pupitre_TIME987654321"}; }, place);
        ::SetCurrentDirectoryW(folder.path.c_str());
        EXPECT_EQ(later.outcome, Outcome::Asked) << later.reason;
        EXPECT_FALSE(later.instance);
        // Waits for the helper to end, so the report has been written and closed before it is
        // read.
        EXPECT_EQ(first.exitCode(), 0);
        EXPECT_EQ(contentsOf(report), "tiempo 987654321 ficha figuretas/pupitre_TIME987654321\n");
    }
}

TEST_F(SingleInstanceTest, AnotherFolderOrAnotherUsersClaimsAreNotTheSameProgram)
{
    Event ready;
    // This helper holds its claim and takes no requests, so a start that wrongly met it could not
    // come out as First.
    Helper first(arguments(L"esperar", ready.name), folder.path);
    ASSERT_TRUE(first.waitFor(ready.handle)) << "the helper ended with " << first.exitCode();
    TemporaryFolder another(L"figuretas-otra");

    struct Case {
        const char* what;
        std::wstring folder;
        std::string place;
    };
    const std::vector<Case> cases = {
        {"another folder", another.path, place},
        {"another user's claims", folder.path, narrow(unique(L"FIGURETAS-otro"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(::SetCurrentDirectoryW(c.folder.c_str()));
        const auto claim = SingleInstance::claimWorkingFolder(noRequest, c.place);
        ::SetCurrentDirectoryW(folder.path.c_str());
        EXPECT_EQ(claim.outcome, Outcome::First) << claim.reason;
    }
    // The others got their claims while the first still held its own, not because it had gone.
    EXPECT_TRUE(first.running());
}

TEST_F(SingleInstanceTest, AKilledProgramLeavesNothingThatBlocksTheNextStart)
{
    {
        Event ready;
        Helper killed(arguments(L"esperar", ready.name), folder.path);
        ASSERT_TRUE(killed.waitFor(ready.handle)) << "the helper ended with " << killed.exitCode();
        // A start that has the mutex open, as one that is asking has, keeps it from going
        // with the program: it is left abandoned.
        const HANDLE opened = ::OpenMutexW(SYNCHRONIZE, FALSE, (L"Local\\" + claimName()).c_str());
        ASSERT_NE(opened, nullptr) << ::GetLastError();
        // Returns once the process is gone, so the claim below meets a mutex without a living
        // owner.
        killed.kill();

        // The next start claims the folder and answers the one after it.
        auto next = SingleInstance::claimWorkingFolder(noRequest, place);
        ::CloseHandle(opened);
        ASSERT_EQ(next.outcome, Outcome::First) << next.reason;
        // The helper asks with the time 77 and the token "pedido", checked below.
        Helper after(arguments(L"pedir"), folder.path);
        const auto request = serveWhileRunning(*next.instance, after);
        ASSERT_TRUE(request) << "the request never arrived";
        EXPECT_EQ(request->x11Time, 77u);
        EXPECT_EQ(request->activationToken, "pedido");
        EXPECT_EQ(after.exitCode(), code(Outcome::Asked));
    }
    // A later start asking at the moment of the kill, which reaches the program that never
    // answers and then finds the folder free, or comes after it.
    Event ready;
    Helper killed(arguments(L"esperar", ready.name), folder.path);
    ASSERT_TRUE(killed.waitFor(ready.handle)) << "the helper ended with " << killed.exitCode();
    Helper asking(arguments(L"pedir"), folder.path);
    ASSERT_TRUE(asking.started);
    killed.kill();
    // First whichever way the two met. Being left unanswered by a dying program must not be the
    // end of the asking start.
    EXPECT_EQ(asking.exitCode(), code(Outcome::First));
}

TEST_F(SingleInstanceTest, AProgramEndingFreesTheFolder)
{
    {
        // The claim lasts as long as this object, so the folder is free from the end of the block,
        // while the process itself runs on.
        auto claim = SingleInstance::claimWorkingFolder(noRequest, place);
        ASSERT_EQ(claim.outcome, Outcome::First) << claim.reason;
    }
    Helper after(arguments(L"pedir"), folder.path);
    // Nobody serves requests here, so a claim still held would show as another outcome.
    EXPECT_EQ(after.exitCode(), code(Outcome::First));
}

// What a start that is not this program, or not whole, writes into the pipe.
struct BadRequest {
    const char* what;
    std::string text;
    // Whether the sender keeps its end open after writing. The program then cannot count on the
    // sender leaving and has to end the connection itself.
    bool staysConnected;
};
// Between them the cases leave the program with a sender that goes early, one that stops halfway,
// one that never starts and one that does not stop in time.
const std::vector<BadRequest> requestsThatAreNotWhole = {
    {"half a request, then gone", "figuretas adelante 1\ntiem", false},
    {"half a request, and stays", "figuretas adelante 1\ntiempo 3\n", true},
    {"nothing, and stays", "", true},
    {"more than a request holds", "figuretas adelante 1\n" + std::string(5000, 'x'), true},
};

TEST_F(SingleInstanceTest, AStartThatSendsNothingWholeIsNotTakenAndTheProgramStillAnswersTheNext)
{
    auto first = SingleInstance::claimWorkingFolder(noRequest, place);
    ASSERT_EQ(first.outcome, Outcome::First) << first.reason;
    // Pipe names are shared by the whole machine, unlike names under Local\, so the session number
    // is part of this one.
    const std::wstring pipeName = L"\\\\.\\pipe\\" + std::wstring(place.begin(), place.end()) + L"-"
                                  + fig::sys::sessionNumber() + L"-" + *fig::sys::currentFolderIdentity();
    for (const BadRequest& bad : requestsThatAreNotWhole) {
        SCOPED_TRACE(bad.what);
        // The pipe serves one start at a time: the one before is let go of first.
        HANDLE pipe = INVALID_HANDLE_VALUE;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        while (pipe == INVALID_HANDLE_VALUE && std::chrono::steady_clock::now() < until) {
            pipe = ::CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (pipe == INVALID_HANDLE_VALUE) {
                // Busy means the pipe exists but still serves the sender before. Any other error,
                // such as the pipe not being found, means the program has stopped listening.
                ASSERT_EQ(::GetLastError(), DWORD(ERROR_PIPE_BUSY));
                // The program does its part of the exchange only when asked for a request, so
                // without this call the earlier sender might never be let go.
                EXPECT_FALSE(first.instance->takeRequest());
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
        // The start is a thread of its own, since more than the pipe's buffer holds is only
        // written while the program reads; it is done once it has gone, or once the program
        // has let go of it and it finds itself alone.
        std::atomic<bool> ended = false;
        // Needs no such care, as it is read only after the join. It starts out true, so a sender
        // that leaves by itself passes the check.
        bool letGo = true;
        std::thread start([&] {
            DWORD written = 0;
            // The result goes unchecked: the program may let go in the middle of an overlong text,
            // and then the write fails as it should.
            if (!bad.text.empty())
                ::WriteFile(pipe, bad.text.data(), DWORD(bad.text.size()), &written, nullptr);
            if (bad.staysConnected) {
                // Peeking works while the program's end is connected and fails once it has let go.
                while (::PeekNamedPipe(pipe, nullptr, 0, nullptr, nullptr, nullptr) && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                // Looks again, because the loop also ends when time runs out, and then the
                // connection would still be there.
                letGo = !::PeekNamedPipe(pipe, nullptr, 0, nullptr, nullptr, nullptr);
            }
            ::CloseHandle(pipe);
            ended = true;
        });
        // Plays the program's own polling. It must give no request at any point, however much of
        // the text has arrived.
        while (!ended) {
            EXPECT_FALSE(first.instance->takeRequest());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        start.join();
        EXPECT_TRUE(letGo) << "the program never let go";
        EXPECT_FALSE(first.instance->takeRequest());
    }
    // After all the bad senders, one proper start must still get through.
    Helper later(arguments(L"pedir"), folder.path);
    const auto request = serveWhileRunning(*first.instance, later);
    ASSERT_TRUE(request) << "the request never arrived";
    EXPECT_EQ(request->x11Time, 77u);
    EXPECT_EQ(later.exitCode(), code(Outcome::Asked));
}

// Holds the folder's mutex from a thread of its own, as a program whose pipe is gone would.
class MutexHolder {
public:
    // A Windows mutex belongs to a thread, and its owner may take it again. Held by the test's own
    // thread it would look free to the claim made there, hence the separate thread. The
    // constructor returns only once the attempt is over, so held() gives a settled answer.
    explicit MutexHolder(const std::wstring& name)
        : thread_([this, name] {
              const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
              // Does not wait: a mutex already held by someone else gives false at once.
              held_ = mutex && ::WaitForSingleObject(mutex, 0) == WAIT_OBJECT_0;
              ::SetEvent(ready_);
              ::WaitForSingleObject(done_, INFINITE);
              // Released here because only the thread that owns a mutex can release it.
              if (mutex) {
                  ::ReleaseMutex(mutex);
                  ::CloseHandle(mutex);
              }
          })
    {
        ::WaitForSingleObject(ready_, INFINITE);
    }
    ~MutexHolder()
    {
        ::SetEvent(done_);
        // The thread still uses both events, so it has to end before they are closed.
        thread_.join();
        ::CloseHandle(ready_);
        ::CloseHandle(done_);
    }
    bool held() const { return held_; }

private:
    HANDLE ready_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE done_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool held_ = false;
    // Declared last, because members are initialised in order and the thread starts using the ones
    // above straight away.
    std::thread thread_;
};

TEST_F(SingleInstanceTest, AProgramThatCannotBeReachedEndsTheLaterStartWithTheReason)
{
    const std::wstring pipeName = L"\\\\.\\pipe\\" + std::wstring(place.begin(), place.end()) + L"-"
                                  + fig::sys::sessionNumber() + L"-" + *fig::sys::currentFolderIdentity();
    struct Case {
        const char* what;
        // The security of a pipe someone else made under the program's name; none for no pipe.
        const wchar_t* squatter;
    };
    // The second case describes a pipe owned by the Administrators group with full access for
    // everyone. The later start could open it, so only its owner tells it apart from the
    // program's.
    const std::vector<Case> cases = {
        {"its pipe gone", nullptr},
        {"a pipe of its name that another owner made, open to all", L"O:BAD:(A;;GA;;;WD)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case: it stands for a running program that holds the folder but has
        // no pipe of its own.
        const MutexHolder holder(L"Local\\" + claimName());
        ASSERT_TRUE(holder.held());
        HANDLE squatter = INVALID_HANDLE_VALUE;
        PSECURITY_DESCRIPTOR security = nullptr;
        if (c.squatter) {
            ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(c.squatter, SDDL_REVISION_1, &security, nullptr));
            SECURITY_ATTRIBUTES attributes{sizeof attributes, security, FALSE};
            squatter = ::CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                                          PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, &attributes);
            ASSERT_NE(squatter, INVALID_HANDLE_VALUE) << ::GetLastError();
        }
        const auto later = SingleInstance::claimWorkingFolder([] { return ComeForward{5, ""}; }, place);
        // The mutex shows that the folder is taken, so the start must neither claim it nor treat
        // the foreign pipe as an answer.
        EXPECT_EQ(later.outcome, Outcome::Unanswered);
        EXPECT_EQ(later.reason, "ya está abierto en esta carpeta, pero no contesta (" + narrow(pipeName) + ")");
        if (c.squatter) {
            // It was sent nothing: what a start wrote before it went could still be read.
            DWORD noWait = PIPE_NOWAIT;
            ::SetNamedPipeHandleState(squatter, &noWait, nullptr, nullptr);
            char sent[64];
            // Stays 0 when the read finds nothing, so the comparison below is with an empty
            // string.
            DWORD got = 0;
            ::ReadFile(squatter, sent, sizeof sent, &got, nullptr);
            EXPECT_EQ(std::string(sent, got), "");
            ::CloseHandle(squatter);
            ::LocalFree(security);
        }
    }
}

TEST_F(SingleInstanceTest, ManyStartsAtOnceGiveOneProgramThatTakesEveryOtherRequest)
{
    // One helper wins and takes the requests of the other five, so the codes must be one 55 and
    // five of Outcome::Asked. The number also goes on the command line, as the helper needs it to
    // know when it is done.
    constexpr int kStarts = 6;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Event gate;
        // Held through pointers because a Helper kills its process when destroyed: a copy made
        // while the vector grows would end the helper it was copied from.
        std::vector<std::unique_ptr<Helper>> starts;
        for (int i = 0; i < kStarts; ++i) {
            starts.push_back(std::make_unique<Helper>(arguments(L"carrera", gate.name + L" " + std::to_wstring(kStarts)),
                                                      folder.path));
            ASSERT_TRUE(starts.back()->started);
        }
        // Every start waits at the gate until it opens for all at once.
        ::SetEvent(gate.handle);
        std::vector<int> codes;
        // The order of waiting does not matter, since the helpers serve one another without the
        // test's part.
        for (const auto& start : starts)
            codes.push_back(start->exitCode());
        EXPECT_EQ(std::count(codes.begin(), codes.end(), kFirstServedBase + kStarts - 1), 1);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), code(Outcome::Asked)), kStarts - 1);
    }
}

TEST(ClaimPlace, TheUsersPlaceIsNamedAfterTheUsersSid)
{
    std::string reason;
    const std::string place = SingleInstance::claimPlace(reason);
    EXPECT_EQ(place, "FIGURETAS-" + narrow(fig::sys::userSid().value_or(L"?")));
    // Searching backwards from position 0 can only match at the start, so this checks the prefix.
    // S-1-5- begins the SIDs that Windows gives to its accounts, and the check also rules out the
    // question mark standing in for a SID on the line above.
    EXPECT_EQ(place.rfind("FIGURETAS-S-1-5-", 0), 0u) << place;
    EXPECT_EQ(reason, "");
}

} // namespace
