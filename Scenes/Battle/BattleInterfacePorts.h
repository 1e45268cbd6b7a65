#pragma once
// What the battle's rules (the scene's start-up, the room, the units) ask of
// the battle's interface, one small port per part of `GUI`. The scene builds
// a node of the right name and kind for each part and hands the rules these
// ports, never a path and a cast. Until a part's own screen is built, its
// node answers with the stand-in of Scenes/Battle/Topbar, BottomBar and
// Dialog: it keeps the state the rules read and shows nothing.
//
// Operation names and arguments are those the battle's other parts call.

#include <cstdint>
#include <string>

#include "engine/core/math.h"

// `GUI/BottomBar`: the normal panel (role entries, card slots) and the fight
// panel (role controls, skill buttons).
class BottomBarPort {
public:
    virtual ~BottomBarPort() = default;
    // Sets up the normal panel and the fight panel from the run's party.
    virtual void init_bottom_panel() = 0;
    // "normal" or "fight". "normal" drops the fight's working skill table.
    virtual void change_bottom_panel(const std::string& panelType) = 0;
};

// `GUI/Topbar`: swaps the timeline and the rewards counters.
class TopbarPort {
public:
    virtual ~TopbarPort() = default;
    virtual void switch_to_timeline_bar() = 0;
    virtual void switch_to_battle_rewards_bar() = 0;
};

// `GUI/Topbar/BattleRewards` and its `Dew`: the run's gathered coins,
// materials and dew. Setting a counter also writes the run record.
class BattleRewardsPort {
public:
    virtual ~BattleRewardsPort() = default;
    // "coin", "5001", "5002", "5003" (realNumcoin, realNum5001 ...).
    virtual int64_t realNum(const std::string& key) const = 0;
    virtual void set_realNum(const std::string& key, int64_t value) = 0;
    virtual int64_t realDewNum() const = 0;
    virtual void set_realDewNum(int64_t value) = 0;
    virtual void add_dew_num(int64_t n) = 0;
    // "dew", "coin", "5001", "5002", "5003": raises the counter at once; the
    // fly-in starts at startPosi within startPosiRange. Another type is
    // logged and changes nothing; 0 changes nothing.
    virtual void add_rewards(const std::string& rewardType, int64_t rewardNum, dl::Vec2 startPosi,
                             dl::Vec2 startPosiRange = {}) = 0;
};

// `GUI/Topbar/BattleBagBtn` and `GUI/Topbar/BattleMapBtn`.
class BattleBagBtnPort {
public:
    virtual ~BattleBagBtnPort() = default;
    virtual void show_battle_bag_icon() = 0;
    virtual void hide_battle_bag_icon() = 0;
};

class BattleMapBtnPort {
public:
    virtual ~BattleMapBtnPort() = default;
    // With hasOpenMap the map dialog opens when the icon's clip ends.
    virtual void show_battle_map_icon(bool hasOpenMap) = 0;
};

// The map dialog's content (`GUI/Dialog/MapDialog/Bg/Content`).
class MapDialogPort {
public:
    virtual ~MapDialogPort() = default;
    // Fills the three room cards from the current scene's open rooms.
    virtual void render_map() = 0;
    // Type "Sw" or "Sd": a copy of that room template right behind the room.
    virtual void add_map_item_behind_others(int64_t mapItemId, const std::string& type) = 0;
    virtual void add_boss_map_item() = 0;
    virtual void add_go_next_scene_map_item() = 0;
};

// `GUI/TipsContainer`: the fight-start and victory banners.
class TipsContainerPort {
public:
    virtual ~TipsContainerPort() = default;
    virtual void play_fight_start_tips(bool isBoss) = 0;
    virtual void play_fight_success_tips() = 0;
    // True while the fight-start banner plays.
    virtual bool hasPlayingFightStartAnim() const = 0;
};

// The dialogue dialog's content (`GUI/DialogueContainer/Bg/Content`).
class DialogueDialogPort {
public:
    virtual ~DialogueDialogPort() = default;
    // When the dialogue has closed, the room's next command is asked for.
    virtual void open_dialogue_dialog(const std::string& dialogueId) = 0;
};

// The end dialog's content (`GUI/Dialog/BattleEndDialog/Bg/Content`).
class BattleEndDialogPort {
public:
    virtual ~BattleEndDialogPort() = default;
    virtual void open_battle_end_dialog(bool isSuccess) = 0;
};
