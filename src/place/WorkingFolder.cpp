#include "WorkingFolder.h"

#include "DrawingMoves.h"
#include "EntryComparison.h"
#include "PlacePaths.h"

#include <algorithm>

namespace fig::place {

namespace {

// The name a copy is made under until it is whole.
constexpr const char* kPartialName = ".figuretas-parcial";
// What an earlier version left to tell whether two folders lie on one file system.
constexpr const char* kProbeName = ".figuretas-prueba";
const std::string kKeptAsideName = "Dibujos anteriores";

// A failure that ends the start, with the line that says why.
struct Stop {
    std::string message;
};

[[noreturn]] void stop(std::string message) { throw Stop{std::move(message)}; }

// Written just before Dibujos is made a link: the folder it points to, on a second line the
// mount point of the file system that folder lies on, and on a third, while the link moves to
// a new pictures folder, the folder it pointed to before. Without it a real Dibujos folder is
// one an earlier version made; with it, one the user put there.
struct LinkNote {
    std::string folder;
    std::string mount;
    std::string previous;
};

std::optional<LinkNote> parseNote(const std::string& text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        // The last line of a note cut while it was written counts for nothing.
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (lines.empty() || lines[0].empty())
        return std::nullopt;
    return LinkNote{lines[0], lines.size() > 1 ? lines[1] : std::string(), lines.size() > 2 ? lines[2] : std::string()};
}

class WorkingFolderPreparation {
public:
    explicit WorkingFolderPreparation(PlaceSystem& system) : system_(system) {}

    Preparation run()
    {
        Preparation result;
        try {
            prepare();
            result.folder = work_;
            result.drawings = saved_.empty() ? drawings_ : saved_;
        } catch (const Stop& failure) {
            result.failure = failure.message;
        }
        result.notes = std::move(notes_);
        return result;
    }

private:
    void prepare()
    {
        const std::string data = system_.installedBases();
        const Found installed = system_.lookThrough(data);
        if (installed.kind != Kind::Folder)
            stop("no se encuentran los datos instalados (la carpeta " + data + " no existe)");
        if (!installed.readable)
            stop("no se pueden leer los datos instalados en " + data);
        std::string refused;
        if (const auto own = system_.portableFolder(refused)) {
            preparePortable(*own);
            return;
        }
        if (!refused.empty())
            note(refused + ": los datos y los dibujos se guardan en las carpetas del usuario");
        const auto share = system_.dataHome();
        if (!share)
            stop("no se sabe dónde guardar los dibujos: " + system_.noDataHome());
        work_ = joinPath(*share, "figuretas");
        bases_ = joinPath(work_, "bases");
        drawings_ = joinPath(work_, "Dibujos");
        linked_ = joinPath(work_, ".Dibujos-enlace");

        if (const Done made = makeFolders(bases_); !made)
            stop("no se puede crear la carpeta de trabajo " + work_ + " (¿la carpeta personal es de solo lectura?): " +
                 made.reason);
        for (const std::string& folder : {work_, bases_})
            if (!system_.lookThrough(folder).writable)
                stop("no se puede escribir en la carpeta " + folder);

        // A second start of the same user (an icon clicked twice, a second session) waits here
        // until the first has prepared the folder; the hold goes with the first one's end,
        // however it ends.
        bool timedOut = false;
        const auto hold = system_.holdPreparation(joinPath(work_, ".preparando"), timedOut);
        if (timedOut)
            stop("otra ejecución de figuretas lleva dos minutos preparando la carpeta " + work_ +
                 ": vuelva a probar dentro de un rato");

        removeLeftover(joinPath(bases_, kPartialName));
        copyBases(data);

        if (const auto pictures = system_.picturesFolder())
            visible_ = joinPath(*pictures, "FIGURETAS");
        if (!visible_.empty() && system_.lookThrough(visible_).kind == Kind::Folder)
            removeLeftoversIn(visible_);

        if (system_.linksFolders())
            placeDrawings();
        else
            placeDrawingsUnlinked();

        const Found drawings = system_.lookThrough(saved_.empty() ? drawings_ : saved_);
        if (drawings.kind != Kind::Folder || !drawings.writable) {
            if (system_.look(drawings_).kind == Kind::Link)
                stop("no se puede escribir en la carpeta " + drawings_ + " (un enlace a " +
                     system_.linkTarget(drawings_).value_or("") + ")");
            stop("no se puede escribir en la carpeta " + drawings_);
        }
        if (const Done entered = system_.enter(work_); !entered)
            stop("no se puede entrar en la carpeta de trabajo " + work_ + ": " + entered.reason);
    }

