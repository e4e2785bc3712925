#pragma once

#include "PlaceSystem.h"

#include <string>

namespace fig::place {

// Whether the two names lead to one file or folder on one disk: then removing one of them
// would remove what the other shows.
bool sameObject(const Found& a, const Found& b);

// Whether the file found under a name is what a copy cut short leaves: a first part of the
// whole file, and shorter. Copies made here never show under their name before they are whole,
// but earlier versions copied straight to the name.
bool isCutCopyOf(PlaceSystem& system, const std::string& found, const std::string& whole);

// Where a relative link in `folder` points, as a full path, when that lies outside the folder:
// there the link must say it in full, or it would point elsewhere from a new folder. Empty for a
// link that moves with its target, or whose target cannot be found.
std::string absoluteTarget(PlaceSystem& system, const std::string& link, const std::string& folder);

// Whether the entry `entry` of `folder` is already at `there`, whole: a start cut after the
// copy took its name and before the original went. Links compare by where they point, folders
// by all they hold, files by their bytes.
bool sameEntry(PlaceSystem& system, const std::string& entry, const std::string& there, const std::string& folder);

} // namespace fig::place
