// Cross-checks against two independent programs, PIL and ImageMagick, run at test time by
// foreign_bitmaps.py: our reader sees in their files what they see, and they see in our files
// what we drew. Skips, saying why, when Python's PIL or ImageMagick's convert is missing
// (scripts/install-deps installs both).

#include "HandMadeBitmap.h"
#include "TestPictures.h"
#include "files/BitmapDecoder.h"
#include "files/BitmapEncoder.h"
#include "files/Failure.h"
#include "files/FormatOfOrigin.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fig::test {
namespace {

namespace fs = std::filesystem;

const std::string kPython = FIGURETAS_PIL_PYTHON;
// May be empty, which haveImageMagick takes to mean that there is no convert.
const std::string kConvert = FIGURETAS_IMAGEMAGICK_CONVERT;
const std::string kScript = std::string(FIGURETAS_FILES_TEST_DIR) + "/foreign_bitmaps.py";

// Single quotes keep the shell from splitting or expanding a path. Nothing is escaped, so the text
// must not hold a single quote itself.
std::string quoted(const std::string& s)
{
    return "'" + s + "'";
}

// The script's exit status, or -1 when it could not be run at all.
int runScript(const std::string& mode, const std::string& folder)
{
    const std::string command = quoted(kPython) + " " + quoted(kScript) + " " + mode + " " + quoted(folder) + " " +
                                quoted(kConvert) + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // std::system gives a wait status, not an exit code, so it has to be unpacked before it can be
    // compared with 0 or 77.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The channel values a picture can hold when it came from 16-bit pixels: readers widen 5 and
// 6 bits to 8 in different ways (PIL truncates, ImageMagick copies the top bits, we round), so
// such pictures are compared at the file's own precision, where they must agree exactly.
struct Precision {
    // Bits kept per channel. The default of 8 makes difference() compare the colours exactly.
    int red = 8, green = 8, blue = 8;
};

// Takes the precision from the form the decoder recorded, so the surface must carry a format of
// origin, as the decoded ones passed here do. With bit fields the set bits of each mask are
// counted: 0xF800, 0x07E0 and 0x001F give 5, 6 and 5.
Precision precisionOf(const Surface& decoded)
{
    const FormatOfOrigin& o = *formatOfOrigin(decoded);
    if (o.bitsPerPixel != 16)
        return {};
    auto bits = [](std::uint32_t m) { return std::popcount(m); };
    if (o.compression == FormatOfOrigin::Compression::BitFields)
        return {bits(o.redMask), bits(o.greenMask), bits(o.blueMask)};
    // Sixteen-bit pixels without masks hold five bits per channel.
    return {5, 5, 5};
}

// Scales 0..255 down to 0..2^bits-1 and rounds, which undoes each way of widening. The 5-bit value
// 3 becomes 25 when rounded and 24 when truncated; 25 * 31 / 255 = 3.04 and 24 * 31 / 255 = 2.92,
// so both come back as 3.
int atPrecision(int value, int bits)
{
    const double max = std::ldexp(1.0, bits) - 1;
    return int(std::lround(value * max / 255.0));
}

// Returns "" when the pictures agree, else the first pixel that differs, with both colours in
// hexadecimal and the precision used.
std::string difference(const Picture& ours, const Picture& theirs, Precision p)
{
    if (p.red == 8 && p.green == 8 && p.blue == 8)
        return firstDifference(ours, theirs);
    // Pictures of different sizes must leave here, because the loop below indexes both pixel lists
    // with the same i.
    if (ours.width != theirs.width || ours.height != theirs.height)
        return firstDifference(ours, theirs);
    for (std::size_t i = 0; i < ours.pixels.size(); ++i) {
        const Color a = ours.pixels[i], b = theirs.pixels[i];
        if (atPrecision(redOf(a), p.red) != atPrecision(redOf(b), p.red) ||
            atPrecision(greenOf(a), p.green) != atPrecision(greenOf(b), p.green) ||
            atPrecision(blueOf(a), p.blue) != atPrecision(blueOf(b), p.blue)) {
            std::ostringstream out;
            out << "pixel " << i << ": " << std::hex << a << " against " << b << " at " << std::dec << p.red << "-"
                << p.green << "-" << p.blue << " bits";
            return out.str();
        }
    }
    return {};
}

// The script writes its bitmaps once for the whole suite, into a folder the tests share.
// SetUpTestSuite only records how that went; SetUp then turns the record into a skip or a failure
// for each test.
class ForeignTools : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new TemporaryFolder;
        if (::access(kPython.c_str(), X_OK) != 0) {
            skipReason_ = kPython + " is missing";
            return;
        }
        const int status = runScript("write", folder_->path());
        // The script's status 77 means that PIL cannot be imported and leads to a skip. Any other
        // status but 0 leaves the reason empty, so the assertion in SetUp fails instead.
        if (status == 77)
            skipReason_ = "PIL is missing for " + kPython + " (Debian's python3-pil)";
        else if (status != 0)
            skipReason_ = "";  // the script failed: the tests say so instead of skipping
        writeStatus_ = status;
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

    void SetUp() override
    {
        // The reason is looked at before the status, because a missing Python or PIL also leaves a
        // status other than 0.
        if (!skipReason_.empty())
            GTEST_SKIP() << skipReason_;
        ASSERT_EQ(writeStatus_, 0) << "foreign_bitmaps.py write failed";
    }

    static bool haveImageMagick() { return !kConvert.empty() && ::access(kConvert.c_str(), X_OK) == 0; }

    // Lies inside the shared folder, so it is removed along with it.
    static std::string subfolder(const std::string& name)
    {
        const std::string path = folder_->file(name);
        fs::create_directories(path);
        return path;
    }

    static TemporaryFolder* folder_;
    static std::string skipReason_;
    static int writeStatus_;
};

TemporaryFolder* ForeignTools::folder_ = nullptr;
std::string ForeignTools::skipReason_;
// Stays -1 when Python is missing and the script was never started.
int ForeignTools::writeStatus_ = -1;

struct IndexRow {
    std::string variant, bitmap, dump;
};

// One row per line, with three fields separated by tabs: the variant, the bitmap's path and the
// path of the PPM dump the other program made of it. A field the line lacks stays empty.
std::vector<IndexRow> readIndex(const std::string& path)
{
    std::vector<IndexRow> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        IndexRow r;
        std::getline(fields, r.variant, '\t');
        std::getline(fields, r.bitmap, '\t');
        std::getline(fields, r.dump, '\t');
        rows.push_back(r);
    }
    return rows;
}