    void note(std::string line) { notes_.push_back(std::move(line)); }

    // A portable copy works in its own folder, in the bases/ it came with and Dibujos/ beside
    // them, as a development build does; the user's folders stay untouched.
    void preparePortable(const std::string& own)
    {
        work_ = own;
        bases_ = joinPath(work_, "bases");
        drawings_ = joinPath(work_, "Dibujos");
        if (system_.lookThrough(bases_).kind != Kind::Folder)
            stop("no se encuentran los datos del programa (la carpeta " + bases_ + " no existe)");
        if (system_.lookThrough(drawings_).kind != Kind::Folder)
            if (const Done made = system_.makeFolder(drawings_); !made && made.status != Done::Status::Taken)
                stop("no se puede crear la carpeta " + drawings_ + ": " + made.reason);
        for (const std::string& folder : {bases_, drawings_})
            if (!system_.lookThrough(folder).writable)
                stop("no se puede escribir en la carpeta " + folder);
        if (const Done entered = system_.enter(work_); !entered)
            stop("no se puede entrar en la carpeta de trabajo " + work_ + ": " + entered.reason);
    }

    // Makes the folder and those above it that are missing.
    Done makeFolders(const std::string& path)
    {
        if (path.empty() || system_.lookThrough(path).kind == Kind::Folder)
            return {};
        if (const std::string parent = parentOf(path); parent != path && !parent.empty())
            if (const Done made = makeFolders(parent); !made)
                return made;
        const Done made = system_.makeFolder(path);
        if (made.status == Done::Status::Taken && system_.lookThrough(path).kind == Kind::Folder)
            return {};
        return made;
    }

    void removeLeftover(const std::string& path)
    {
        if (system_.look(path).kind != Kind::Missing)
            (void)system_.remove(path);
    }

    // What a start that was cut left in the visible folder and in its folders for drawings
    // kept aside.
    void removeLeftoversIn(const std::string& visible)
    {
        removeLeftover(joinPath(visible, kPartialName));
        removeLeftover(joinPath(visible, kProbeName));
        for (const std::string& name : system_.names(visible))
            if (name.compare(0, kKeptAsideName.size(), kKeptAsideName) == 0 &&
                system_.look(joinPath(visible, name)).kind == Kind::Folder)
                removeLeftover(joinPath(joinPath(visible, name), kPartialName));
    }

    // Only the files that are missing are copied, or one that a cut copy left; one the user
    // changed stays as it is.
    void copyBases(const std::string& data)
    {
        auto names = system_.names(data);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string source = joinPath(data, name);
            if (system_.lookThrough(source).kind != Kind::File)
                continue;
            const std::string target = joinPath(bases_, name);
            bool over = false;
            if (system_.look(target).kind != Kind::Missing) {
                if (!isCutCopyOf(system_, target, source))
                    continue;
                over = true;
            }
            const Done copied = system_.copyWhole(source, bases_, name, over, "bases");
            if (!copied && copied.status != Done::Status::Taken)
                stop("no se puede copiar " + source + " a " + bases_ + ": " + copied.reason);
        }
    }

    void placeDrawings()
    {
        // A note cut while it was written still says that a real Dibujos folder is the user's.
        const auto noteText = system_.readNote(linked_);
        const auto noted = noteText ? parseNote(*noteText) : std::nullopt;
        Found own = system_.look(drawings_);
        const auto target = own.kind == Kind::Link ? system_.linkTarget(drawings_) : std::nullopt;
        const bool ours =
            target && noted && (*target == noted->folder || (!noted->previous.empty() && *target == noted->previous));

        // Our own link whose folder has gone (deleted, or the pictures folder renamed) is made
        // afresh, unless the file system it lay on is not mounted now: the folder is still
        // there, only hidden for now, and a new one on the bare mount point would hide that
        // day's drawings once it is back.
        if (ours && system_.lookThrough(drawings_).kind == Kind::Missing) {
            const std::string& mount = noted->mount;
            if (*target == noted->folder && !mount.empty() && mount != "/" && !system_.isMountPoint(mount) &&
                isWithin(visible_, mount) && visible_ != mount)
                stop("la carpeta de los dibujos " + noted->folder + " no está disponible: " + mount +
                     " no está montada");
            (void)system_.remove(drawings_);
            own = system_.look(drawings_);
        }

        if (own.kind == Kind::Link) {
            // A link, the user's or ours, stays; ours follows the pictures folder.
            if (ours && !visible_.empty() && *target != visible_)
                followPicturesFolder(*target);
            return;
        }
        if (own.kind == Kind::Missing) {
            if (!visible_.empty() && makeVisible()) {
                linkDrawings({});
                return;
            }
            // This folder is ours too, and moves into the pictures folder once it can.
            removeLeftover(linked_);
            if (const Done made = system_.makeFolder(drawings_); !made)
                stop("no se puede crear la carpeta " + drawings_ + ": " + made.reason);
            return;
        }
        // A folder mounted there, by the user or the school, stays: a share or another disk.
        if (own.kind == Kind::Folder && !noteText && !visible_.empty() && own.writable &&
            !system_.isMountPoint(drawings_) && own.device == system_.look(work_).device && makeVisible())
            moveEarlierDrawings();
    }

