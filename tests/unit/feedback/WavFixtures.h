#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fig::test {

// A fresh folder under the system's temporary folder, removed with everything in it when
// the object goes away, or at the latest when the process exits, as a death test's child does
// through std::exit without destroying the objects of its test.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string write(const std::string& name, const std::vector<unsigned char>& bytes) const;

private:
    std::filesystem::path path_;
};

// A 440 Hz sine as a mono 16-bit PCM WAV at 22050 Hz: a rate the mixer does not run at, so
// the conversion to the device's format is exercised too.
std::vector<unsigned char> sineWav(int milliseconds);

} // namespace fig::test