TEST_F(ForeignTools, OurReaderSeesWhatTheyReadInTheirOwnFiles)
{
    const std::vector<IndexRow> rows = readIndex(folder_->file("index.tsv"));
    // With an empty index the loop below would check nothing and still pass.
    ASSERT_GE(rows.size(), 30u);
    std::set<std::string> forms;  // "bits/compression/header" of every file read
    for (const IndexRow& row : rows) {
        SCOPED_TRACE(row.variant + ": " + row.bitmap);
        const std::optional<Picture> theirs = readPpm(row.dump);
        ASSERT_TRUE(theirs.has_value());
        try {
            const Surface ours = decodeBitmap(readBytes(row.bitmap));
            EXPECT_EQ(difference(pictureOf(ours), *theirs, precisionOf(ours)), "");
            // Records the form our decoder recognised, not the one the variant's name claims: a
            // 16-bit file with compression 3 and a header other than Core becomes "16/3/info".
            const FormatOfOrigin& o = *formatOfOrigin(ours);
            forms.insert(std::to_string(o.bitsPerPixel) + "/" + std::to_string(int(o.compression)) + "/" +
                         (o.header == FormatOfOrigin::Header::Core ? "core" : "info"));
        } catch (const Failure& f) {
            ADD_FAILURE() << "refused: " << f.what();
        }
    }
    // These four forms are asked for even without ImageMagick; the others are added only when
    // convert is there to make them.
    std::set<std::string> expected = {"1/0/info", "8/0/info", "24/0/info", "32/0/info"};
    if (haveImageMagick())
        expected.insert({"4/0/info", "8/1/info", "16/3/info", "32/3/info", "4/0/core", "8/0/core", "24/0/core"});
    for (const std::string& form : expected)
        EXPECT_TRUE(forms.count(form)) << "no file of the form " << form << " was made";
}

// Files the two programs cannot write, made here field by field and read by all three.
struct HandMade {
    const char* name;
    HandMadeBitmap file;
    // PIL 9 mis-reads run-length deltas and refuses 4-bit absolute runs of odd length; for
    // those files only ImageMagick's reading is compared.
    bool pilReadsIt;
};

