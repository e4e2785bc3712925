#include "feedback/LibraryLoading.h"

#include <windows.h>

#include <string>

namespace fig {

namespace {

std::wstring wide(const char* text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring result(length > 0 ? length - 1 : 0, L'\0');
    if (length > 1)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, result.data(), length);
    return result;
}

// The system's message for an error code, in the system's language, without its line end.
std::string systemMessage(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message;
    if (length > 0) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, int(length), nullptr, 0, nullptr, nullptr);
        message.resize(bytes);
        WideCharToMultiByte(CP_UTF8, 0, text, int(length), message.data(), bytes, nullptr, nullptr);
    }
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(code) : message;
}

} // namespace

const char* sdlLibraryName() { return "SDL2.dll"; }

void* openLibrary(const char* name, std::string& reason)
{
    // Only the program's own folder and Windows' system folder are searched, never the current
    // folder or PATH, where anyone may have left a file of that name.
    HMODULE module = LoadLibraryExW(wide(name).c_str(), nullptr,
                                    LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module)
        reason = std::string(name) + ": " + systemMessage(GetLastError());
    return module;
}

void* findInLibrary(void* library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

// Windows' sound layer writes nothing of its own to standard error.
void quietenSoundLayer() {}

} // namespace fig
