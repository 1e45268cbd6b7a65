#pragma once
// The run's rewards counters on the battle's top bar
// (`GUI/Topbar/BattleRewards`, its dew at `.../BattleRewards/Dew`).
//
// They are the one path for every gain and cost of the run's coin, the
// three materials and dew during a battle: `add_rewards` and
// `reduce_rewards` change the real values, and each real value is written
// into the run record (`rewardsData`, `dew` of BattleManager::battle_data)
// the moment it changes, so the next save of the run carries it, whatever
// the icons and numbers on screen are doing.
//
// Two values per counter: the real one (`realNum<key>`, `realDewNum`) and
// the shown one (`aniNum<key>`, `aniDewNum`), which is the label's number.
// Every frame each shown value takes one step towards its real value
// (Utils::set_label_num_anim: 7 while more than 30 apart, then 1) and never
// shows more than its cap: 999 for coin and materials, 9999 for dew. A
// real value above the cap is kept; only the label stops at the cap. The
// shown values start at 0, so entering a battle counts up to the run's
// values. A counter whose shown value is already where it should be is not
// touched.
//
// Refused, with nothing changed: an amount below 0 (a warning; it would
// spend through the gain path or gain through the spend path), a type that
// is none of "dew", "coin", "5001", "5002", "5003" (an error), a spend
// above the real value (false). A real value from a record below 0 is taken
// as 0 with a warning.
//
// Each gain sends icons flying from a rectangle of the screen to its
// counter (RewardItemFlyEffect): min(48, ceil(n / 3)) for coin,
// min(36, ceil(n / 2)) for dew, min(24, n) for a material, icon k leaving
// 0.05 k s after the gain; the counter swells ("toBig") as each arrives.
//
// Children: BaseRewardsContainer (the sliding holder of the counters
// `coin`, `5001`, `5002`, `5003`, each with Icon, Label, Tween and the clip
// player of "toBig"), Dew (the same parts, outside the holder so it stays
// in view during fights) and EffectContainer (the flying icons, drawn over
// the dialogs of the interface).

#include <array>
#include <cstdint>
#include <string>

#include "Scenes/Battle/BattleInterfacePorts.h"
#include "Scripts/Global/BattleRewardCounts.h"
#include "engine/ui/controls.h"

class BattleManager;
namespace dl {
class AnimationPlayer;
class Tween;
} // namespace dl

// One counter: its icon, its number and the swell when an icon arrives.
class RewardCounter : public dl::Control {
public:
    RewardCounter(std::string name, std::string iconPath);
    const char* class_name() const override { return "RewardCounter"; }
    dl::Label* label() const { return label_; }
    dl::Tween* tween() const { return tween_; }
    dl::AnimationPlayer* clips() const { return clips_; }
    // Where flying icons land, in the coordinates of the screen.
    dl::Vec2 landing_point() const;

private:
    dl::Label* label_;
    dl::Tween* tween_;
    dl::AnimationPlayer* clips_;
};

// `GUI/Topbar/BattleRewards/Dew`.
class BattleRewardsDew : public RewardCounter {
public:
    static constexpr int64_t CAP = 9999;

    explicit BattleRewardsDew(BattleManager* battle);
    const char* class_name() const override { return "BattleRewardsDew"; }

    int64_t realDewNum() const { return realDewNum_; }
    // Stores the value (0 for one below 0) and writes the run's `dew`.
    void set_realDewNum(int64_t value);
    int64_t aniDewNum() const { return aniDewNum_; }
    // Shows the value as the label's number.
    void set_aniDewNum(int64_t value);
    // Adds a whole amount; one below 0 is refused with a warning.
    void add_dew_num(int64_t num);
    // False (nothing spent) when `num` is above the real dew or below 0.
    bool reduce_dew_num(int64_t num);
    // One step of the shown number.
    void count_once();

private:
    BattleManager* battle_;
    int64_t realDewNum_ = 0;
    int64_t aniDewNum_ = 0;
};

class BattleRewards : public dl::Control, public BattleRewardsPort, public BattleRewardCounts {
public:
    // The four material keys, in the order of the record.
    static constexpr std::array<const char*, 4> KEYS{"coin", "5001", "5002", "5003"};
    static constexpr int64_t CAP = 999;
    static constexpr double SLIDE_TIME = 0.35;
    // The holder rests this far above its place while the timeline is in.
    static constexpr double SLIDE_OUT_Y = 20;
    static constexpr double ICON_INTERVAL = 0.05;

    explicit BattleRewards(BattleManager* battle);
    const char* class_name() const override { return "BattleRewards"; }

    // How many icons a gain sends: by the rules above; 0 for 0, a negative
    // amount or an unknown type.
    static int reward_icon_count(const std::string& rewardType, int64_t rewardNum);

    BattleRewardsDew* dew() const { return dew_; }
    dl::Control* BaseRewardsContainer() const { return holder_; }
    dl::Node2D* EffectContainer() const { return effects_; }
    // The counter of a material key, or null.
    RewardCounter* counter(const std::string& key) const;

    // ---- values ----
    int64_t realNum(const std::string& key) const override;
    // Stores the value (0 for one below 0) and writes it into `rewardsData`.
    void set_realNum(const std::string& key, int64_t value) override;
    int64_t aniNum(const std::string& key) const;
    void set_aniNum(const std::string& key, int64_t value);
    int64_t realDewNum() const override { return dew_->realDewNum(); }
    void set_realDewNum(int64_t value) override { dew_->set_realDewNum(value); }
    void add_dew_num(int64_t n) override { dew_->add_dew_num(n); }

    // ---- gains and costs ----
    void add_rewards(const std::string& rewardType, int64_t rewardNum, dl::Vec2 startPosi,
                     dl::Vec2 startPosiRange = {}) override;
    // True when spent. The dialogue's choices pay through it too.
    bool reduce_rewards(const std::string& rewardType, int64_t rewardNum) override;
    int64_t real_num(const std::string& key) const override { return realNum(key); }
    void give_back_rewards(const std::string& key, int64_t amount) override;

    // ---- looks ----
    // Slides the holder of the four counters in (its place) or out (above).
    void switch_battle_reward_node(bool isShow);
    // The icons of a gain, as described above.
    void add_effect_reward(const std::string& rewardType, int64_t rewardNum, dl::Vec2 startPosi,
                           dl::Vec2 startPosiRange);
    // One step of every counter's shown number (each frame).
    void count_once();

    void _ready() override;
    void _process(double delta) override;

private:
    static int key_index(const std::string& key);
    void start_slide(bool isShow);

    BattleManager* battle_;
    dl::Control* holder_;
    dl::Tween* holderTween_;
    BattleRewardsDew* dew_;
    dl::Node2D* effects_;
    std::array<RewardCounter*, 4> counters_{};
    std::array<int64_t, 4> realNums_{};
    std::array<int64_t, 4> aniNums_{};
    dl::Vec2 holderRest_;
    bool restKnown_ = false;
    uint64_t slideGeneration_ = 0;
};
