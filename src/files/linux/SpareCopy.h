#pragma once

#include "Descriptor.h"
#include "Durability.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace fig {

// The copy of one drawing that a save keeps while it overwrites the drawing in place, or that a
// cut-short save left (SpareCopies.h). It is held open and locked for as long as this lives, so
// that another save of the same drawing, or a sweep, never takes it for a leftover.
class SpareCopy {
public:
    SpareCopy() = default;
    SpareCopy(int folder, std::string name, Descriptor fd);

    bool kept() const { return fd_.valid(); }

    // Copies the file open for reading as `file`, whose status is `info` and whose name in
    // `folder` is `name` (`path` from the working folder, for the note a copy in the spare copies
    // folder carries). Beside the file when `besideAllowed` and the folder takes the copy's name,
    // else in the spare copies folder. 0 when the copy is complete under its name, or when no
    // folder can take it (kept() then says false); otherwise the system's reason, and nothing is
    // left: EEXIST when another save's copy of the drawing appeared meanwhile.
    int make(int folder, const std::string& name, const std::string& path, int file, const struct stat& info,
             bool besideAllowed, Durability durability);

    // Writes the copy's bytes over the file open for writing as `file`, now `size` bytes long,
    // flushes it and removes the copy. 0, or the system's reason; the copy then stays.
    int putBack(int file, off_t size);

    // Removes the copy once the overwrite it guarded is complete. A durable save flushes the
    // folder too, so that a power cut cannot bring back the copy of a drawing already replaced.
    void discard(Durability durability);

private:
    Descriptor folder_;
    std::string name_;
    Descriptor fd_;
};

// The copy that a cut-short save left of the file `name` in `folder`, whose status is `info`,
// open and locked; not kept() when there is none. `busy` is set when a save in progress holds
// it: another program is saving that drawing.
SpareCopy leftoverCopyOf(int folder, const std::string& name, const struct stat& info, bool& busy);

// Keeps "path: text" for takePutBackNotices (SpareCopies.h).
void notePutBack(const std::string& message);

} // namespace fig
