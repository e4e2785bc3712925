/*
 * Exercises one program per working folder with real processes and real sockets. The test process
 * usually plays the first start and holds the claim, while forked children play the later ones and
 * report their outcome through their exit code, since nothing else of theirs comes back. A claim
 * depends on the current folder and on a place where claims are kept, so the fixture supplies a
 * fresh one of each. In a handover the child has to be started first, then its request served, and
 * only then its exit awaited. The last tests look at how that place is chosen from the
 * environment.
 */
#include "system/SingleInstance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using fig::sys::ComeForward;
using fig::sys::SingleInstance;
using Outcome = SingleInstance::Outcome;

namespace {

// Exit codes through which a child start tells its outcome.
int code(Outcome outcome) { return 10 + int(outcome); }
// A child that held the claim ends with this plus the requests it served: 11 served gives 61.
// Outcome codes start at 10 and failed steps use 1, so the three kinds do not overlap.
constexpr int kFirstServedBase = 50;

// A fresh folder under TMPDIR, or /tmp when that is unset or empty, removed with its contents when
// the object goes.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const char* name)
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + name + "-XXXXXX";
        // mkdtemp replaces the X's inside the pattern itself, so afterwards the pattern is the
        // real path. A failure leaves the path empty, which the fixture's SetUp checks for.
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TemporaryFolder()
    {
        // With an error code given, remove_all reports a failed removal there instead of throwing
        // out of a destructor.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string path;
};

// Given to starts that are expected to be first: being called at all means the start found another
// program, and that fails the test.
ComeForward noRequest()
{
    ADD_FAILURE() << "a first start made a request";
    return {};
}

// Waits until the descriptor is readable, then lets the instance take what came. An empty result
// can mean that nobody came in time or that whoever came sent no whole request.
std::optional<ComeForward> serveOne(SingleInstance& instance, int timeoutMs = 10000)
{
    pollfd p{instance.requestDescriptor(), POLLIN, 0};
    // poll gives 0 when the time runs out and -1 on an error; both count as no request.
    if (::poll(&p, 1, timeoutMs) != 1)
        return std::nullopt;
    return instance.takeRequest();
}

// Only looks, with a timeout of zero: it neither waits nor takes the connection.
bool requestWaiting(const SingleInstance& instance)
{
    pollfd p{instance.requestDescriptor(), POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

// Runs `body` in a forked child, which ends with the code it returns.
pid_t inChild(const std::function<int()>& body)
{
    // The child leaves through _exit, so it skips exit handlers and the destructors of the objects
    // it inherited. Otherwise it could remove the temporary folders its parent is still using.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    return pid;
}

// Waits for the child and reaps it. A child ended by a signal gives the negated signal number,
// which no exit code can equal.
int exitCode(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// A start in the current folder that asks with `request` and ends with its outcome.
pid_t laterStart(const std::string& place, ComeForward request = {1, ""})
{
    // The claim's result is a temporary, destroyed before the child exits, so a later start that
    // comes out as First gives the folder up again at once.
    return inChild([=] {
        return code(SingleInstance::claimWorkingFolder([=] { return request; }, place).outcome);
    });
}

// Full paths of the sockets directly inside the place; entries of other kinds are passed over.
std::vector<std::string> socketsIn(const std::string& place)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(place))
        if (entry.is_socket())
            found.push_back(entry.path().string());
    return found;
}

// Makes a new folder the current one, since that is the folder a claim is for, and forked children
// inherit it. The claims go to a private place of the test's own, away from those of a program the
// user has running.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(place.path.empty());
        ASSERT_FALSE(folder.path.empty());
        ::chmod(place.path.c_str(), 0700);
        previous = fs::current_path();
        fs::current_path(folder.path);
    }
    // Runs before the members are destroyed, so the process has left the folder by the time it is
    // removed.
    void TearDown() override { fs::current_path(previous); }

    TemporaryFolder place{"figuretas-claims"};
    TemporaryFolder folder{"figuretas-folder"};
    fs::path previous;
};

TEST_F(SingleInstanceTest, TheFirstStartClaimsTheFolderAndALaterOneHandsItsRequestToIt)
{
    auto first = SingleInstance::claimWorkingFolder(noRequest, place.path);
    ASSERT_EQ(first.outcome, Outcome::First) << first.reason;
    ASSERT_TRUE(first.instance);

    // The later start is a process of its own, so this one is free to serve it. Waiting for its
    // exit before serving would leave it asking with nobody to take the request.
    const pid_t later = laterStart(place.path, {987654321, "figuretas/pupitre_TIME987654321"});
    const auto request = serveOne(*first.instance);
    ASSERT_TRUE(request) << "the request never arrived";
    EXPECT_EQ(request->x11Time, 987654321u);
    EXPECT_EQ(request->activationToken, "figuretas/pupitre_TIME987654321");
    EXPECT_EQ(exitCode(later), code(Outcome::Asked));
}

