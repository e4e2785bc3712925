#pragma once

#include <string>
#include <vector>

// A drawing overwritten in place (FileReplacing.h says when) is copied first: a copy that shares
// the old file's blocks where the file system can clone them, else a flushed copy of its bytes.
// The copy appears under its name only whole. The old file is then overwritten and flushed, and
// only then does the copy go. A save killed in the middle, or a power cut, leaves the copy, and
// the next start of the program, or the next save of that drawing, writes it back over the
// drawing, which is then the old drawing whole again, and says so.
//
// Where the copies lie: beside the drawing, as ".figuretas-copia-<inode>-<name's hash>.bmp",
// hidden like the saves' temporaries. A folder that takes no new names (read-only for the saver,
// frozen or append-only) cannot hold it, nor give it up again; the copy then goes to the spare
// copies folder, "bases" of the working folder unless the program names another, as
// ".figuretas-copia-<device>-<inode>-<name's hash>.bmp", with the drawing's full path in its
// extended attribute "user.figuretas.dibujo" (where that folder cannot hold it, there is no copy,
// and a crash in the middle can leave the drawing half old and half new, as before). The inode
// and the name's hash together tell the drawing a copy belongs to, so that a copy is never
// written over another file that took the name or the inode later.

namespace fig {

// Said after the drawing's path when a copy left by a cut-short save (the program ended, or the
// power went) was written back.
inline constexpr const char* kOldDrawingPutBack =
    "no se terminó de guardar este dibujo: se ha vuelto a poner el dibujo anterior";
// Said after the drawing's path when such a copy could not be written back; the copy stays for
// the next try.
inline constexpr const char* kOldDrawingNotPutBack =
    "no se terminó de guardar este dibujo y no se ha podido volver a poner el dibujo anterior";

// For the start of the program, before its windows are made: writes back every copy left by a
// cut-short overwrite of a drawing in `drawingsFolder` or any folder inside it (links are not
// followed), and every copy in the spare copies folder, where the undo snapshot's own copy lies
// beside it. Returns one message per drawing, "path: kOldDrawingPutBack" or "path:
// kOldDrawingNotPutBack: reason", for the window layer to show; nothing when there was nothing
// to put back. Never throws: what cannot be read stays as it is. A copy whose drawing is not
// there (renamed, or on a disk not plugged in) stays for a later start or save.
std::vector<std::string> putBackInterruptedOverwrites(const std::string& drawingsFolder);

// The messages, in the same form, of the drawings that saves have put back since the last call:
// a save of a drawing whose earlier save was cut short writes the old drawing back first, then
// saves.
std::vector<std::string> takePutBackNotices();

// Names the spare copies folder (a path from the working folder, or absolute). "bases" unless
// set.
void keepSpareCopiesIn(const std::string& folder);

} // namespace fig
