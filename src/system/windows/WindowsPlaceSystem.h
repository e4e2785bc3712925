#pragma once

#include "place/PlaceSystem.h"

namespace fig::place {

// The working folder's places and file operations on Windows:
// - the working folder is "figuretas" in the user's local application data
//   (FOLDERID_LocalAppData, which roams with no profile), with the installed bases copied in;
// - the drawings go into FIGURETAS in the folder Windows names as the user's Pictures today
//   (FOLDERID_Pictures), so that a Pictures folder moved to OneDrive, another disk or a share
//   is followed; Dibujos is no link there (see linksFolders());
// - a copy with PORTABLE.txt beside FIGURETAS.exe (the zip's) works in its own folder when
//   that folder takes new files, and in the user's folders otherwise.
// Paths are UTF-8 with "/" between names ("C:/Users/Núria/Pictures"), which every wide call
// takes; they reach Windows through the files library's long, wide paths, never through the
// ANSI code page. Every change is written through to the disk before the next counts on it.
class WindowsPlaceSystem : public PlaceSystem {
public:
    std::string installedBases() override;
    std::optional<std::string> dataHome() override;
    std::string noDataHome() override { return "Windows no indica la carpeta de datos locales del usuario"; }
    std::optional<std::string> picturesFolder() override;
    std::optional<std::string> portableFolder(std::string& refused) override;
    bool linksFolders() override { return false; }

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

    // The folder FIGURETAS.exe lies in, where the installer and the zip put bases\ and the
    // zip its marker.
    virtual std::string programFolder();
};

// The name of the file beside the program that marks a portable copy (the zip puts it there).
inline constexpr const char* kPortableMarker = "PORTABLE.txt";

} // namespace fig::place
