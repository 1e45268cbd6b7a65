// The saves of the global settings, the handbook's tutorial counts, the
// story key, the task board, the workshop list and the camp's roles.

#include <gtest/gtest.h>

#include "Scripts/Global/Utils.h"
#include "engine/text/translation.h"
#include "tests/support/flow_fixture.h"

using dl::Record;
using flow_test::FlowFixture;
using flow_test::kCopiedStore;
using flow_test::SaveCase;

namespace {

using FlowSettingsSaves = FlowFixture;

// One entry of a role's skill map. The level is text and take is a flag. In the rows below a
// locked skill has level "0" and comes out of an unlock at level "1".
Record skill(const char* level, bool take) {
    return Record{{"level", level}, {"take", take}};
}

} // namespace

// Drives the savers of the root settings through accepted and refused values. An accepted value
// must change exactly its own root key and reach the file. A value outside the allowed set must
// answer false, change nothing and log a message that holds the value or the method's name.
TEST_F(FlowSettingsSaves, GlobalSettings) {
    // A row gives its name, the values set up first by path, the save to call, the expected
    // answer, the paths expected to differ afterwards, whether the file must be written, and a
    // piece of the expected log message. Empty braces for the expected paths mean that the record
    // must stay as it was.
    run({
        {"speed 2.0",
         {},
         [](FlowManager& f) { return f.save_battle_game_speed(2.0); },
         true,
         {{"/root/battlegamespeed", 2.0}},
         true},
        {"speed 1.0 from 2.0",
         {{"/root/battlegamespeed", 2.0}},
         [](FlowManager& f) { return f.save_battle_game_speed(1.0); },
         true,
         {{"/root/battlegamespeed", 1.0}},
         true},
        {"speed 1.5 refused",
         {},
         [](FlowManager& f) { return f.save_battle_game_speed(1.5); },
         false,
         {},
         false,
         "[FlowManager] save_battle_game_speed 速度设置有误: 1.5"},
        {"sound 5",
         {},
         [](FlowManager& f) { return f.save_main_menu_audio_sounds(5); },
         true,
         {{"/root/sound", 5}},
         true},
        {"sound 0 is silence",
         {},
         [](FlowManager& f) { return f.save_main_menu_audio_sounds(0); },
         true,
         {{"/root/sound", 0}},
         true},
        {"sound -1 refused",
         {},
         [](FlowManager& f) { return f.save_main_menu_audio_sounds(-1); },
         false,
         {},
         false,
         "sound level -1"},
        {"sound above the highest level refused",
         {},
         [](FlowManager& f) {
             // Taken from the constant, so that the row stays one step outside the range when the
             // highest level changes. Together with 0 accepted and -1 refused it marks both ends
             // of the range.
             return f.save_main_menu_audio_sounds(DataManager::MAX_SOUND_LEVEL + 1);
         },
         false,
         {},
         false,
         "save_main_menu_audio_sounds"},
        {"window mode 2",
         {},
         [](FlowManager& f) { return f.save_main_menu_show_mod(2); },
         true,
         {{"/root/showMod", 2}},
         true},
        {"window mode 0 refused",
         {},
         [](FlowManager& f) { return f.save_main_menu_show_mod(0); },
         false,
         {},
         false,
         "window mode 0"},
        {"resolution",
         {},
         [](FlowManager& f) { return f.save_main_menu_resolution("432x243"); },
         true,
         {{"/root/resolution", "432x243"}},
         true},
        {"resolution of another form refused",
         {},
         [](FlowManager& f) { return f.save_main_menu_resolution("1280*720"); },
         false,
         {},
         false,
         "\"1280*720\" is not a window size"},
        {"language en",
         {},
         [](FlowManager& f) { return f.save_main_menu_translation("en"); },
         true,
         {{"/root/trans", "en"}},
         true},
        {"unknown language refused",
         {},
         [](FlowManager& f) { return f.save_main_menu_translation("fr"); },
         false,
         {},
         false,
         "\"fr\" is not a language"},
        {"first notice on a fresh archive",
         {},
         [](FlowManager& f) { return f.save_main_menu_game_notice(); },
         true,
         {{"/root/notice", "2024.05.26"}},
         true},
        {"notice already seen",
         {{"/root/notice", "2024.05.26"}},
         [](FlowManager& f) { return f.save_main_menu_game_notice(); },
         false,
         {},
         false},
    });
}

