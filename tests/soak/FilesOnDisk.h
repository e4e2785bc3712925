#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace fig::soak {

// Which version of a file is on disk: a replaced or rewritten file changes at least one of these.
struct FileStamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
std::optional<FileStamp> stampOf(const std::string& path);
std::string readBytes(const std::string& path);

// What the drawings folder must hold: every file the program saved, byte for byte, and the
// files and folders put there before the run; nothing else, not even a temporary left over.
class DrawingsOnDisk {
public:
    struct Entry {
        bool folder = false;
        std::string bytes;
        int width = 0, height = 0;  // of the drawing it opens as
        bool opens = true;          // whether "Abrir" accepts it
        FileStamp stamp;
    };

    // `root` is the working folder; paths below are relative to it ("Dibujos/x.bmp").
    explicit DrawingsOnDisk(std::string root) : root_(std::move(root)) {}

    // Writes the files and folders the soak starts with and remembers them.
    void prepare();
    // After a "Guardar" that succeeded: the file now on disk is the one to keep.
    void remember(const std::string& path, int width, int height);
    const Entry* find(const std::string& path) const;
    bool folderExists(const std::string& path) const;

    // The first difference between the folder and what it must hold, or "" when there is none.
    // Files whose stamp is unchanged are compared byte for byte only when `everyByte` is set.
    std::string firstDifference(bool everyByte) const;

    std::string absolute(const std::string& path) const { return root_ + "/" + path; }

private:
    void keepFile(const std::string& path, const std::string& bytes, int width, int height, bool opens);
    void keepFolder(const std::string& path);

    std::string root_;
    std::map<std::string, Entry> entries_;
};

// The undo snapshot: it changes only when a left click on the drawing area writes it.
class SnapshotOnDisk {
public:
    explicit SnapshotOnDisk(std::string path) : path_(std::move(path)) {}
    // Whether the file is another one than when last asked; the first call sets the baseline.
    bool changedSinceLastLook();
    bool exists() const { return stamp_.has_value(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::optional<FileStamp> stamp_;
};

// The names found in a folder (files and folders, one level), for leftovers such as temporaries.
std::set<std::string> entriesOf(const std::string& folder);

} // namespace fig::soak
