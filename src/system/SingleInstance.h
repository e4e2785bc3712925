#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace fig::sys {

// What a later start hands to the program already running in its folder, so that the
// desktop lets that program's window come forward: the moment of the user's click or key
// that started it, which the desktop weighs against the user's last action elsewhere.
struct ComeForward {
    // The X server time of the start (0: not known); an X11 window manager compares it with
    // the user's last action in the window that has the focus.
    std::uint32_t x11Time = 0;
    // The start's xdg-activation token (empty: none), which a Wayland compositor accepts once
    // for the window it is handed to.
    std::string activationToken;
};

// One program per user and working folder. The first start claims the folder and keeps the
// claim until it ends, also when it is killed; a later start of the same user in the same
// folder asks it to come forward and ends. Another user's program is never found nor asked:
// each user's claims live where only that user can reach them.
//
// On Linux the claim is an flock on a file in the user's runtime folder, named after the
// working folder's device and inode, with a local socket beside it through which a later
// start passes its request; the kernel drops the lock of a program that dies. On Windows it
// is a named mutex and pipe per user and folder; there the later start, which holds the
// foreground right, passes it on with AllowSetForegroundWindow before it asks.
class SingleInstance {
public:
    enum class Outcome {
        // This start is the program of its folder: it holds the claim.
        First,
        // Another program of this user runs in the folder and has taken the request.
        Asked,
        // No claim could be made (no private place for it): this start goes on as a
        // program of its own.
        Unclaimed,
        // A program holds the claim but never took the request (stopped, or its socket
        // removed by hand): this start ends, rather than open a second window on the same
        // folder.
        Unanswered,
    };

    struct Claim {
        Outcome outcome = Outcome::Unclaimed;
        // The claim itself, held for the program's whole run (First only).
        std::unique_ptr<SingleInstance> instance;
        // Why the folder stayed unclaimed or unanswered, in the program's Spanish, for the
        // standard error.
        std::string reason;
    };

    // Claims the current working folder for this user, or hands the request that `thisStart`
    // gives to the program that holds the claim; `thisStart` is called only then, so that a
    // first start spends nothing on it. `place` is the private folder the claims live in;
    // empty means the system's own place for this user (claimPlace()).
    static Claim claimWorkingFolder(const std::function<ComeForward()>& thisStart, const std::string& place = {});

    // The system's private place for this user's claims: on Linux $XDG_RUNTIME_DIR when it is
    // an absolute folder of this user that no one else may enter, else a folder of the user's
    // own in the temporary folder; on Windows the start of the names of this user's mutexes
    // and pipes, "FIGURETAS-" and the user's SID. Empty when neither can be had; `reason` then
    // says why.
    static std::string claimPlace(std::string& reason);

    virtual ~SingleInstance() = default;

    // A descriptor that becomes readable when a later start asks; -1 where the system has
    // none to watch (Windows), and the program then calls takeRequest every so often.
    virtual int requestDescriptor() const = 0;

    // Takes one waiting request and tells its start that it was taken; nothing when none was
    // waiting or it was not whole. Never waits long for a start that sends nothing.
    virtual std::optional<ComeForward> takeRequest() = 0;

    // The program's window that later starts bring forward, as the system names windows
    // (where a later start brings it forward itself); ignored where the program does.
    virtual void publishWindow(std::uintptr_t nativeWindow) = 0;
};

} // namespace fig::sys