TEST_F(SingleInstanceTest, APlaceWithAPathLongerThanASocketAddressHoldsServesAsWell)
{
    // A Unix socket address holds 108 bytes of path on Linux. The two added names and their
    // slashes alone come to 122.
    const std::string deep = place.path + "/" + std::string(60, 'a') + "/" + std::string(60, 'b');
    fs::create_directories(deep);
    ::chmod(deep.c_str(), 0700);
    auto first = SingleInstance::claimWorkingFolder(noRequest, deep);
    ASSERT_EQ(first.outcome, Outcome::First) << first.reason;
    // The socket must be in the deep folder itself, not in some shorter path used instead.
    EXPECT_EQ(socketsIn(deep).size(), 1u);
    const pid_t later = laterStart(deep, {11, ""});
    const auto request = serveOne(*first.instance);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->x11Time, 11u);
    EXPECT_EQ(exitCode(later), code(Outcome::Asked));
}

TEST_F(SingleInstanceTest, TheSameFolderThroughALinkIsTheSameProgramAndOtherFoldersOrUsersAreNot)
{
    auto first = SingleInstance::claimWorkingFolder(noRequest, place.path);
    ASSERT_EQ(first.outcome, Outcome::First) << first.reason;
    TemporaryFolder another("figuretas-another");
    TemporaryFolder othersPlace("figuretas-others");
    ::chmod(othersPlace.path.c_str(), 0700);
    const std::string link = another.path + "/enlace";
    fs::create_directory_symlink(folder.path, link);

    // The folder the child moves into, the place it claims in, and the outcome it must end with
    // while the first program runs.
    struct Case {
        const char* what;
        std::string folder, place;
        Outcome expected;
    };
    const std::vector<Case> cases = {
        {"the folder through a link", link, place.path, Outcome::Asked},
        {"another folder", another.path, place.path, Outcome::First},
        {"another user's claims", folder.path, othersPlace.path, Outcome::First},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The change of folder happens in the child, so the test's own current folder stays put.
        // Ending with 1 for a failed chdir matches no outcome code.
        const pid_t later = inChild([&] {
            if (::chdir(c.folder.c_str()) != 0)
                return 1;
            return code(SingleInstance::claimWorkingFolder([] { return ComeForward{5, ""}; }, c.place).outcome);
        });
        // Only this case sends anything; serving in the others would wait the full ten seconds for
        // nobody.
        if (c.expected == Outcome::Asked) {
            EXPECT_TRUE(serveOne(*first.instance));
        }
        EXPECT_EQ(exitCode(later), code(c.expected));
        // For the starts that must be First, this shows they never knocked on the first program's
        // door; for the one that asked, that it left nothing more behind.
        EXPECT_FALSE(requestWaiting(*first.instance));
    }
}

TEST_F(SingleInstanceTest, AKilledProgramLeavesNothingThatBlocksTheNextStart)
{
    // The child writes a byte into this pipe once it holds the claim, so the parent does not look
    // or kill before then.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t killed = inChild([&] {
        auto claim = SingleInstance::claimWorkingFolder(noRequest, place.path);
        if (claim.outcome != Outcome::First)
            return 1;
        ::close(ready[0]);
        if (::write(ready[1], "y", 1) != 1)
            return 1;
        // Holds the claim and never answers, until it is killed.
        for (;;)
            ::pause();
    });
    ::close(ready[1]);
    char c = 0;
    // The parent has closed its own writing end, so if the child ends without claiming, read
    // returns 0 and the test fails instead of hanging.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(socketsIn(place.path).size(), 1u);

    // A later start asking at this moment, which either reaches the program before it dies
    // or finds the folder free after.
    const pid_t asking = laterStart(place.path);
    ::kill(killed, SIGKILL);
    EXPECT_EQ(exitCode(killed), -SIGKILL);
    // Both orders end the same way: a start that reached the program loses it to the kill and must
    // try again, and one that came later finds no holder. Waiting here also means this start has
    // given the folder up before the next claim.
    EXPECT_EQ(exitCode(asking), code(Outcome::First));

    // The dead program's socket is still there; the next start claims the folder all the
    // same and answers the one after it.
    auto next = SingleInstance::claimWorkingFolder(noRequest, place.path);
    ASSERT_EQ(next.outcome, Outcome::First) << next.reason;
    const pid_t after = laterStart(place.path, {77, ""});
    const auto request = serveOne(*next.instance);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->x11Time, 77u);
    EXPECT_EQ(exitCode(after), code(Outcome::Asked));
}

