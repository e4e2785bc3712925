#pragma once

#include "Durability.h"

#include <cstdint>
#include <span>
#include <string>

namespace fig {

// Puts `bytes` at `path` so that the file there is, at every moment, either the old one whole
// or the new one whole: the bytes go to a new temporary file in the same folder, are flushed to
// the disk (for a durable save), and the temporary is renamed over the target. Where the file
// system allows it the temporary has no name until it is complete (a new drawing's gets its
// own name at once), so a save cut short leaves nothing behind; elsewhere it is named, and
// saves remove the temporaries of processes that have ended. On any failure (a full disk, a
// read-only file, a target that is a folder, a name the file system refuses) the temporary is
// removed and Failure names the path and the system's reason.
//
// The target is found once (SaveTarget.h) and every step works on the folder and the file that
// were found and checked: a save refuses, and changes nothing, when another file has taken the
// name meanwhile. When `path` is a symbolic link the file at the end of its links is replaced,
// with the temporary in that file's folder, and the links stay as they are; a link to nothing,
// a loop of links, a link another user may have planted, and a link to anything but a regular
// file are refused, as is anything but a regular file standing at the path itself.
//
// The replaced file's owner, group, access ACL and other extended attributes go to the new file,
// and its permission bits too, except the set-user-ID bit and the set-group-ID bit of a
// group-executable file: a write by anyone but root clears those, and a save clears them
// whoever saves. Where a new file could not have all of that (a file of another user, an
// attribute only root may set), where the file has other hard links, whose names would keep
// the old drawing, or where the folder takes no new names but the file may be written (a
// read-only, immutable or append-only folder), the old file is overwritten in place instead:
// space is taken first, so that a full disk fails with the old drawing whole, and a copy of the
// old file is kept until the overwrite is complete and flushed, so that a failure or a crash in
// the middle is undone (SpareCopies.h); a copy an earlier save left is written back first. A
// file the saver may write but not read is overwritten without a copy. The path is used exactly
// as given.
//
// What a save cannot keep, and why: an attribute of the trusted namespace, which only a
// privileged process can see, goes with the old file when a new one replaces it, since nothing
// tells an unprivileged saver that it was there. Sending every save in place instead, for an
// attribute that only administrators' tools set, would double the writing of every drawing.
// A file system that counts every file's names as one (sshfs) hides a drawing's second name in
// the same way, and a save through it replaces the file, which leaves the other name with the
// old drawing.
void replaceFile(const std::string& path, std::span<const std::uint8_t> bytes,
                 Durability durability = Durability::Durable);

// For tests: when set, every save writes a named temporary, as on file systems that cannot hold
// unnamed files.
void useNamedTemporariesOnly(bool only);

// For tests: when set, every save calls `pause` after its target has been found and checked
// (and its new file written, where it makes one), just before it checks the target once more
// and replaces or overwrites it, so that a test can change the folders meanwhile as another
// user might. Null, the default, for none.
void setPauseBeforeReplacing(void (*pause)());

// For tests: when set, an overwrite in place calls `pause` once it has written part of the new
// drawing over the old one, so that a test can end the program at that moment. Null, the
// default, for none.
void setPauseWhileOverwriting(void (*pause)());

} // namespace fig
