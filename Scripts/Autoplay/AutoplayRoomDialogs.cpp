#include "Scripts/Autoplay/AutoplayRoomDialogs.h"

#include <algorithm>

#include "Components/Bag/Bag.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/BottomBar/BottomBar.h"
#include "Scenes/Battle/BottomBar/EquipmentBorderBox.h"
#include "Scenes/Battle/BottomBar/NormalPanel.h"
#include "Scenes/Battle/Dialog/BagDialog.h"
#include "Scenes/Battle/Dialog/BusinessDialog.h"
#include "Scenes/Battle/Dialog/EventDialog.h"
#include "Scenes/Battle/Dialog/MapDialog.h"
#include "Scenes/Battle/Dialog/OfferedCards.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/SelectSkill/SelectSkillPanel.h"
#include "Scenes/Battle/Topbar/BattleRewards.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/Topbar/Topbar.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scripts/Autoplay/BotView.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/button.h"
#include "engine/ui/press_area.h"

namespace {

// How often a fight's frame opens the bag, and the drags a shop may try at
// one opening (of props and of cards each; it sells four cards).
constexpr double BAG_CHANCE = 0.02;
constexpr int SHOP_TRIES = 4;
// Cards worth less than this (bot_card_worth) are not bought: those whose
// drawback outweighs what they give (every other card is worth at least
// half the lowest price, 20).
constexpr int64_t MIN_BUY_WORTH = 10;
// The share of event pages on which any enabled choice is taken.
constexpr double EVENT_WHIM = 0.1;
// Waits of 6 frames for the shop (and the bag) to finish opening, at most.
constexpr int OPEN_WAITS = 20;

BotAct tap(const BotTarget& t) {
    return BotAct::tap(t.point, "press " + t.node->path());
}

dl::Vec2 centre(const dl::Control& c) {
    return c.layer_to_canvas(c.global_position()) + c.size() * 0.5;
}

} // namespace

std::optional<BotAct> RoomDialogBot::act(const BotView& view, Battle& scene, dl::Random& rng) {
    if (auto a = bag(view, scene, rng)) return a;
    if (auto a = event(view, scene, rng)) return a;
    if (auto a = shop(view, scene, rng)) return a;
    return skip_visited_shop(view, scene);
}

std::optional<BotAct> RoomDialogBot::close_bag(const BotView& view, Battle& scene) const {
    DialogConatiner* dialog = scene.gui().bagDialog;
    BattleBagDialog* bag = scene.gui().bag;
    BotTarget t;
    if (!dialog || !bag || !dialog->visible() || !view.reachable(bag->close_button(), t))
        return std::nullopt;
    return tap(t);
}

std::optional<BotAct> RoomDialogBot::event(const BotView& view, Battle& scene, dl::Random& rng) {
    DialogConatiner* dialog = scene.gui().eventDialog;
    EventDialog* ev = scene.gui().event;
    if (!dialog || !ev || view.top_dialog() != dialog) return std::nullopt;
    if (MapItem* card = ev->mapItemNode.get())
        if (seenEvents.insert(card->map_id()).second)
            dl::log::print(dl::str("[Autoplay] event ", ev->eventId, " in room ", card->map_id()));
    // The choice worth most to the party (ties and a seeded share of the
    // pages: any enabled choice).
    std::vector<std::pair<BotTarget, double>> choices;
    BotTarget t;
    const std::vector<BotLaneRole> party = bot_lane_roles(scene);
    for (EventButtonItem* b : ev->buttons())
        if (!b->disabled() && view.reachable(b->button(), t))
            choices.emplace_back(t, bot_event_choice_worth(b->btnInfo, party));
    if (choices.empty()) return BotAct::wait(10, "the event's page settles");
    if (rng.unit() < EVENT_WHIM)
        return tap(choices[static_cast<size_t>(rng.pick_index(choices.size()))].first);
    double best = choices.front().second;
    for (const auto& c : choices)
        best = std::max(best, c.second);
    std::erase_if(choices, [best](const auto& c) { return c.second < best; });
    return tap(choices[static_cast<size_t>(rng.pick_index(choices.size()))].first);
}

