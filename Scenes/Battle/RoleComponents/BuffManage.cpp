#include "Scenes/Battle/RoleComponents/BuffManage.h"

#include "Scenes/Battle/UnitBattle.h"

UnitBattle* BuffManage::owner() const {
    return dynamic_cast<UnitBattle*>(parent());
}

void BuffManage::to_set_buff(UnitBattle* source, const std::string& buffKey, double time,
                             double amount, bool isPassive, int64_t probability) {
    (void)source;
    (void)time;
    (void)isPassive;
    (void)probability;
    UnitBattle* unit = owner();
    if (buffKey == "armor") {
        if (unit) unit->set_armor(unit->armor() + static_cast<int64_t>(amount));
        return;
    }
    amounts_[buffKey] += amount;
}

void BuffManage::remove_buff_state(const std::string& buffKey) {
    amounts_.erase(buffKey);
}

void BuffManage::reset_buff_data() {
    amounts_.clear();
}

double BuffManage::get_phy_arr_buff_num(std::string_view buffKey) const {
    auto it = amounts_.find(buffKey);
    return it == amounts_.end() ? 0.0 : it->second;
}

bool BuffManage::reduce_buff_time_by_buff_key(std::string_view bKey, double /*delta*/) {
    auto it = amounts_.find(bKey);
    if (it == amounts_.end()) return false;
    amounts_.erase(it);
    return true;
}

bool BuffManage::has_buff(std::string_view buffKey) const {
    return amounts_.find(buffKey) != amounts_.end();
}
