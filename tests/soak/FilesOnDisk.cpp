/*
 * Keeps an in-memory record of what the drawings folder should hold and compares the disk with it.
 * Each entry pairs a file's bytes with a stamp taken from the disk, so a cheap stamp comparison
 * can run often and a full read only on request. The record is filled by `prepare` and then by
 * `remember` after each save; `firstDifference` only reads it. The undo snapshot is followed by
 * its stamp alone.
 */
#include "FilesOnDisk.h"

#include "../../src/drawing/Surface.h"
#include "../../src/files/BitmapEncoder.h"
#include "../../src/files/FormatOfOrigin.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <sys/stat.h>

namespace fig::soak {

namespace fs = std::filesystem;

std::optional<FileStamp> stampOf(const std::string& path)
{
    // `lstat` stamps a link itself, not the file it leads to. Any failure, not just a missing
    // file, gives no stamp.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileStamp{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::uint64_t(st.st_size),
                     std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// A file that cannot be opened reads as "", just like an empty one, so callers that care must
// check the stamp first.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::set<std::string> entriesOf(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.insert(entry.path().filename().string());
    return names;
}

namespace {

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot prepare " + path);
}

std::string asString(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A drawing in colours the program never paints, so that a changed pixel shows.
Surface patterned(int width, int height, FormatOfOrigin origin, const std::vector<Color>& colours)
{
    std::vector<Color> pixels;
    // Blocks of 7 by 5 pixels step through the colours: with three of them, x = 20, y = 12 gives
    // (2 + 2) % 3 = 1, the second colour.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(colours[std::size_t((x / 7 + y / 5) % int(colours.size()))]);
    return Surface(width, height, std::move(pixels), std::move(origin));
}

} // namespace

void DrawingsOnDisk::keepFile(const std::string& path, const std::string& bytes, int width, int height, bool opens)
{
    // The stamp comes from the disk but the bytes from the caller, so the file must already be
    // written. A path kept before gets its entry replaced.
    const auto stamp = stampOf(absolute(path));
    if (!stamp)
        throw std::runtime_error("no file at " + path);
    entries_[path] = Entry{false, bytes, width, height, opens, *stamp};
}

void DrawingsOnDisk::keepFolder(const std::string& path) { entries_[path] = Entry{true, {}, 0, 0, false, {}}; }

void DrawingsOnDisk::prepare()
{
    fs::create_directories(absolute("Dibujos/sub"));
    keepFolder("Dibujos/sub");
    // A name whose file is a folder: "Abrir" cannot read it and "Guardar" cannot replace it.
    fs::create_directories(absolute("Dibujos/carpeta.bmp"));
    keepFolder("Dibujos/carpeta.bmp");

    writeBytes(absolute("Dibujos/vacio.bmp"), "");
    // An empty file counts as a drawing that opens, 0 by 0.
    keepFile("Dibujos/vacio.bmp", "", 0, 0, true);

    const std::string big = asString(encodeBitmap(patterned(300, 120, FormatOfOrigin{}, {0x123456, 0xFEDCBA, 0x0F0F0F})));
    writeBytes(absolute("Dibujos/grande.bmp"), big);
    keepFile("Dibujos/grande.bmp", big, 300, 120, true);

    // Eight bits a pixel with every colour the program paints in its table, so that whatever is
    // painted on it is saved back exactly.
    FormatOfOrigin paletted;
    paletted.bitsPerPixel = 8;
    paletted.palette = {clBlack, clWhite, clRed,     clBlue,  clNavy,       clGreen,  clYellow,
                        clGray,  clSilver, clSkyBlue, clOlive, clMoneyGreen, clMaroon, 0x402010};
    const std::string small = asString(encodeBitmap(patterned(37, 21, paletted, {0x402010, clMaroon})));
    writeBytes(absolute("Dibujos/paleta.bmp"), small);
    keepFile("Dibujos/paleta.bmp", small, 37, 21, true);

    writeBytes(absolute("Dibujos/texto.bmp"), "esto no es un dibujo");
    keepFile("Dibujos/texto.bmp", "esto no es un dibujo", 0, 0, false);
}

void DrawingsOnDisk::remember(const std::string& path, int width, int height)
{
    // The bytes are read back from the disk, so this records whatever was saved; only later
    // changes can show as a difference.
    keepFile(path, readBytes(absolute(path)), width, height, true);
}

const DrawingsOnDisk::Entry* DrawingsOnDisk::find(const std::string& path) const
{
    const auto it = entries_.find(path);
    return it == entries_.end() ? nullptr : &it->second;
}

bool DrawingsOnDisk::folderExists(const std::string& path) const
{
    // The top folder has no entry of its own and is taken to exist without a look at the disk.
    if (path == "Dibujos")
        return true;
    const Entry* e = find(path);
    return e && e->folder;
}

std::string DrawingsOnDisk::firstDifference(bool everyByte) const
{
    std::set<std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(absolute("Dibujos"), ec); !ec && it != fs::end(it); it.increment(ec))
        found.insert("Dibujos/" + fs::relative(it->path(), absolute("Dibujos")).string());
    // A listing that broke off half-way would make files seem gone, so the error is reported
    // before any names are compared.
    if (ec)
        return "the drawings folder cannot be listed: " + ec.message();
    for (const auto& [path, entry] : entries_)
        if (!found.count(path))
            return path + " has gone";
    for (const std::string& path : found)
        if (!entries_.count(path))
            return path + " appeared without a \"Guardar\" of its name";

    for (const auto& [path, entry] : entries_) {
        if (entry.folder) {
            if (!fs::is_directory(absolute(path)))
                return path + " is no longer a folder";
            // Folders skip the stamp, since saving a file inside one changes its modification
            // time.
            continue;
        }
        const auto stamp = stampOf(absolute(path));
        if (!stamp || !(*stamp == entry.stamp))
            return path + " was rewritten without a \"Guardar\" of its name";
        if (everyByte && readBytes(absolute(path)) != entry.bytes)
            return path + " holds other bytes than were saved";
    }
    return {};
}

bool SnapshotOnDisk::changedSinceLastLook()
{
    const auto now = stampOf(path_);
    // Appearing and vanishing count as changes too. `stamp_` starts empty, so the first call
    // returns true if the file exists.
    const bool changed = now != stamp_;
    stamp_ = now;
    return changed;
}

} // namespace fig::soak
