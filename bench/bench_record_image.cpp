// Cost of the images of records (engine/core/record_image.h) that a save
// takes on the frame, on a busy game record of about 75 KB (3 map scenes)
// and about 750 KB (88), beside the deep copy they replace:
//  - BM_ImageRetake: the image taken again after one number changed;
//  - BM_ImageFirst: the first image of the record (taken when a slot is entered);
//  - BM_RecordCopy: a deep copy of the record.

#include <benchmark/benchmark.h>

#include "bench/support/archive.h"
#include "engine/core/record_image.h"

using dl::Record;
using dl::RecordImage;

namespace {

void BM_ImageRetake(benchmark::State& state) {
    Record slot = bench_support::busy_slot(1, int(state.range(0)));
    dl::RecordImagePtr image = RecordImage::take(slot);
    int64_t n = 0;
    for (auto _ : state) {
        slot["baseStoreProps"]["coin"] = ++n;
        image = RecordImage::take(slot, image);
        benchmark::DoNotOptimize(image.get());
    }
}
BENCHMARK(BM_ImageRetake)->ArgName("scenes")->Arg(3)->Arg(88)->Unit(benchmark::kMicrosecond);

void BM_ImageFirst(benchmark::State& state) {
    const Record slot = bench_support::busy_slot(1, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(RecordImage::take(slot).get());
}
BENCHMARK(BM_ImageFirst)->ArgName("scenes")->Arg(3)->Arg(88)->Unit(benchmark::kMicrosecond);

void BM_RecordCopy(benchmark::State& state) {
    const Record slot = bench_support::busy_slot(1, int(state.range(0)));
    for (auto _ : state) {
        Record copy = slot; // the deep copy is what is measured
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_RecordCopy)->ArgName("scenes")->Arg(3)->Arg(88)->Unit(benchmark::kMicrosecond);

} // namespace
