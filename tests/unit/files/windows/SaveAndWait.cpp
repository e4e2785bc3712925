// The program KilledSaveTest kills in the middle of a save. "guardar <path> <event>" saves a
// large drawing at the path and, once its new file is written, signals the named event and
// waits for ever, so that the test kills it at that moment; "salir" ends at once, which gives
// the test the number of a process that has ended.

#include "files/DrawingFiles.h"
#include "files/FileReplacing.h"

#include <windows.h>

#include <shellapi.h>
#include <string>

namespace {

std::wstring eventName;

void signalAndWait()
{
    const HANDLE event = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName.c_str());
    if (event)
        ::SetEvent(event);
    ::Sleep(INFINITE);
}

std::string utf8(const wchar_t* wide)
{
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n > 0 ? n - 1 : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace

int main()
{
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!arguments || count < 2)
        return 2;
    if (std::wstring(arguments[1]) == L"salir")
        return 0;
    if (std::wstring(arguments[1]) != L"guardar" || count != 4)
        return 2;
    eventName = arguments[3];
    fig::setPauseBeforeReplacing(signalAndWait);
    fig::Surface drawing(600, 600);
    drawing.setBrushColor(fig::clBlue);
    drawing.fillRect(0, 0, 300, 600);
    fig::saveDrawing(drawing, utf8(arguments[2]));
    return 1;  // not reached: the test kills it first
}
