// Cost of one frame of the battle clock in a full fight: eight units (three
// roles, five enemies) with their heads, and ten queued entries.
//  - Parked: ten actions parked for sleeping units, which every frame scans
//    and passes over before the clock advances (the dearest steady frame).
//  - Advance: no queue, every head and a few battle timers move.
//  - Start: one entry starts per frame, the queue refilled as it empties.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Scenes/Battle/Topbar/TimeLineSchedule.h"

namespace {

struct Unit : TimeLineUnit {
    Unit(int64_t id, bool enemy, int64_t slot, int64_t speed)
        : id(id), enemy(enemy), slot(slot), speed(speed) {}
    int64_t id;
    bool enemy;
    int64_t slot, speed;
    std::string state = "Idle";
    bool asleep = false;
    double buffTime = 0;
    bool is_enemy() const override { return enemy; }
    bool is_big_child() const override { return false; }
    bool is_static_prop() const override { return false; }
    int64_t unit_id() const override { return id; }
    std::string_view action_state() const override { return state; }
    int64_t head_speed() const override { return speed; }
    int64_t pos_idx() const override { return slot; }
    std::string head_picture_id() const override { return enemy ? "8001" : "101"; }
    bool has_buff(std::string_view key) const override { return asleep && key == "sleep"; }
    void reduce_buff_time(std::string_view, double d) override { buffTime += d; }
};

struct Units : TimeLineUnits {
    std::vector<std::unique_ptr<Unit>> all;
    size_t unit_count() const override { return all.size(); }
    TimeLineUnit* unit_at(size_t i) const override { return all[i].get(); }
    TimeLineUnit* find_role_by_id(int64_t id, bool isEnemy) const override {
        for (const auto& u : all)
            if (u->id == id && u->enemy == isEnemy) return u.get();
        return nullptr;
    }
};

struct Bed {
    Units units;
    TimeLineSchedule tl;
    Bed() {
        for (int i = 1; i <= 3; ++i)
            units.all.push_back(std::make_unique<Unit>(i, false, i, 20 + i));
        for (int i = 1; i <= 5; ++i)
            units.all.push_back(std::make_unique<Unit>(i, true, i, 24 + i));
        tl.set_units(&units);
        tl.init_time_line();
    }
};

constexpr double FRAME = 1.0 / 60.0;

void TimeLineFrameWithParkedActions(benchmark::State& state) {
    Bed bed;
    for (int i = 1; i <= 3; ++i) {
        bed.units.all[static_cast<size_t>(i - 1)]->state = "Sleep";
        bed.units.all[static_cast<size_t>(i - 1)]->asleep = true;
    }
    for (int i = 0; i < 10; ++i) {
        int64_t pid = 1 + i % 3;
        if (i % 3 == 0)
            bed.tl.set_role_attack_cache(pid, false);
        else if (i % 3 == 1)
            bed.tl.set_role_skill_cache(pid, false, "101-11", "1", -1, true);
        else
            bed.tl.set_role_random_displacement_cache(pid, false, dl::Record::array());
    }
    // The enemies' attacks that come due start (and do nothing), so their
    // heads keep lapping.
    for (auto _ : state) {
        TimeLineFrame f = bed.tl.process(FRAME);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(TimeLineFrameWithParkedActions);

void TimeLineFrameAdvance(benchmark::State& state) {
    Bed bed;
    for (int i = 0; i < 4; ++i)
        bed.tl.repeat_battle_seconds(0.5 + i, [] {});
    for (auto _ : state) {
        TimeLineFrame f = bed.tl.process(FRAME);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(TimeLineFrameAdvance);

void TimeLineFrameStartingEntries(benchmark::State& state) {
    Bed bed;
    for (auto _ : state) {
        if (bed.tl.skillCmdList.empty())
            for (int i = 0; i < 10; ++i)
                bed.tl.skillCmdList.push_back({1 + i % 5, true, "8001-11", "1", 1, false});
        TimeLineFrame f = bed.tl.process(FRAME);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(TimeLineFrameStartingEntries);

} // namespace
