#include "toolkit/CarriedFonts.h"

namespace fig::toolkit {

// The package depends on fonts-liberation, which fontconfig finds.
void addCarriedFonts() {}

} // namespace fig::toolkit
