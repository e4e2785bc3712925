// Decoding and encoding bitmap files with our codec, stb_image and Qt's QImage, side by side
// in one run, followed by a table of the ratios and one of the peak memory of opening a large
// file. Run by `make bench` (not by the tests), or alone:
//   build/bench/bench/codec/bench_codec
// Qt is compared only in builds with Qt (not FIGURETAS_CORE_ONLY).

#include "BenchPictures.h"
#include "PeakMemory.h"
#include "files/BitmapDecoder.h"
#include "files/BitmapEncoder.h"

#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#ifdef FIGURETAS_BENCH_QT
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#endif

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

namespace fig::bench {
namespace {

const std::vector<int> kSides = {200, 4096};

const std::vector<std::uint8_t>& fileOf(Form form, int side)
{
    static std::map<std::pair<Form, int>, std::vector<std::uint8_t>> files;
    auto& file = files[{form, side}];
    if (file.empty())
        file = benchFile(form, side);
    return file;
}

std::string key(const char* operation, const char* codec, Form form, int side)
{
    return std::string(operation) + "/" + codec + "/" + nameOf(form) + "/" + std::to_string(side);
}

void decodeOurs(benchmark::State& state, Form form, int side)
{
    const auto& file = fileOf(form, side);
    for (auto _ : state) {
        Surface s = decodeBitmap(file);
        benchmark::DoNotOptimize(s.bits());
    }
}

void decodeStb(benchmark::State& state, Form form, int side)
{
    const auto& file = fileOf(form, side);
    for (auto _ : state) {
        int w = 0, h = 0, n = 0;
        // Four channels out, like our 32-bit pixels.
        stbi_uc* pixels = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &n, 4);
        if (!pixels) {
            state.SkipWithError("stb_image cannot read this form");
            return;
        }
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

void encodeOurs(benchmark::State& state, Form form, int side)
{
    const Surface s = decodeBitmap(fileOf(form, side));
    for (auto _ : state) {
        std::vector<std::uint8_t> out = encodeBitmap(s);
        benchmark::DoNotOptimize(out.data());
    }
}

#ifdef FIGURETAS_BENCH_QT
QByteArray qtBytes(Form form, int side)
{
    const auto& file = fileOf(form, side);
    return QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
}

void decodeQt(benchmark::State& state, Form form, int side)
{
    const QByteArray bytes = qtBytes(form, side);
    for (auto _ : state) {
        QImage image = QImage::fromData(bytes, "BMP");
        if (image.isNull()) {
            state.SkipWithError("QImage cannot read this form");
            return;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The same followed by what our reader does and Qt's does not: colours of 4 bytes a pixel.
// For a paletted file Qt's reader keeps the 1-byte indices; this is the like-for-like figure.
void decodeQtToRgb32(benchmark::State& state, Form form, int side)
{
    const QByteArray bytes = qtBytes(form, side);
    for (auto _ : state) {
        QImage image = QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_RGB32);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// Qt writes what its reader made of the same file: 24 bits for true colour, 8 for a table.
void encodeQt(benchmark::State& state, Form form, int side)
{
    const QImage image = QImage::fromData(qtBytes(form, side), "BMP");
    for (auto _ : state) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        benchmark::DoNotOptimize(out.data());
    }
}

// For paletted forms, the like-for-like of our writer: colours of 4 bytes a pixel mapped to the
// file's table (nearest entry, no dithering) and written.
void encodeQtFromRgb32(benchmark::State& state, Form form, int side)
{
    const QImage indexed = QImage::fromData(qtBytes(form, side), "BMP");
    const QImage colours = indexed.convertToFormat(QImage::Format_RGB32);
    const QList<QRgb> table = indexed.colorTable();
    for (auto _ : state) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        colours.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither).save(&buffer, "BMP");
        benchmark::DoNotOptimize(out.data());
    }
}
#endif

// Whether a run went to its end. Google Benchmark 1.8 replaced the run's `error_occurred` with
// `skipped` (zero when the run was not skipped); a run is asked by whichever name it has.
template <typename R>
bool ranToTheEnd(const R& run)
{
    if constexpr (requires { run.skipped; })
        return static_cast<int>(run.skipped) == 0;
    else
        return !run.error_occurred;
}

// Keeps every run's time per iteration, for the table of ratios after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (ranToTheEnd(run) && run.iterations > 0)
                seconds_[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }

    double ms(const std::string& name) const
    {
        auto it = seconds_.find(name);
        return it == seconds_.end() ? -1 : it->second * 1000.0;
    }

private:
    std::map<std::string, double> seconds_;
};

bool paletted(Form form)
{
    return form == Form::Paletted8 || form == Form::Rle8;
}

void printRatios(const RatioReporter& r)
{
    std::printf("\nTimes in ms; a ratio is the other codec's time over ours (above 1: ours is faster).\n");
    std::printf("Targets: decode at least 1.5x faster than both; encode at least as fast as QImage.\n");
    std::printf("QImage keeps a paletted file as 1-byte indices; \"+RGB32\" adds the conversion to the 4-byte\n");
    std::printf("colours our reader makes, and \"from RGB32\" the mapping of colours to the table our writer does.\n\n");
    std::printf("%-13s %4s | %8s %8s %6s %8s %6s %8s %6s | %8s %8s %6s %8s %6s\n", "form", "side", "decode", "stb", "ratio",
                "QImage", "ratio", "+RGB32", "ratio", "encode", "QImage", "ratio", "fromRGB32", "ratio");
    auto cell = [](double ours, double theirs) {
        if (theirs < 0)
            std::printf(" %8s %6s", "n/a", "");
        else
            std::printf(" %8.3f %5.2fx", theirs, theirs / ours);
    };
    for (Form form : allForms()) {
        for (int side : kSides) {
            const double ours = r.ms(key("decode", "ours", form, side));
            if (ours < 0)
                continue;  // left out by --benchmark_filter
            std::printf("%-13s %4d | %8.3f", nameOf(form), side, ours);
            cell(ours, r.ms(key("decode", "stb", form, side)));
            cell(ours, r.ms(key("decode", "qimage", form, side)));
            cell(ours, r.ms(key("decode", "qimage+rgb32", form, side)));
            const double encode = r.ms(key("encode", "ours", form, side));
            std::printf(" | %8.3f", encode);
            cell(encode, r.ms(key("encode", "qimage", form, side)));
            cell(encode, paletted(form) ? r.ms(key("encode", "qimage-from-rgb32", form, side)) : -1);
            std::printf("\n");
        }
    }
    std::printf("\nRLE8 encode writes the kept file back; stb_image reads no run-length files.\n");
}

} // namespace
} // namespace fig::bench

int main(int argc, char** argv)
{
    using namespace fig::bench;
    int exitCode = 0;
    if (openAndMeasureIfAsked(argc, argv, exitCode))
        return exitCode;
    for (Form form : allForms()) {
        for (int side : kSides) {
            const auto unit = side > 1000 ? benchmark::kMillisecond : benchmark::kMicrosecond;
            benchmark::RegisterBenchmark(key("decode", "ours", form, side).c_str(), decodeOurs, form, side)->Unit(unit);
            benchmark::RegisterBenchmark(key("decode", "stb", form, side).c_str(), decodeStb, form, side)->Unit(unit);
#ifdef FIGURETAS_BENCH_QT
            benchmark::RegisterBenchmark(key("decode", "qimage", form, side).c_str(), decodeQt, form, side)->Unit(unit);
            benchmark::RegisterBenchmark(key("decode", "qimage+rgb32", form, side).c_str(), decodeQtToRgb32, form, side)
                ->Unit(unit);
#endif
            benchmark::RegisterBenchmark(key("encode", "ours", form, side).c_str(), encodeOurs, form, side)->Unit(unit);
#ifdef FIGURETAS_BENCH_QT
            benchmark::RegisterBenchmark(key("encode", "qimage", form, side).c_str(), encodeQt, form, side)->Unit(unit);
            if (paletted(form))
                benchmark::RegisterBenchmark(key("encode", "qimage-from-rgb32", form, side).c_str(), encodeQtFromRgb32, form,
                                             side)
                    ->Unit(unit);
#endif
        }
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    return printPeakMemoryTable(argv[0]) ? 0 : 1;
}
