#include "SystemReasons.h"

#include <cerrno>
#include <system_error>

namespace fig {

namespace {

// Worded for a teacher at a school computer: what is wrong with the file, the folder or the
// disk, in lower case because it ends a sentence that names the file.
const char* spanishWording(int error)
{
    switch (error) {
    case ENOENT: return "no existe el archivo o la carpeta";
    case ENOTDIR: return "una parte del camino no es una carpeta";
    case EISDIR: return "es una carpeta, no un archivo";
    case EACCES: return "no tiene permiso";
    case EPERM: return "la operación no está permitida";
    case EROFS: return "el disco es de solo lectura";
    case ENOSPC: return "no queda espacio en el disco";
    case EDQUOT: return "se ha agotado su cuota de disco";
    case EFBIG: return "el archivo es demasiado grande";
    case ENAMETOOLONG: return "el nombre es demasiado largo";
    case ELOOP: return "los enlaces simbólicos forman un bucle";
    case EEXIST: return "ya existe";
    case ENOTEMPTY: return "la carpeta no está vacía";
    case EBUSY: return "el archivo o el disco está ocupado";
    case ETXTBSY: return "el archivo está en uso";
    case EIO: return "error de lectura o escritura en el disco";
    case ENXIO:
    case ENODEV: return "el disco no está disponible";
    // A network or external disk that went away under the program.
    case ENOTCONN:
    case ESTALE: return "el disco de red o externo ya no está conectado";
    case EMFILE:
    case ENFILE: return "hay demasiados archivos abiertos";
    case ENOMEM: return "no hay memoria suficiente";
    // A name with a character the disk's file system cannot hold, as on a memory stick
    // formatted for another system.
    case EILSEQ: return "el nombre tiene caracteres que este disco no admite";
    case EINVAL: return "el disco no admite ese nombre o esa operación";
    case EOPNOTSUPP: return "el disco no admite esta operación";
    case EAGAIN: return "el recurso no está disponible ahora";
    default: return nullptr;
    }
}

} // namespace

std::string systemReason(int error)
{
    if (const char* spanish = spanishWording(error))
        return spanish;
    return std::generic_category().message(error);
}

} // namespace fig
