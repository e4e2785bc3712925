#include "SystemReasons.h"

#include "WideNames.h"
#include "WindowsErrors.h"

#include <windows.h>

namespace fig {

namespace {

// On Windows the error is GetLastError's. The wordings are those the Linux build gives for
// the same failure, so that a teacher reads the same sentence on either system; the failures
// only Windows has (another program holding the file) get wordings of their own.
const char* spanishWording(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "no existe el archivo o la carpeta";
    case ERROR_DIRECTORY: return "una parte del camino no es una carpeta";
    case kErrorDirectoryNotSupported: return "es una carpeta, no un archivo";
    case ERROR_ACCESS_DENIED:
    case ERROR_INVALID_ACCESS: return "no tiene permiso";
    case ERROR_PRIVILEGE_NOT_HELD: return "la operación no está permitida";
    case ERROR_WRITE_PROTECT: return "el disco es de solo lectura";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "no queda espacio en el disco";
    case kErrorDiskQuotaExceeded: return "se ha agotado su cuota de disco";
    case ERROR_FILE_TOO_LARGE: return "el archivo es demasiado grande";
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW: return "el nombre es demasiado largo";
    case ERROR_CANT_RESOLVE_FILENAME: return "los enlaces simbólicos forman un bucle";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return "ya existe";
    case ERROR_DIR_NOT_EMPTY: return "la carpeta no está vacía";
    case ERROR_BUSY:
    case ERROR_DRIVE_LOCKED: return "el archivo o el disco está ocupado";
    // A viewer, a word processor or an antivirus that opened the drawing without letting
    // others change it: Windows then refuses to replace it until that program closes it.
    case ERROR_SHARING_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return "el archivo está abierto en otro programa";
    case ERROR_LOCK_VIOLATION: return "otro programa ha bloqueado el archivo";
    case ERROR_UNABLE_TO_REMOVE_REPLACED: return "no se puede quitar el dibujo anterior; puede que otro programa lo tenga abierto";
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: return "no se puede poner el dibujo nuevo en lugar del anterior";
    case ERROR_DELETE_PENDING: return "otro programa está borrando el archivo";
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE: return "error de lectura o escritura en el disco";
    case ERROR_NOT_READY:
    case ERROR_INVALID_DRIVE:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return "el disco no está disponible";
    // A network or external disk that went away under the program.
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_DEVICE_NOT_CONNECTED: return "el disco de red o externo ya no está conectado";
    case ERROR_TOO_MANY_OPEN_FILES: return "hay demasiados archivos abiertos";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return "no hay memoria suficiente";
    // A name with a character the disk's file system cannot hold, as on a memory stick
    // formatted for another system, or a name that is not text at all.
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_NO_UNICODE_TRANSLATION: return "el nombre tiene caracteres que este disco no admite";
    case ERROR_INVALID_PARAMETER: return "el disco no admite ese nombre o esa operación";
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION: return "el disco no admite esta operación";
    case ERROR_NOT_LOCKED:
    case ERROR_RETRY: return "el recurso no está disponible ahora";
    default: return nullptr;
    }
}

// Windows' own text in the user's language, as one clause: without the final full stop and
// line break that FormatMessage ends it with.
std::string windowsText(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = length > 0 && text ? std::wstring(text, length) : std::wstring();
    if (text)
        ::LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ' || wide.back() == L'.'))
        wide.pop_back();
    if (wide.empty())
        return "error de Windows " + std::to_string(error);
    return narrowed(wide);
}

} // namespace

std::string systemReason(int error)
{
    if (const char* spanish = spanishWording(DWORD(error)))
        return spanish;
    return windowsText(DWORD(error));
}

} // namespace fig
