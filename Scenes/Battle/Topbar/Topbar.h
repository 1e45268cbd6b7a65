#pragma once
// The battle's top bar (`GUI/Topbar`) and its parts as the rules see them
// today: the rewards counters with their dew (`BattleRewards`, `Dew`), the
// bag button (`BattleBagBtn`) and the map button (`BattleMapBtn`). The
// counters are real: setting one writes the run record (`rewardsData`,
// `dew` of BattleManager::battle_data) as the saves expect. Their looks (the
// rolling numbers, the fly-in of rewards, the icons' clips) and the swap
// with the timeline belong to the top bar's own screen; until it is built
// these parts show nothing.
//
// `TimeLine` (the fight's clock) stands under the top bar; the scene hands
// it to the bar, which slides it in and out.

#include <cstdint>
#include <string>

#include "Scenes/Battle/BattleInterfacePorts.h"
#include "Scripts/Global/BattleRewardCounts.h"
#include "engine/render/canvas_item.h"

class BattleManager;
class TimeLine;

// `GUI/Topbar/BattleRewards/Dew`.
class BattleRewardsDew : public dl::Control {
public:
    explicit BattleRewardsDew(BattleManager* battle);
    const char* class_name() const override { return "BattleRewardsDew"; }

    int64_t realDewNum() const { return realDewNum_; }
    // Also writes `dew` of the run record.
    void set_realDewNum(int64_t value);
    void add_dew_num(int64_t n) { set_realDewNum(realDewNum_ + n); }

private:
    BattleManager* battle_;
    int64_t realDewNum_ = 0;
};

class BattleRewards : public dl::Control, public BattleRewardsPort, public BattleRewardCounts {
public:
    explicit BattleRewards(BattleManager* battle);
    const char* class_name() const override { return "BattleRewards"; }

    // The four material keys, in the order of the record.
    static constexpr const char* KEYS[] = {"coin", "5001", "5002", "5003"};

    BattleRewardsDew* dew() const { return dew_; }

    // BattleRewardsPort
    int64_t realNum(const std::string& key) const override;
    void set_realNum(const std::string& key, int64_t value) override;
    int64_t realDewNum() const override { return dew_->realDewNum(); }
    void set_realDewNum(int64_t value) override { dew_->set_realDewNum(value); }
    void add_dew_num(int64_t n) override { dew_->add_dew_num(n); }
    void add_rewards(const std::string& rewardType, int64_t rewardNum, dl::Vec2 startPosi,
                     dl::Vec2 startPosiRange = {}) override;

    // BattleRewardCounts (what a dialogue's cost is paid from)
    int64_t real_num(const std::string& key) const override { return realNum(key); }
    bool reduce_rewards(const std::string& key, int64_t amount) override;

private:
    static int key_index(const std::string& key);
    BattleManager* battle_;
    BattleRewardsDew* dew_;
    int64_t realNums_[4] = {0, 0, 0, 0};
};

class BattleBagBtn : public dl::Control, public BattleBagBtnPort {
public:
    BattleBagBtn();
    const char* class_name() const override { return "BattleBagBtn"; }
    void show_battle_bag_icon() override;
    void hide_battle_bag_icon() override { hide(); }
};

class BattleMapBtn : public dl::Control, public BattleMapBtnPort {
public:
    BattleMapBtn();
    const char* class_name() const override { return "BattleMapBtn"; }
    void show_battle_map_icon(bool hasOpenMap) override;
    // Whether the last showing asked to open the map.
    bool hasOpenMap() const { return hasOpenMap_; }

private:
    bool hasOpenMap_ = false;
};

class Topbar : public dl::Control, public TopbarPort {
public:
    Topbar();
    const char* class_name() const override { return "Topbar"; }
    // The timeline slides in (or back); the counters' slide is the top
    // bar's own look.
    void switch_to_timeline_bar() override;
    void switch_to_battle_rewards_bar() override;
    // Which of the two bars is in.
    bool timeline_shown() const { return timelineShown_; }
    void set_timeline(TimeLine* timeline) { timeline_ = timeline; }

private:
    bool timelineShown_ = false;
    TimeLine* timeline_ = nullptr;
};