// The notice counts as new only when the first key of the table differs from the stored one. The
// test depends on Record keeping its keys in the order written: in the first case "2024.06.01"
// stands before "2024.05.26", and a sorted table would turn them round and give false.
TEST_F(FlowSettingsSaves, OnlyTheFirstNoticeOfTheTableCounts) {
    struct Case {
        const char* what;
        // The second table has "2030.01.01" behind the key already stored. It must still answer
        // false, so neither a search for a key not yet seen nor a comparison of dates would pass.
        Record table;
        const char* stored;
        bool result;
        // The stored key expected after the call. Where the answer is false it equals the key set
        // up, since a refused notice must not move it; with an empty table there is no key to
        // take, so "1970.01.01" stays.
        const char* after;
    } cases[] = {
        {"newest first, not seen", Record{{"2024.06.01", {}}, {"2024.05.26", {}}}, "2024.05.26",
         true, "2024.06.01"},
        {"first seen, a later key differs", Record{{"2024.05.26", {}}, {"2030.01.01", {}}},
         "2024.05.26", false, "2024.05.26"},
        {"empty table", Record::object(), "1970.01.01", false, "1970.01.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dm.tables().set("NOTICE_INFO_DATA", c.table);
        // Set straight in memory without a save, so that each case starts from its own key and not
        // from the one the case before has left.
        dm.archivedGameDataList["notice"] = c.stored;
        EXPECT_EQ(flow.save_main_menu_game_notice(), c.result);
        EXPECT_EQ(dm.archivedGameDataList["notice"], c.after);
        EXPECT_EQ(stored()["notice"], c.result ? c.after : stored()["notice"]);
    }
    dm.tables().set("NOTICE_INFO_DATA", Record{{"2024.05.26", {}}});
    dm.archivedGameDataList["notice"] = "1970.01.01";
    EXPECT_TRUE(flow.save_main_menu_game_notice());
    // The first call has stored the table's only key, so each repeat finds it equal and answers
    // false. This keeps a notice from being shown again.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(flow.save_main_menu_game_notice());
    EXPECT_EQ(stored()["notice"], "2024.05.26");
}

// Follows a setting from the record to the window and the sound. A stored value is applied at
// once, a refused value touches neither, and a write that fails later must bring both back to the
// value before it.
TEST_F(FlowSettingsSaves, SettingsAreAppliedAfterTheirSave) {
    flow_test::FakeWindow window;
    Utils utils;
    utils.set_platform_name("Linux");
    utils.set_window(&window);
    // The services keep the address of this local object, and the sound hook below refers to other
    // locals. They must live until the last wait in the test, because a refused write calls the
    // window and the sound again from there.
    services().utils = &utils;
    int audioResets = 0;
    std::vector<Record> levels; // the stored level is followed
    services().reset_audio_sound_level = [&] {
        ++audioResets;
        // Reads the level from the record at the moment of the call. This shows that the record
        // already holds the new level, or the restored one, when the sound is reset; a reset made
        // too early would list the old value.
        levels.push_back(dm.archivedGameDataList["sound"]);
    };

    EXPECT_TRUE(flow.save_main_menu_audio_sounds(3));
    EXPECT_EQ(audioResets, 1);
    // A refused level must not reset the sound either, so the count stays at 1.
    EXPECT_FALSE(flow.save_main_menu_audio_sounds(-4));
    EXPECT_EQ(audioResets, 1);

    EXPECT_TRUE(flow.save_main_menu_show_mod(1));
    EXPECT_TRUE(window.fullscreen);
    // Mode 9 is refused while mode 1 is in force, so the window must remain fullscreen. The
    // accepted mode 3 then ends fullscreen, which shows that the flag does follow the setting.
    EXPECT_FALSE(flow.save_main_menu_show_mod(9));
    EXPECT_TRUE(window.fullscreen);
    EXPECT_TRUE(flow.save_main_menu_show_mod(3));
    EXPECT_FALSE(window.fullscreen);

    EXPECT_TRUE(flow.save_main_menu_resolution("800x450"));
    EXPECT_EQ(window.sz, dl::Vec2(800, 450));
    // The window is also moved when its size changes. The position is the one that centres 800x450
    // on a screen of 1920x1080: (1920 - 800) / 2 = 560 and (1080 - 450) / 2 = 315.
    EXPECT_EQ(window.pos, dl::Vec2(560, 315));
    // The height is missing, so the text is refused as a whole; the 800 in front must not be
    // applied alone.
    EXPECT_FALSE(flow.save_main_menu_resolution("800x"));
    EXPECT_EQ(window.sz, dl::Vec2(800, 450));

    // The accepted saves must be through before the failing hook is set. One still waiting would
    // be refused too, and the values expected below would no longer be those of mode 3 and level
    // 3.
    ASSERT_TRUE(dm.wait_for_saves());
    EXPECT_TRUE(toasts.shown.empty());

    // A refused write: the settings are in force until the writer answers,
    // then the root is as it was, the window and the sound follow it again,
    // and the player is told once for both.
    dl::FileSystemHooks hooks;
    // Only the write step fails, for every path, so a save gets as far as the writer and is
    // refused there and not by a check of its value.
    hooks.fail = [](dl::FileStep s, const std::string&) { return s == dl::FileStep::Write; };
    dl::set_file_system_hooks(hooks);
    {
        LogCapture logs;
        // True means that the value was possible and the save was handed on, not that it is on the
        // disk. The window therefore changes before the outcome is known.
        EXPECT_TRUE(flow.save_main_menu_show_mod(2));
        EXPECT_TRUE(window.borderless);
        EXPECT_TRUE(flow.save_main_menu_audio_sounds(7));
        // The false carries the outcome of the writes. The records, the window and the sound must
        // already be restored when this call returns, as the checks below follow without another
        // wait.
        EXPECT_FALSE(dm.wait_for_saves());
    }
    dl::set_file_system_hooks({});
    EXPECT_FALSE(window.borderless);
    // 3 comes from the accepted save, 7 from the save whose write was then refused, and the last 3
    // from putting it back. The refused -4 left no entry.
    EXPECT_EQ(levels, (std::vector<Record>{3, 7, 3}));
    EXPECT_EQ(dm.archivedGameDataList["showMod"], 3);
    EXPECT_EQ(dm.archivedGameDataList["sound"], 3);
    EXPECT_EQ(toasts.shown, std::vector<std::string>{"ToastInfo_saveRefused"});
}

// Each setting is checked again when it is read for use, because a file can hold what the savers
// would refuse. A value of the wrong type, out of range or of another form gives way to the
// default and leaves a warning that names its key.
TEST_F(FlowSettingsSaves, StoredSettingsThatCannotBeUsedGiveTheDefaultWhenApplied) {
    struct Case {
        const char* key;
        // A Record and not a number or a text, because wrong types are among the cases: "1" for
        // the window mode, 1 for the language, 2.5 for the sound.
        Record stored;
    } cases[] = {
        {"sound", -3},
        {"sound", 1000},
        {"sound", 2.5},
        {"showMod", 0},
        {"showMod", "1"},
        {"resolution", "big"},
        {"resolution", "0x450"},
        {"trans", "de"},
        {"trans", 1},
        {"battlegamespeed", 3.0},
        {"battlegamespeed", "fast"},
    };
    // Read from the base root, so that the test keeps holding when a default is changed there.
    const Record defaults = DataManager::base_root();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Starts from the defaults each time, so that only the key of this case holds an unusable
        // value.
        dm.archivedGameDataList = DataManager::base_root();
        dm.archivedGameDataList[c.key] = c.stored;
        LogCapture logs;
        Record applied;
        std::string key = c.key;
        // Each key has its own reader, so a key added to the table above needs a line here as
        // well. Without one, applied would stay as it was constructed and no warning would be
        // logged.
        if (key == "sound") applied = dm.setting_sound();
        if (key == "showMod") applied = dm.setting_show_mod();
        if (key == "resolution") applied = dm.setting_resolution();
        if (key == "trans") applied = dm.setting_trans();
        if (key == "battlegamespeed") applied = dm.setting_battle_game_speed();
        EXPECT_EQ(applied, defaults[c.key]);
        EXPECT_TRUE(logs.has(dl::LogLevel::Warning, "setting \"" + key + "\""));
    }
    // Possible values are used as they stand, without a word.
    dm.archivedGameDataList = DataManager::base_root();
    // 0 is a level of its own and must not be taken for a missing value that calls for the
    // default.
    dm.archivedGameDataList["sound"] = 0;
    dm.archivedGameDataList["trans"] = "en";
    dm.archivedGameDataList["battlegamespeed"] = 2.0;
    LogCapture logs;
    EXPECT_EQ(dm.setting_sound(), 0);
    EXPECT_EQ(dm.setting_trans(), "en");
    EXPECT_EQ(dm.setting_battle_game_speed(), 2.0);
    EXPECT_TRUE(logs.quiet_so_far());
}