    // Where the user can make no links the drawings go straight into the visible folder, which
    // the note names. When the desktop names another pictures folder (moved to OneDrive, or to
    // a share) the drawings move there from the one the note names, with the same care as from
    // a Dibujos folder; one made while the visible folder could not be used empties into it too.
    void placeDrawingsUnlinked()
    {
        if (visible_.empty() || !makeVisible()) {
            if (system_.lookThrough(drawings_).kind != Kind::Folder)
                if (const Done made = system_.makeFolder(drawings_); !made && made.status != Done::Status::Taken)
                    stop("no se puede crear la carpeta " + drawings_ + ": " + made.reason);
            return;
        }
        const auto noteText = system_.readNote(linked_);
        const auto noted = noteText ? parseNote(*noteText) : std::nullopt;
        bool moved = true;
        if (noted && noted->folder != visible_) {
            const std::string& old = noted->folder;
            const Found before = system_.lookThrough(old);
            // The folder itself may have moved with the pictures folder, as Windows offers.
            if (before.kind == Kind::Folder && !sameObject(before, system_.lookThrough(visible_)) &&
                !system_.isMountPoint(old))
                moved = moveAll(old, true);
        }
        const Found own = system_.look(drawings_);
        if (own.kind == Kind::Folder && !system_.isMountPoint(drawings_) &&
            !sameObject(system_.lookThrough(drawings_), system_.lookThrough(visible_)))
            (void)moveAll(drawings_, false);
        saved_ = visible_;
        // A note that still names the old folder makes the next start try its drawings again.
        if (moved && (!noted || noted->folder != visible_))
            if (const Done written = system_.writeNote(linked_, visible_ + "\n" + system_.mountOf(visible_) + "\n");
                !written)
                note("no se puede escribir " + linked_ + ": " + written.reason);
    }

    // Moves the drawings of `from` into the visible folder, and takes `from` away once empty;
    // false, with a note, when some stayed.
    bool moveAll(const std::string& from, bool sayWhenKept)
    {
        const MoveReport report = moveEntries(system_, from, visible_);
        tellKeptAside(report);
        if (!report.stayed.empty()) {
            note("no se han podido mover a " + visible_ + " estos dibujos, que siguen en " + from + ": " +
                 listStayed(report));
            return false;
        }
        if (const Done removed = system_.removeEmptyFolder(from); !removed && sayWhenKept)
            note("no se ha podido quitar la carpeta " + from + " (" + removed.reason + ")");
        return true;
    }

    // Makes the visible folder, and the pictures folder where that is missing but the folder
    // it belongs in is there; never the folders above, which may be a mount point whose file
    // system is missing for now. Nothing is made in, and no drawing moved into, a folder of
    // another user's, who could remove the drawings. On failure says why and that the
    // drawings stay where they are.
    bool makeVisible()
    {
        std::string reason;
        for (const std::string& folder : {parentOf(visible_), visible_}) {
            if (folder.empty() || system_.lookThrough(folder).kind == Kind::Folder)
                continue;
            const std::string above = parentOf(folder);
            if (system_.lookThrough(above).kind != Kind::Folder) {
                reason = "la carpeta " + above + " no existe";
                break;
            }
            if (system_.ownerOf(above) == Owner::Other) {
                reason = "la carpeta " + above + " es de otro usuario";
                break;
            }
            if (const Done made = system_.makeFolder(folder); !made) {
                reason = made.reason;
                break;
            }
        }
        const Found visible = system_.lookThrough(visible_);
        if (reason.empty()) {
            if (visible.kind != Kind::Folder)
                reason = "no es una carpeta";
            else if (!belongsToUser(visible_))
                reason = "es de otro usuario";
            else if (!visible.writable)
                reason = "no se puede escribir en ella";
            else
                return true;
        }
        note("no se puede usar la carpeta " + visible_ + " (" + reason + "): los dibujos se guardan en " + drawings_);
        return false;
    }

