#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace fig::sys {

// What the claim of a working folder is named after on Windows, and who may reach it.

// The string form of this program's user's SID ("S-1-5-21-..."), which goes into every name
// so that two users never meet, though named pipes are seen by every session of the machine.
// Nothing when the process's token cannot be read (GetLastError says why).
std::optional<std::wstring> userSid();

// The working folder itself, whichever spelling led to it (slashes either way, any case, a
// junction): its volume's serial number and its file index, in hexadecimal. Nothing when it
// cannot be opened (GetLastError says why).
std::optional<std::wstring> currentFolderIdentity();

// The session this program runs in: the mutex lives in the session's own namespace
// ("Local\"), and the pipe, which has no such namespace, carries the session's number instead,
// so that the same user signed in twice (the console and a remote desktop) has two programs.
std::wstring sessionNumber();

// A security descriptor that this user owns and that lets only this user in, for the mutex and
// the pipe; freed when this goes.
class UserOnlySecurity {
public:
    explicit UserOnlySecurity(const std::wstring& sid);
    ~UserOnlySecurity();
    UserOnlySecurity(const UserOnlySecurity&) = delete;
    UserOnlySecurity& operator=(const UserOnlySecurity&) = delete;

    bool valid() const { return descriptor_ != nullptr; }
    SECURITY_ATTRIBUTES* attributes() { return &attributes_; }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{};
};

// Whether the kernel object behind `handle` (a pipe a later start opened) is owned by the
// user whose SID is `sid`: a pipe of that name made by another user is not this user's program.
bool ownedBy(HANDLE handle, const std::wstring& sid);

} // namespace fig::sys
