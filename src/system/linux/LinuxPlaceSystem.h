#pragma once

#include "place/PlaceSystem.h"

namespace fig::place {

// The working folder's places and file operations on Linux: the XDG folders of the desktop
// (XDG_DATA_HOME, user-dirs.dirs), the installed data beside the program, and the descriptor
// calls that saving uses too, each change flushed to the disk before the next one counts on it.
class LinuxPlaceSystem : public PlaceSystem {
public:
    std::string installedBases() override;
    std::optional<std::string> dataHome() override;
    std::optional<std::string> picturesFolder() override;

    Found look(const std::string& path) override;
    Found lookThrough(const std::string& path) override;
    std::vector<std::string> names(const std::string& folder) override;
    std::optional<std::string> linkTarget(const std::string& path) override;
    std::optional<std::string> realPath(const std::string& path) override;
    bool isMountPoint(const std::string& path) override;
    std::string mountOf(const std::string& path) override;
    Owner ownerOf(const std::string& path) override;
    bool startsAlike(const std::string& part, const std::string& whole) override;
    std::optional<std::string> readNote(const std::string& path) override;

    Done makeFolder(const std::string& path) override;
    Done copyWhole(const std::string& from, const std::string& folder, const std::string& name, bool over,
                   const char* stepName) override;
    Done rename(const std::string& from, const std::string& to, bool over) override;
    Done makeLink(const std::string& target, const std::string& path, bool over) override;
    Done remove(const std::string& path) override;
    Done removeEmptyFolder(const std::string& path) override;
    Done writeNote(const std::string& path, const std::string& text) override;
    Done enter(const std::string& folder) override;
    std::unique_ptr<Hold> holdPreparation(const std::string& path, bool& timedOut) override;
    void step(const char* name) override;
};

// The installed data as seen from the program's own file `program`: `fromProgram` is the
// relative way from the program's folder to the data folder, such as "../../share/figuretas".
// The "name/.." pairs are taken out, so that the path a user reads names the folder plainly.
std::string basesBesideProgram(const std::string& program, const std::string& fromProgram);

} // namespace fig::place