// The same fallback along the whole way from the file: unusable settings are stored, start() loads
// and applies them, and the locale and the window must come out at the defaults.
TEST_F(FlowSettingsSaves, StartUpAppliesStoredSettingsThatCannotBeUsedAsTheDefaults) {
    flow_test::FakeWindow window;
    Utils utils;
    utils.set_platform_name("Linux");
    utils.set_window(&window);
    services().utils = &utils;
    Record root = dm.archivedGameDataList;
    root["trans"] = "de";
    root["showMod"] = 0;
    root["resolution"] = "huge";
    {
        LogCapture quiet;
        // Saves the root as a whole. The savers for single settings would refuse these values, so
        // they could not be used to bring them into the file.
        ASSERT_TRUE(dm.to_save_root_data(root));
    }
    // The locale and the fullscreen flag are set to the opposite of what is expected. "zh" and a
    // window that is not fullscreen can then only come from start() and not from the state before
    // it.
    dl::set_locale("en");
    window.fullscreen = true;
    LogCapture logs;
    dm.start();
    EXPECT_EQ(dl::locale(), "zh");
    EXPECT_FALSE(window.fullscreen);
    EXPECT_EQ(window.sz, dl::Vec2(800, 450));
    for (const char* key : {"setting \"trans\"", "setting \"showMod\"", "setting \"resolution\""})
        EXPECT_TRUE(logs.has(dl::LogLevel::Warning, key)) << key;
    // "de" must be replaced before it is handed to the translation. The warning about the setting
    // is wanted; an error about an unknown locale would mean that the raw value got through.
    EXPECT_FALSE(logs.has(dl::LogLevel::Error, "unknown locale"));
}

