#pragma once
// A unit's buffs and debuffs: the part named "BuffManage" under every battle
// unit. Every buff of the battle (behaviours, fight effects, roads, weather,
// cards, the unit itself) comes in through the unit's `role_buff_add`, which
// calls `to_set_buff` here, and is read through the queries below.
//
// The vocabulary is fixed: thirteen keys, each with a decay kind (the
// buff table "Data/battle_info_buff" lists the same keys and kinds; its
// check refuses a file that disagrees).
//
//   kind          time holds          num holds       time runs down
//   "once"        -                   the amount      applied at once, both back to 0
//   "phy"         battle seconds      -               battle time (the unit's head)
//   "attackskill" a count             -               1 per own attack and own skill
//   "attack"      a count             -               1 per own normal attack
//   "skill"       a count             -               1 per own skill
//   "num"         a count             -               only reduce_buff_time_by_buff_key
//   "phyArr"      seconds per entry   amount per entry battle time, entry by entry
//   "numArr"      one per entry       amount per entry only reduce_num_arr_buff_time
//
//   "displacement" once  the slot to move to; sets "PosIdxMovePassive" (passive)
//                        or "PosIdxMoveActive" (own) and starts the lane move
//   "armor"        once  armour points, added with an "addArmor" number
//   "sleep", "slow"      phy; sleep: state "Sleep", the head stands still
//   "bleed", "tired"     attackskill; bleed hurts its stacks at each own
//                        action's end (capped at 999), tired slows the head
//                        by its stacks (capped at 20)
//   "silence"            attack: own attack hits give no sp
//   "useHpSkill"         num: skills may be paid with hp
//   "attackDamage", "skillDamage", "reduceDamageHp", "speedAddition",
//   "reboundDamage"      phyArr: the sum of the entries' amounts acts
//
// Running: a list kind while the sum of its amounts is above 0, any other
// kind while its time is above 0. A list key acts by its sum even when that
// is 0 or negative (a speedAddition of -4 slows without "running"). An
// entry added with a time above 100 (999 by convention) lasts the fight and
// is the only kind that `remove_arr_buff_item` takes back.
//
// Adding (`to_set_buff`):
//  1. time and amount get the source unit's bonus for the key
//     (`buffSetAddition`, from cards), when a source is given;
//  2. list kinds: a passive add draws 0..99 and holds below `probability`
//     (resistance plays no part); the entry is appended;
//  3. "tired" at 20 stacks and "bleed" at 999 refuse any add (a resisted
//     tip, no roll); below the cap the time is cut to what is left;
//  4. a passive non-list add draws 0..99 and holds below probability minus
//     resistance, the resistance being the unit's `debuffResistance` entry
//     plus 100 when the key is running already (not for tired or bleed):
//     so a second sleep needs a probability above 100, and 999 always holds;
//  5. an own non-list add always holds; time and amount add up;
//  6. on success, in this order: the key's own start (displacement, sleep,
//     armour), a tip, the cards' "getBuffHook" with the amounts this call
//     added, then "once" keys go back to 0 and other keys show their icon.
//     A refused add queues a resisted tip.
//
// Sleep: falling asleep (only when not "Sleep" already; otherwise the time
// just grows): state "Sleep", the behaviour's sleep-start hook, the cards'
// "sleepStartHook" (which may change the sleep's time), clip "Sleep", the
// sleep bubbles, talk key "sleep", a role's control shows its sleep overlay.
// Switching sleep off: state "Idle" whatever it was, clip "Idle", bubbles
// off, the overlay off; when it had been "Sleep", the behaviour's sleep-end
// hook, then the cards' "sleepEndHook".
//
// Decay: the unit's timeline head calls `reduce_buff_time("phy", d)` and
// `reduce_phy_arr_buff_time(d)` with each advance of battle time; the end of
// an own attack or skill calls `reduce_attack_skill_buff` (bleed hurts first,
// as damage without attacker); keys reaching 0 are switched off.
//
// Tips: one queue per unit, one tip on screen at a time, in the order of the
// adds that queued them. They are shown through a `BuffDisplay` (the icon
// row and the tip of the unit); without one, pending tips are dropped each
// frame so nothing piles up.
//
// Bad input is logged with the key and ignored: a key outside the
// vocabulary, a time that is negative or not a number, an amount that is
// not a number, a negative amount of a non-list key, a displacement to no
// lane slot. The lists take negative amounts (slows, weakenings).

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/record.h"
#include "engine/render/canvas_item.h"

class UnitBattle;

// How a buff's time and amount are kept and run down (`type` of the table).
enum class BuffKind { Once, Phy, Attack, Skill, AttackSkill, Num, PhyArr, NumArr };
std::string_view buff_kind_name(BuffKind kind);
std::optional<BuffKind> buff_kind_named(std::string_view name);
// The kind of a key of the vocabulary; nothing for an unknown key.
std::optional<BuffKind> buff_kind_of(std::string_view key);
inline bool is_list_kind(BuffKind k) {
    return k == BuffKind::PhyArr || k == BuffKind::NumArr;
}

inline constexpr double TIRED_MAX_STACKS = 20;
inline constexpr double BLEED_MAX_STACKS = 999;
// List entries with a time above this last the fight and can be taken back.
inline constexpr double FIGHT_LONG_ENTRY_TIME = 100;

// One key of buffList.
struct BuffRecord {
    BuffKind type = BuffKind::Once;
    // Non-list kinds: the running totals (0 when off).
    double time = 0;
    double num = 0;
    // List kinds: parallel entries (times[i], nums[i]) in the order added.
    std::vector<double> times;
    std::vector<double> nums;

    bool is_list() const { return is_list_kind(type); }
    // List kinds: the sum of the amounts (0 without entries).
    double sum() const;
    bool running() const;
};

