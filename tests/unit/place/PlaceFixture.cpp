/*
 * Gives each test a throwaway home and installed data in a temporary folder, runs starts against
 * them and reads back what they left. SetUp must run first, as the starts and path helpers build
 * on the places it stores in system and on startedIn. A start runs in this process, is cut by an
 * exception at a named step, or runs in a child process under another user, whose answer comes
 * back through a pipe. The free functions compare folders by content and look at links without
 * following them.
 */
#include "PlaceFixture.h"

#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fig::place::test {

namespace fs = std::filesystem;

void PlaceTest::SetUp()
{
    // mkdtemp replaces the six X in place, so it needs a writable string; the finished name is
    // then kept as root.
    std::string pattern = (fs::temp_directory_path() / "figuretas-place-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    system.home = root + "/casa de Núria";
    system.data = root + "/instalado/bases";
    fs::create_directories(system.home);
    write(system.data + "/blanco.bmp", std::string(3000, 'b'));
    write(system.data + "/CLICK.WAV", std::string(500, 'c'));
    write(system.data + "/supino.bmp", std::string(2000, 's'));
    startedIn = fs::current_path().string();
}

void PlaceTest::TearDown()
{
    // An empty root means SetUp never made its folder, so there is nothing to remove.
    if (root.empty())
        return;
    // A start may have left the process inside the tree about to be deleted, so step out of it
    // first.
    fs::current_path(startedIn);
    // Folders a test locked are opened again so that all can go.
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied);
         it != fs::recursive_directory_iterator(); ++it)
        if (it->is_directory() && !it->is_symlink())
            ::chmod(it->path().c_str(), 0755);
    ::chmod(root.c_str(), 0755);
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

Preparation PlaceTest::start()
{
    // Every start begins in the same folder, wherever the one before it left the process.
    fs::current_path(startedIn);
    return prepareWorkingFolder(system);
}

Preparation PlaceTest::startAsPupil()
{
    constexpr uid_t kPupil = 64001;
    // Without root no change of user is possible, and the plain start is already unprivileged.
    if (::geteuid() != 0)
        return start();
    if (::chown(root.c_str(), kPupil, kPupil) != 0)
        return {{}, {}, "cannot give the folders to the pupil"};
    // lchown changes a link itself, not what it points to, so nothing outside the tree gets a new
    // owner through a link.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
        if (::lchown(it->path().c_str(), kPupil, kPupil) != 0)
            return {{}, {}, "cannot give the folders to the pupil"};
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {{}, {}, "no pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. The child leaves by _exit so that it doesn't run the test program's own exit
        // work or flush its buffered output a second time.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kPupil) != 0 || ::setuid(kPupil) != 0)
            ::_exit(2);
        const Preparation prepared = prepareWorkingFolder(system);
        // The failure, then each note, each ended by a zero byte.
        std::string answer = prepared.failure + '\0';
        for (const std::string& line : prepared.notes)
            answer += line + '\0';
        const bool written = ::write(pipe[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
        ::_exit(written ? 0 : 3);
    }
    ::close(pipe[1]);
    // The parent's own write end is closed by now, so read returns 0 once the child has ended.
    // Reading comes before waitpid because a child blocked on a full pipe would never exit.
    std::string answer;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<size_t>(got));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The number reported is the raw wait status: on Linux an exit code of 2 shows as 512.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {{}, {}, "the pupil's start ended with " + std::to_string(status)};
    // Only the failure and the notes cross the pipe; the other fields keep their defaults.
    Preparation prepared;
    std::istringstream parts(answer);
    std::getline(parts, prepared.failure, '\0');
    for (std::string line; std::getline(parts, line, '\0');)
        prepared.notes.push_back(line);
    return prepared;
}

bool PlaceTest::startCutAt(const std::string& step)
{
    system.cutAt = step;
    bool cut = false;
    try {
        (void)start();
    } catch (const PowerCut&) {
        cut = true;
    }
    // Cleared so that the next start runs past this step.
    system.cutAt.clear();
    return cut;
}

std::string PlaceTest::work(const std::string& name) const
{
    const std::string folder = system.home + "/.local/share/figuretas";
    return name.empty() ? folder : folder + "/" + name;
}

std::string PlaceTest::homeFile(const std::string& name) const { return system.home + "/" + name; }

void write(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

Files filesUnder(const std::string& folder)
{
    Files found;
    // A missing folder gives an empty map, so a comparison fails with a readable difference
    // instead of an exception.
    if (!fs::is_directory(folder))
        return found;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it)
        if (fs::is_regular_file(it->path()))
            found[fs::relative(it->path(), folder).string()] = read(it->path().string());
    return found;
}

std::string linkOf(const std::string& path)
{
    std::error_code error;
    const auto target = fs::read_symlink(path, error);
    // A plain file, a folder or a missing path gives this text, which equals none of the targets
    // the tests expect.
    return error ? std::string("(no es un enlace)") : target.string();
}

bool isLink(const std::string& path) { return fs::is_symlink(fs::symlink_status(path)); }

// The link itself is looked at, so one whose target is gone still exists.
bool exists(const std::string& path) { return fs::symlink_status(path).type() != fs::file_type::not_found; }

const Files& earlierDrawings()
{
    static const Files drawings = {{"carrera.bmp", std::string(4000, 'r')},
                                   {"salto.bmp", std::string(9000, 'l')},
                                   {".oculto.bmp", std::string(100, 'o')},
                                   {"primavera/relevos.bmp", std::string(3000, 'v')}};
    return drawings;
}

} // namespace fig::place::test
