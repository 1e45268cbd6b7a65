/*
 * Passes requests from battle units and fight effects on to the scene part that can carry them
 * out: the audio service, the interface panels, the road and weather panels, the room or the event
 * dialog. The forwarding calls look their part up through the Battle scene each time and store no
 * pointer, so a part may appear or vanish between two calls. An absent part turns the call into a
 * no-op or a neutral answer (0.0, null or false), and the caller gets no other sign of it. The
 * scene reference is the only state and must outlive this object.
 */
#include "Scenes/Battle/BattlePorts.h"

#include <algorithm>

#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/Dialog/EventDialog.h"
#include "Scenes/Battle/Road/RoadPanel.h"
#include "Scenes/Battle/RoomContainer.h"
#include "Scenes/Battle/SelectSkill/SelectSkillPanel.h"
#include "Scenes/Battle/SkillTipArrowPanel.h"
#include "Scenes/Battle/Weather/WeatherPanel.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/Services.h"

// ---------------- periphery ----------------

void BattlePorts::show_number(UnitBattle& /*unit*/, const std::string& /*kind*/,
                              int64_t /*amount*/) {
    // The damage and gain numbers come with the fight effects.
}

void BattlePorts::show_hit_particles(UnitBattle& /*unit*/, bool /*hpLost*/) {
    // The hit particles come with the fight effects.
}

void BattlePorts::show_halo(UnitBattle& /*unit*/, const std::string& /*kind*/) {
    // The healing halo comes with the fight effects.
}

void BattlePorts::show_used_skill_effect(UnitBattle& /*unit*/, const std::string& /*skillId*/) {
    // The skill-used icon comes with the fight effects.
}

void BattlePorts::play_sound(const std::string& name) {
    AudioManager* audio = services().audio;
    if (!audio) return;
    const auto& repeating = AudioManager::repeat_names();
    // The repeat list alone decides the path: a name missing from it, even an unknown one, goes to
    // the single-shot call.
    if (std::find(repeating.begin(), repeating.end(), name) != repeating.end())
        audio->play_once_repeat_effect(name);
    else
        audio->play_once_effect(name);
}

// ---------------- interface ----------------

void BattlePorts::add_skill_arrow(const std::string& delayType, int64_t eid, bool isEnemy,
                                  double duration, const dl::Record& targets, double elapsed) {
    if (SkillTipArrowPanel* arrows = battle_.gui().skillTipArrows)
        arrows->add_skill_arrow(delayType, eid, isEnemy, duration, targets, elapsed);
}

double BattlePorts::delete_one_arrow_by_delay_type(const std::string& delayType, int64_t eid,
                                                   bool isEnemy) {
    SkillTipArrowPanel* arrows = battle_.gui().skillTipArrows;
    if (!arrows) return 0.0;
    std::vector<double> ran = arrows->delete_one_arrow_by_delay_type(delayType, eid, isEnemy);
    // Only the first entry of the panel's list is handed back. An empty list gives 0.0, the same
    // answer as having no panel.
    return ran.empty() ? 0.0 : ran.front();
}

void BattlePorts::delete_one_skill_arrow(int64_t unitId, bool isEnemy) {
    if (SkillTipArrowPanel* arrows = battle_.gui().skillTipArrows)
        arrows->delete_one_skill_arrow(unitId, isEnemy);
}

void BattlePorts::clear_select_skill_panel(bool isEnemy, int64_t posIdx) {
    if (SelectSkillPanel* panel = battle_.gui().selectSkillPanel)
        panel->clear_select_skill_panel(isEnemy, posIdx);
}

void BattlePorts::refresh_skill_panel_mask() {
    if (SelectSkillPanel* panel = battle_.gui().selectSkillPanel) panel->refresh_skill_panel_mask();
}

// ---------------- lane ----------------

