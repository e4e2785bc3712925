#pragma once

#include <windows.h>

namespace fig {

// Codes GetLastError gives that the MinGW headers do not name (winerror.h of the Windows SDK
// does, with these values).
inline constexpr DWORD kErrorDirectoryNotSupported = 336;  // ERROR_DIRECTORY_NOT_SUPPORTED
inline constexpr DWORD kErrorDiskQuotaExceeded = 1295;     // ERROR_DISK_QUOTA_EXCEEDED

} // namespace fig