TEST_F(SingleInstanceTest, ManyStartsAtOnceGiveOneProgramThatTakesEveryOtherRequest)
{
    // One start becomes the program and the other 11 ask it, so the codes must be one 61 and
    // eleven of Outcome::Asked.
    constexpr int kStarts = 12;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Nothing is ever written to this pipe. The starts block reading it, and the closing of
        // the last writing end releases them together; each child closes its inherited copy, or
        // the pipe would never reach its end.
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        std::vector<pid_t> starts;
        for (int i = 0; i < kStarts; ++i)
            starts.push_back(inChild([&] {
                ::close(gate[1]);
                char c;
                // An opened gate reads as end of file, which is 0, so only a real error stops the
                // start here.
                if (::read(gate[0], &c, 1) < 0)
                    return 1;
                auto claim = SingleInstance::claimWorkingFolder([] { return ComeForward{9, ""}; }, place.path);
                if (claim.outcome != Outcome::First)
                    return code(claim.outcome);
                // Counts up to the 11 others. A single request that fails to arrive within
                // serveOne's wait ends the loop early and shows as a code below 61.
                int served = 0;
                while (served < kStarts - 1 && serveOne(*claim.instance))
                    ++served;
                return kFirstServedBase + served;
            }));
        // Every start waits at the gate until it opens for all at once.
        ::close(gate[0]);
        ::close(gate[1]);
        std::vector<int> codes;
        for (const pid_t pid : starts)
            codes.push_back(exitCode(pid));
        EXPECT_EQ(std::count(codes.begin(), codes.end(), kFirstServedBase + kStarts - 1), 1);
        // Together with the count above this accounts for all 12 starts, so none can have ended in
        // another way unnoticed.
        EXPECT_EQ(std::count(codes.begin(), codes.end(), code(Outcome::Asked)), kStarts - 1);
    }
}

TEST_F(SingleInstanceTest, AProgramEndingFreesTheFolderAndTakesItsSocketAlong)
{
    {
        auto claim = SingleInstance::claimWorkingFolder(noRequest, place.path);
        ASSERT_EQ(claim.outcome, Outcome::First);
        EXPECT_EQ(socketsIn(place.path).size(), 1u);
    }
    // The claim went out of scope with the block, and that alone must remove the socket, with no
    // process ending.
    EXPECT_EQ(socketsIn(place.path).size(), 0u);
    EXPECT_EQ(SingleInstance::claimWorkingFolder(noRequest, place.path).outcome, Outcome::First);
}

TEST_F(SingleInstanceTest, AProgramThatCannotBeReachedEndsTheLaterStartWithTheReason)
{
    auto first = SingleInstance::claimWorkingFolder(noRequest, place.path);
    ASSERT_EQ(first.outcome, Outcome::First);
    // Someone cleared the folder of claims by hand while the program ran.
    const auto sockets = socketsIn(place.path);
    ASSERT_EQ(sockets.size(), 1u);
    // Only the way to reach the program goes; the claim itself is still held. A later start must
    // therefore not take a missing socket for a free folder.
    fs::remove(sockets.front());

    // Made in this process rather than in a child, because an exit code could carry the outcome
    // but not the text of the reason.
    auto later = SingleInstance::claimWorkingFolder([] { return ComeForward{}; }, place.path);
    EXPECT_EQ(later.outcome, Outcome::Unanswered);
    EXPECT_EQ(later.reason, "ya está abierto en esta carpeta, pero no contesta (" + sockets.front() + ")");
}

TEST_F(SingleInstanceTest, AStartThatSendsNothingWholeIsNotTakenAndTheProgramStillAnswersTheNext)
{
    auto first = SingleInstance::claimWorkingFolder(noRequest, place.path);
    ASSERT_EQ(first.outcome, Outcome::First);
    const std::string socketPath = socketsIn(place.path).front();
    const pid_t junk = inChild([&] {
        // Connects and writes half a request, then goes.
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // snprintf cuts a path that is too long and always ends it with a zero, so the address
        // cannot be overrun.
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
        if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return 1;
        // The greeting line is 21 bytes with its newline and "tiem" adds 4, so 25 bytes means
        // everything was written.
        return ::write(s, "figuretas adelante 1\ntiem", 25) == 25 ? 0 : 1;
    });
    // Once the child has ended, its connection is still queued with its bytes and its end, so the
    // next line meets a sender that has already gone.
    EXPECT_EQ(exitCode(junk), 0);
    // The connection is used up but gives no request. The serving after it shows that it does not
    // stand in the way of the next start.
    EXPECT_FALSE(serveOne(*first.instance));

    const pid_t later = laterStart(place.path, {3, ""});
    const auto request = serveOne(*first.instance);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->x11Time, 3u);
    EXPECT_EQ(exitCode(later), code(Outcome::Asked));
}

