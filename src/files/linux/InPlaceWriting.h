#pragma once

#include "Durability.h"

#include <cstdint>
#include <span>
#include <sys/types.h>

namespace fig {

// How an overwrite in place ended.
struct InPlaceOutcome {
    int error = 0;             // 0 when the file now holds the new bytes
    bool oldTouched = false;   // whether the old bytes were overwritten before the failure
};

// Overwrites the regular file open for writing as `fd`, `oldSize` bytes long, with `bytes`,
// keeping the file itself: its owner, group, ACL, attributes and other hard links stay. This
// is the save's way where replacing the file by a renamed new one would lose any of those, or
// where the folder cannot be written but the file can.
//
// Room for the new bytes is taken before any old byte is touched, so that a full disk, a quota
// or a file-size limit fails with the old drawing whole: the space is reserved first where the
// file system can reserve it, and in any case the part of the new drawing that lies beyond the
// old file's end is written there first, and cut off again if it does not fit. (Writing zeros
// to reserve the space where the file system cannot reserve it would take as long and protect
// no better.) Only then is the rest of the old file overwritten and the file cut to the new
// length. A file system that writes every change to new blocks (btrfs, ZFS) may still run out
// of space while overwriting; nothing can reserve that.
//
// What a crash or a kill in the middle can leave: the file under its own name, never missing,
// holding either the old drawing followed by part of the new one's last bytes (it reads as the
// old drawing), or the new drawing's first bytes followed by the old drawing's rest, which
// reads as neither. A save therefore keeps a copy of the old file while it overwrites it
// (SpareCopies.h), and puts it back after such a crash. `midway`, when set, is called once part
// of the old bytes has been overwritten (for tests, to end the program at that moment).
InPlaceOutcome overwriteInPlace(int fd, off_t oldSize, std::span<const std::uint8_t> bytes, Durability durability,
                                void (*midway)() = nullptr);

} // namespace fig
