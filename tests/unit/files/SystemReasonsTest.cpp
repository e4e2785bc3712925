// The system's reasons for a failed file operation reach the user in Spanish whatever the
// locale the program runs in, and an error without a wording of its own keeps the system's
// text in that locale.

#include "ChildProcess.h"
#include "TestPictures.h"
#include "files/SystemReasons.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>

namespace fig::test {
namespace {

// The failures a user meets with files and folders, worded as the error box shows them.
const std::pair<int, const char*> kWorded[] = {
    {ENOENT, "no existe el archivo o la carpeta"},
    {EACCES, "no tiene permiso"},
    {EROFS, "el disco es de solo lectura"},
    {ENOSPC, "no queda espacio en el disco"},
    {EDQUOT, "se ha agotado su cuota de disco"},
    {ENAMETOOLONG, "el nombre es demasiado largo"},
    {ELOOP, "los enlaces simbólicos forman un bucle"},
    {EISDIR, "es una carpeta, no un archivo"},
    {ENOTDIR, "una parte del camino no es una carpeta"},
};

// An error no file operation of the program meets, which keeps the system's own text.
constexpr int kUnworded = ECHILD;

// In a child, so that the locale and LOCPATH stay out of the test process: the reasons for
// the worded errors and for the unworded one, one a line, then the system's own text for the
// unworded one, all under `locale` (found in `localePath` when that is not empty).
std::string reasonsUnder(const std::string& locale, const std::string& localePath = "")
{
    return runInChild([&] {
        if (!localePath.empty())
            ::setenv("LOCPATH", localePath.c_str(), 1);
        ::unsetenv("LANGUAGE");
        if (!std::setlocale(LC_ALL, locale.c_str()))
            return std::string("no locale ") + locale;
        std::string lines;
        for (const auto& [error, wording] : kWorded)
            lines += systemReason(error) + "\n";
        lines += systemReason(kUnworded) + "\n";
        return lines + std::strerror(kUnworded) + "\n";
    });
}

std::string expectedUnder(const std::string& systemText)
{
    std::string lines;
    for (const auto& [error, wording] : kWorded)
        lines += std::string(wording) + "\n";
    return lines + systemText + "\n" + systemText + "\n";
}

TEST(SystemReasons, TheCLocaleGetsSpanishAndTheSystemsTextForTheRest)
{
    for (const char* locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        EXPECT_EQ(reasonsUnder(locale), expectedUnder("No child processes"));
    }
}

// German: glibc's messages are translated into it, so a reason taken from the system would
// show here as German.
TEST(SystemReasons, AForeignLocaleGetsSpanishAndTheSystemsTextInItsLanguageForTheRest)
{
    TemporaryFolder locales;
    const std::string make = "localedef -i de_DE -f UTF-8 '" + locales.file("de_DE.UTF-8") + "' >/dev/null 2>&1";
    const int made = std::system(make.c_str());
    // localedef says 1 for warnings about the definition while still writing the locale.
    ASSERT_TRUE(WIFEXITED(made) && WEXITSTATUS(made) <= 1) << make;
    EXPECT_EQ(reasonsUnder("de_DE.UTF-8", locales.path()), expectedUnder("Keine Kind-Prozesse"));
}

} // namespace
} // namespace fig::test
