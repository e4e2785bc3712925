#include "toolkit/DisplaySystem.h"

#include <QByteArray>
#include <QtGlobal>

namespace fig::toolkit {
namespace {

constexpr char kPlatformVariable[] = "QT_QPA_PLATFORM";
// Windows' own platform, with Qt's FreeType engine in place of GDI's: it draws the glyphs of
// the fonts the program carries exactly as on Debian, and under Wine GDI's engine leaves the
// capital I out of the buttons' texts.
constexpr char kWindowsWithFreeType[] = "windows:fontengine=freetype";

bool platformChosen = false;

} // namespace

// No desktop of Debian's is in reach here, whatever variables a Linux session handed on (Wine
// passes them all through): a choice from them would ask Qt for a platform it does not have.
bool desktopIs(const char*) { return false; }

void chooseDisplaySystem()
{
    // The variable is set inside the process: Wine drops every QT_ variable on the way in,
    // and a Windows user's own setting is obeyed.
    if (qEnvironmentVariableIsEmpty(kPlatformVariable)) {
        qputenv(kPlatformVariable, QByteArray(kWindowsWithFreeType));
        platformChosen = true;
    }
}

void forgetDisplaySystemChoice()
{
    if (platformChosen)
        qunsetenv(kPlatformVariable);
    platformChosen = false;
}

} // namespace fig::toolkit
