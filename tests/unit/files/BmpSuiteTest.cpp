// The public BMP suite, read beside the checkout or where FIGURETAS_BMPSUITE_DIR says: every
// "good" file opens with exactly the pixels of one of its references, the "questionable" and
// "bad" ones open or are refused but never crash, and the damaged run-length files keep index
// 0's colour where their data says nothing.

#include "TestPictures.h"
#include "files/BitmapDecoder.h"
#include "files/Failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fig::test {
namespace {

// The folder the build found, unless the environment of the run names another.
std::string suiteFolder()
{
    const char* chosen = std::getenv("FIGURETAS_BMPSUITE_DIR");
    return chosen && *chosen ? chosen : FIGURETAS_BMPSUITE_DIR;
}

const std::string kSuite = suiteFolder();

bool suitePresent()
{
    return std::filesystem::exists(kSuite + "/ref/refmap.tsv") && std::filesystem::is_directory(kSuite + "/g");
}

// `make test` promises every test, so there a missing suite is a failure, not a skip.
bool suiteRequired()
{
    const char* required = std::getenv("FIGURETAS_REQUIRE_BMPSUITE");
    return required && std::string(required) == "1";
}

#define SKIP_WITHOUT_SUITE()                                                                                       \
    if (!suitePresent()) {                                                                                         \
        const std::string where = "the BMP suite is not at " + kSuite +                                            \
                                  " (put it beside the checkout as ../shared/bmpsuite, or set "                    \
                                  "FIGURETAS_BMPSUITE_DIR to where it is)";                                        \
        if (suiteRequired())                                                                                       \
            FAIL() << where;                                                                                       \
        GTEST_SKIP() << where;                                                                                     \
    }

// refmap.tsv: file, bmp version, comma-separated reference images (the PNG names; the PPM
// dumps in ref/ppm carry the same stem, with "rgb24.jpg" dumped as "rgb24-jpg.ppm").
std::map<std::string, std::vector<std::string>> referencesByFile()
{
    std::map<std::string, std::vector<std::string>> out;
    std::ifstream in(kSuite + "/ref/refmap.tsv");
    std::string line;
    std::getline(in, line);  // column names
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string file, version, refs;
        std::getline(fields, file, '\t');
        std::getline(fields, version, '\t');
        std::getline(fields, refs, '\t');
        std::vector<std::string>& list = out[file];
        std::istringstream names(refs);
        std::string name;
        while (std::getline(names, name, ',')) {
            const std::size_t dot = name.rfind('.');
            const std::string ext = name.substr(dot + 1);
            list.push_back(kSuite + "/ref/ppm/" + name.substr(0, dot) + (ext == "png" ? "" : "-" + ext) + ".ppm");
        }
    }
    return out;
}

std::vector<std::string> bitmapsIn(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(kSuite + "/" + folder))
        if (e.path().extension() == ".bmp")
            out.push_back(folder + "/" + e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

Surface decodeSuiteFile(const std::string& name)
{
    const std::vector<std::uint8_t> bytes = readBytes(kSuite + "/" + name);
    return decodeBitmap(bytes);
}

// Empty when the picture equals one of the references; otherwise what differs from each.
std::string mismatchWithAll(const Picture& got, const std::vector<std::string>& references)
{
    std::string report;
    for (const std::string& ref : references) {
        const std::optional<Picture> want = readPpm(ref);
        if (!want) {
            report += ref + ": unreadable; ";
            continue;
        }
        const std::string difference = firstDifference(got, *want);
        if (difference.empty())
            return {};
        report += ref + ": " + difference + "; ";
    }
    return report.empty() ? "no reference" : report;
}

TEST(BmpSuite, EveryGoodFileOpensWithThePixelsOfItsReference)
{
    SKIP_WITHOUT_SUITE();
    const auto references = referencesByFile();
    const auto files = bitmapsIn("g");
    ASSERT_GE(files.size(), 20u);
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(references.count(name)) << "no line in refmap.tsv";
        try {
            const Picture got = pictureOf(decodeSuiteFile(name));
            EXPECT_EQ(mismatchWithAll(got, references.at(name)), "");
        } catch (const Failure& f) {
            ADD_FAILURE() << "refused: " << f.what();
        }
    }
}

