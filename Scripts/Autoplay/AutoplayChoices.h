#pragma once
// The autoplay bot's judgement, as pure functions over records and table
// rows, so that each can be tested on small cases without a screen:
//
// - the party a player would take: the roles that can go (not resting), the
//   highest level first, then the sturdiest profession (hp plus starting
//   armour of its unit row), at most three; the first of the list takes the
//   front place, where the enemies strike;
// - what a skill is worth: the enemy hp it takes per use (the middle of its
//   hp range, times its hits, times the enemy units it reaches, at most the
//   living ones), and per skill point of its cost;
// - the two skills of kind "skill" a role takes into a run: the unlocked ones
//   worth most per point;
// - the recovery room's card: the one that mends most of what the party
//   lacks (a fallen role brought back counts as its returning hp and more).
//
// Everything the functions need is handed in; nothing reads the services.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/record.h"

// Indices into `roleList` of the party to take, front place first.
// `unitTable` is ROLE_FIGHT_DIST_DATA (hp and armour per profession).
std::vector<size_t> bot_party(const dl::Record& roleList, const dl::Record& unitTable,
                              size_t most = 3);

// The enemy hp a level row of the skill table takes per use against
// `livingEnemies` enemy units (0 for a skill that hurts no enemy).
double bot_skill_damage(const dl::Record& levelRow, int64_t livingEnemies);
// The same per skill point of the row's cost (`cutSp`; a free skill counts
// as costing one point).
double bot_skill_worth(const dl::Record& levelRow, int64_t livingEnemies);

// One living enemy unit of the lane as the fight's choices see it.
struct BotLaneEnemy {
    int64_t posIdx = 0; // its first slot
    int64_t volume = 1; // the slots it fills from there
    int64_t hp = 0;
    bool counts = true; // its fall counts towards the victory (no minion or static object)
};

// The enemy hp a level row takes per use on this lane: each unit its target
// list reaches ("front-enemy-n": the frontmost living unit's slot + n - 1,
// "back-enemy-n": the backmost's - n + 1) loses at most the hp it has; a
// unit whose fall does not count for the victory weighs a third.
double bot_skill_damage_on(const dl::Record& levelRow, const std::vector<BotLaneEnemy>& enemies);
// The same per skill point of the row's cost.
double bot_skill_worth_on(const dl::Record& levelRow, const std::vector<BotLaneEnemy>& enemies);

// Whether a role keeps its points for a skill it cannot pay yet, worth
// `waitingWorth` per point on the lane, instead of casting the best it pays
// for now, worth `paidWorth`: when the dearer skill is worth a fifth more per
// point. The points come in at the same pace either way, so the dearer skill
// takes more hp from them (a blow on the whole lane against a strike on two
// units), while the cast now lands sooner and a skill better by less is not
// worth the wait. Sweeps of the bot's runs put the line there: waiting for
// half more lost a tenth of the arrivals in the route's last scene, never
// waiting lost a third.
bool bot_saves_points(double paidWorth, double waitingWorth);

// Where the move skill ("-41") of a role of `professionId` standing on
// `slot` takes it, without the cards that change the move: "101" one slot
// forward from slots 4 and 5, else two back; "102" one forward from slot 3
// on, else one back; "103" to the front slot. 0 for another profession or a
// move that goes nowhere.
int64_t bot_move_target(const std::string& professionId, int64_t slot);

// The role slots (1..5) taken after the role on `from` moves to `to`: a
// unit on the way is shifted one slot towards the mover's old slot, the
// chain ending at the first free slot.
std::vector<int64_t> bot_slots_after_move(const std::vector<int64_t>& roleSlots, int64_t from,
                                          int64_t to);

// An announced strike on the role slots `aimed`: the role (an index into
// `moves`, each {its slot, where its move takes it}) whose move leaves the
// fewest roles on those slots, or -1 when no move leaves fewer than stand
// there now.
int64_t bot_dodge_move(const std::vector<int64_t>& roleSlots, const std::vector<int64_t>& aimed,
                       const std::vector<std::pair<int64_t, int64_t>>& moves);

// Each role's slot (1..5) after role `mover` (an index into `roleSlots`)
// moves to `to`, the units on the way shifted as for bot_slots_after_move.
std::vector<int64_t> bot_roles_after_move(const std::vector<int64_t>& roleSlots, size_t mover,
                                          int64_t to);

