/*
 * Hands an event's card to the normal panel's card slots if the unit really is a `RoleBattle` and
 * the bottom bar has its panel; otherwise it logs an error naming the card and changes nothing.
 */
#include "Scenes/Battle/Dialog/EventCardPort.h"

#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/BattleLane.h"
#include "Scenes/Battle/BottomBar/BottomBar.h"
#include "Scenes/Battle/BottomBar/NormalPanel.h"
#include "engine/core/log.h"

void event_card_equip(Battle& battle, UnitBattle& unit, const std::string& eqKey,
                      const std::string& cardId, const std::string& cardType) {
    auto* role = dynamic_cast<RoleBattle*>(&unit);
    BottomBar* bar = battle.gui().bottomBar;
    if (!role || !bar || !bar->normal_panel()) {
        dl::log::error("[EventDialog] toRoleEq: no role or no card slots for the card " + cardId);
        return;
    }
    bar->normal_panel()->add_sacred_card_from_data(role, eqKey, cardId, cardType);
}
