// How long the main window keeps the user waiting: each benchmark sends the real mouse
// events of one action to the main window on the offscreen platform and stops the clock
// once Qt has handled everything they caused, the repaint of the drawing included.

#include "AppFixture.h"

#include "app/Unit1.h"
#include "files/DrawingFiles.h"
#include "files/FormatOfOrigin.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace fig::bench {
namespace {

AppFixture* app = nullptr;

// A drawing the size of a large photograph, in the 24-bit form the program saves.
void writeLargeDrawing(const QString& path, int side)
{
    std::vector<Color> pixels(std::size_t(side) * std::size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            pixels[std::size_t(y) * std::size_t(side) + std::size_t(x)] = rgb(std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y));
    FormatOfOrigin origin;
    origin.bitsPerPixel = 24;
    saveDrawing(Surface(side, side, std::move(pixels), origin), path.toStdString());
}

// Press and release on the drawing: the release over it runs the click handler, which
// writes the undo snapshot, then the release handler paints the segment.
void StrokeWithSnapshot(benchmark::State& state)
{
    app->clear();
    for (auto _ : state) {
        app->press(Qt::LeftButton, AppFixture::onDrawing(20, 30));
        app->release(Qt::LeftButton, AppFixture::onDrawing(180, 170));
    }
}

// The same kind of stroke released outside the drawing: no click, so no snapshot, and the
// segment is clipped at the drawing's edge after about the same length.
void StrokeWithoutSnapshot(benchmark::State& state)
{
    app->clear();
    for (auto _ : state) {
        app->press(Qt::LeftButton, AppFixture::onDrawing(20, 30));
        app->release(Qt::LeftButton, AppFixture::onDrawing(340, 310));
    }
}

// A right click with "Crear Cabeza" selected stamps a head.
void HeadStamp(benchmark::State& state)
{
    app->clear();
    for (auto _ : state) {
        app->press(Qt::RightButton, AppFixture::onDrawing(100, 100));
        app->release(Qt::RightButton, AppFixture::onDrawing(100, 100));
    }
}

void Floor(benchmark::State& state)
{
    app->clear();
    for (auto _ : state)
        app->clickControl("BitBtn2");
}

// Each click on the first base position loads it, then leaves "Crear Cabeza" selected, so
// the next click loads it again.
void BaseLoad(benchmark::State& state)
{
    app->clear();
    for (auto _ : state)
        app->clickControl("RadioButton1");
}

void Undo(benchmark::State& state)
{
    app->clear();
    app->press(Qt::LeftButton, AppFixture::onDrawing(20, 30));
    app->release(Qt::LeftButton, AppFixture::onDrawing(180, 170));
    for (auto _ : state)
        app->clickControl("Button4");
}

void Save(benchmark::State& state)
{
    app->clear();
    app->setName(QStringLiteral("Guardado"));
    for (auto _ : state)
        app->clickControl("Button1");
}

void Open200(benchmark::State& state)
{
    app->clear();
    app->setName(QStringLiteral("Pequeno"));
    for (auto _ : state)
        app->clickControl("Button2");
}

void Open4096(benchmark::State& state)
{
    app->clear();
    app->setName(QStringLiteral("Grande"));
    for (auto _ : state)
        app->clickControl("Button2");
    app->clear();
}

} // namespace
} // namespace fig::bench

int main(int argc, char** argv)
{
    using namespace fig::bench;
    benchmark::Initialize(&argc, argv);
    fig::bench::BenchApplication application;

    auto fixture = std::make_unique<AppFixture>();
    app = fixture.get();
    fig::saveDrawing(fig::Surface(200, 200, std::vector<fig::Color>(200 * 200, fig::clWhite), fig::FormatOfOrigin{}),
                     fixture->path(QStringLiteral("Dibujos/Pequeno.bmp")).toStdString());
    writeLargeDrawing(fixture->path(QStringLiteral("Dibujos/Grande.bmp")), 4096);

    const auto add = [](const char* name, void (*fn)(benchmark::State&)) {
        return benchmark::RegisterBenchmark(name, fn)->UseRealTime()->Unit(benchmark::kMicrosecond);
    };
    add("stroke with snapshot", StrokeWithSnapshot);
    add("stroke without snapshot", StrokeWithoutSnapshot);
    add("head stamp", HeadStamp);
    add("floor (SUELO NORMAL)", Floor);
    add("base load", BaseLoad);
    add("undo (Deshacer)", Undo);
    add("Guardar 200x200", Save);
    add("Abrir 200x200", Open200);
    add("Abrir 4096x4096", Open4096)->MinTime(0.5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    app = nullptr;
    fixture.reset();
    return 0;
}
