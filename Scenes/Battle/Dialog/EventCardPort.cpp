#include "Scenes/Battle/Dialog/EventCardPort.h"

#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/BattleLane.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/Services.h"
#include "engine/core/log.h"

using dl::Record;

void event_card_equip(Battle& /*battle*/, UnitBattle& unit, const std::string& eqKey,
                      const std::string& cardId, const std::string& cardType) {
    auto* role = dynamic_cast<RoleBattle*>(&unit);
    if (!role) {
        dl::log::error("[EventDialog] toRoleEq: the unit is no role");
        return;
    }
    const Record slot = {{"sacredId", cardId}, {"sacredType", cardType}, {"isBroken", false}};
    Record& slots = role->roleSacredEquipment;
    if (!slots.is_object()) slots = Record::object();
    const std::string old = dl::rec_str(dl::rec_get(slots, eqKey), "sacredId", "-1");
    BattleManager* bm = services().battle;
    if (old != "-1" && bm)
        bm->remove_sacred_cache_list.push_back(
            {{"cardId", old}, {"cardType", dl::rec_str(slots[eqKey], "sacredType", "")}});
    slots[eqKey] = slot;
    if (bm) {
        Record& list = bm->battle_data["roleList"];
        if (list.is_array())
            for (Record& r : list)
                if (dl::rec_int(r, "pid", -1) == role->roleInfo.pid)
                    r["roleSacredEquipment"][eqKey] = slot;
    }
    if (FlowManager* flow = services().flow) flow->save_battle_add_sacred_handbook(cardId);
}