std::optional<BotAct> RoomDialogBot::shop(const BotView& view, Battle& scene, dl::Random& rng) {
    DialogConatiner* dialog = scene.gui().businessDialog;
    BusinessDialog* shop = scene.gui().business;
    if (!dialog || !shop || !dialog->visible()) {
        buyTries = 0;
        cardTries = 0;
        openWaits = 0;
        return std::nullopt;
    }
    const int64_t dew = scene.gui().rewards ? scene.gui().rewards->realDewNum() : 0;
    if (MapItem* card = shop->businessCardNode.get())
        if (seenShops.insert(card->map_id()).second)
            dl::log::print(
                dl::str("[Autoplay] shop in room ", card->map_id(), " with ", dew, " dew"));
    dl::CanvasItem* top = view.top_dialog();
    if (top != dialog && top != scene.gui().bagDialog) return std::nullopt;
    // The shop, and the bag that opens beside it once it stands (only with
    // the camp's shop open), finish sliding in first: a drag on a moving
    // card misses, and the back key would close what lies behind.
    if (dialog->tweenType() == "close") return BotAct::wait(6, "the shop closes");
    DialogConatiner* bagDialog = scene.gui().bagDialog;
    const bool bagComing = BusinessDialog::shop_building_open() && bagDialog &&
                           (!bagDialog->visible() || bagDialog->tween()->is_active());
    if ((dialog->tween()->is_active() || bagComing) && openWaits < OPEN_WAITS) {
        ++openWaits;
        return BotAct::wait(6, "the shop opens");
    }
    // From the first act on, the shop stands (the bag may have been closed
    // by the back key on the way out).
    if (openWaits < OPEN_WAITS) {
        openWaits = OPEN_WAITS;
        cardsFirst = rng.unit() < 0.5;
    }
    auto props = [&]() -> std::optional<BotAct> {
        if (buyTries < SHOP_TRIES)
            if (auto a = buy_prop(view, scene, *shop, dew)) return a;
        buyTries = SHOP_TRIES;
        return std::nullopt;
    };
    auto cards = [&]() -> std::optional<BotAct> {
        if (cardTries < SHOP_TRIES)
            if (auto a = buy_card(view, scene, *shop, dew, rng)) return a;
        cardTries = SHOP_TRIES;
        return std::nullopt;
    };
    if (auto a = cardsFirst ? cards() : props()) return a;
    if (auto a = cardsFirst ? props() : cards()) return a;
    // Done here: the room is skipped on the map from now on. A shop closed
    // before (the cancel key under a drag) is entered again.
    if (MapItem* card = shop->businessCardNode.get()) visitedShops.insert(card->map_id());
    return BotAct::key_action("ui_cancel", "leave the shop");
}

std::optional<BotAct> RoomDialogBot::buy_prop(const BotView& view, Battle& scene,
                                              BusinessDialog& shop, int64_t dew) {
    // A prop that can be paid, dragged into the first free cell.
    BattleBagDialog* bag = scene.gui().bag;
    if (!bag || !scene.gui().bagDialog->visible() || !services().battle) return std::nullopt;
    const dl::Record& slots = dl::rec_get(services().battle->battle_data, "bagData");
    int freeCell = -1;
    for (size_t i = 0; i < slots.size() && freeCell < 0; ++i)
        if (dl::rec_str(slots[i], "type", "") == "normal" &&
            dl::rec_str(slots[i], "battlePropId", "") == "-1")
            freeCell = static_cast<int>(i);
    BagItem* cell = freeCell >= 0 ? bag->bag()->get_bag_item_node(freeCell) : nullptr;
    if (!cell) return std::nullopt;
    // Heal bottles first: they keep the party standing.
    std::vector<ShopPropItem*> wares = shop.props();
    std::stable_partition(wares.begin(), wares.end(), [](const ShopPropItem* p) {
        return p->selfBattlePropId == "smallHealBottle";
    });
    for (ShopPropItem* p : wares) {
        if (p->hasBuy() || p->selfBattlePropId == "-1") continue;
        const dl::Record& row = dl::rec_get(table("BATTLE_PROP_DATA"), p->selfBattlePropId);
        if (std::stoll(dl::rec_str(row, "dew", "0")) > dew) continue;
        BotTarget t;
        if (!view.reachable(p->button(), t)) continue;
        ++buyTries;
        dl::log::print("[Autoplay] tries to buy prop " + p->selfBattlePropId);
        return BotAct::drag(t.point, centre(*cell), 12, "buy " + p->selfBattlePropId);
    }
    return std::nullopt;
}

