#include "../SingleInstance.h"

// The Windows build does not claim its folder yet: every start is a program of its own and
// says so. What comes here is a named mutex per user and folder ("Local\" with the user's
// SID and the folder's volume serial and file index), which the system releases when the
// program dies, and a named pipe beside it. A later start, which holds the foreground right
// that Windows gives a program the user has just started, calls AllowSetForegroundWindow
// for the pid that GetNamedPipeServerProcessId names and writes its request into the pipe;
// the running program, which watches the pipe's event, calls SetForegroundWindow on the
// window it published. Or, with publishWindow, the later start brings it forward itself.

namespace fig::sys {

std::string SingleInstance::claimPlace(std::string& reason)
{
    reason = "aún no se comprueba en Windows";
    return {};
}

SingleInstance::Claim SingleInstance::claimWorkingFolder(const std::function<ComeForward()>&, const std::string&)
{
    Claim claim;
    std::string reason;
    claimPlace(reason);
    claim.reason = "no se comprueba si ya está abierto en esta carpeta: " + reason;
    return claim;
}

} // namespace fig::sys
