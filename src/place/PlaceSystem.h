#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the preparation of the user's working folder asks of the system it runs on. The
// preparation itself (which folders, what is copied or moved where, what the user is told) is
// the same on every system and lives beside this header; each system answers these questions
// in a folder of its own (src/system/linux/ for Debian).
//
// Paths are UTF-8 (on Linux: the bytes of the name as they are) with '/' between the names of
// folders, which both systems accept. No call follows a symbolic link unless it says so.
// Every reason is a Spanish wording for a teacher, never the system's own text.

namespace fig::place {

// What lies under a name.
enum class Kind { Missing, File, Folder, Link, Other };

struct Found {
    Kind kind = Kind::Missing;
    // Together these tell whether two names lead to one file or folder.
    std::uint64_t device = 0;
    std::uint64_t node = 0;
    std::uint64_t size = 0;
    // Names of the file, hard links included.
    std::uint64_t links = 1;
    // The user may read it (a folder: list and enter it), and change it (a folder: add and
    // remove names in it).
    bool readable = false;
    bool writable = false;
};

enum class Owner { User, System, Other };

// How a change went. `Taken` is a name that is already there, `OtherDisk` a move between two
// file systems that a rename cannot make.
struct Done {
    enum class Status { Done, Taken, OtherDisk, Failed };
    Status status = Status::Done;
    std::string reason;
    explicit operator bool() const { return status == Status::Done; }
};

// Held while one start prepares the folder; a second start of the same user waits for it.
class Hold {
public:
    virtual ~Hold() = default;
};

class PlaceSystem {
public:
    virtual ~PlaceSystem() = default;

    // The data the program was installed with (bases/ with the pictures and sounds), found from
    // the program's own place.
    virtual std::string installedBases() = 0;
    // The folder under which each user's programs keep their data: on Linux
    // ${XDG_DATA_HOME:-$HOME/.local/share}; on Windows the local application data
    // (FOLDERID_LocalAppData). None where the user has no such folder.
    virtual std::optional<std::string> dataHome() = 0;
    // Why there is no such folder, for after "no se sabe dónde guardar los dibujos: ".
    virtual std::string noDataHome() { return "HOME y XDG_DATA_HOME están vacías"; }
    // The folder where the desktop keeps the user's pictures, as the desktop names it today (on
    // Windows FOLDERID_Pictures); a fallback such as the home folder where the desktop names
    // none. None without a home.
    virtual std::optional<std::string> picturesFolder() = 0;
    // A copy of the program that carries its own working folder (a portable copy, marked so
    // beside the program) works there, in the bases/ it came with and a Dibujos/ beside them,
    // when that folder takes changes: the folder, or none. `refused` says why a marked copy
    // cannot (its folder is read-only, as on a write-protected stick), and the start then uses
    // the user's own folders. No system but Windows has such copies.
    virtual std::optional<std::string> portableFolder(std::string& refused)
    {
        refused.clear();
        return std::nullopt;
    }
    // Whether a user may make symbolic links to folders. Where not (Windows, whose links need a
    // privilege and whose junctions reach no network share), Dibujos is no link: the program
    // saves into the visible folder by its full path.
    virtual bool linksFolders() { return true; }

    virtual Found look(const std::string& path) = 0;
    virtual Found lookThrough(const std::string& path) = 0;
    // The names in a folder, hidden ones too, without "." and ".."; none when it cannot be read.
    virtual std::vector<std::string> names(const std::string& folder) = 0;
    virtual std::optional<std::string> linkTarget(const std::string& path) = 0;
    // The full path with every link resolved, or none when some part of it is missing.
    virtual std::optional<std::string> realPath(const std::string& path) = 0;
    // Whether a file system is mounted on the folder, bind mounts of the same disk included.
    virtual bool isMountPoint(const std::string& path) = 0;
    // The mount point of the file system the folder lies on; empty where that cannot be told.
    virtual std::string mountOf(const std::string& path) = 0;
    // Whose the file or folder is, through any links: the user's, the system's (its
    // administrator's), or another user's, who could remove or replace what is put in it.
    virtual Owner ownerOf(const std::string& path) = 0;
    // Whether the bytes of the file `part` are the first bytes of the file `whole`.
    virtual bool startsAlike(const std::string& part, const std::string& whole) = 0;
    // A small text file whole, or none.
    virtual std::optional<std::string> readNote(const std::string& path) = 0;

    // Makes one folder; `Taken` when the name is in use.
    virtual Done makeFolder(const std::string& path) = 0;
    // Copies a file, a link or a folder with all it holds into `folder` under `name` so that
    // the name shows only a whole copy that has reached the disk: it is made under a temporary
    // name in that folder, flushed, and renamed, over what is there when `over`. Between the
    // flush and the rename it calls step(stepName).
    virtual Done copyWhole(const std::string& from, const std::string& folder, const std::string& name, bool over,
                           const char* stepName) = 0;
    // Renames on one file system, over what is there when `over`; `OtherDisk` across two.
    virtual Done rename(const std::string& from, const std::string& to, bool over) = 0;
    // Makes a symbolic link at `path` to `target`, over what is there when `over`, whole or not
    // at all.
    virtual Done makeLink(const std::string& target, const std::string& path, bool over) = 0;
    // Removes a file, a link or a folder with all it holds, but never anything on another file
    // system mounted inside it.
    virtual Done remove(const std::string& path) = 0;
    virtual Done removeEmptyFolder(const std::string& path) = 0;
    virtual Done writeNote(const std::string& path, const std::string& text) = 0;
    // Makes the folder the program's current folder.
    virtual Done enter(const std::string& folder) = 0;
    // Waits (two minutes at most) until no other start holds the file `path`, then holds it;
    // `timedOut` says it waited in vain. Where the file system cannot hold a file each start
    // goes on alone, and no hold is returned.
    virtual std::unique_ptr<Hold> holdPreparation(const std::string& path, bool& timedOut) = 0;
    // A place where the tests stop the start, as a power cut would, by naming it.
    virtual void step(const char* name) = 0;
};

// The system the program runs on; each system's folder defines it.
std::unique_ptr<PlaceSystem> makePlaceSystem();

} // namespace fig::place
