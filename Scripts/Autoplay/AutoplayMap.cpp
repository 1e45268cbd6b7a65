// The autoplay bot on the run's map: of the room cards it can take now it
// takes the one bot_room_choice ranks highest (ties broken by the seed and
// kept while the card stays on offer), entering it by its open button or
// skipping it by its close button; a card room given up on is skipped.

#include <algorithm>
#include <limits>
#include <vector>

#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/Dialog/MapDialog.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Topbar/BattleRewards.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scripts/Autoplay/AutoplayChoices.h"
#include "Scripts/Autoplay/AutoplayPolicy.h"
#include "Scripts/Autoplay/AutoplayRoomDialogs.h"
#include "Scripts/Autoplay/BotView.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/Services.h"
#include "engine/core/random.h"
#include "engine/ui/button.h"

namespace {

BotAct press(const BotTarget& t) {
    return BotAct::tap(t.point, "press " + t.node->path());
}

// The lowest dew price of the battle props a shop may offer.
int64_t cheapest_ware() {
    int64_t cheapest = std::numeric_limits<int64_t>::max();
    for (const auto& [id, row] : table("BATTLE_PROP_DATA").items()) {
        const std::string dew = dl::rec_str(row, "dew", "");
        if (!dew.empty() && dew.find_first_not_of("0123456789") == std::string::npos)
            cheapest = std::min<int64_t>(cheapest, std::stoll(dew));
    }
    return cheapest == std::numeric_limits<int64_t>::max() ? 0 : cheapest;
}

} // namespace

std::vector<BotLaneRole> bot_lane_roles(Battle& scene) {
    std::vector<BotLaneRole> out;
    if (auto* lane = dynamic_cast<RoleContainer*>(scene.get_node_or_null("RoleContainer")))
        for (const UnitBattle* u : lane->units())
            if (!u->is_enemy() && !u->is_died()) out.push_back({u->hp(), u->max_hp()});
    return out;
}

int64_t bot_fallen_roles() {
    const BattleManager* bm = services().battle;
    if (!bm) return 0;
    int64_t n = 0;
    for (const dl::Record& r : dl::rec_get(bm->battle_data, "roleList"))
        if (dl::rec_bool(r, "isDied", false)) ++n;
    return n;
}

BotAct AutoplayPolicy::map_card(const BotView& view, Battle& scene, dl::Random& rng) {
    MapDialog* map = scene.gui().mapDialog;
    if (!map) return BotAct::wait(10, "no map content");
    // The cards a player can take now: a room, and a face or open button in
    // reach.
    struct Offer {
        int n;
        std::string type;
        BotRoomChoice choice;
    };
    std::vector<Offer> open;
    BotTarget t;
    BotMapState state;
    state.recovery = bot_recovery_value(bot_lane_roles(scene), bot_fallen_roles());
    state.dew = scene.gui().rewards ? scene.gui().rewards->realDewNum() : 0;
    state.cheapestWare = cheapest_ware();
    if (const BattleManager* bm = services().battle) {
        const dl::Record& scenes = dl::rec_get(bm->battle_data, "mapData");
        const int64_t idx = dl::rec_int(bm->battle_data, "currentBattleSceneIdx", 0);
        state.lastScene = !scenes.is_array() || idx + 1 >= static_cast<int64_t>(scenes.size());
    }
    for (int n = 1; n <= 3; ++n) {
        const dl::Record& slot = map->map_item_contaienr_data(n);
        MapItem* card = map->card(n);
        if (!card || !slot.is_object() || !slot.contains("mapData")) continue;
        const dl::Record& room = dl::rec_get(slot, "mapData");
        if (dl::rec_bool(room, "closed", false)) continue;
        if (view.reachable(card->card_button(), t) ||
            (card->isActive() && view.reachable(card->open_button(), t)))
            open.push_back({n, dl::rec_str(room, "type", "?"), {}});
        // The way on: a recovery left behind now is lost (before the boss it
        // is kept, as the boss may fell a role it can bring back).
        if (dl::rec_str(room, "type", "") == "NewScene") state.leaving = true;
        if (dl::rec_str(room, "type", "") == "Boss") state.bossOffered = true;
    }
    if (open.empty()) return any_dialog(view, rng);
    for (Offer& o : open) {
        const bool visited = rooms_->visitedShops.count(map->card(o.n)->map_id()) > 0;
        o.choice = bot_room_choice(o.type, visited, state);
        // A card room given up on is skipped.
        if (map->card(o.n)->map_id() == skipRoom_) o.choice = {true, 99};
    }
    const int best = std::max_element(open.begin(), open.end(), [](const Offer& a, const Offer& b) {
                         return a.choice.rank < b.choice.rank;
                     })->choice.rank;
    std::vector<int> top;
    for (const Offer& o : open)
        if (o.choice.rank == best) top.push_back(o.n);
    if (std::find(top.begin(), top.end(), chosenCard_) == top.end())
        chosenCard_ = top[static_cast<size_t>(rng.pick_index(top.size()))];
    const Offer& chosen =
        *std::find_if(open.begin(), open.end(), [&](const Offer& o) { return o.n == chosenCard_; });
    MapItem* card = map->card(chosenCard_);
    if (!card->isActive()) {
        if (view.reachable(card->card_button(), t)) return press(t);
        return BotAct::wait(10, "the map's cards settle");
    }
    if (chosen.choice.skip && view.reachable(card->close_button(), t)) return press(t);
    if (view.reachable(card->open_button(), t)) {
        journal_.enter_room(scene, card->map_id(), chosen.type);
        return press(t);
    }
    return BotAct::wait(10, "the map's cards settle");
}