std::optional<BotAct> RoomDialogBot::buy_card(const BotView& view, Battle& scene,
                                              BusinessDialog& shop, int64_t dew, dl::Random& rng) {
    // A card that can be paid, dragged onto an empty slot of a role that may
    // wear it (a bought card never replaces a worn one).
    NormalPanel* panel = scene.gui().bottomBar ? scene.gui().bottomBar->normal_panel() : nullptr;
    std::vector<std::pair<run_offer::CardItem*, EquipmentBorderBox*>> choices;
    for (run_offer::CardItem* c : shop.cards()) {
        BotTarget t;
        if (c->hasBuy || c->dew > dew || !view.reachable(c->button(), t)) continue;
        // A card that costs the party more than it gives stays in the shop.
        if (bot_card_worth(c->cardId, c->dew) < MIN_BUY_WORTH) continue;
        std::vector<EquipmentBorderBox*> slots, empty;
        bot_card_slots(panel, *c, slots, empty);
        if (bot_card_guards(c->cardId)) bot_keep_front_role(empty);
        if (!empty.empty())
            choices.emplace_back(c, empty[static_cast<size_t>(rng.pick_index(empty.size()))]);
    }
    if (choices.empty()) return std::nullopt;
    // The card the dew pays for that is worth most to the party.
    std::vector<int64_t> worths;
    for (const auto& choice : choices)
        worths.push_back(bot_card_worth(choice.first->cardId, choice.first->dew));
    const std::vector<size_t> best = bot_best_cards(worths);
    auto [card, box] = choices[best[static_cast<size_t>(rng.pick_index(best.size()))]];
    ++cardTries;
    dl::log::print(
        dl::str("[Autoplay] tries to buy card ", card->cardId, " for ", card->dew, " dew"));
    return BotAct::drag(card->canvas_rect().center(), box->canvas_rect().center(), 12,
                        "buy card " + card->cardId + " onto a slot of role " +
                            std::to_string(box->control()->rolePid()));
}

std::optional<BotAct> RoomDialogBot::skip_visited_shop(const BotView& view, Battle& scene) {
    DialogConatiner* map = scene.gui().mapDialogContainer;
    MapDialog* content = scene.gui().mapDialog;
    if (!map || !content || view.top_dialog() != map) return std::nullopt;
    BotTarget t;
    for (int n = 1; n <= 3; ++n) {
        MapItem* card = content->card(n);
        const dl::Record& slot = content->map_item_contaienr_data(n);
        if (!card || !slot.is_object() || !slot.contains("mapData")) continue;
        if (dl::rec_str(slot["mapData"], "type", "") != "Sd") continue;
        if (!visitedShops.count(card->map_id())) continue;
        if (card->isActive() && view.reachable(card->close_button(), t)) return tap(t);
        if (!card->isActive() && view.reachable(card->card_button(), t)) return tap(t);
    }
    return std::nullopt;
}

namespace {

// The living unit of the lane on a mask's slot and side, or null.
const UnitBattle* unit_on(Battle& scene, const SelectMaskItem& mask) {
    auto* lane = dynamic_cast<RoleContainer*>(scene.get_node_or_null("RoleContainer"));
    if (!lane) return nullptr;
    for (const UnitBattle* u : lane->units())
        if (!u->is_died() && u->is_enemy() == mask.isEnemy && u->posIdx == mask.posIdx) return u;
    return nullptr;
}

// A living role with at most this share of its hp left calls for a heal.
constexpr double LOW_HP = 0.45;

bool a_role_is_low(Battle& scene) {
    for (const BotLaneRole& r : bot_lane_roles(scene))
        if (r.maxHp > 0 && double(r.hp) <= LOW_HP * double(r.maxHp)) return true;
    return false;
}

} // namespace