// The story key works as a lock for one story at a time. It can be set only while none is under
// way, and cleared only by naming the stored key, so "1001EndInfo" can neither replace nor clear
// "task-1002". Setting the key that is already stored also answers false, but without a message.
TEST_F(FlowSettingsSaves, HandbookStoryAndTaskBoard) {
    const char* tut = "homeReviveDialog";
    // The answer and the write are separate columns because they can differ: a tutorial seen in a
    // battle answers true and changes the handbook in memory, yet the file is not written. In the
    // reward row the keys not set up are expected too, since the whole list is replaced by its
    // empty form.
    run({
        {"tutorial at the camp",
         {},
         [&](FlowManager& f) { return f.save_tutorial_handbook_data(tut); },
         true,
         {{"/handbook/tutorial/homeReviveDialog/now", 1}},
         true},
        {"tutorial in a battle waits for the next handbook save",
         {{"/game/scene", "battle"}},
         [&](FlowManager& f) { return f.save_tutorial_handbook_data(tut); },
         true,
         {{"/handbook/tutorial/homeReviveDialog/now", 1}},
         false},
        {"tutorial without an entry",
         {},
         [](FlowManager& f) { return f.save_tutorial_handbook_data("noSuchTutorial"); },
         false,
         {},
         false,
         "no tutorial \"noSuchTutorial\""},
        {"story key stored",
         {},
         [](FlowManager& f) { return f.save_current_story_key("1001EndInfo"); },
         true,
         {{"/game/currectStoryKey", "1001EndInfo"}},
         true},
        {"the same story key again",
         {{"/game/currectStoryKey", "1001EndInfo"}},
         [](FlowManager& f) { return f.save_current_story_key("1001EndInfo"); },
         false,
         {},
         false},
        {"another story under way",
         {{"/game/currectStoryKey", "task-1002"}},
         [](FlowManager& f) { return f.save_current_story_key("1001EndInfo"); },
         false,
         {},
         false,
         "[FlowManager] save_current_story_key 当前已存在key task-1002 / 1001EndInfo"},
        {"story key cleared",
         {{"/game/currectStoryKey", "task-1002"}},
         [](FlowManager& f) { return f.clear_current_story_key("task-1002"); },
         true,
         {{"/game/currectStoryKey", ""}},
         true},
        {"clearing another key",
         {{"/game/currectStoryKey", "task-1002"}},
         [](FlowManager& f) { return f.clear_current_story_key("1001EndInfo"); },
         false,
         {},
         false,
         "[FlowManager] clear_current_story_key 需要清除的key与当前存储的不一致 task-1002 / "
         "1001EndInfo"},
        {"task added twice stands twice",
         {{"/game/task", Record::array({"1002"})}},
         [](FlowManager& f) { return f.save_add_battle_task("1002"); },
         true,
         {{"/game/task", Record::array({"1002", "1002"})}},
         true},
        {"no game entered",
         {{"/game", Record{{"type", "empty"}}}},
         [](FlowManager& f) { return f.save_add_battle_task("1002"); },
         false,
         {},
         false,
         "no game is entered"},
        {"task end reset",
         {{"/game/battleEndTaskInfo",
           Record{
               {"taskSource", "4003"}, {"taskId", "1002"}, {"isSuccess", true}, {"battleNum", 4}}}},
         [](FlowManager& f) { return f.reset_home_success_task_id(); },
         true,
         {{"/game/battleEndTaskInfo",
           Record{{"taskSource", ""}, {"taskId", "-1"}, {"isSuccess", false}, {"battleNum", 0}}}},
         true},
        {"rewards list emptied",
         {{"/game/battleEndRewarsList/coin", 40},
          {"/game/battleEndRewarsList/map", 1},
          {"/game/battleEndRewarsList/sacred", Record::array({"2201"})}},
         [](FlowManager& f) { return f.clear_anim_effect_list(); },
         true,
         {{"/game/battleEndRewarsList", Record{{"coin", 0},
                                               {"5001", 0},
                                               {"5002", 0},
                                               {"5003", 0},
                                               {"map", 0},
                                               {"advMedalNum", 0},
                                               {"blessMedalNum", 0},
                                               {"sacred", Record::array()}}}},
         true},
    });
}

