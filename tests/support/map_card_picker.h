#pragma once
// A stand-in for the player at the run map: fills the map dialog's cards and
// chooses the first open fight card, then closes the map (the pan starts).
// False when the map shows no fight card.

#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/Dialog/BattleDialogStandIns.h"
#include "Scenes/Battle/RoomContainer.h"

namespace battle_test {

inline bool pick_first_open_fight_card(Battle& b) {
    MapDialogContent* map = b.gui().mapDialog;
    map->render_map();
    for (int n = 1; n <= 3; ++n) {
        const dl::Record& slot = map->map_item_contaienr_data(n);
        if (!slot.is_object() || !slot.contains("mapData")) continue;
        std::string type = dl::rec_str(slot["mapData"], "type", "");
        if (type != "Mas" && type != "TsMas" && type != "Boss") continue;
        b.room()->generate_next_room(dl::rec_int(slot["mapData"], "mapId", -1));
        b.room()->goto_next_room();
        return true;
    }
    return false;
}

} // namespace battle_test
