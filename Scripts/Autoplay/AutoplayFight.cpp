// The autoplay bot in a fight: it presses a role's skill as a player who
// wants to win would. An enemy's strike or a weather strike announced by
// intent arrows over role slots is dodged first: the paid move that leaves the fewest roles on the
// marked slots (bot_dodge_move) is pressed, when one spares anyone. Of the
// skills the roles' points pay for now it presses the one that takes the
// most enemy hp per skill point on the lane as it stands
// (bot_skill_worth_on; a knock-back on a minion that stands in front of a
// unit that counts is worth as much as on that unit); a role saves its
// points instead while a skill it cannot pay yet is worth much more per
// point (bot_saves_points); a held skill with a target is aimed at the weakest
// enemy it may pick (or, for a skill on the own side, the most hurt role). A
// seeded share of its presses takes any other paid skill instead (a move
// more rarely), so that moves, armour and the rarer skills are still swept.
// A fight that drags on gets only skills that hurt enemies, and one that
// never ends is left through the in-game menu.

#include <algorithm>
#include <limits>
#include <vector>

#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/BottomBar/BottomBar.h"
#include "Scenes/Battle/BottomBar/FightPanel.h"
#include "Scenes/Battle/BottomBar/RoleControl.h"
#include "Scenes/Battle/BottomBar/SkillItem.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/SelectSkill/SelectSkillPanel.h"
#include "Scenes/Battle/SkillTipArrowPanel.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scripts/Autoplay/AutoplayChoices.h"
#include "Scripts/Autoplay/AutoplayPolicy.h"
#include "Scripts/Autoplay/BotView.h"
#include "Scripts/Global/BattleManager.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/button.h"

