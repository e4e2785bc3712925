#include "SingleInstanceNames.h"

#include "files/windows/Handle.h"

#include <aclapi.h>
#include <sddl.h>

#include <cwchar>
#include <vector>

namespace fig::sys {

std::optional<std::wstring> userSid()
{
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw))
        return std::nullopt;
    const Handle token(raw);
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0)
        return std::nullopt;
    std::vector<unsigned char> buffer(size);
    if (!::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size))
        return std::nullopt;
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
        return std::nullopt;
    std::wstring sid(text);
    ::LocalFree(text);
    return sid;
}

std::optional<std::wstring> currentFolderIdentity()
{
    // A folder opens only with backup semantics; reading its attributes needs no right
    // beyond what listing it takes, and nothing that others do with it is stopped.
    const Handle folder(::CreateFileW(L".", FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder.valid())
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(folder.get(), &information))
        return std::nullopt;
    wchar_t text[40];
    std::swprintf(text, sizeof text / sizeof text[0], L"%lx-%lx%08lx", information.dwVolumeSerialNumber,
                  information.nFileIndexHigh, information.nFileIndexLow);
    return std::wstring(text);
}

std::wstring sessionNumber()
{
    DWORD session = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
    return std::to_wstring(session);
}

UserOnlySecurity::UserOnlySecurity(const std::wstring& sid)
{
    // Owned by the user, also in a program run as administrator (whose objects the
    // Administrators group would own otherwise); protected from inherited entries; all rights
    // for the user and none for anyone else.
    const std::wstring sddl = L"O:" + sid + L"D:P(A;;GA;;;" + sid + L")";
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor_, nullptr))
        descriptor_ = nullptr;
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = descriptor_;
    attributes_.bInheritHandle = FALSE;
}

UserOnlySecurity::~UserOnlySecurity()
{
    if (descriptor_)
        ::LocalFree(descriptor_);
}

bool ownedBy(HANDLE handle, const std::wstring& sid)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(handle, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                          &descriptor)
        != ERROR_SUCCESS)
        return false;
    PSID expected = nullptr;
    const bool same = ::ConvertStringSidToSidW(sid.c_str(), &expected) && owner && ::EqualSid(owner, expected);
    if (expected)
        ::LocalFree(expected);
    ::LocalFree(descriptor);
    return same;
}

} // namespace fig::sys
