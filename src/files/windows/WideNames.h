#pragma once

#include <optional>
#include <string>

namespace fig {

// The program keeps every name as UTF-8; Windows' wide calls take UTF-16. The conversion is
// Windows' own, strict both ways, and never goes through the ANSI code page, which would turn
// a "ñ" into another letter, or into "?", on a machine set up for another language.

// `utf8` as UTF-16, or nothing when it is not valid UTF-8.
std::optional<std::wstring> widened(const std::string& utf8);

// `utf16` as UTF-8; an unpaired surrogate (which NTFS allows in names) becomes U+FFFD.
std::string narrowed(const std::wstring& utf16);

// The path as every wide call of the file layer takes it: absolute, with backslashes, and with
// the "\\?\" prefix (or "\\?\UNC\" for a network share) under which Windows takes paths of up
// to 32,767 characters instead of 260. Such paths reach the file system as they are, with no
// name tidied away, so the names in them must have been checked first (WindowsNames.h). Empty
// when the system cannot make the path absolute (GetLastError says why).
std::wstring systemPath(const std::wstring& path);

// A system path as the user should read it: without the "\\?\" prefix.
std::string shownPath(const std::wstring& path);

} // namespace fig