namespace {

// The share of skill presses that take any other paid skill instead of the
// best one, and the smaller share for a move (a move out of place costs the
// party its order on the lane: the sturdiest role leaves the front).
constexpr double EXPLORE_SHARE = 0.1;
constexpr double EXPLORE_MOVE_SHARE = 0.02;

// The strike that knocks its target two slots back (102-11): on a minion in
// front of a unit that counts for the victory it pushes the minion behind
// and brings that unit forward, within reach of the party's front strikes.
bool knocks_back(const std::string& skillId) {
    return skillId == "102-11";
}

// The lane as a knock-back sees it: a minion in front of a unit that counts
// weighs as that unit, since the strike opens the way to it.
std::vector<BotLaneEnemy> lane_for_knock_back(std::vector<BotLaneEnemy> enemies) {
    auto front = std::min_element(
        enemies.begin(), enemies.end(),
        [](const BotLaneEnemy& a, const BotLaneEnemy& b) { return a.posIdx < b.posIdx; });
    if (front == enemies.end() || front->counts) return enemies;
    for (const BotLaneEnemy& e : enemies)
        if (e.counts && e.posIdx > front->posIdx) {
            front->counts = true;
            break;
        }
    return enemies;
}

// A move skill ("101-41"): kind 41 to 49 of the skill id.
bool is_move(const std::string& skillId) {
    const size_t dash = skillId.rfind('-');
    return dash != std::string::npos && skillId.size() == dash + 3 && skillId[dash + 1] == '4';
}

std::vector<UnitBattle*> lane_units(Battle& battle) {
    auto* lane = dynamic_cast<RoleContainer*>(battle.get_node_or_null("RoleContainer"));
    return lane ? lane->units() : std::vector<UnitBattle*>{};
}

std::vector<BotLaneEnemy> lane_enemies(Battle& battle) {
    std::vector<BotLaneEnemy> out;
    for (const UnitBattle* u : lane_units(battle))
        if (u->is_enemy() && !u->is_big_child() && !u->is_died())
            out.push_back({u->posIdx, std::max<int64_t>(1, u->roleVolume), u->hp(),
                           !u->isMinion && !u->isStaticProp});
    return out;
}

// How much a lit slot is wanted as the target: on the enemy side the unit
// with the least hp left (it falls first), on the role side the role that
// lacks the most hp. Higher is better.
double target_worth(Battle& battle, const SelectMaskItem& mask) {
    double worth = -1e9;
    for (const UnitBattle* u : lane_units(battle)) {
        if (u->is_died() || u->is_enemy() != mask.isEnemy || u->posIdx != mask.posIdx) continue;
        // A unit whose fall does not win the fight (a minion) comes last.
        const bool counts = !u->isMinion && !u->isStaticProp;
        worth =
            mask.isEnemy ? -double(u->hp()) - (counts ? 0.0 : 1e6) : double(u->max_hp() - u->hp());
    }
    return worth;
}

// Whether an intent arrow warns of harm to the slot it stands over: an
// enemy's announced skill, or a weather strike (every weather the lane
// meets hurts or tires the unit it falls on; the weather's arrows carry no
// unit of their own).
bool warns_of_harm(const ArrowSprite& arrow) {
    return arrow.currentIsEnemy || arrow.delayType.rfind("weather-", 0) == 0;
}

// The role slots an enemy's announced strike or a weather strike aims at:
// those whose intent holder shows such an arrow still counting down.
std::vector<int64_t> aimed_role_slots(Battle& battle) {
    std::vector<int64_t> out;
    const SkillTipArrowPanel* panel = battle.gui().skillTipArrows;
    if (!panel) return out;
    for (const SkillTipArrowItem* h : panel->holders()) {
        if (!h || h->isEnemy) continue;
        for (const ArrowSprite* a : h->arrows())
            if (a && !a->deleted() && warns_of_harm(*a)) {
                out.push_back(h->posIdx);
                break;
            }
    }
    return out;
}

// A move skill that takes a role out of an announced strike: the paid move
// (of a role the strike would reach) that leaves the fewest roles on the
// aimed slots; when no single move spares anyone, the first of two moves of
// two roles that do (bot_dodge_first: the second is chosen on the next
// look, the strike still announced); null when neither helps.
fight_bar::SkillItem* dodge_move(Battle& battle, FightPanel& panel) {
    const std::vector<int64_t> aimed = aimed_role_slots(battle);
    if (aimed.empty()) return nullptr;
    std::vector<int64_t> slots;
    std::vector<const UnitBattle*> roles;
    for (const UnitBattle* u : lane_units(battle))
        if (!u->is_enemy() && !u->is_big_child() && !u->is_died()) {
            slots.push_back(u->posIdx);
            roles.push_back(u);
        }
    std::vector<std::pair<int64_t, int64_t>> moves;
    std::vector<fight_bar::SkillItem*> items;
    for (RoleControl* c : panel.controls()) {
        const UnitBattle* unit = nullptr;
        for (const UnitBattle* u : roles)
            if (u->get_pid() == c->pid()) unit = u;
        if (!unit) continue;
        for (int n = 1; n <= 3; ++n) {
            fight_bar::SkillItem* item = c->skill_item(n);
            if (!item || !item->skill() || item->skill()->type != "click" ||
                !is_move(item->skill()->skillId) || !item->can_pay() || item->button()->disabled())
                continue;
            const int64_t to = bot_move_target(c->professionId, unit->posIdx);
            if (to <= 0) continue;
            moves.emplace_back(unit->posIdx, to);
            items.push_back(item);
        }
    }
    const int64_t pick = bot_dodge_move(slots, aimed, moves);
    if (pick >= 0) return items[static_cast<size_t>(pick)];
    // No single move escapes: a first of two, when the second then does.
    std::vector<std::string> professions;
    std::vector<bool> canMove;
    std::vector<fight_bar::SkillItem*> moveOf;
    for (const UnitBattle* u : roles) {
        professions.push_back(u->profession_id());
        fight_bar::SkillItem* item = nullptr;
        for (size_t i = 0; i < items.size(); ++i)
            if (moves[i].first == u->posIdx) item = items[i];
        canMove.push_back(item != nullptr);
        moveOf.push_back(item);
    }
    const int64_t first = bot_dodge_first(slots, professions, canMove, aimed);
    return first < 0 ? nullptr : moveOf[static_cast<size_t>(first)];
}

} // namespace

bool AutoplayPolicy::fight_holds(const BotView& view) const {
    auto* battle = dynamic_cast<Battle*>(view.shown("Battle"));
    BottomBar* bar = battle ? battle->gui().bottomBar : nullptr;
    return bar && bar->has_held_skill();
}

