/*
 * Holds one process-wide folder name, from which each drawing path's prefix is built on request.
 */
#include "DrawingsFolder.h"

#include "../files/DataPaths.h"

namespace fig {
namespace {

// Empty means the default folder, so naming an empty one restores it.
std::string named;

} // namespace

void useDrawingsFolder(const std::string& folder) { named = folder; }

std::string drawingsFolderPrefix() { return named.empty() ? std::string(paths::kDrawingsFolder) : named + "/"; }

} // namespace fig