std::optional<BotAct> RoomDialogBot::bag(const BotView& view, Battle& scene, dl::Random& rng) {
    TimeLine* timeline = scene.gui().timeline;
    BattleBagDialog* bag = scene.gui().bag;
    DialogConatiner* dialog = scene.gui().bagDialog;
    const bool fighting = timeline && timeline->timeLinePlayState();
    if (holdingProp) {
        // The held prop goes where it helps: a heal to the role that lacks
        // the most hp, a fire bottle under the front enemy, anything else to
        // a lit slot chosen by the seed.
        holdingProp = false;
        const SelectMaskItem* best = nullptr;
        double bestWorth = -1e18;
        std::vector<const SelectMaskItem*> lit;
        if (SelectSkillPanel* masks = scene.gui().selectSkillPanel)
            for (SelectMaskItem* m : masks->masks()) {
                if (!m->canTrigger() || !m->is_visible_in_tree()) continue;
                lit.push_back(m);
                const UnitBattle* u = unit_on(scene, *m);
                double worth = -1e18;
                if (heldProp == "smallHealBottle" && u && !m->isEnemy)
                    worth = double(u->max_hp() - u->hp());
                else if (heldProp == "fireRoadBottle" && u && m->isEnemy)
                    worth = -double(m->posIdx);
                if (worth > bestWorth) {
                    bestWorth = worth;
                    best = m;
                }
            }
        if (lit.empty()) return BotAct::release(holdAt, "no slot lit for the prop: let go");
        if (!best) best = lit[static_cast<size_t>(rng.pick_index(lit.size()))];
        return BotAct::drag_release(
            holdAt,
            best->global_transform_with_canvas().xform(SelectMaskItem::pick_rect().center()), 8,
            "aim the prop " + heldProp);
    }
    if (!bag || !dialog) return std::nullopt;
    const dl::Record& slots =
        services().battle ? dl::rec_get(services().battle->battle_data, "bagData") : dl::Record();
    auto holds = [&](const std::string& prop) {
        for (const dl::Record& slot : slots)
            if (dl::rec_str(slot, "battlePropId", "-1") == prop) return true;
        return false;
    };
    const bool healWanted = holds("smallHealBottle") && a_role_is_low(scene);
    if (dialog->visible() && bag->bagType == "battle" && view.top_dialog() == dialog) {
        if (!fighting) return BotAct::key_action("ui_cancel", "close the bag");
        BotTarget t;
        for (size_t i = 0; i < slots.size(); ++i) {
            const std::string prop = dl::rec_str(slots[i], "battlePropId", "-1");
            if (prop == "-1") continue;
            // A heal waits for a role that needs it; with one, it goes first.
            if ((prop == "smallHealBottle") != healWanted) continue;
            BagItem* cell = bag->bag()->get_bag_item_node(static_cast<int>(i));
            if (!cell || !view.reachable(cell->button(), t)) continue;
            holdingProp = true;
            heldProp = prop;
            holdAt = t.point;
            return BotAct::hold(t.point, "hold the prop " + prop);
        }
        return BotAct::key_action("ui_cancel", "close the bag");
    }
    // In a fight the bag button: when a heal is wanted (at most every few
    // seconds of battle time), else now and then.
    BattleBagBtn* btn = scene.gui().bagBtn;
    BotTarget t;
    const double now = timeline ? timeline->timeLineBattleTime() : 0.0;
    const bool heal = healWanted && (now < lastHealAt || now - lastHealAt >= HEAL_EVERY);
    if (fighting && !view.top_dialog() && btn && btn->is_visible_in_tree() &&
        (heal || rng.unit() < BAG_CHANCE) && view.reachable(btn->press_area(), t)) {
        if (heal) lastHealAt = now;
        return tap(t);
    }
    return std::nullopt;
}