// Shows both halves of the delayed save. In the battle the count rises to 1 in memory while the
// file still says 0, and the next save of the handbook takes it along.
TEST_F(FlowSettingsSaves, ATutorialSeenInABattleReachesTheFileWithTheNextHandbookSave) {
    dm.game_data["scene"] = "battle";
    ASSERT_TRUE(flow.save_tutorial_handbook_data("homeReviveDialog"));
    // Still 0 although the call answered true, so true must not be read as "written" here.
    EXPECT_EQ(stored()["handbook"][0]["tutorial"]["homeReviveDialog"]["now"], 0);
    ASSERT_TRUE(dm.to_save_handbook_data()); // the save after the next fight
    EXPECT_EQ(stored()["handbook"][0]["tutorial"]["homeReviveDialog"]["now"], 1);
}

// The list is rebuilt from the card table, and only the workshopState of known cards is carried
// over. Card 2201 keeps its 3, 2202 and 2101 are new and start at -1, and 9999 has no row in the
// table and goes.
TEST_F(FlowSettingsSaves, WorkshopListFollowsTheCardTable) {
    // A nullptr among the expected values means that the path must not exist afterwards. 2051 is
    // named for this reason: it must not get into the list.
    run({
        {"new cards at -1, known ones kept, lost ones dropped",
         {{"/game/4006", Record{{"2201", {{"type", "sacred"}, {"workshopState", 3}}},
                                {"9999", {{"type", "sacred"}, {"workshopState", 2}}}}}},
         [](FlowManager& f) { return f.save_main_menu_sync_4006_sacred_card_info(); },
         true,
         {{"/game/4006/2201", Record{{"type", "sacred"}, {"workshopState", 3}}},
          {"/game/4006/2202", Record{{"type", "sacred"}, {"workshopState", -1}}},
          {"/game/4006/2101", Record{{"type", "spec"}, {"workshopState", -1}}},
          {"/game/4006/9999", nullptr},
          {"/game/4006/2051", nullptr}},
         true},
    });
    // Every "spec" and "sacred" card, in table order.
    std::vector<std::string> expected;
    for (const auto& [type, section] : dm.tables().get("SACRED_CARD_DATA").items())
        if (type == "spec" || type == "sacred")
            for (const auto& [id, row] : section.items())
                expected.push_back(id);
    // Reads the list that the row above has left in memory, so it has to come after run().
    std::vector<std::string> got;
    for (const auto& [id, entry] : dm.game_data["4006"].items())
        got.push_back(id);
    // Compares the order as well as the ids. Card 2201 was in the list before the others, and it
    // must still stand at its place in the table and not in front.
    EXPECT_EQ(got, expected);
}