TEST(BmpSuite, TheComparisonNoticesAWrongReference)
{
    SKIP_WITHOUT_SUITE();
    const Picture colour = pictureOf(decodeSuiteFile("g/pal8.bmp"));
    EXPECT_NE(mismatchWithAll(colour, {kSuite + "/ref/ppm/pal8gs.ppm"}), "");
    EXPECT_EQ(mismatchWithAll(colour, {kSuite + "/ref/ppm/pal8gs.ppm", kSuite + "/ref/ppm/pal8.ppm"}), "");
}

// Questionable and bad files: any outcome but a crash, a hang or a Failure without text. A
// file that opens must have the size its header gives and a pixel for every point.
void openOrRefuseEach(const std::string& folder)
{
    for (const std::string& name : bitmapsIn(folder)) {
        SCOPED_TRACE(name);
        try {
            const Surface s = decodeSuiteFile(name);
            EXPECT_EQ(pictureOf(s).pixels.size(), std::size_t(s.width()) * std::size_t(s.height()));
        } catch (const Failure& f) {
            EXPECT_STRNE(f.what(), "");
        }
    }
}

TEST(BmpSuite, QuestionableFilesOpenOrAreRefused)
{
    SKIP_WITHOUT_SUITE();
    openOrRefuseEach("q");
}

TEST(BmpSuite, BadFilesAreRefusedOrSurvived)
{
    SKIP_WITHOUT_SUITE();
    openOrRefuseEach("b");
    openOrRefuseEach("x");
}

// What this reader decides for some of the bad files, with the message the user reads.
TEST(BmpSuite, BadFilesThatAreRefused)
{
    SKIP_WITHOUT_SUITE();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"b/badbitcount.bmp", "profundidad de color no admitida"},
        {"q/pal8os2v2-16.bmp", "el tamaño de la cabecera de información no es ninguno de los conocidos"},
        {"b/badplanes.bmp", "el número de planos de color no es 1"},
        {"b/badwidth.bmp", "la anchura de la imagen es negativa"},
        {"b/reallybig.bmp", "la imagen tiene más de 268435456 (2^28) píxeles, el máximo que se puede abrir"},
        {"b/rletopdown.bmp", "una imagen comprimida no puede guardar sus filas de arriba abajo"},
        {"b/shortfile.bmp", "el archivo es más corto de lo que dicen sus cabeceras"},
        {"x/ba-bm.bmp", "no es un mapa de bits (no empieza por \"BM\")"},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        try {
            decodeSuiteFile(name);
            ADD_FAILURE() << "opened";
        } catch (const Failure& f) {
            EXPECT_EQ(std::string(f.what()), message);
        }
    }
}

// Information headers of sizes the suite calls questionable or bad (the other system's
// 64-byte header, and 66 bytes) are read for their first 40 bytes, like any header from 40 up.
TEST(BmpSuite, HeadersOfAnySizeFrom40UpAreRead)
{
    SKIP_WITHOUT_SUITE();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"q/pal8os2v2.bmp", "pal8"},
        {"q/pal8os2v2-sz.bmp", "pal8"},
        {"b/badheadersize.bmp", "pal1"},
    };
    for (const auto& [name, reference] : cases) {
        SCOPED_TRACE(name);
        try {
            const Picture got = pictureOf(decodeSuiteFile(name));
            EXPECT_EQ(mismatchWithAll(got, {kSuite + "/ref/ppm/" + reference + ".ppm"}), "");
        } catch (const Failure& f) {
            ADD_FAILURE() << "refused: " << f.what();
        }
    }
}

// Run-length files whose data skips pixels (deltas, early ends of line, a cut): the pixels
// never set show colour index 0, as the suite's "-0" references draw them.
TEST(BmpSuite, RunLengthGapsShowColourIndexZero)
{
    SKIP_WITHOUT_SUITE();
    for (const std::string stem : {"pal4rlecut", "pal4rletrns", "pal8rlecut", "pal8rletrns"}) {
        SCOPED_TRACE(stem);
        const Picture got = pictureOf(decodeSuiteFile("q/" + stem + ".bmp"));
        EXPECT_EQ(mismatchWithAll(got, {kSuite + "/ref/ppm/" + stem + "-0.ppm"}), "");
    }
}

} // namespace
} // namespace fig::test