// The data must already be laid out as in the file, rows padded to four bytes or run-length codes.
// A negative height marks a file stored from the top down.
HandMadeBitmap handMade(int bits, int width, int height, std::vector<std::uint8_t> data,
                        std::vector<Color> palette = {}, std::uint32_t compression = 0)
{
    HandMadeBitmap f;
    f.bitsPerPixel = std::uint16_t(bits);
    f.width = width;
    f.height = height;
    f.pixelData = std::move(data);
    f.palette = std::move(palette);
    f.compression = compression;
    return f;
}

// Byte i is i * step modulo 256, so neighbouring bytes differ: with step 37, byte 7 is 259 - 256 =
// 3. Callers pass the padded size: 5 pixels of 24 bits take 15 bytes, padded to 16, and 3 rows
// make 48.
std::vector<std::uint8_t> ramp(std::size_t count, int step)
{
    std::vector<std::uint8_t> out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = std::uint8_t(i * std::size_t(step));
    return out;
}

std::vector<HandMade> handMadeFiles()
{
    const std::vector<Color> palette = {0x203040, clRed, 0x00FF00, clBlue, clWhite, 0x808000};
    HandMadeBitmap v4 = handMade(16, 5, 3, ramp(36, 29), {}, 3);
    v4.headerSize = 108;
    v4.masks = {0xF800, 0x07E0, 0x001F, 0};
    // TheyReadWhatWeWrite picks entries 0, 2 and 6 by position, so new files belong at the end. In
    // the RLE8 delta file, 2, 1 paints two pixels of index 1, then 0, 2, 1, 1 moves one right and
    // one row on, to column 3, where 1, 4 paints one pixel. In the odd RLE4 run, 0, 5 announces
    // five indices, held in the three bytes 0x12, 0x34 and 0x50, and a 0 pads them to an even
    // count.
    return {
        {"top-down 24 bit", handMade(24, 5, -3, ramp(48, 5)), true},
        {"top-down 8 bit", handMade(8, 3, -2, paddedRows({{0, 1, 2}, {3, 4, 5}}), palette), true},
        {"16 bit 5-5-5 without masks", handMade(16, 3, 2, ramp(16, 37)), true},
        {"108-byte header, 5-6-5 bit fields", v4, true},
        {"RLE8 of runs and absolute runs", handMade(8, 6, 2, {3, 1, 3, 2, 0, 0, 0, 3, 4, 5, 1, 0, 3, 3, 0, 1}, palette, 1), true},
        {"RLE8 with a delta", handMade(8, 4, 3, {2, 1, 0, 2, 1, 1, 1, 4, 0, 0, 4, 5, 0, 1}, palette, 1), false},
        {"RLE4 of even runs", handMade(4, 6, 2, {6, 0x12, 0, 0, 4, 0x34, 2, 0x55, 0, 1}, palette, 2), true},
        {"RLE4 with an odd absolute run", handMade(4, 5, 1, {0, 5, 0x12, 0x34, 0x50, 0, 0, 1}, palette, 2), false},
        {"RLE4 with a delta", handMade(4, 4, 2, {1, 0x10, 0, 2, 2, 1, 2, 0x44, 0, 1}, palette, 2), false},
    };
}

TEST_F(ForeignTools, OurReaderSeesWhatTheyReadInHandMadeFiles)
{
    if (!haveImageMagick())
        GTEST_SKIP() << "ImageMagick's convert is missing; only it reads every hand-made file";
    const std::string folder = subfolder("hand-made");
    const std::vector<HandMade> files = handMadeFiles();
    // Each file is named by its place in the list, which is how the loop below finds the dumps
    // made from it.
    for (std::size_t i = 0; i < files.size(); ++i)
        writeBytes(folder + "/" + std::to_string(i) + ".bmp", files[i].file.bytes());
    // In "read" mode the script leaves the dumps beside each bitmap, ending in .im.ppm for
    // ImageMagick and .pil.ppm for PIL.
    ASSERT_EQ(runScript("read", folder), 0);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].name);
        const Surface ours = decodeBitmap(files[i].file.bytes());
        const std::string base = folder + "/" + std::to_string(i);
        const std::optional<Picture> im = readPpm(base + ".im.ppm");
        ASSERT_TRUE(im.has_value()) << "ImageMagick refused it";
        EXPECT_EQ(difference(pictureOf(ours), *im, precisionOf(ours)), "") << "against ImageMagick";
        if (files[i].pilReadsIt) {
            const std::optional<Picture> pil = readPpm(base + ".pil.ppm");
            ASSERT_TRUE(pil.has_value()) << "PIL refused it";
            EXPECT_EQ(difference(pictureOf(ours), *pil, precisionOf(ours)), "") << "against PIL";
        }
    }
}

