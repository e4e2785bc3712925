/*
 * Compares entries through PlaceSystem's answers and changes nothing on disk. sameEntry walks two
 * trees in step and asks absoluteTarget for the rewritten form of a relative link. The identity
 * and cut-copy tests stand apart, and WorkingFolder.cpp uses both.
 */
#include "EntryComparison.h"

#include "PlacePaths.h"

#include <algorithm>

namespace fig::place {

bool sameObject(const Found& a, const Found& b)
{
    // Missing entries keep device 0 and node 0, so without the kind checks two absent names would
    // count as one object.
    return a.kind != Kind::Missing && b.kind != Kind::Missing && a.device == b.device && a.node == b.node;
}

bool isCutCopyOf(PlaceSystem& system, const std::string& found, const std::string& whole)
{
    const Found part = system.look(found);
    const Found full = system.look(whole);
    return part.kind == Kind::File && full.kind == Kind::File && part.size < full.size &&
           system.startsAlike(found, whole);
}

std::string absoluteTarget(PlaceSystem& system, const std::string& link, const std::string& folder)
{
    const auto pointed = system.linkTarget(link);
    if (!pointed || pointed->empty() || pointed->front() == '/')
        return {};
    const auto slash = pointed->find_last_of('/');
    const std::string last = slash == std::string::npos ? *pointed : pointed->substr(slash + 1);
    std::optional<std::string> place;
    if (last.empty() || last == "." || last == "..") {
        // A link to a folder by a name of its own, such as "..", names that folder.
        place = system.realPath(joinPath(folder, *pointed));
    } else {
        // Only the parent is resolved, so a last name that is itself a link stays unfollowed: from
        // /a/b, "../c/x" gives /a/c/x.
        const std::string parent = slash == std::string::npos ? "." : pointed->substr(0, slash);
        const auto resolved = system.realPath(joinPath(folder, parent));
        if (resolved)
            place = joinPath(*resolved, last);
    }
    // The place is already resolved, so the folder must be too before the two are compared by
    // name.
    const auto old = system.realPath(folder);
    if (!place || !old || isWithin(*place, *old))
        return {};
    return *place;
}

bool sameEntry(PlaceSystem& system, const std::string& entry, const std::string& there, const std::string& folder)
{
    const Found a = system.look(entry);
    const Found b = system.look(there);
    if (a.kind == Kind::Link || b.kind == Kind::Link) {
        if (a.kind != Kind::Link || b.kind != Kind::Link)
            return false;
        const auto theirs = system.linkTarget(there);
        // The copy may hold the original text or its full-path form; either matches.
        return theirs && (theirs == system.linkTarget(entry) || *theirs == absoluteTarget(system, entry, folder));
    }
    if (a.kind == Kind::Folder) {
        if (b.kind != Kind::Folder)
            return false;
        auto mine = system.names(entry);
        auto others = system.names(there);
        std::sort(mine.begin(), mine.end());
        std::sort(others.begin(), others.end());
        if (mine != others)
            return false;
        // The subfolder becomes the base for relative links found inside it.
        return std::all_of(mine.begin(), mine.end(), [&](const std::string& name) {
            return sameEntry(system, joinPath(entry, name), joinPath(there, name), entry);
        });
    }
    // With equal sizes, a matching first part means that all the bytes match.
    return a.kind == Kind::File && b.kind == Kind::File && a.size == b.size && system.startsAlike(entry, there);
}

} // namespace fig::place