// Points TMPDIR at a folder of the test's own, so that the fallback place is made there, and puts
// both variables back afterwards.
class ClaimPlaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only variables that were set are kept. TearDown unsets both before restoring, so one
        // that was unset at the start is unset again.
        for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"})
            if (const char* value = std::getenv(name))
                saved.emplace_back(name, value);
        ::setenv("TMPDIR", temporary.path.c_str(), 1);
        fs::create_directory(runtime);
        ::chmod(runtime.c_str(), 0700);
    }
    void TearDown() override
    {
        ::unsetenv("XDG_RUNTIME_DIR");
        ::unsetenv("TMPDIR");
        for (const auto& [name, value] : saved)
            ::setenv(name.c_str(), value.c_str(), 1);
    }

    std::string place(std::string& reason) { return SingleInstance::claimPlace(reason); }

    // Has to stay ahead of the next two members, whose initial values are built from its path. It
    // is made before SetUp changes TMPDIR, so it lies under the original one.
    TemporaryFolder temporary{"figuretas-temporary"};
    std::string runtime = temporary.path + "/runtime";
    // The effective user id is in the name, so users sharing one temporary folder get separate
    // places.
    std::string fallback = temporary.path + "/figuretas-" + std::to_string(::geteuid());
    std::vector<std::pair<std::string, std::string>> saved;
};

TEST_F(ClaimPlaceTest, ThePlaceIsTheRuntimeFolderOnlyWhenItIsTheUsersAlone)
{
    // Each case sets up the environment through its function and names the folder that must then
    // be chosen.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string expected;
    };
    // The cases run in order on the same runtime folder: the one that opens it to the group leaves
    // it at 0750, and the one after sets 0700 again so that the link is the only thing wrong
    // there.
    const std::vector<Case> cases = {
        {"a private runtime folder", [&] { ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1); }, runtime + "/figuretas"},
        {"no runtime folder", [] { ::unsetenv("XDG_RUNTIME_DIR"); }, fallback},
        {"a relative runtime folder", [] { ::setenv("XDG_RUNTIME_DIR", "runtime", 1); }, fallback},
        {"a runtime folder that does not exist", [&] { ::setenv("XDG_RUNTIME_DIR", (runtime + "-no").c_str(), 1); },
         fallback},
        {"a runtime folder the group may enter",
         [&] {
             ::chmod(runtime.c_str(), 0750);
             ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
         },
         fallback},
        {"a link to a private folder",
         [&] {
             ::chmod(runtime.c_str(), 0700);
             fs::create_directory_symlink(runtime, runtime + "-enlace");
             ::setenv("XDG_RUNTIME_DIR", (runtime + "-enlace").c_str(), 1);
         },
         fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        std::string reason;
        EXPECT_EQ(place(reason), c.expected) << reason;
        struct stat st {};
        // lstat does not follow links, so a link to a folder would fail the check for a folder
        // below.
        ASSERT_EQ(::lstat(c.expected.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

TEST_F(ClaimPlaceTest, AFallbackFolderSomeoneElsePreparedIsNotUsedAndTheStartGoesOnUnclaimed)
{
    ::unsetenv("XDG_RUNTIME_DIR");
    // The target of the planted link, kept empty so that anything made through the link would
    // show.
    TemporaryFolder elsewhere("figuretas-elsewhere");
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool needsRoot;
    };
    // The folder others may enter gets its mode a second time through chmod, because mkdir's mode
    // is narrowed by the umask: under 077 it would come out as 0700 and be a good folder.
    const std::vector<Case> cases = {
        {"a link planted in its place", [&] { fs::create_directory_symlink(elsewhere.path, fallback); }, false},
        {"a folder others may enter", [&] { ::mkdir(fallback.c_str(), 0755), ::chmod(fallback.c_str(), 0755); }, false},
        {"another user's folder",
         [&] {
             ::mkdir(fallback.c_str(), 0700);
             ASSERT_EQ(::chown(fallback.c_str(), 64001, 64001), 0);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Giving a folder to another user takes root, so without it that case is left out.
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        // Clears what the case before arranged. For a link this removes the link and not the
        // folder it leads to.
        fs::remove_all(fallback);
        c.arrange();
        std::string reason;
        EXPECT_EQ(place(reason), "");
        EXPECT_EQ(reason, fallback + " no es una carpeta privada de este usuario");
        // No place is given here, so the start has to find one itself and meets the same refusal.
        // It goes on as Unclaimed, with the reason carried inside its own.
        const auto claim = SingleInstance::claimWorkingFolder(noRequest);
        EXPECT_EQ(claim.outcome, Outcome::Unclaimed);
        EXPECT_EQ(claim.reason, "no se comprueba si ya está abierto en esta carpeta: " + reason);
        EXPECT_TRUE(fs::is_empty(elsewhere.path));
    }
    fs::remove_all(fallback);
}

} // namespace