// Every form our writer produces, from drawings opened from the programs' files (or made here)
// and painted on, must be read by both programs as we drew it.
TEST_F(ForeignTools, TheyReadWhatWeWrite)
{
    if (!haveImageMagick())
        GTEST_SKIP() << "ImageMagick's convert is missing";
    auto opened = [](const std::string& path) { return decodeBitmap(readBytes(path)); };
    // Takes the surface by value and returns it painted. On a drawing one pixel wide the first
    // rectangle starts beyond the only column, so only the second can show.
    auto painted = [](Surface s) {
        s.setBrushColor(0x3366CC);
        s.fillRect(1, 0, 3, 2);
        s.setBrushColor(0xF0E0D0);
        s.fillRect(0, 2, 2, 3);
        return s;
    };
    const std::string f = folder_->path();
    const std::vector<HandMade> hand = handMadeFiles();
    // The entries differ in the form they came from, which is what the encoder has to deal with.
    // The "-kept" ones are saved unpainted, so run-length drawings are written both untouched and
    // changed. The files starting with im- exist only when convert does, hence the skip above.
    const std::vector<std::pair<std::string, Surface>> drawings = {
        {"blank-w1", painted(Surface(1, 3))},
        {"blank-w3", painted(Surface(3, 3))},
        {"blank-w5", painted(Surface(5, 3))},
        {"blank-w7", painted(Surface(7, 3))},
        {"from-100x80", painted(opened(f + "/pil-rgb24-cien100x80.bmp"))},
        {"pal1", painted(opened(f + "/pil-pal1-photo23x17.bmp"))},
        {"pal4", painted(opened(f + "/im-pal4-photo23x17.bmp"))},
        {"pal8", painted(opened(f + "/pil-pal8-photo23x17.bmp"))},
        {"core8", painted(opened(f + "/im-core8-photo23x17.bmp"))},
        {"core4", painted(opened(f + "/im-core4-photo23x17.bmp"))},
        {"core24", painted(opened(f + "/im-core24-photo23x17.bmp"))},
        {"rgb555", painted(decodeBitmap(hand[2].file.bytes()))},
        {"rgb565", painted(opened(f + "/im-rgb565-photo23x17.bmp"))},
        {"bgrx32", painted(opened(f + "/pil-rgbx32-photo23x17.bmp"))},
        {"bitfields32", painted(opened(f + "/im-bgra32bf-photo23x17.bmp"))},
        {"from-v5", painted(opened(f + "/im-rgb24v5-photo23x17.bmp"))},
        {"from-top-down", painted(decodeBitmap(hand[0].file.bytes()))},
        {"rle8-kept", opened(f + "/im-rle8-photo23x17.bmp")},
        {"rle8-painted", painted(opened(f + "/im-rle8-photo23x17.bmp"))},
        {"rle4-kept", decodeBitmap(hand[6].file.bytes())},
    };
    // A folder of its own, so that the script reads only the bitmaps written here.
    const std::string folder = subfolder("ours");
    for (const auto& [name, surface] : drawings)
        writeBytes(folder + "/" + name + ".bmp", encodeBitmap(surface));
    ASSERT_EQ(runScript("read", folder), 0);
    for (const auto& [name, surface] : drawings) {
        SCOPED_TRACE(name);
        const Surface reread = decodeBitmap(readBytes(folder + "/" + name + ".bmp"));
        // On a paletted drawing the painted colours became the nearest table entries (the
        // round-trip tests check which); every other form holds what was drawn.
        if (formatOfOrigin(reread)->bitsPerPixel > 8) {
            EXPECT_EQ(difference(pictureOf(reread), pictureOf(surface), precisionOf(reread)), "") << "read by us";
        }
        for (const char* tool : {"pil", "im"}) {
            const std::optional<Picture> theirs = readPpm(folder + "/" + name + "." + tool + ".ppm");
            ASSERT_TRUE(theirs.has_value()) << tool << " refused our file";
            // The tools are compared with our own rereading, not with the drawing, because in a
            // paletted file the painted colours have already moved to table entries. For the
            // deeper forms the check above ties that rereading to the drawing.
            EXPECT_EQ(difference(pictureOf(reread), *theirs, precisionOf(reread)), "") << "read by " << tool;
        }
    }
}

} // namespace
} // namespace fig::test