BotAct AutoplayPolicy::fight(const BotView& view, dl::Random& rng) {
    auto* battle = dynamic_cast<Battle*>(view.shown("Battle"));
    BottomBar* bar = battle ? battle->gui().bottomBar : nullptr;
    FightPanel* panel = bar ? bar->fight_panel() : nullptr;
    if (!panel || !panel->is_visible_in_tree()) return BotAct::wait(30, "no fight panel");
    // A held "select" skill: its arrow goes to the best lit slot.
    if (holding_) {
        holding_ = false;
        const SelectMaskItem* best = nullptr;
        double bestWorth = -std::numeric_limits<double>::infinity();
        if (auto* slots =
                dynamic_cast<SelectSkillPanel*>(battle->get_node_or_null("GUI/SelectSkillPanel")))
            for (SelectMaskItem* m : slots->masks())
                if (m->canTrigger() && m->is_visible_in_tree()) {
                    const double w = target_worth(*battle, *m);
                    if (w > bestWorth) {
                        bestWorth = w;
                        best = m;
                    }
                }
        if (!best) return BotAct::release(holdAt_, "no slot lit: let go");
        const dl::Vec2 to =
            best->global_transform_with_canvas().xform(SelectMaskItem::pick_rect().center());
        return BotAct::drag_release(holdAt_, to, 8, "aim the held skill");
    }
    // A fight that drags on: from now on only skills that hurt enemies.
    const TimeLine* timeline = battle->gui().timeline;
    const double fightTime = timeline ? timeline->timeLineBattleTime() : 0.0;
    if (fightTime < LONG_FIGHT_SECONDS) {
        fightDragging_ = false;
    } else if (!fightDragging_) {
        fightDragging_ = true;
        dl::log::print(dl::str("[Autoplay] the fight has lasted ", LONG_FIGHT_SECONDS,
                               " s of battle time: only skills that hurt enemies from now on"));
    }
    if (fightTime >= LEAVE_FIGHT_SECONDS && !leavingFight_) {
        leavingFight_ = true;
        dl::log::print(dl::str("[Autoplay] the fight has lasted ", LEAVE_FIGHT_SECONDS,
                               " s of battle time: leaves it for the main menu and enters again"));
        return BotAct::wait(1, "leave the fight");
    }
    // An announced strike on the party: a move that takes a role out of it
    // comes before any other skill.
    if (fight_bar::SkillItem* dodge = dodge_move(*battle, *panel)) {
        BotTarget t;
        if (view.reachable(dodge->button(), t))
            return BotAct::tap(t.point, "dodge with " + dodge->skill()->skillId);
    }
    const dl::Record& skills = skill_table_in_force();
    const std::vector<BotLaneEnemy> enemies = lane_enemies(*battle);
    const std::vector<BotLaneEnemy> pushed = lane_for_knock_back(enemies);
    std::vector<fight_bar::SkillItem*> paid; // every skill that can be cast now
    fight_bar::SkillItem* chosen = nullptr;  // the best of them
    double chosenWorth = 0.0;
    bool waiting = false; // a skill that hurts waits for its points
    for (RoleControl* c : panel->controls()) {
        fight_bar::SkillItem* best = nullptr;
        double bestWorth = 0.0;
        double savedFor = 0.0; // the best worth of a skill the points do not pay yet
        for (int n = 1; n <= 3; ++n) {
            fight_bar::SkillItem* item = c->skill_item(n);
            if (!item || !item->skill() || item->skill()->type == "passive") continue;
            const bool canCast = item->can_pay() && !item->button()->disabled();
            const dl::Record& row =
                dl::rec_get(dl::rec_get(skills, item->skill()->skillId), item->skill()->level);
            if (canCast && (!fightDragging_ || bot_skill_hurts_enemies(row))) paid.push_back(item);
            const double worth =
                bot_skill_worth_on(row, knocks_back(item->skill()->skillId) ? pushed : enemies);
            if (!canCast) {
                waiting = waiting || worth > 0.0;
                if (!item->button()->disabled()) savedFor = std::max(savedFor, worth);
                continue;
            }
            if (worth > bestWorth) {
                bestWorth = worth;
                best = item;
            }
        }
        if (!best || bot_saves_points(bestWorth, savedFor)) continue;
        if (bestWorth > chosenWorth) {
            chosenWorth = bestWorth;
            chosen = best;
        }
    }
    // Another paid skill now and then, only in place of a cast the bot makes
    // anyway.
    fight_bar::SkillItem* item = chosen;
    if (chosen && !paid.empty() && !fightDragging_ && rng.unit() < EXPLORE_SHARE) {
        fight_bar::SkillItem* other = paid[static_cast<size_t>(rng.pick_index(paid.size()))];
        if (!is_move(other->skill()->skillId) || rng.unit() < EXPLORE_MOVE_SHARE / EXPLORE_SHARE)
            item = other;
    }
    if (!item)
        return BotAct::wait(20, waiting ? "a skill waits for its points" : "no skill to cast");
    BotTarget t;
    if (!view.reachable(item->button(), t)) return BotAct::wait(10, "skill out of reach");
    if (item->skill()->type == "click") return BotAct::tap(t.point, "press " + t.node->path());
    holdAt_ = t.point;
    holding_ = true;
    return BotAct::hold(t.point, "hold " + item->skill()->skillId);
}
