#include "WorkingFolderStart.h"

namespace fig {

// A development build works in the folder it was started in, as `make run` starts it in work/.
StartFolder prepareStartFolder(char**) { return {}; }

} // namespace fig