// An announced strike on the role slots `aimed` that no single move escapes:
// the role (an index into `roleSlots`, with its profession and whether its
// move is paid) whose move should come first, so that the move of another
// role after it leaves fewer roles on those slots than stand there now (the
// first move leaving no more); -1 when no two moves do.
int64_t bot_dodge_first(const std::vector<int64_t>& roleSlots,
                        const std::vector<std::string>& professions,
                        const std::vector<bool>& canMove, const std::vector<int64_t>& aimed);

// The skill ids of kind "skill" (ids "-11" to "-19") that `role` should take:
// its unlocked ones (level not "0") worth most per point against three
// enemies, at most two, in the order of the role's skill map. `skillTable`
// is ROLE_SKILL_DATA.
std::vector<std::string> bot_skill_choice(const dl::Record& role, const dl::Record& skillTable);

// One living role of the lane as the recovery choice sees it.
struct BotLaneRole {
    int64_t hp = 0;
    int64_t maxHp = 0;
};

// The recovery card to take: "2051" (60 hp to one role), "2052" (25 hp to
// every living role) or "2053" (a fallen role back with 40 hp, while fewer
// than three stand), or "" when none would mend anything. `fallen` counts
// the run's fallen roles.
std::string bot_recovery_card(const std::vector<BotLaneRole>& living, int64_t fallen);
// What the best of those cards would mend (0: nothing); a fallen role
// brought back counts as twice the hp it returns with.
int64_t bot_recovery_value(const std::vector<BotLaneRole>& living, int64_t fallen);

// What a choice of an event page is worth: hp gained by the party (at most
// what it lacks) and cards, rewards and extra rooms on the plus side; hp
// lost and a fight forced on the party on the minus side; a page turn a
// little, leaving nothing. `btnInfo` is the choice's record of
// ROOM_EVENT_DATA ({cmd, param}).
double bot_event_choice_worth(const dl::Record& btnInfo, const std::vector<BotLaneRole>& living);

// What the map offers as the bot weighs it.
struct BotMapState {
    int64_t recovery = 0;     // bot_recovery_value of the party now
    bool leaving = false;     // the way on to the next scene is offered
    int64_t dew = 0;          // the run's dew
    int64_t cheapestWare = 0; // the lowest dew price of the shop's props
    bool bossOffered = false; // the scene's boss room is on offer
    bool lastScene = false;   // the run ends with this scene's boss
};

// How the bot takes a room card: entered or skipped by its close button,
// and how soon (higher first; the highest card of the map is taken).
struct BotRoomChoice {
    bool skip = false;
    int rank = 0;
};

// Resources and the way on are taken at once; a recovery when it mends
// nearly all a card can (any time), much while fights remain, anything
// before the party leaves the scene or before the last scene's boss, else
// skipped last (before the boss of an earlier scene it waits for the way
// on: the boss takes more hp than the room mends, and a role it fells can
// come back there);
// then card choices, events, fights, shops the dew can pay in (others
// skipped last; a shop spends the dew the fights brought), the boss, and the
// way on to the next scene after everything else.
BotRoomChoice bot_room_choice(const std::string& type, bool shopVisited, const BotMapState& map);

// How hard a task looks before it is run: the sum of the levels of its
// bosses (`bossTable` is ROOM_ENEMY_BOSS_DATA); an unknown boss, and each of
// the `scenes` bosses still to be drawn beyond the listed ones (a carriage
// route draws its bosses when its map first opens), counts as the table's
// highest level. A task without a boss weighs 0.
int64_t bot_task_weight(const dl::Record& bossIds, const dl::Record& bossTable, size_t scenes = 0);

// What a card is worth to this party, about in hp a fight: the cards that
// keep hp (less damage taken, armour at the start of a fight, a heal when
// low) and those that add to the skills the party leans on are weighed by
// what they save or add; any other card by half its dew price (the card
// table prices a card by its rarity and strength).
int64_t bot_card_worth(const std::string& cardId, int64_t dew);

// Whether a card keeps its wearer's hp (less damage taken, armour, a heal):
// the wearer should be the role the enemies strike most, the front one.
bool bot_card_guards(const std::string& cardId);

// The offered cards a player takes first: those worth most. `worths` holds
// one worth per offered card (bot_card_worth); the indices of the best come
// back (empty for no card).
std::vector<size_t> bot_best_cards(const std::vector<int64_t>& worths);
