// The autoplay bot in the run's card rooms: the recovery room and the card
// choice. It takes a card as a player does, by a drag from the card to a
// role's card slot in the normal panel, and gives a room up (closes it and
// skips its map card) when its drops keep being refused.

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/BottomBar/BottomBar.h"
#include "Scenes/Battle/BottomBar/EquipmentBorderBox.h"
#include "Scenes/Battle/BottomBar/NormalPanel.h"
#include "Scenes/Battle/Dialog/CardRoomDialogs.h"
#include "Scenes/Battle/Dialog/MapDialog.h"
#include "Scenes/Battle/Dialog/OfferedCards.h"
#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scripts/Autoplay/AutoplayPolicy.h"
#include "Scripts/Autoplay/BotView.h"
#include "engine/animation/tween.h"
#include "engine/core/random.h"
#include "engine/ui/button.h"

namespace {

// Drops refused in one room before the bot gives the room up.
constexpr int MAX_TRIES = 4;
constexpr int DRAG_FRAMES = 12;
// The share of card choices that take any offered card, not the dearest.
constexpr double ANY_CARD_SHARE = 0.15;

BotAct press_target(const BotTarget& t) {
    return BotAct::tap(t.point, "press " + t.node->path());
}

// Whether `role` may wear the offered card (a role card needs its
// profession and, unless bound to any skill, its skill taken).
bool may_wear(const RoleBattle& role, const run_offer::OfferedCard& card) {
    if (card.scType != "role") return true;
    if (role.roleInfo.professionId != dl::rec_str(card.scParam, "professionId", "")) return false;
    const std::string skill = dl::rec_str(card.scParam, "skillId", "normal");
    return skill == "normal" ||
           dl::rec_bool(dl::rec_get(role.roleInfo.skill, skill), "take", false);
}

} // namespace

void bot_keep_front_role(std::vector<EquipmentBorderBox*>& slots) {
    int64_t front = std::numeric_limits<int64_t>::max();
    for (const EquipmentBorderBox* box : slots)
        if (const RoleBattle* role = box->control()->roleNode())
            front = std::min(front, role->posIdx);
    std::erase_if(slots, [front](const EquipmentBorderBox* box) {
        const RoleBattle* role = box->control()->roleNode();
        return !role || role->posIdx != front;
    });
}

void bot_card_slots(const NormalPanel* panel, const run_offer::OfferedCard& card,
                    std::vector<EquipmentBorderBox*>& slots,
                    std::vector<EquipmentBorderBox*>& empty) {
    if (!panel) return;
    for (NormalControl* c : panel->controls()) {
        RoleBattle* role = c->roleNode();
        if (c->rolePid() <= 0 || !role || role->is_died() || !may_wear(*role, card)) continue;
        for (EquipmentBorderBox* box : c->slots()) {
            slots.push_back(box);
            if (box->eqId() == "-1") empty.push_back(box);
        }
    }
}

