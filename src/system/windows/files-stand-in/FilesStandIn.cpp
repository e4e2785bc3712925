#include "Failure.h"
#include "FileMessages.h"
#include "FileReplacing.h"
#include "SystemReasons.h"
#include "WholeFileReading.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fig {

std::string systemReason(int error) { return std::strerror(error); }

std::vector<std::uint8_t> readWholeFile(const std::string& path, std::uint64_t maxBytes, const char* tooLargeMessage)
{
    // The name is UTF-8; std::filesystem hands it to Windows as UTF-16, never through the
    // ANSI code page. Binary, or the first ^Z would end the file.
    const std::filesystem::path name(std::u8string(path.begin(), path.end()));
    std::error_code error;
    if (!std::filesystem::is_regular_file(name, error))
        throw Failure(aboutFile(path, "no es un archivo que se pueda leer"));
    const std::uint64_t size = std::filesystem::file_size(name, error);
    if (error)
        throw Failure(aboutFile(path, error.message()));
    if (size > maxBytes)
        throw Failure(aboutFile(path, tooLargeMessage));
    std::ifstream in(name, std::ios::binary);
    std::vector<std::uint8_t> bytes(size);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
    if (!in && !in.eof())
        throw Failure(aboutFile(path, "no se puede leer"));
    bytes.resize(std::size_t(in.gcount()));
    return bytes;
}

// Writes the file over in place: not the careful replacement the Windows file layer makes
// (a cut-off write leaves a cut-off file), only enough for the rest of the program to run.
void replaceFile(const std::string& path, std::span<const std::uint8_t> bytes, Durability)
{
    const std::filesystem::path name(std::u8string(path.begin(), path.end()));
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out)
        throw Failure(aboutFile(path, "no se puede escribir"));
}

void useNamedTemporariesOnly(bool) {}

void setPauseBeforeReplacing(void (*)()) {}

} // namespace fig
