#include "drawing/Surface.h"

#include <benchmark/benchmark.h>

namespace {

using fig::PenStyle;
using fig::Surface;

// A corner-to-corner line across the default drawing, at the pen width given as the argument.
void lineAcrossTheDrawing(benchmark::State& state)
{
    Surface s;
    s.setPenWidth(int(state.range(0)));
    for (auto _ : state) {
        s.moveTo(0, 0);
        s.lineTo(199, 173);
        benchmark::DoNotOptimize(s.bits());
    }
}
BENCHMARK(lineAcrossTheDrawing)->Arg(1)->Arg(2)->Arg(3);

void dashedLineAcrossTheDrawing(benchmark::State& state)
{
    Surface s;
    s.setPenStyle(PenStyle::psDash);
    s.setBrushColor(fig::clOlive);
    for (auto _ : state) {
        s.moveTo(0, 0);
        s.lineTo(199, 173);
        benchmark::DoNotOptimize(s.bits());
    }
}
BENCHMARK(dashedLineAcrossTheDrawing);

// Two thousand million pixels long, two hundred of them visible: the cost must be that of
// the visible part.
void lineToTwoThousandMillion(benchmark::State& state)
{
    Surface s;
    for (auto _ : state) {
        s.moveTo(0, 100);
        s.lineTo(2'000'000'000, 1'000'000'123);
        benchmark::DoNotOptimize(s.bits());
    }
}
BENCHMARK(lineToTwoThousandMillion);

// The figure stamp: a 25 x 26 ellipse.
void ellipseStamp(benchmark::State& state)
{
    Surface s;
    s.setBrushColor(fig::clSkyBlue);
    for (auto _ : state) {
        s.ellipse(100, 100, 125, 126);
        benchmark::DoNotOptimize(s.bits());
    }
}
BENCHMARK(ellipseStamp);

// The floor band under the figures: rows 130 to 199.
void fillFloorBand(benchmark::State& state)
{
    Surface s;
    s.setBrushColor(fig::clGreen);
    for (auto _ : state) {
        s.fillRect(0, 130, 200, 200);
        benchmark::DoNotOptimize(s.bits());
    }
}
BENCHMARK(fillFloorBand);

} // namespace

BENCHMARK_MAIN();
