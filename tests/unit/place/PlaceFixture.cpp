#include "PlaceFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fig::place::test {

namespace fs = std::filesystem;

void PlaceTest::SetUp()
{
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
    if (root.empty())
        return;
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
    fs::current_path(startedIn);
    return prepareWorkingFolder(system);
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
    return error ? std::string("(no es un enlace)") : target.string();
}

bool isLink(const std::string& path) { return fs::is_symlink(fs::symlink_status(path)); }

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
