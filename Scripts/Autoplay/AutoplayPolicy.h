#pragma once
// The autoplay bot's policy: what it does on each screen. Everything it
// decides is an act a player could do (a press, a drag, a key action) at a
// node it found in the tree; its choices come from the bot's own random
// source, so a seed gives the same runs.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Scripts/Autoplay/AutoplayChoices.h"
#include "Scripts/Autoplay/AutoplayJournal.h"
#include "engine/core/math.h"
#include "engine/core/record.h"

namespace dl {
class Random;
}
class Battle;
class BotView;
class CardRoomDialog;
class EquipmentBorderBox;
class NormalPanel;
namespace run_offer {
class OfferedCard;
}
class PrepareEquipmentDialogContent;
class PrepareShopDialogContent;
class SkillConfigDialogContent;
struct BotCuts;
struct RoomDialogBot;

struct BotAct {
    // Hold: a press kept down for `frames` frames (a skill held, its slots
    // lit); DragRelease: the held touch moved to `to` and let go; DragHold: a
    // press at `from` moved to `to` over `frames` frames and kept down there.
    enum class Kind { Wait, Tap, Drag, Action, Hold, DragRelease, DragHold };
    Kind kind = Kind::Wait;
    dl::Vec2 from, to;
    int frames = 1;     // Wait: frames to let run; Drag: frames of the move
    std::string action; // Action: the key action's name
    std::string what;   // what the act is for, for the log

    static BotAct wait(int frames, std::string what = "wait");
    static BotAct tap(dl::Vec2 at, std::string what);
    static BotAct drag(dl::Vec2 from, dl::Vec2 to, int frames, std::string what);
    static BotAct key_action(std::string name, std::string what);
    static BotAct hold(dl::Vec2 at, std::string what);
    static BotAct drag_release(dl::Vec2 from, dl::Vec2 to, int frames, std::string what);
    static BotAct release(dl::Vec2 at, std::string what);
    static BotAct drag_hold(dl::Vec2 from, dl::Vec2 to, int frames, std::string what);
};

// The card slots of the normal panel that may take `card` (AutoplayCards.cpp):
// those of living roles that may wear it (a role card needs its profession
// and, unless bound to any skill, its skill taken), into `slots`; the empty
// ones among them also into `empty`.
void bot_card_slots(const NormalPanel* panel, const run_offer::OfferedCard& card,
                    std::vector<EquipmentBorderBox*>& slots,
                    std::vector<EquipmentBorderBox*>& empty);

// Of card slots, those of the role that stands furthest forward on the lane
// (AutoplayCards.cpp): a card that keeps its wearer's hp goes there.
void bot_keep_front_role(std::vector<EquipmentBorderBox*>& slots);

// The living roles of the lane with their hp, and the run's fallen roles
// (AutoplayMap.cpp), as the recovery choices weigh them.
std::vector<BotLaneRole> bot_lane_roles(Battle& scene);
int64_t bot_fallen_roles();

// Whether a level row of the skill table hurts enemies: its hp range reaches
// above 0 and one of its targets is an enemy unit (a road tile is none).
bool bot_skill_hurts_enemies(const dl::Record& levelRow);

// What the policy tells the bot's driver about the runs.
class BotRunEvents {
public:
    virtual ~BotRunEvents() = default;
    // The party left the camp for a run.
    virtual void run_started() = 0;
    // The run's end was shown (victory or defeat).
    virtual void run_ended(bool victory) = 0;
    // The camp offers no further run (`why` says what is missing): the bot
    // stops playing instead of standing in the camp.
    virtual void nothing_to_play(const std::string& why) { (void)why; }
};

class AutoplayPolicy {
public:
    // Battle time after which a fight counts as dragging on: the bot then
    // spends its points only on skills that hurt enemies (a party that
    // armours and heals as fast as the enemies do would fight for ever).
    static constexpr double LONG_FIGHT_SECONDS = 120.0;
    // Battle time after which the bot leaves a fight that still has not
    // ended for the main menu and enters its slot again, as a player would
    // (the in-game menu gives no other way out while a fight runs).
    static constexpr double LEAVE_FIGHT_SECONDS = 300.0;

    // `useTestRecord`: play the test record's slot (index 3) instead of a
    // new game in the first slot.
    // `cuts`: press the cancel key at random moments of a battle.
    explicit AutoplayPolicy(bool useTestRecord, bool cuts = false);
    ~AutoplayPolicy();