// The saver finds the role by its pid, while the expected paths use its place in the list: pid 1
// is roleList/0. Skills -11 to -14 are taken and put back independently, but one attack and one
// move are in force at a time, so taking another drops the first and leaves the skills alone.
TEST_F(FlowSettingsSaves, SkillsTaken) {
    // Role pid 1 is profession 103: attack -01, skills -11 -12 (taken), -13,
    // -14 (locked), move -41.
    const Record second = skill("1", false);
    run({
        {"a skill taken beside the others",
         {},
         [](FlowManager& f) { return f.save_home_role_skill_taked(1, "103-13", true); },
         true,
         {{"/game/roleList/0/skill/103-13/take", true},
          {"/game/roleList/0/skill/103-11/take", true},
          {"/game/roleList/0/skill/103-12/take", true}},
         true},
        {"a skill put back",
         {},
         [](FlowManager& f) { return f.save_home_role_skill_taked(1, "103-11", false); },
         true,
         {{"/game/roleList/0/skill/103-11/take", false},
          {"/game/roleList/0/skill/103-12/take", true}},
         true},
        {"an attack is taken even when asked not to, and drops the other",
         {{"/game/roleList/0/skill/103-02", second}},
         [](FlowManager& f) { return f.save_home_role_skill_taked(1, "103-02", false); },
         true,
         {{"/game/roleList/0/skill/103-02/take", true},
          {"/game/roleList/0/skill/103-01/take", false},
          {"/game/roleList/0/skill/103-11/take", true}},
         true},
        {"one move only",
         {{"/game/roleList/0/skill/103-42", second}},
         [](FlowManager& f) { return f.save_home_role_skill_taked(1, "103-42", true); },
         true,
         {{"/game/roleList/0/skill/103-42/take", true},
          {"/game/roleList/0/skill/103-41/take", false}},
         true},
        {"no role with the pid",
         {},
         [](FlowManager& f) { return f.save_home_role_skill_taked(9, "103-13", true); },
         false,
         {},
         false,
         "no role with pid 9"},
        {"a skill the role does not have",
         {},
         [](FlowManager& f) { return f.save_home_role_skill_taked(1, "102-13", true); },
         false,
         {},
         false,
         "role 1 has no skill 102-13"},
    });
}