// A bonus a unit adds to every buff of a key it inflicts (buffSetAddition).
struct BuffAddition {
    double num = 0;
    double time = 0;
};

// A pending tip: a key gained, or resisted.
struct BuffTip {
    std::string buffType;
    bool isResistance = false;
};

// What one add does before any random draw: refused at a cap, held for sure,
// or held when a draw 0..99 is below `threshold`. `time` and `num` are what
// it adds (the source's bonus and the caps applied).
struct BuffAddPlan {
    enum class Outcome { Refused, Roll, Holds };
    Outcome outcome = Outcome::Holds;
    int64_t threshold = 0;
    double time = 0;
    double num = 0;
};
// The rules of steps 1 to 5 above, for a key of the vocabulary in its
// current state. `resistance`: the unit's entry for the key (0 when none).
BuffAddPlan plan_buff_add(std::string_view key, const BuffRecord& current, double bTime,
                          double bNum, BuffAddition bonus, bool isPassive, int64_t probability,
                          int64_t resistance);

// The icon row and the pop-up tip of a unit (drawn elsewhere). The tip
// calls `BuffManage::change_tips_playing` when the next may start.
class BuffDisplay {
public:
    virtual ~BuffDisplay() = default;
    virtual void add_buff_icon(const std::string& buffType) = 0;
    virtual void remove_buff_icon(const std::string& buffType) = 0;
    virtual void clear_buff_icons() = 0;
    virtual void play_buff_tip(const std::string& buffType, bool isResistance) = 0;
};

// A Node2D so that the icon grid and the tips below it follow the unit.
class BuffManage : public dl::Node2D {
public:
    static constexpr size_t KEY_COUNT = 13;

    explicit BuffManage(std::string name = "BuffManage");
    const char* class_name() const override { return "BuffManage"; }

    // ---- state ----
    // Resistance per debuff key ("displacement", "slow", "bleed", "tired",
    // "sleep"), whole percentages; a copy of the unit's stats, changed by
    // cards; never reset.
    dl::Record debuffResistance = dl::Record::object();
    // buffList: every key of the vocabulary, in table order. Cards and the
    // icons read it; a card's "sleepStartHook" may change sleep's time.
    BuffRecord* buff(std::string_view key);
    const BuffRecord* buff(std::string_view key) const;
    // The keys in table order with their records.
    std::string_view key_at(size_t i) const;
    const BuffRecord& record_at(size_t i) const { return buffList_[i]; }
    // buffSetAddition of a key ({0, 0} for an unknown key).
    BuffAddition buff_set_addition(std::string_view key) const;
    // buffTipList and isTipsPlaying.
    std::deque<BuffTip> buffTipList;
    bool isTipsPlaying = false;

    // ---- operations ----
    // Adds a buff (see the rules above). `sourceNode`: the unit that
    // inflicts it, or null (roads, weather).
    void to_set_buff(UnitBattle* sourceNode, const std::string& buffType, double bTime, double bNum,
                     bool isPassive, int64_t probability);
    // Switches a key off (lists emptied; sleep wakes the unit).
    void remove_buff_state(const std::string& buffType);
    bool has_buff(std::string_view buffType) const;
    // A phyArr key's sum cut toward zero; 0 without entries (an error for
    // a key of another kind).
    int64_t get_phy_arr_buff_num(std::string_view bKey) const;
    // The time of a non-list key (the stacks of "tired"); 0 otherwise.
    double buff_time(std::string_view bKey) const;
    // Every key of kind `bType` ("phy") with time left loses `delta`.
    void reduce_buff_time(std::string_view bType, double delta);
    // Every phyArr entry loses `delta`; expired entries are dropped.
    void reduce_phy_arr_buff_time(double delta);
    // End of an own "attack" or "skill": bleed hurts, counted keys lose 1.
    void reduce_attack_skill_buff(std::string_view sourceType);
    // A counted or timed key loses `delta`; false for "once" and list kinds
    // and (with a warning) for an unknown key.
    bool reduce_buff_time_by_buff_key(std::string_view bKey, double delta);
    // A numArr key's entries lose `delta`; the sum taken before expired
    // entries go (an error and 0 for a key of another kind).
    int64_t reduce_num_arr_buff_time(std::string_view bKey, double delta);
    // Takes back the first fight-long entry (time above 100) of amount `num`.
    void remove_arr_buff_item(std::string_view bKey, double num);
    // Adds `num` to the "time" or "num" bonus of the key.
    void set_buff_set_addition(std::string_view buffKey, std::string_view additionProp, double num);
    // A fresh state (as when the part is made): every key off, every bonus
    // 0, the icons cleared. Resistances and the tip queue stay.
    void reset_buff_data();

    // ---- tips and icons ----
    // The shown tip lets the next one start.
    void change_tips_playing() { isTipsPlaying = false; }
    // Where icons and tips are drawn (not owned; null: nowhere).
    void set_display(BuffDisplay* display) { display_ = display; }
    BuffDisplay* display() const { return display_; }

    void _process(double delta) override;

private:
    UnitBattle* owner() const;
    // The index of a key, or nothing (with an error naming the operation).
    std::optional<size_t> index_of(std::string_view key, const char* op) const;
    void apply_add(size_t i, UnitBattle* unit, double time, double num, bool isPassive);
    void start_sleep(UnitBattle& unit);
    void wake(UnitBattle& unit);
    void switch_off(size_t i);
    void queue_tip(std::string_view key, bool isResistance);

    std::array<BuffRecord, KEY_COUNT> buffList_;
    std::array<BuffAddition, KEY_COUNT> buffSetAddition_;
    BuffDisplay* display_ = nullptr;
};
