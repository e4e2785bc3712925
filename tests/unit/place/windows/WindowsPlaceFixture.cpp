/*
 * Builds a user profile and an installed program in a temporary folder and points the current
 * user's registry values for Local AppData and Pictures at it. SetUp saves the values before
 * changing them and TearDown writes them back, so the two must stay paired. Paths are held as
 * UTF-8 strings with forward slashes; native() and utf8() convert them at the border with
 * std::filesystem, and backslashes are used only for the registry.
 */
#include "WindowsPlaceFixture.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fig::place::test {

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kShellFolders = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

std::string utf8(const fs::path& path)
{
    // The generic form uses "/" on Windows too, so results compare equal to paths the tests join
    // by hand.
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

std::optional<std::wstring> readValue(const std::wstring& value)
{
    wchar_t buffer[2048];
    DWORD size = sizeof buffer;
    // RRF_NOEXPAND keeps variables such as %USERPROFILE% as written, so that restoring puts back
    // the original text and not its expansion. No value at all gives nullopt.
    if (::RegGetValueW(HKEY_CURRENT_USER, kShellFolders, value.c_str(), RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ |
                       RRF_NOEXPAND, nullptr, buffer, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(buffer);
}

void writeValue(const std::wstring& value, const std::optional<std::wstring>& text)
{
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and counts the closing zero: a text of 4 characters gives (4 + 1) * 2 =
    // 10. No text means the value was absent, so it is deleted rather than left empty.
    if (text)
        EXPECT_EQ(::RegSetValueExW(key, value.c_str(), 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text->c_str()),
                                   DWORD((text->size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    else
        ::RegDeleteValueW(key, value.c_str());
    ::RegCloseKey(key);
}

} // namespace

void WindowsPlaceTest::SetUp()
{
    static int count = 0;
    // The process id keeps parallel runs apart and the counter keeps tests within one run apart:
    // the third test of process 4120 gets figuretas-place-4120-3.
    root = utf8(fs::temp_directory_path() /
                ("figuretas-place-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++count)));
    // Process ids are reused, so a folder left by an earlier run may have this very name.
    fs::remove_all(native(root));
    profile = root + "/perfil de Núria";
    localData = profile + "/AppData/Local";
    pictures = profile + "/Imágenes";
    fs::create_directories(native(localData));
    fs::create_directories(native(pictures));
    system.program = root + "/Programas/Figuretas";
    write(system.program + "/bases/blanco.bmp", std::string(3000, 'b'));
    write(system.program + "/bases/CLICK.WAV", std::string(500, 'c'));
    write(system.program + "/bases/canción ñandú.wav", std::string(2000, 's'));
    // Must come before the two calls below, or the test's own folders would be saved as the user's
    // and restored in their place.
    for (const wchar_t* value : {L"Local AppData", L"My Pictures"})
        savedValues_[value] = readValue(value);
    pointKnownFolder(L"Local AppData", localData);
    pointKnownFolder(L"My Pictures", pictures);
    startedIn_ = fs::current_path().wstring();
}

void WindowsPlaceTest::TearDown()
{
    // The registry is restored first, before any work on files, so the user's folders no longer
    // point into the tree being deleted.
    for (const auto& [value, text] : savedValues_)
        writeValue(value, text);
    std::error_code ignored;
    // Windows doesn't remove a folder that is a process's current one, so the process leaves the
    // tree first.
    fs::current_path(startedIn_, ignored);
    fs::remove_all(native(root), ignored);
}

void WindowsPlaceTest::pointKnownFolder(const std::wstring& value, const std::string& folder)
{
    std::wstring path = native(folder).wstring();
    // The registry gets Windows' own separators: C:/t/a is written as C:\t\a.
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    writeValue(value, path);
}

Preparation WindowsPlaceTest::start()
{
    // An earlier start may have changed the current folder, so each begins from the same one.
    fs::current_path(startedIn_);
    return prepareWorkingFolder(system);
}

bool WindowsPlaceTest::startCutAt(const std::string& step)
{
    system.cutAt = step;
    bool cut = false;
    try {
        (void)start();
    } catch (const PowerCut&) {
        // False means the start ended without reaching the named step, so a test of a cut should
        // assert on the result.
        cut = true;
    }
    system.cutAt.clear();
    return cut;
}

std::string WindowsPlaceTest::work(const std::string& name) const
{
    const std::string folder = localData + "/figuretas";
    return name.empty() ? folder : folder + "/" + name;
}

std::string WindowsPlaceTest::visible(const std::string& name) const
{
    // Built from the pictures folder set in SetUp, not from the registry, so it still names the
    // old place after pointKnownFolder.
    const std::string folder = pictures + "/FIGURETAS";
    return name.empty() ? folder : folder + "/" + name;
}

// The bytes are copied one by one into char8_t, which tells fs::path that they are UTF-8.
fs::path native(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

void write(const std::string& path, const std::string& bytes)
{
    fs::create_directories(native(path).parent_path());
    std::ofstream out(native(path), std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string read(const std::string& path)
{
    std::ifstream in(native(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

Files filesUnder(const std::string& folder)
{
    Files found;
    if (!fs::is_directory(native(folder)))
        return found;
    for (auto it = fs::recursive_directory_iterator(native(folder)); it != fs::recursive_directory_iterator(); ++it)
        if (fs::is_regular_file(it->path()))
            found[utf8(fs::relative(it->path(), native(folder)))] = read(utf8(it->path()));
    return found;
}

bool exists(const std::string& path) { return fs::symlink_status(native(path)).type() != fs::file_type::not_found; }

bool isFolder(const std::string& path) { return fs::is_directory(native(path)); }

std::string currentFolder() { return utf8(fs::current_path()); }

} // namespace fig::place::test
