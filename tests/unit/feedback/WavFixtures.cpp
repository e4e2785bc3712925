#include "WavFixtures.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <numbers>
#include <set>
#include <stdexcept>

#include <unistd.h>

namespace fig::test {

namespace {

void putU16(std::vector<unsigned char>& out, std::uint16_t value)
{
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void putU32(std::vector<unsigned char>& out, std::uint32_t value)
{
    putU16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    putU16(out, static_cast<std::uint16_t>(value >> 16));
}

void putTag(std::vector<unsigned char>& out, const char (&tag)[5])
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(tag[i]));
}

// The folders that exist now. A death test ends its child with std::exit, which destroys no
// local object, so the folders its test made would stay behind; exit does destroy this list,
// and that removes them.
class LiveFolders {
public:
    ~LiveFolders()
    {
        for (const std::filesystem::path& folder : folders_)
            remove(folder);
    }

    void add(const std::filesystem::path& folder)
    {
        std::lock_guard lock(mutex_);
        folders_.insert(folder);
    }

    void drop(const std::filesystem::path& folder)
    {
        std::lock_guard lock(mutex_);
        folders_.erase(folder);
        remove(folder);
    }

private:
    static void remove(const std::filesystem::path& folder)
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::mutex mutex_;
    std::set<std::filesystem::path> folders_;
};

LiveFolders& liveFolders()
{
    static LiveFolders folders;
    return folders;
}

} // namespace

TempFolder::TempFolder()
{
    // A new folder of its own every time: a folder left behind by an earlier process that
    // had the same process id must never be taken for this one.
    std::string name = (std::filesystem::temp_directory_path() / "figuretas-sound-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    path_ = name;
    liveFolders().add(path_);
}

TempFolder::~TempFolder()
{
    liveFolders().drop(path_);
}

std::string TempFolder::write(const std::string& name, const std::vector<unsigned char>& bytes) const
{
    const std::string target = file(name);
    std::ofstream out(target, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write the fixture " + target);
    return target;
}

std::vector<unsigned char> sineWav(int milliseconds)
{
    constexpr std::uint32_t rate = 22050;
    const std::uint32_t frames = rate * static_cast<std::uint32_t>(milliseconds) / 1000;
    const std::uint32_t dataBytes = frames * 2;

    std::vector<unsigned char> wav;
    putTag(wav, "RIFF");
    putU32(wav, 36 + dataBytes);
    putTag(wav, "WAVE");
    putTag(wav, "fmt ");
    putU32(wav, 16);
    putU16(wav, 1); // PCM
    putU16(wav, 1); // mono
    putU32(wav, rate);
    putU32(wav, rate * 2);
    putU16(wav, 2);
    putU16(wav, 16);
    putTag(wav, "data");
    putU32(wav, dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double phase = 2.0 * std::numbers::pi * 440.0 * i / rate;
        putU16(wav, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(9000.0 * std::sin(phase)))));
    }
    return wav;
}

} // namespace fig::test
