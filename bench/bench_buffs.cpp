// Cost of the buff model on the paths a fight takes every frame and on
// every hit (a BuffManage on its own, so the unit's effects are left out):
//  - HeadStep: what one timeline head asks and runs down each frame (the
//    sleep, tired, speed and slow queries, then the decay of the timed and
//    list buffs) with a slow, tired stacks and three list entries running.
//  - PassiveAdd: one passive add of a timed debuff, rolled against its
//    resistance, and its removal.

#include <benchmark/benchmark.h>

#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "engine/core/random.h"

namespace {

void fill(BuffManage& b) {
    b.to_set_buff(nullptr, "slow", 1e9, 0, false, 100);
    b.to_set_buff(nullptr, "tired", 5, 0, false, 100);
    b.to_set_buff(nullptr, "speedAddition", 1e9, 3, false, 100);
    b.to_set_buff(nullptr, "speedAddition", 1e9, -2, false, 100);
    b.to_set_buff(nullptr, "attackDamage", 1e9, 2, false, 100);
    b.buffTipList.clear();
}

void BM_BuffHeadStep(benchmark::State& state) {
    BuffManage b;
    fill(b);
    const double d = 1.0 / 60.0;
    for (auto _ : state) {
        double s = 0;
        if (!b.has_buff("sleep")) {
            if (b.has_buff("tired")) s -= b.buff_time("tired");
            s += static_cast<double>(b.get_phy_arr_buff_num("speedAddition"));
            if (b.has_buff("slow")) s -= 1;
        }
        b.reduce_buff_time("phy", d);
        b.reduce_phy_arr_buff_time(d);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_BuffHeadStep);

void BM_BuffPassiveAdd(benchmark::State& state) {
    BuffManage b;
    b.debuffResistance["sleep"] = 20;
    dl::rng().seed_with(3);
    for (auto _ : state) {
        b.to_set_buff(nullptr, "sleep", 1.5, 0, true, 100);
        b.remove_buff_state("sleep");
        b.buffTipList.clear();
    }
}
BENCHMARK(BM_BuffPassiveAdd);

} // namespace
