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
    if (unit && buffKey == "armor") unit->set_armor(unit->armor() + static_cast<int64_t>(amount));
}

void BuffManage::remove_buff_state(const std::string& buffKey) {
    (void)buffKey;
}

void BuffManage::reset_buff_data() {}
