/*
 * Moves the entries of one folder into another without replacing different drawings already there.
 * moveEntries() tries each name in turn through moveEntry(); names occupied by something else are
 * gathered and tried again in a newly made folder inside the destination. What cannot be moved
 * stays where it was, with a reason that listStayed() turns into text. An original is removed only
 * after its content is known to be at the destination.
 */
#include "DrawingMoves.h"

#include "EntryComparison.h"
#include "PlacePaths.h"

#include <algorithm>
#include <cstdio>

namespace fig::place {

namespace {

// What an earlier version left to tell whether two folders lie on one file system.
constexpr const char* kProbeName = ".figuretas-prueba";
const std::string kKeptAsideName = "Dibujos anteriores";

// Taken means that something else holds the name at the destination, and the caller may try
// another folder. Stayed is final and comes with a reason.
enum class Moved { Moved, Taken, Stayed };

struct Outcome {
    Moved moved;
    std::string reason;
};

Outcome stayed(std::string reason) { return {Moved::Stayed, std::move(reason)}; }

// Takes the entry away once it is whole at its new place.
Outcome removeOriginal(PlaceSystem& system, const std::string& entry)
{
    system.step("movido");
    const Done removed = system.remove(entry);
    // If the removal fails, the entry exists in both places and is reported as staying. A later
    // run can finish the move through the sameEntry() branch of moveEntry().
    if (!removed)
        return stayed(removed.reason);
    return {Moved::Moved, {}};
}

// Settles first what is already at the destination, then treats mount points and links, and only
// then renames, copying when the rename reports another disk.
Outcome moveEntry(PlaceSystem& system, const std::string& from, const std::string& name, const std::string& to)
{
    const std::string entry = joinPath(from, name);
    const std::string destination = joinPath(to, name);
    const Found source = system.look(entry);
    const Found there = system.look(destination);
    bool over = false;
    if (there.kind != Kind::Missing) {
        // One file under two names: the name here may go only while another name keeps it.
        if (sameObject(source, there)) {
            if (source.kind == Kind::File && source.links > 1)
                return removeOriginal(system, entry);
            // A folder, or a file with a single link, has no second name to keep it: removing it
            // here would lose it at the destination too.
            return stayed("ya es el mismo archivo que " + destination);
        }
        if (sameEntry(system, entry, destination, from))
            return removeOriginal(system, entry);
        if (!isCutCopyOf(system, destination, entry))
            return {Moved::Taken, {}};
        // What isCutCopyOf() accepts as an unfinished copy of this entry may be replaced; `over`
        // tells the calls below so.
        over = true;
    }
    if (source.kind == Kind::Folder && system.isMountPoint(entry))
        return stayed("es un punto de montaje");
    if (source.kind == Kind::Link) {
        // A relative target would lead elsewhere from the new folder, so the link is made anew
        // with its full target. When that comes back empty, the link is renamed like other
        // entries.
        const std::string full = absoluteTarget(system, entry, from);
        if (!full.empty()) {
            const Done linked = system.makeLink(full, destination, over);
            if (linked.status == Done::Status::Taken)
                return {Moved::Taken, {}};
            if (!linked)
                return stayed(linked.reason);
            return removeOriginal(system, entry);
        }
    }
    const Done renamed = system.rename(entry, destination, over);
    if (renamed)
        return {Moved::Moved, {}};
    // This can happen even if the name was free above, since something may have appeared there in
    // the meantime.
    if (renamed.status == Done::Status::Taken)
        return {Moved::Taken, {}};
    if (renamed.status != Done::Status::OtherDisk)
        return stayed(renamed.reason);
    // Only a rename refused for crossing disks gets here. The original goes after the whole copy
    // has succeeded, so a failed copy leaves it in place.
    const Done copied = system.copyWhole(entry, to, name, over, "copia");
    if (copied.status == Done::Status::Taken)
        return {Moved::Taken, {}};
    if (!copied)
        return stayed(copied.reason);
    return removeOriginal(system, entry);
}

// A new folder for the drawings whose names were taken, or empty with the reason.
std::string makeKeptAsideFolder(PlaceSystem& system, const std::string& to, std::string& reason)
{
    // Tries "Dibujos anteriores", then "Dibujos anteriores 2", "Dibujos anteriores 3" and so on.
    // Only an occupied name leads to the next number; other failures end the search, or it would
    // go on for ever.
    for (int number = 1;; ++number) {
        const std::string kept =
            joinPath(to, number == 1 ? kKeptAsideName : kKeptAsideName + " " + std::to_string(number));
        const Done made = system.makeFolder(kept);
        if (made)
            return kept;
        if (made.status != Done::Status::Taken) {
            reason = made.reason;
            return {};
        }
    }
}

} // namespace

MoveReport moveEntries(PlaceSystem& system, const std::string& from, const std::string& to)
{
    MoveReport report;
    const Found destination = system.lookThrough(to);
    std::vector<std::string> taken;
    auto names = system.names(from);
    // Sorting makes the order of the moves and of the report independent of the order in which the
    // system lists the folder.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name == kProbeName) {
            (void)system.remove(joinPath(from, name));
            continue;
        }
        // The folder the drawings go to, made inside the one they come from, stays.
        if (sameObject(system.look(joinPath(from, name)), destination)) {
            report.stayed.emplace_back(name, "es la carpeta " + to);
            continue;
        }
        const Outcome outcome = moveEntry(system, from, name, to);
        if (outcome.moved == Moved::Taken)
            taken.push_back(name);
        else if (outcome.moved == Moved::Stayed)
            report.stayed.emplace_back(name, outcome.reason);
    }
    if (taken.empty())
        return report;
    // The extra folder is made only when some name was occupied, after all the entries have had
    // their first try.
    std::string reason;
    const std::string kept = makeKeptAsideFolder(system, to, reason);
    if (kept.empty()) {
        for (const std::string& name : taken)
            report.stayed.emplace_back(name, "no se puede crear una carpeta en " + to + ": " + reason);
        return report;
    }
    bool anyMoved = false;
    for (const std::string& name : taken) {
        // There is no third place to try, so a name occupied here as well is reported as staying.
        const Outcome outcome = moveEntry(system, from, name, kept);
        if (outcome.moved == Moved::Moved)
            anyMoved = true;
        else
            report.stayed.emplace_back(name, outcome.moved == Moved::Taken ? "el nombre ya está ocupado" : outcome.reason);
    }
    if (anyMoved)
        report.keptAside = kept;
    else
        (void)system.removeEmptyFolder(kept);
    return report;
}

std::string listStayed(const MoveReport& report)
{
    std::string list;
    for (const auto& [name, reason] : report.stayed) {
        if (!list.empty())
            list += ", ";
        list += "«";
        for (const char c : name) {
            // As a signed char, the bytes of "ñ" would be negative and pass for control
            // characters; unsigned, they are above 0x7f and are kept as they are.
            const auto byte = static_cast<unsigned char>(c);
            if (byte == '\n') {
                list += "\\n";
            } else if (byte < 0x20 || byte == 0x7f) {
                // Four characters and the terminator fit: byte 27 is written as "\x1b".
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
                list += escaped;
            } else {
                list += c;
            }
        }
        list += "» (" + reason + ")";
    }
    return list;
}

} // namespace fig::place