    // Whether drawings may go into the folder: it is the user's own, and the folder it lies in,
    // whose owner could take it away and put another in its place, is the user's or the
    // system's. Further up the owners do not count: a school may keep its pupils' homes in a
    // folder of an administrator's.
    bool belongsToUser(const std::string& folder)
    {
        const auto resolved = system_.realPath(folder);
        return resolved && system_.ownerOf(*resolved) == Owner::User &&
               (parentOf(*resolved).empty() || system_.ownerOf(parentOf(*resolved)) != Owner::Other);
    }

    // The note comes first: a start cut between the two leaves a note without a link, which
    // the next start makes, never a link it would take for the user's. While the link moves
    // to a new folder the note names the old one too, so that a start cut before the new
    // link took its place still knows the old link as its own.
    void linkDrawings(const std::string& previous)
    {
        std::string text = visible_ + "\n" + system_.mountOf(visible_) + "\n";
        if (!previous.empty())
            text += previous + "\n";
        if (const Done written = system_.writeNote(linked_, text); !written)
            stop("no se puede escribir " + linked_ + ": " + written.reason);
        system_.step("nota");
        if (const Done linked = system_.makeLink(visible_, drawings_, !previous.empty()); !linked)
            stop("no se puede crear el enlace " + drawings_ + ": " + linked.reason);
    }

    void tellKeptAside(const MoveReport& report)
    {
        if (!report.keptAside.empty())
            note("los dibujos con el nombre de otro que ya estaba en " + visible_ +
                 " no se han movido encima de él: están en " + report.keptAside);
    }

    // An earlier version's drawings move into the visible folder. One that cannot be moved
    // stays in the old folder, which then stays too, and the next start tries again; the others
    // move all the same.
    void moveEarlierDrawings()
    {
        // A visible folder that is the hidden one itself, through a link made by hand or by an
        // earlier version, already shows the drawings; moving them onto themselves would
        // remove them.
        if (sameObject(system_.lookThrough(drawings_), system_.lookThrough(visible_)))
            return;
        const MoveReport report = moveEntries(system_, drawings_, visible_);
        tellKeptAside(report);
        if (!report.stayed.empty()) {
            note("no se han podido mover a " + visible_ + " estos dibujos, que siguen en " + drawings_ + ": " +
                 listStayed(report));
            return;
        }
        // A drawing saved there meanwhile, by the program in another session, moves next time.
        if (const Done removed = system_.removeEmptyFolder(drawings_); !removed) {
            note("no se ha podido quitar la carpeta " + drawings_ + " para enlazarla con " + visible_ + " (" +
                 removed.reason + "): los dibujos se guardan allí hasta la próxima vez");
            return;
        }
        linkDrawings({});
    }

    // Our link points to a folder the desktop no longer names as the pictures folder's (made
    // at a first start before the desktop made the pictures folder, or the user chose another):
    // the drawings move to the new one with the same care, and the link follows them.
    void followPicturesFolder(const std::string& old)
    {
        if (!makeVisible())
            return;
        if (!sameObject(system_.lookThrough(old), system_.lookThrough(visible_))) {
            // A file system mounted on the old folder stays where it is, and the link with it.
            if (system_.isMountPoint(old))
                return;
            const MoveReport report = moveEntries(system_, old, visible_);
            tellKeptAside(report);
            if (!report.stayed.empty()) {
                note("no se han podido mover a " + visible_ + " estos dibujos, que siguen en " + old + ": " +
                     listStayed(report));
                return;
            }
            if (const Done removed = system_.removeEmptyFolder(old); !removed) {
                note("no se ha podido quitar la carpeta " + old + " para enlazar " + drawings_ + " con " + visible_ +
                     " (" + removed.reason + "): los dibujos se guardan allí hasta la próxima vez");
                return;
            }
        }
        linkDrawings(old);
    }

    PlaceSystem& system_;
    std::vector<std::string> notes_;
    std::string work_;
    std::string bases_;
    std::string drawings_;
    std::string linked_;
    std::string visible_;
    // The folder the drawings are saved in, where that is not drawings_.
    std::string saved_;
};

} // namespace

Preparation prepareWorkingFolder(PlaceSystem& system) { return WorkingFolderPreparation(system).run(); }

} // namespace fig::place
