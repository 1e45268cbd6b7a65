#pragma once
// A headless battle lane for the card engine: roles wearing chosen cards,
// ports that hold a run record, the fight's skill table and a dew counter,
// a normal panel whose role entries note the card signals they play (with
// the frame), and the fight start as the room runs it. The card table is a
// copy of the game's, so a test may add rows of its own.

#include <optional>
#include <string>
#include <vector>

#include "Scenes/Battle/BattleInterfacePorts.h"
#include "Scenes/Battle/BattleUnitPorts.h"
#include "Scenes/Battle/RoleComponents/SacredCard.h"
#include "Scenes/Battle/RoleComponents/SacredManage.h"
#include "Scenes/Battle/Rules/BattleOnceSacredMth.h"
#include "Scripts/Global/StaticTables.h"
#include "Scripts/Method/BattleSacredCardMth.h"
#include "tests/support/lane_fixture.h"
#include "tests/support/log_capture.h"

namespace card_test {

struct CardPorts : BattleUnitPorts, lane_test::FakeTimeline, BattleRewardsPort {
    dl::Record run = {{"battleSacredPerpetualData", dl::Record::object()},
                      {"roleList", dl::Record::array()}};
    std::optional<dl::Record> skills;
    int64_t dew = 0;
    std::vector<std::string> rewards;
    std::vector<SkillCmd> skillCmds;

    dl::Record* battle_run_record() override { return &run; }
    dl::Record* working_skill_table() override { return skills ? &*skills : nullptr; }
    BattleRewardsPort* battle_rewards() override { return this; }
    dl::Vec2 screen_size() override { return {288, 162}; }

    int64_t realNum(const std::string&) const override { return 0; }
    void set_realNum(const std::string&, int64_t) override {}
    int64_t realDewNum() const override { return dew; }
    void set_realDewNum(int64_t value) override { dew = value; }
    void add_dew_num(int64_t n) override { dew += n; }
    void add_rewards(const std::string& type, int64_t num, dl::Vec2 from,
                     dl::Vec2 spread) override {
        rewards.push_back(dl::str(type, " ", num, " from ", from.x, ",", from.y, " spread ",
                                  spread.x, ",", spread.y));
        if (type == "dew") dew += num;
    }
    void add_skill_cmd(const SkillCmd& cmd) override { skillCmds.push_back(cmd); }
};

// A role entry of the normal panel: notes "frame F role P card".
class SignalEntry : public dl::Node, public NormalControlPort {
public:
    SignalEntry(int64_t pid, std::vector<std::string>* out, const int* frame)
        : dl::Node("NormalControl"), pid_(pid), out_(out), frame_(frame) {}
    int64_t rolePid() const override { return pid_; }
    void play_eq_sacred_execute_effect(const std::string& sacredId) override {
        out_->push_back(dl::str("frame ", *frame_, " role ", pid_, " ", sacredId));
    }

private:
    int64_t pid_;
    std::vector<std::string>* out_;
    const int* frame_;
};

// Four card slots filled in order ("-1" empty), each typed by its id.
inline dl::Record card_slots(const std::vector<std::string>& ids, bool broken = false) {
    dl::Record slots = dl::Record::object();
    for (size_t i = 0; i < 4; ++i) {
        std::string id = i < ids.size() ? ids[i] : "-1";
        std::string type = id == "-1" ? "" : BattleSacredCardMth().get_sacred_card_type(id);
        slots["eq" + std::to_string(i + 1)] = {
            {"sacredId", id}, {"sacredType", type}, {"isBroken", broken && id != "-1"}};
    }
    return slots;
}

struct CardLane : lane_test::Lane {
    CardPorts ports;
    StaticTables tables;
    std::vector<std::string> signals;
    int frame = 0;
    dl::Node* normalPanel = nullptr;

    CardLane() : tables(role_tables()) {
        // The copy shares its tables with the game's: the card table gets
        // its own copy, which the test rows go into.
        tables.set("SACRED_CARD_DATA", dl::Record(tables.get("SACRED_CARD_DATA")));
        services().tables = &tables;
        container->set_timeline(&ports);
        container->set_unit_ports(&ports);
        normalPanel = battle->make_child<dl::Node>("NormalPanel");
        container->set_normal_panel(normalPanel);
        ports.skills = tables.get("ROLE_SKILL_DATA");
    }
    ~CardLane() { role_tables(); }
    CardLane(const CardLane&) = delete;
    CardLane& operator=(const CardLane&) = delete;

    // A row of the "sacred" card table for this lane only.
    void add_card_row(const std::string& id, const std::vector<std::string>& hooks,
                      const std::string& skillId = "") {
        dl::Record row = {{"name", ""},         {"desc", ""}, {"story", ""},  {"rarity", "common"},
                          {"scType", "normal"}, {"dew", 1},   {"hook", hooks}};
        if (!skillId.empty()) {
            row["scType"] = "role";
            row["scParam"] = {{"professionId", "101"}, {"unlockLevel", 1}, {"skillId", skillId}};
        }
        (*tables.get_mutable("SACRED_CARD_DATA"))["sacred"][id] = row;
    }

    // A role of profession 101 on `slot` wearing `cards`, with its entry in
    // the normal panel.
    RoleBattle* card_role(int64_t pid, int64_t slot, const std::vector<std::string>& cards,
                          bool broken = false) {
        dl::Record record = lane_test::role_record(pid, "101", slot);
        record["roleSacredEquipment"] = card_slots(cards, broken);
        RoleBattle* unit =
            mth.generate_role(*container, record, {slot_x(false, slot), UnitBattle::GROUND_Y});
        normalPanel->make_child<SignalEntry>(pid, &signals, &frame);
        return unit;
    }

    // A role of `professionId` with all six skills of it taken at level 1.
    RoleBattle* profession_role(int64_t pid, int64_t slot, const std::vector<std::string>& cards,
                                const std::string& professionId) {
        dl::Record record = lane_test::role_record(pid, professionId, slot);
        record["roleSacredEquipment"] = card_slots(cards);
        dl::Record skills = dl::Record::object();
        for (const char* n : {"-01", "-11", "-12", "-13", "-14", "-41"})
            skills[professionId + n] = {{"level", "1"}, {"take", true}};
        record["skill"] = skills;
        RoleBattle* unit =
            mth.generate_role(*container, record, {slot_x(false, slot), UnitBattle::GROUND_Y});
        normalPanel->make_child<SignalEntry>(pid, &signals, &frame);
        return unit;
    }

    // Every unit's fight-start data and, for each living role in container
    // order, its cards registered and "fightAttrHook" fired, as the room
    // does. `withFightAttr` false stops before the hook.
    void start_fight(bool withFightAttr = true) {
        container->begin_fight();
        for (UnitBattle* u : container->units()) {
            if (u->isBigChild) continue;
            u->init_fight_start_data();
            if (u->is_enemy() || u->is_died()) continue;
            u->sacred_manage()->init_role_hook();
            if (withFightAttr) u->sacred_manage()->to_execute_sacred_hook("fightAttrHook");
        }
    }

    void step(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            frames(1);
        }
    }
};

// No warning or error but the behaviour fallbacks (reported once per
// program for an id without a behaviour class of its own).
inline bool quiet_but_fallbacks(const LogCapture& log) {
    for (const auto& line : log.lines)
        if (line.level != dl::LogLevel::Print && line.text.find("[UnitBehaviour]") != 0)
            return false;
    return true;
}

} // namespace card_test
