#pragma once

#include <string>

// The reason the user reads after "no se puede guardar: " or "no se puede abrir: " when the
// system refuses a file operation. The program speaks only Spanish, whatever the locale it
// runs in, so the failures a user meets with files and folders are worded here in Spanish;
// the system's own text would follow the locale, and under the usual C or English locales
// it would put English inside a Spanish sentence.

namespace fig {

// The Spanish wording for errno value `error`, or the system's own text (as strerror gives
// it in the current locale) for an error the program has no wording of its own for.
std::string systemReason(int error);

} // namespace fig
