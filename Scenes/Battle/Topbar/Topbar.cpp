#include "Scenes/Battle/Topbar/Topbar.h"

#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "engine/core/log.h"

namespace {

// The parts are laid out by their own screens; until then they are
// controls that take no presses.
void quiet(dl::Control* c, dl::Vec2 size) {
    c->set_size(size);
    c->set_mouse_filter(dl::MouseFilter::Ignore);
}

} // namespace

BattleRewardsDew::BattleRewardsDew(BattleManager* battle) : dl::Control("Dew"), battle_(battle) {
    quiet(this, {40, 12});
}

void BattleRewardsDew::set_realDewNum(int64_t value) {
    realDewNum_ = value;
    if (battle_) battle_->battle_data["dew"] = value;
}

BattleRewards::BattleRewards(BattleManager* battle)
    : dl::Control("BattleRewards"), battle_(battle) {
    quiet(this, {200, 16});
    dew_ = make_child<BattleRewardsDew>(battle);
}

int BattleRewards::key_index(const std::string& key) {
    for (int i = 0; i < 4; ++i)
        if (key == KEYS[i]) return i;
    return -1;
}

int64_t BattleRewards::realNum(const std::string& key) const {
    int i = key_index(key);
    return i < 0 ? 0 : realNums_[i];
}

void BattleRewards::set_realNum(const std::string& key, int64_t value) {
    int i = key_index(key);
    if (i < 0) {
        dl::log::warn(dl::str("[BattleRewards] realNum 未知的奖励: ", key));
        return;
    }
    realNums_[i] = value;
    if (battle_) battle_->battle_data["rewardsData"][key] = value;
}

void BattleRewards::add_rewards(const std::string& rewardType, int64_t rewardNum,
                                dl::Vec2 /*startPosi*/, dl::Vec2 /*startPosiRange*/) {
    if (rewardType != "dew" && key_index(rewardType) < 0) {
        dl::log::error(dl::str("[BattleRewards] rewardType 传入有误: ", rewardType));
        return;
    }
    if (rewardNum == 0) return;
    // The fly-in from startPosi is the top bar's own look.
    if (rewardType == "dew")
        add_dew_num(rewardNum);
    else
        set_realNum(rewardType, realNum(rewardType) + rewardNum);
}

bool BattleRewards::reduce_rewards(const std::string& key, int64_t amount) {
    int i = key_index(key);
    if (i < 0 || realNums_[i] < amount) return false;
    set_realNum(key, realNums_[i] - amount);
    return true;
}

BattleBagBtn::BattleBagBtn() : dl::Control("BattleBagBtn") {
    quiet(this, {16, 16});
    hide();
}

void BattleBagBtn::show_battle_bag_icon() {
    // Only a run that carries a prop, or a camp whose shop is open, has a bag.
    const Services& s = services();
    bool hasProp = false;
    if (s.battle)
        for (const dl::Record& slot : dl::rec_get(s.battle->battle_data, "bagData"))
            if (dl::rec_str(slot, "battlePropId", "-1") != "-1") hasProp = true;
    bool shopOpen =
        s.data && dl::rec_int(dl::rec_get(s.data->game_data, "bottomMenu"), "4007", -1) == 1;
    if (hasProp || shopOpen) show();
}

BattleMapBtn::BattleMapBtn() : dl::Control("BattleMapBtn") {
    quiet(this, {16, 16});
    hide();
}

void BattleMapBtn::show_battle_map_icon(bool hasOpenMap) {
    hasOpenMap_ = hasOpenMap;
    show();
}

Topbar::Topbar() : dl::Control("Topbar") {
    set_anchors(0, 0, 1, 0);
    quiet(this, {288, 24});
}

void Topbar::switch_to_timeline_bar() {
    timelineShown_ = true;
    if (timeline_) timeline_->switch_timeline_node(true);
}

void Topbar::switch_to_battle_rewards_bar() {
    timelineShown_ = false;
    if (timeline_) timeline_->switch_timeline_node(false);
}