// Covers the saves that change a role at the camp. Recruiting, levelling up and revival also copy
// the live counts of the camp into baseStoreProps, so they are refused as a whole while the camp
// is not shown; the last false in a row stands for that.
TEST_F(FlowSettingsSaves, RecruitingLevelsSkillUnlocksAndRevival) {
    // The complete role expected for a new recruit, compared as one value, so a field added to new
    // roles must be added here too. It starts at level "1" with one attack, one move and two
    // skills taken, one skill open but not taken and one locked.
    const Record recruit = {{"pid", 3},
                            {"level", "1"},
                            {"professionId", "101"},
                            {"fightIdx", -1},
                            {"diedRestTime", 0},
                            {"advMedal", false},
                            {"blessMedal", false},
                            {"skill",
                             {{"101-01", skill("1", true)},
                              {"101-11", skill("1", true)},
                              {"101-12", skill("1", true)},
                              {"101-13", skill("1", false)},
                              {"101-14", skill("0", false)},
                              {"101-41", skill("1", true)}}},
                            {"roleSacredEquipment",
                             {{"eq1", {{"sacredId", "-1"}, {"sacredType", ""}}},
                              {"eq2", {{"sacredId", "-1"}, {"sacredType", ""}}},
                              {"eq3", {{"sacredId", "-1"}, {"sacredType", ""}}},
                              {"eq4", {{"sacredId", "-1"}, {"sacredType", ""}}}}}};
    // With no role in the list numbering starts at 0, while after pids 1 and 2 the next is 3. The
    // rest of the role is the same.
    Record recruitAt0 = recruit;
    recruitAt0["pid"] = 0;
    // The saver answers with the pid of the new role, or with nothing when it refuses. The table
    // wants a bool, so this gives true only for a save that returned the expected pid.
    auto invite = [](const char* prof, int64_t pid) {
        return [prof, pid](FlowManager& f) {
            auto got = f.save_home_invite_role_success_data(prof);
            return got.has_value() && *got == pid;
        };
    };
    // 101 stands second, so the row that expects only "104" afterwards shows that the recruited
    // profession is removed and not simply the first entry.
    const Record hostel101 = Record::array({"104", "101"});
    // The unlock has no pid and takes the profession from the front of the skill id: "101-14"
    // looks for profession 101, which nobody has here. An unlocked skill is also taken if fewer
    // than two are: with -11 and -12 taken, 103-14 stays untaken; with -12 put back, it becomes
    // the second.
    run({
        {"recruit after pids 1 and 2",
         {{"/game/4005", hostel101}},
         invite("101", 3),
         true,
         {{"/game/roleList/2", recruit},
          {"/game/4005", Record::array({"104"})},
          {"/game/baseStoreProps", kCopiedStore}},
         true},
        {"recruit into an empty role list",
         {{"/game/4005", hostel101}, {"/game/roleList", Record::array()}},
         invite("101", 0),
         true,
         {{"/game/roleList/0", recruitAt0}},
         true},
        {"an empty hostel is no error",
         {{"/game/4005", Record::array()}},
         invite("101", 3),
         true,
         {{"/game/roleList/2", recruit}, {"/game/4005", Record::array()}},
         true},
        {"profession not in the hostel",
         {{"/game/4005", Record::array({"104"})}},
         invite("101", 3),
         false,
         {},
         false,
         "[FlowManager] save_home_invite_role_success_data 未找到 role professionId"},
        {"recruit while the camp is not shown",
         {{"/game/4005", hostel101}},
         invite("101", 3),
         false,
         {},
         false,
         "_update_home_base_store_props",
         false},
        {"level-up",
         {},
         [](FlowManager& f) { return f.save_home_uplevel_role(2, "2"); },
         true,
         {{"/game/roleList/1/level", "2"}, {"/game/baseStoreProps", kCopiedStore}},
         true},
        {"level-up of no role keeps the paid coins apart",
         {},
         [](FlowManager& f) { return f.save_home_uplevel_role(9, "2"); },
         false,
         {},
         false,
         "no role with pid 9"},
        {"level-up to no level",
         {},
         [](FlowManager& f) { return f.save_home_uplevel_role(1, "two"); },
         false,
         {},
         false,
         "\"two\" is not a level"},
        {"level-up while the camp is not shown",
         {},
         [](FlowManager& f) { return f.save_home_uplevel_role(1, "2"); },
         false,
         {},
         false,
         "_update_home_base_store_props",
         false},
        {"unlock with two skills taken: not taken",
         {},
         [](FlowManager& f) { return f.save_home_unlock_role_skill("103-14"); },
         true,
         {{"/game/roleList/0/skill/103-14", skill("1", false)}},
         true},
        {"unlock with one skill taken: taken",
         {{"/game/roleList/0/skill/103-12/take", false}},
         [](FlowManager& f) { return f.save_home_unlock_role_skill("103-14"); },
         true,
         {{"/game/roleList/0/skill/103-14", skill("1", true)}},
         true},
        {"unlock for a profession not recruited",
         {},
         [](FlowManager& f) { return f.save_home_unlock_role_skill("101-14"); },
         false,
         {},
         false,
         "[FlowManager] save_home_unlock_role_skill 未找到角色: 101"},
        {"unlock of an unlocked skill",
         {},
         [](FlowManager& f) { return f.save_home_unlock_role_skill("103-11"); },
         false,
         {},
         false,
         "[FlowManager] save_home_unlock_role_skill 技能之前已解锁: 103-11"},
        {"unlock of a skill the role does not have",
         {},
         [](FlowManager& f) { return f.save_home_unlock_role_skill("103-19"); },
         false,
         {},
         false,
         "has no skill 103-19"},
        {"rest time reset",
         {{"/game/reduceRestTime", 2}},
         [](FlowManager& f) { return f.save_home_reset_reduce_rest_time(); },
         true,
         {{"/game/reduceRestTime", 0}},
         true},
        {"revival",
         {{"/game/roleList/1/diedRestTime", 3}},
         [](FlowManager& f) { return f.save_home_revive_role(2); },
         true,
         {{"/game/roleList/1/diedRestTime", 0}, {"/game/baseStoreProps", kCopiedStore}},
         true},
        {"revival of no role",
         {},
         [](FlowManager& f) { return f.save_home_revive_role(9); },
         false,
         {},
         false,
         "[FlowManager] save_home_revive_role 未找到角色"},
        {"revival while the camp is not shown",
         {{"/game/roleList/1/diedRestTime", 3}},
         [](FlowManager& f) { return f.save_home_revive_role(2); },
         false,
         {},
         false,
         "_update_home_base_store_props",
         false},
    });
}