bool AutoplayPolicy::card_room(const BotView& view, Battle& scene, dl::Random& rng, BotAct& act) {
    CardRoomDialog* room = nullptr;
    for (CardRoomDialog* r : {static_cast<CardRoomDialog*>(scene.gui().recoverDialog),
                              static_cast<CardRoomDialog*>(scene.gui().sacredSelectDialog)})
        if (r && r->container() && view.top_dialog() == r->container()) room = r;
    if (!room) {
        cardTries_ = 0;
        return false;
    }
    NormalPanel* panel = scene.gui().bottomBar ? scene.gui().bottomBar->normal_panel() : nullptr;
    BotTarget t;
    // While the room slides in or away its cards are out of reach: that is
    // no refusal (a room closed by the cancel key and opened again would
    // else be given up, and its card or recovery lost).
    if (room->container()->tween()->is_active() || room->container()->tweenType() == "close") {
        act = BotAct::wait(6, "the card room moves");
        return true;
    }
    if (room->sacredDestroyTime != -1) {
        act = BotAct::wait(10, "the room's cards burn");
        return true;
    }
    auto give_up = [&] {
        cardTries_ = 0;
        if (MapItem* card = room->platNode()) skipRoom_ = card->map_id();
        if (view.reachable(room->close_button(), t))
            act = press_target(t);
        else
            act = BotAct::wait(10, "the card room cannot close yet");
        return true;
    };
    if (cardTries_ >= MAX_TRIES) return give_up();
    // Now and then the card choice's one refresh.
    if (auto* choice = dynamic_cast<SacredSelectDialog*>(room);
        choice && choice->refresh_button()->is_visible_in_tree() && rng.unit() < 0.25 &&
        view.reachable(choice->refresh_base_button(), t)) {
        act = press_target(t);
        return true;
    }
    std::vector<run_offer::SacredCard*> cards;
    bool turning = false;
    for (int n = 1; n <= CardRoomDialog::CARDS; ++n) {
        run_offer::SacredCard* c = room->card(n);
        if (!c || !c->is_visible_in_tree()) continue;
        if (!c->canPressed) turning = true;
        if (c->canPressed && view.reachable(c->button(), t)) cards.push_back(c);
    }
    if (cards.empty()) {
        if (turning) {
            act = BotAct::wait(10, "the room's cards turn");
            return true;
        }
        return give_up();
    }
    // The card worth most to the party (bot_card_worth); a seeded share of
    // the rooms takes any card, so that the others are still swept.
    run_offer::SacredCard* card = cards[static_cast<size_t>(rng.pick_index(cards.size()))];
    if (rng.unit() >= ANY_CARD_SHARE) {
        std::vector<int64_t> worths;
        for (const run_offer::SacredCard* c : cards)
            worths.push_back(bot_card_worth(c->cardId, c->dew));
        const std::vector<size_t> best = bot_best_cards(worths);
        card = cards[best[static_cast<size_t>(rng.pick_index(best.size()))]];
    }
    const bool recovery = room == static_cast<CardRoomDialog*>(scene.gui().recoverDialog);
    if (recovery) {
        // The card that mends most of what the party lacks; none: the room
        // is left for later.
        const std::string want = bot_recovery_card(bot_lane_roles(scene), bot_fallen_roles());
        auto it = std::find_if(cards.begin(), cards.end(),
                               [&](const run_offer::SacredCard* c) { return c->cardId == want; });
        if (it == cards.end()) return give_up();
        card = *it;
    }
    // The slots that may take it: living roles that may wear it; empty slots
    // first for a worn card, so it replaces nothing while one is free.
    std::vector<EquipmentBorderBox*> slots, empty;
    bot_card_slots(panel, *card, slots, empty);
    if (recovery && card->cardId == "2051") {
        // The one-role heal goes to the role that lacks the most hp.
        int64_t most = -1;
        std::vector<EquipmentBorderBox*> hurt;
        for (EquipmentBorderBox* box : slots) {
            const RoleBattle* role = box->control()->roleNode();
            const int64_t missing = role ? role->max_hp() - role->hp() : -1;
            if (missing > most) {
                most = missing;
                hurt.clear();
            }
            if (missing == most) hurt.push_back(box);
        }
        slots = hurt;
    }
    const bool once = card->cardType == "once" || card->cardType == "speconce";
    std::vector<EquipmentBorderBox*>& pick = !once && !empty.empty() ? empty : slots;
    if (!once && bot_card_guards(card->cardId)) bot_keep_front_role(pick);
    ++cardTries_;
    if (pick.empty()) {
        act = BotAct::wait(5, "no role may wear " + card->cardId);
        return true;
    }
    EquipmentBorderBox* box = pick[static_cast<size_t>(rng.pick_index(pick.size()))];
    const dl::Vec2 from = card->canvas_rect().center();
    act = BotAct::drag(from, box->canvas_rect().center(), DRAG_FRAMES,
                       "take card " + card->cardId + " onto a slot of role " +
                           std::to_string(box->control()->rolePid()));
    return true;
}