    BotAct decide(const BotView& view, dl::Random& rng, BotRunEvents& events);

private:
    BotAct main_menu(const BotView& view, dl::Random& rng);
    BotAct camp(const BotView& view, dl::Random& rng, BotRunEvents& events);
    BotAct battle(const BotView& view, dl::Random& rng, BotRunEvents& events);
    BotAct preparation(const BotView& view, PrepareEquipmentDialogContent& prep, dl::Random& rng);
    // The preparation's skill configuration and shop, once per preparation.
    BotAct preparation_extras(const BotView& view, PrepareEquipmentDialogContent& prep,
                              dl::Random& rng);
    // The skill configuration of the active role: the skills bot_skill_choice
    // wants taken, the others released, then Save (AutoplayCamp.cpp).
    BotAct skill_config(const BotView& view, PrepareEquipmentDialogContent& prep,
                        SkillConfigDialogContent& conf);
    // The camp's chores between runs (AutoplayCamp.cpp): revivals the coins
    // pay for and the hostel's recruiting. True when it chose the act.
    bool camp_chores(const BotView& view, BotAct& act);
    // A press on the head of role `idx` in the preparation's role list, or
    // on the page arrow towards it. False when neither is in reach.
    bool role_head(const BotView& view, PrepareEquipmentDialogContent& prep, int idx, BotAct& act);
    BotAct prepare_shop(const BotView& view, PrepareShopDialogContent& shop, dl::Random& rng);
    BotAct any_dialog(const BotView& view, dl::Random& rng);
    BotAct fight(const BotView& view, dl::Random& rng);
    bool fight_holds(const BotView& view) const;
    BotAct map_card(const BotView& view, Battle& scene, dl::Random& rng);
    bool dialogue_tap(const BotView& view, const char* button, BotAct& act) const;
    // The workshop: once a camp visit, a card made when the materials allow,
    // and in the preparation a made card put into an empty slot. True when
    // it chose the act.
    bool workshop(const BotView& view, dl::Random& rng, BotAct& act);
    bool workshop_slot(const BotView& view, PrepareEquipmentDialogContent& prep, BotAct& act);
    // The camp trade (AutoplayCampTrade.cpp): once a camp visit, when the
    // trade is open, its dialog from the bottom menu or from the shop prop
    // (the view swiped to it first), up to two offers the live counts pay
    // for, then out by the close button, the mask or the cancel key, each
    // chosen by the seed. True when it chose the act.
    bool camp_trade(const BotView& view, dl::Random& rng, BotAct& act);
    // The recovery room and the card choice (AutoplayCards.cpp): a card
    // dragged onto a slot that may take it, now and then the refresh; the
    // room is skipped after a few refused drops.
    bool card_room(const BotView& view, Battle& scene, dl::Random& rng, BotAct& act);
    // A cut of the battle's holds, drags and dialogs by the cancel key, now
    // and then (AutoplayCuts.cpp); true when it chose the act.
    bool battle_cut(const BotView& view, Battle* scene, dl::Random& rng, BotAct& act);

    bool useTestRecord_;
    bool cutsOn_;
    bool slotEntered_ = false; // a new game is made only the first time
    bool inRun_ = false;
    bool endCounted_ = false; // the run's end was reported
    int partySteps_ = 0;      // joins, leaves and head presses made at this preparation
    dl::Vec2 holdAt_;         // where the held skill was pressed
    bool holding_ = false;    // the bot's touch is down on a skill
    int chosenCard_ = 0;      // the map card chosen at this opening (1..3)
    bool needRevival_ = false;
    std::set<int64_t> configured_;         // roles whose skills were configured at this preparation
    bool hostelVisited_ = false;           // the hostel was opened this camp visit
    int campScrolls_ = 0;                  // view scrolls made this camp visit to reach a sleeper
    bool shopVisited_ = false;             // the shop likewise
    int confSteps_ = 0;                    // presses made in the skill configuration
    int shopMoves_ = 0;                    // drags made in the shop
    bool workshopVisited_ = false;         // the workshop was opened this camp visit
    bool slotTried_ = false;               // a card slot's list was opened this preparation
    bool madeThisVisit_ = false;           // a card was chosen to make this visit
    bool tradeVisited_ = false;            // the camp trade was seen to this camp visit
    bool tradeOpened_ = false;             // its dialog has opened this visit
    bool tradeByProp_ = false;             // opened from the shop prop, not the menu
    int tradeTries_ = 0;                   // swipes and presses made to open it
    int tradesThisVisit_ = 0;              // offers traded this camp visit
    int tradesWanted_ = 0;                 // offers to trade this camp visit
    int cardTries_ = 0;                    // drops tried in the card room on top
    int64_t skipRoom_ = -1;                // a card room given up: its map card is skipped
    int64_t campIdleFrames_ = 0;           // frames the camp has offered no run in a row
    bool fightDragging_ = false;           // the fight under way has lasted LONG_FIGHT_SECONDS
    bool leavingFight_ = false;            // on the way to the main menu out of a fight
    std::shared_ptr<RoomDialogBot> rooms_; // events, shops and the bag
    AutoplayJournal journal_;
    std::shared_ptr<BotCuts> cuts_; // the cancel key at random (AutoplayCuts.h)
};