// Several saves of two records are handed on and then all refused. The test checks that the
// records return to their first state, that a payment tied to a save is given back once, and when
// the player is told.
TEST_F(FlowSettingsSaves, ARefusedWritePutsTheRecordBackAndGivesBackWhatWasTaken) {
    // Recruiting and revival need the live counts of the camp. Without them they would be refused
    // at once and never reach the writer.
    services().home_counts = &topbar;
    topbar.counts = flow_test::kLiveCounts;
    // The recruit below needs its profession in the hostel list. This is set before the copy is
    // taken, so that the copy holds it too.
    dm.game_data["4005"] = Record::array({"101"});
    const Record before = dm.game_data;
    dl::FileSystemHooks hooks;
    hooks.fail = [](dl::FileStep s, const std::string&) { return s == dl::FileStep::Write; };
    dl::set_file_system_hooks(hooks);
    LogCapture logs;
    int givenBack = 0;
    auto giveBack = [&] { ++givenBack; };
    // Handed on at once, as a written save is...
    EXPECT_TRUE(flow.save_home_invite_role_success_data("101").has_value());
    // Hands the answer of the save through and keeps giveBack until the writer has decided. The
    // caller can go on at once, and the payment returns only if the write fails.
    EXPECT_TRUE(flow.give_back_if_refused(flow.save_home_revive_role(1), giveBack));
    EXPECT_TRUE(flow.save_current_story_key("1001EndInfo"));
    EXPECT_TRUE(flow.save_tutorial_handbook_data("homeReviveDialog"));
    EXPECT_NE(dm.game_data, before);
    EXPECT_EQ(givenBack, 0);
    // ...and, when the writer has refused them, put back the last first, the
    // payment given back, the player told once.
    EXPECT_FALSE(dm.wait_for_saves());
    // The order of undoing matters because recruiting and revival both write baseStoreProps.
    // Undone first to last, the recruit would restore the old store and the revival would then put
    // back the one the recruit had left.
    EXPECT_EQ(dm.game_data, before);
    // The handbook is a record of its own and is not covered by the comparison above.
    EXPECT_EQ(dm.handbook_data["tutorial"]["homeReviveDialog"]["now"], 0);
    // Four saves were refused, but only the revival had a payment tied to it.
    EXPECT_EQ(givenBack, 1);
    EXPECT_EQ(toasts.shown, std::vector<std::string>{"ToastInfo_saveRefused"});
    // Refused at once: given back at once.
    EXPECT_FALSE(flow.give_back_if_refused(flow.save_home_revive_role(99), giveBack));
    EXPECT_EQ(givenBack, 2);
    // A written save gives nothing back, and a later refusal is told again.
    dl::set_file_system_hooks({});
    EXPECT_TRUE(flow.give_back_if_refused(flow.save_home_revive_role(1), giveBack));
    EXPECT_TRUE(dm.wait_for_saves());
    // Still 2: the revival was written, so its payment is kept even after the wait.
    EXPECT_EQ(givenBack, 2);
    dl::set_file_system_hooks(hooks);
    EXPECT_TRUE(flow.save_home_reset_reduce_rest_time());
    EXPECT_FALSE(dm.wait_for_saves());
    // One message for the four saves refused together and one for this later refusal. The call
    // with pid 99 adds none, since it never reached the writer.
    EXPECT_EQ(toasts.shown.size(), 2u);
}