void BattlePorts::trigger_road_item_hook(int64_t posIdx, bool isEnemy, const std::string& hookType,
                                         int64_t unitId) {
    // isEnemy does double duty: it selects the side's tile and is passed to the hook with the unit
    // id, so both must refer to the same side.
    RoadPanel* roads = battle_.road_panel();
    RoadControlItem* tile = roads ? roads->get_road_item(posIdx, isEnemy) : nullptr;
    if (tile) tile->trigger_road_item_hook(hookType, unitId, isEnemy);
}

RoadPanel* BattlePorts::road_panel() {
    return battle_.road_panel();
}

WeatherPanel* BattlePorts::weather_panel() {
    return battle_.weather_panel();
}

void BattlePorts::delayed_weather_strike(const std::string& kind, int64_t level, int64_t slot,
                                         bool isEnemy, UnitBattle& /*holder*/) {
    WeatherPanel* weather = battle_.weather_panel();
    if (!weather) return;
    const dl::Record* row = WeatherPanel::weather_row(kind);
    // The delay comes from the kind's table row. A kind without a row, or a row without
    // executeTime, strikes with a delay of 0.0.
    double delay = row ? dl::rec_real(*row, "executeTime", 0.0) : 0.0;
    // The strike gives its holder nothing: no caster in its extra values.
    weather->generate_new_weather(kind, level, slot, isEnemy, delay, -1, {{"isAttack", false}});
}

void BattlePorts::shake_camera(double sTime) {
    battle_.shake_camera(sTime);
}

// ---------------- room ----------------

UnitBattle* BattlePorts::add_enemy_midway(bool isEnemy, const dl::Record& roleInfo,
                                          const std::string& way) {
    RoomContainer* room = battle_.room();
    return room ? room->add_enemy_midway(isEnemy, roleInfo, way) : nullptr;
}

void BattlePorts::generate_ground_destructible_prop(const std::string& image, double posX,
                                                    bool inNextRoom) {
    if (RoomContainer* room = battle_.room())
        room->generate_ground_destructible_prop(image, posX, inNextRoom);
}

void BattlePorts::handle_fight_success() {
    // No repeat guard here: every report is passed on to the room.
    if (RoomContainer* room = battle_.room()) room->handle_fight_success();
}

void BattlePorts::handle_fight_fail() {
    if (RoomContainer* room = battle_.room()) room->handle_fight_fail();
}

void BattlePorts::put_room_cmds_first(const std::vector<std::string>& cmds, dl::Node* customFunc,
                                      double waitTime) {
    // Without a room nothing is queued and customFunc is not stored. Otherwise both lists are
    // filled before trigger_room_event, so that the room finds the new entries in front when it
    // takes its next command.
    RoomContainer* room = battle_.room();
    if (!room) return;
    if (customFunc)
        room->roomCustomFuncNode.insert(room->roomCustomFuncNode.begin(),
                                        dl::Ref<dl::Node>(customFunc));
    // The insertions below need an array; any other value is replaced by an empty one.
    if (!room->roomCmd.is_array()) room->roomCmd = dl::Record::array();
    auto at = room->roomCmd.begin();
    // Stepping past each inserted entry keeps the order of cmds: A and B put before a queued C
    // give A, B, C. Inserting at the front each time would give B, A, C. The position is taken
    // from insert's result because an insertion can invalidate older iterators.
    for (const std::string& cmd : cmds)
        at = std::next(room->roomCmd.insert(at, dl::Record{{"cmd", cmd}}));
    room->trigger_room_event(waitTime);
}

bool BattlePorts::set_event_reopen_go_next(const std::string& page) {
    EventDialog* event = battle_.gui().event;
    EventButtonItem* waiting = event ? event->get_reopen_btn_node() : nullptr;
    if (!waiting) return false;
    // Overwrites the page the button held. The page name is not checked here, and false means
    // nothing was changed.
    waiting->evtParam["goNext"] = page;
    return true;
}

// ---------------- fight effects ----------------

void BattlePorts::generate_new_road_buff(const std::string& type, int64_t level, double duration,
                                         int64_t posIdx, bool isEnemy) {
    if (RoadPanel* roads = battle_.road_panel())
        roads->generate_new_road_buff(type, level, duration, posIdx, isEnemy);
}
