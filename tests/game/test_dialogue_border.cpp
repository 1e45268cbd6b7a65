/*
 * Plays conversations through DialogueBorder and checks what a player would see, pay and trigger.
 * The Player fixture records the border's signals in plain vectors, and its helpers tap, press
 * menu items and run frames until typing and clips are over. Conversations come from the game's
 * table or are added under 990xx ids when a test needs a special shape. The tests depend on one
 * trigger call having different effects by state: it shows a line, completes one being typed,
 * opens the menu, or runs the end command.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Components/Common/PanelFrame.h"
#include "Components/Dialog/DialogueBorder.h"
#include "Components/Dialog/PopupMenu.h"
#include "ComponentsEffect/JuiceEffects.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/audio/audio.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/controls.h"
#include "engine/ui/rich_text.h"
#include "tests/support/dialogue_fixture.h"

using dialogue_test::DialogueFixture;
using dl::Record;
using testing_support::LogCapture;

namespace {

// Shared start of the table's comment keys. SetUp cuts it off so that expected lines stay short; a
// key without it is recorded whole.
const char* kKey = "DataInfo_Dialogue_";

struct Player : DialogueFixture {
    DialogueBorder* border = nullptr;
    std::vector<std::string> lines; // comment keys of the lines shown, without kKey
    std::vector<std::string> clips; // clips started
    // Filled together with end_params, one entry in each per signal, so equal indexes belong to
    // the same end as long as both are cleared together.
    std::vector<std::string> ends;  // end commands
    std::vector<Record> end_params; // their parameters
    std::vector<bool> menu_changes; // popup_menu_changed

    // The base SetUp runs first because the border is added to the tree that the fixture provides.
    // The recorders are connected before any conversation is loaded, so the first line and the
    // first clip are caught too.
    void SetUp() override {
        DialogueFixture::SetUp();
        border = s.root()->make_child<DialogueBorder>();
        border->set_position({12, 112});
        border->dialogue_triggle_next.connect(nullptr, "lines", [this](const Record& line) {
            std::string c = dl::rec_str(line, "comment", "");
            // rfind with position 0 can match only at the start, which makes it a prefix test.
            if (c.rfind(kKey, 0) == 0) c = c.substr(std::string(kKey).size());
            lines.push_back(c);
        });
        border->dialogue_end.connect(nullptr, "ends",
                                     [this](const std::string& cmd, const Record& param) {
                                         ends.push_back(cmd);
                                         end_params.push_back(param);
                                     });
        border->popup_menu_changed.connect(nullptr, "menu",
                                           [this](bool open) { menu_changes.push_back(open); });
        border->animation_player()->animation_started.connect(
            nullptr, "clips", [this](const std::string& name) { clips.push_back(name); });
    }

    bool typing_sound() { return s.audio->player("EffectLoop", "TextSound")->is_playing(); }
    // Lets the clips and the typing run out.
    void settle() {
        // The limit of 600 frames, 10 s at 1/60 s each, keeps a line that never finishes from
        // hanging the run; the caller's checks then fail instead.
        for (int i = 0;
             i < 600 && (border->isPlayingDialogue() || border->animation_player()->is_playing());
             ++i)
            s.frames(1);
        s.frames(20); // the menu's growth and the wobble
    }
    // One tap of the owner's tap button, then the line is let run out.
    void next() {
        // Because settle follows, the line is fully typed on return and the next tap moves on.
        // Tests that need a tap in the middle of typing call the trigger directly.
        border->trigger_next_content_cmd();
        settle();
    }
    // The first item is marked when the menu opens, so one press confirms it. Another item needs
    // two presses, one to mark it and one to confirm. A missing item fails the test but leaves
    // only this helper, not the caller.
    void press_item(size_t i) {
        PopupBtn* item = border->popup_menu()->item(i);
        ASSERT_NE(item, nullptr) << "no item " << i;
        tap(item->button()->canvas_rect().center());
        settle();
    }
    // Plays a conversation: a tap for each line until the menu opens, then
    // the presses on menu items, until it ends.
    void play(const std::string& id, const std::vector<int>& presses) {
        // The caller must have emptied ends beforehand, since the loop runs only while it is
        // empty. Forty rounds bound a conversation that never ends.
        border->init_content(id);
        size_t p = 0;
        for (int guard = 0; guard < 40 && ends.empty(); ++guard) {
            // Once the presses are used up, an open menu gets a plain tap of the trigger instead
            // of an item press.
            if (border->isOpenedPopupMenu() && p < presses.size())
                press_item(static_cast<size_t>(presses[p++]));
            else
                next();
        }
        EXPECT_EQ(p, presses.size()) << "presses left over";
    }
};

} // namespace

// The pairs of cases stand on both sides of a price. Conversation 20001 costs 100 coins: 100 pays
// and leaves 0, 99 fails and stays 99. Conversation 20002 costs 50 of each material, so 60 and 50
// become 10 and 0, while 50 and 49 fail and neither is touched.
TEST_F(Player, ConversationsOfTheTablePlayWithTheirChoicesAndCosts) {
    struct Case {
        const char* what;
        const char* id;
        const char* scene;
        // home is the camp's store and rewards is what the run has gathered. The scene decides
        // which of them pays: in "battle" 3 of 5003 in rewards are enough with none in home, and
        // 100 in home do not make up for 2 in rewards.
        std::map<std::string, int64_t> home, rewards; // counts before
        std::vector<int> presses;                     // items pressed in the menu
        std::vector<std::string> lines;               // shown, in order
        const char* end;                              // end command
        Record param;                                 // its parameter
        // Only the keys listed here are compared afterwards, so an empty map checks no counts.
        std::map<std::string, int64_t> home_after, rewards_after;
    } cases[] = {
        {"recruiting at the camp with 100 coins",
         "20001",
         "home",
         {{"coin", 100}},
         {},
         {0},
         {"20001_Comment_1", "20001_Comment_2", "20001_Comment_3", "20001_Comment_4",
          "20001_Comment_4_Choose_1_Success_Comment_1"},
         "inviteSuccess",
         {{"inviteSuccess", "101"}},
         {{"coin", 0}},
         {}},
        {"recruiting at the camp with 99 coins",
         "20001",
         "home",
         {{"coin", 99}},
         {},
         {0},
         {"20001_Comment_1", "20001_Comment_2", "20001_Comment_3", "20001_Comment_4",
          "20001_Comment_4_Choose_1_Fail_Comment_1"},
         "end",
         Record::object(),
         {{"coin", 99}},
         {}},
        {"declining: the second item is marked, then confirmed",
         "20001",
         "home",
         {{"coin", 500}},
         {},
         {1, 1},
         {"20001_Comment_1", "20001_Comment_2", "20001_Comment_3", "20001_Comment_4",
          "20001_Comment_4_Choose_2_Success_Comment_1"},
         "end",
         Record::object(),
         {{"coin", 500}},
         {}},
        {"two materials, one short: neither is taken",
         "20002",
         "home",
         {{"5001", 50}, {"5002", 49}},
         {},
         {0},
         {"20002_Comment_1", "20002_Comment_2", "20002_Comment_3",
          "20002_Comment_3_Choose_1_Fail_Comment_1"},
         "end",
         Record::object(),
         {{"5001", 50}, {"5002", 49}},
         {}},
        {"two materials, both enough",
         "20002",
         "home",
         {{"5001", 60}, {"5002", 50}},
         {},
         {0},
         {"20002_Comment_1", "20002_Comment_2", "20002_Comment_3",
          "20002_Comment_3_Choose_1_Success_Comment_1"},
         "inviteSuccess",
         {{"inviteSuccess", "107"}},
         {{"5001", 10}, {"5002", 0}},
         {}},
        {"in a battle the run's gathered rewards pay, not the camp's store",
         "20003",
         "battle",
         {{"5003", 0}},
         {{"5003", 3}},
         {0},
         {"20003_Comment_1", "20003_Comment_2", "20003_Comment_3",
          "20003_Comment_3_Choose_1_Success_Comment_1"},
         "inviteSuccess",
         {{"inviteSuccess", "108"}},
         {{"5003", 0}},
         {{"5003", 0}}},
        {"in a battle a full camp store does not help",
         "20003",
         "battle",
         {{"5003", 100}},
         {{"5003", 2}},
         {0},
         {"20003_Comment_1", "20003_Comment_2", "20003_Comment_3",
          "20003_Comment_3_Choose_1_Fail_Comment_1"},
         "end",
         Record::object(),
         {{"5003", 100}},
         {{"5003", 2}}},
        {"a talk that ends by itself",
         "20102",
         "battle",
         {},
         {},
         {},
         {"20102_Comment_1", "20102_Comment_2"},
         "end",
         Record::object(),
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_scene(c.scene);
        home.n = c.home;
        rewards.n = c.rewards;
        lines.clear();
        ends.clear();
        end_params.clear();
        menu_changes.clear();
        // Created anew in each round, so a message logged by one case cannot fail the next.
        LogCapture logs;
        play(c.id, c.presses);
        EXPECT_EQ(lines, c.lines);
        // Exactly one end is required, and the assertion also guards the two reads at index 0 that
        // follow.
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0], c.end);
        EXPECT_EQ(end_params[0], c.param);
        for (const auto& [k, v] : c.home_after)
            EXPECT_EQ(home.get(k), v) << "camp " << k;
        for (const auto& [k, v] : c.rewards_after)
            EXPECT_EQ(rewards.get(k), v) << "run " << k;
        // A conversation with a menu reports one opening and one closing. The declining case also
        // gives 2, because its two presses fall on the same menu.
        EXPECT_EQ(menu_changes.size(), c.presses.empty() ? 0u : 2u);
        EXPECT_TRUE(border->nowDialogueCache.is_null());
        EXPECT_TRUE(border->dialogueList.empty());
        EXPECT_FALSE(typing_sound());
        EXPECT_TRUE(logs.quiet_so_far()) << (logs.lines.empty() ? "" : logs.lines.back().text);
        settle();
        // Only the width is tested: another test finds the border at scale (0, 0.3) before its
        // first line, so its height need not reach zero.
        EXPECT_LT(border->border()->scale().x, 0.01) << "the border closed";
    }
}

TEST_F(Player, TheMenuOpensOnThePressAfterTheChooseLineWithTheFirstItemMarked) {
    // This conversation has four lines before its choice. Taps one to four show them and the fifth
    // opens the menu, which is why other tests tap five times before they press an item.
    border->init_content("20001");
    for (int i = 0; i < 4; ++i)
        next();
    EXPECT_EQ(lines.back(), "20001_Comment_4");
    EXPECT_FALSE(border->popup_menu()->visible()) << "the text shows first";
    next();
    PopupMenu* menu = border->popup_menu();
    ASSERT_TRUE(menu->visible());
    EXPECT_EQ(menu_changes, std::vector<bool>{true});
    ASSERT_EQ(menu->item_count(), 2u);
    // Two items give 22 + 14 = 36, and three give 22 + 14 * 2 = 50 further down: each item after
    // the first adds 14.
    EXPECT_EQ(menu->size().y, 22 + 14);
    EXPECT_EQ(menu->scale(), dl::Vec2(1, 1));
    struct Look {
        bool active;
        const char* texture;
        const char* colour;
    } looks[] = {{true, PopupBtn::ACTIVE_TEXTURE, PopupBtn::ACTIVE_COLOR},
                 {false, PopupBtn::NORMAL_TEXTURE, PopupBtn::NORMAL_COLOR}};
    for (size_t i = 0; i < 2; ++i) {
        PopupBtn* item = menu->item(i);
        EXPECT_EQ(item->itemIdx(), int(i));
        EXPECT_EQ(item->isActive(), looks[i].active);
        EXPECT_EQ(item->texture()->name(), looks[i].texture);
        // The colour must be the same in every mode tested, so hovering or holding an item cannot
        // make it look marked.
        for (auto mode :
             {dl::ButtonDrawMode::Normal, dl::ButtonDrawMode::Hover, dl::ButtonDrawMode::Pressed})
            EXPECT_EQ(item->button()->look(mode).font_color,
                      dl::color_or_fallback(looks[i].colour));
    }
    // These are the zh texts, so the test needs that locale. Tests that switch the language set it
    // back to zh at their end.
    EXPECT_EQ(menu->item(0)->button()->shown_text(), "支付");
    EXPECT_EQ(menu->item(1)->button()->shown_text(), "以后再说");
    // A press on the unmarked item marks it and confirms nothing.
    press_item(1);
    EXPECT_TRUE(menu->item(1)->isActive());
    EXPECT_FALSE(menu->item(0)->isActive());
    EXPECT_TRUE(border->isOpenedPopupMenu());
    EXPECT_EQ(lines.back(), "20001_Comment_4");
    press_item(1);
    EXPECT_FALSE(border->isOpenedPopupMenu());
    EXPECT_FALSE(menu->visible()) << "hidden once shrunk";
    EXPECT_EQ(menu->scale(), dl::Vec2(0, 0));
    EXPECT_EQ(menu_changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(lines.back(), "20001_Comment_4_Choose_2_Success_Comment_1");
    // A menu of three is taller.
    LogCapture untranslated;
    // The labels are bare letters and the menu is opened without a conversation, as only its
    // height matters here. The log capture above is not checked.
    menu->open_popup_menu(Record::array({"a", "b", "c"}));
    EXPECT_EQ(menu->size().y, 22 + 14 * 2);
    EXPECT_EQ(menu->item_count(), 3u);
}

TEST_F(Player, APressWhileTypingCompletesTheLineAndStopsTheSound) {
    border->init_content("20001");
    border->trigger_next_content_cmd();
    s.frames(15);
    ASSERT_TRUE(border->isPlayingDialogue());
    EXPECT_TRUE(typing_sound());
    // The share must lie strictly between 0 and 1. Otherwise the next tap would meet a line that
    // has not begun or is already complete, and this test would prove nothing.
    double shown = border->content_label()->percent_visible();
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 1);
    // The same call that showed the line now completes it. It must not also move on, which is why
    // lines still holds a single entry below.
    border->trigger_next_content_cmd();
    EXPECT_FALSE(border->isPlayingDialogue());
    EXPECT_FALSE(typing_sound());
    EXPECT_EQ(border->content_label()->percent_visible(), 1);
    // A typing animation left running would set the visible share back below 1 during these
    // frames.
    s.frames(60);
    EXPECT_EQ(border->content_label()->percent_visible(), 1) << "the typing does not go on";
    EXPECT_EQ(lines, std::vector<std::string>{"20001_Comment_1"});
    next();
    EXPECT_EQ(lines.back(), "20001_Comment_2") << "the next press moves on";
}

TEST_F(Player, TypingTakesAFrameTimeOfTheVisibleCharactersAndPropsShowInline) {
    // 39 letters and one inline prop: 40 visible characters, 2 s.
    dl::translations().add_csv("key,zh,en\n"
                               "Test_Dialogue_Forty,abcdefghijklmnopqrstuvwxyzabcdefghijkl"
                               "m[prop]5001[/prop],x\n",
                               "test");
    add_dialogues({{"99001", Record::array({{{"professionId", "101"},
                                             {"comment", "Test_Dialogue_Forty"},
                                             {"direction", "right"},
                                             {"cmd", "next"}}})}});
    border->init_content("99001");
    border->trigger_next_content_cmd();
    // The opening clip starts the typing on its first frame.
    s.frames(1);
    dl::RichTextLabel* label = border->content_label();
    // The inline image counts as one character: 26 + 13 letters + 1 image = 40. The number holds
    // for the zh text only, as the en column is a single letter.
    EXPECT_EQ(label->total_character_count(), 40);
    ASSERT_EQ(label->document().images.size(), 1u);
    EXPECT_EQ(label->document().images[0].path, "Assets/Images/Props/5001");
    EXPECT_EQ(label->document().images[0].size.x, 6);
    EXPECT_EQ(label->text().rfind("[valign px=1.5]", 0), 0u);
    // The prop markup must become an image and leave none of its tag in the text that is shown.
    EXPECT_EQ(label->plain_text().find("prop"), std::string::npos);
    // Counts the frame already run above. Forty characters take 120 frames, 3 frames or 0.05 s for
    // each, hence 121 in total.
    int frames = 1;
    while (border->isPlayingDialogue() && frames < 400) {
        s.frames(1);
        ++frames;
    }
    // Typing started on the first frame; 120 frames of 1/60 s later it is done.
    EXPECT_EQ(frames, 121);
    EXPECT_FALSE(typing_sound());
    // The last line was "next": the press after it ends the conversation.
    next();
    EXPECT_EQ(ends, std::vector<std::string>{"end"});
}

TEST_F(Player, ASpeakerOrSideChangeClosesAndReopensTheBorder) {
    // The five lines change one thing at a time: the first three keep speaker and side, the fourth
    // changes only the side, and the fifth changes only the speaker.
    add_dialogues({{"99002", Record::array({
                                 {{"professionId", "103"},
                                  {"comment", "DataInfo_Dialogue_20103_Comment_1"},
                                  {"direction", "right"},
                                  {"cmd", "next"}},
                                 {{"professionId", "103"},
                                  {"comment", "DataInfo_Dialogue_20103_Comment_2"},
                                  {"direction", "right"},
                                  {"cmd", "next"}},
                                 {{"professionId", "103"},
                                  {"comment", "DataInfo_Dialogue_20103_Comment_3"},
                                  {"direction", "right"},
                                  {"cmd", "next"}},
                                 {{"professionId", "103"},
                                  {"comment", "DataInfo_Dialogue_20103_Comment_4"},
                                  {"direction", "left"},
                                  {"cmd", "next"}},
                                 {{"professionId", "8991"},
                                  {"comment", "DataInfo_Dialogue_20101_Comment_1"},
                                  {"direction", "left"},
                                  {"cmd", "end"}},
                             })}});
    struct Step {
        // The first press only opens, since no border is showing yet. Lines with the same speaker
        // and side start no clip, and a change of either closes the border and opens it again.
        std::vector<std::string> clips; // started by this press
        bool mirrored;
        // The folder depends on the speaker: 103 is found under Role, 8991 under Battle/Enemy.
        const char* head;
        const char* name;
    } steps[] = {
        {{"openBorder"},
         true,
         "Assets/Images/Role/103/head",
         "DataInfo_RoleFightDist_103_Nickname"},
        {{}, true, "Assets/Images/Role/103/head", "DataInfo_RoleFightDist_103_Nickname"},
        {{}, true, "Assets/Images/Role/103/head", "DataInfo_RoleFightDist_103_Nickname"},
        {{"closeBorder", "openBorder"},
         false,
         "Assets/Images/Role/103/head",
         "DataInfo_RoleFightDist_103_Nickname"},
        {{"closeBorder", "openBorder"},
         false,
         "Assets/Images/Battle/Enemy/8991/head",
         "DataInfo_RoleFightDist_8991_Nickname"},
    };
    border->init_content("99002");
    // Loading a conversation shows nothing yet; the border stays at zero width until the first
    // tap.
    EXPECT_EQ(border->border()->scale(), dl::Vec2(0, 0.3));
    int n = 0;
    for (const auto& st : steps) {
        SCOPED_TRACE(n++);
        // Cleared before each tap, so the comparison sees just the clips which that tap started.
        clips.clear();
        next();
        EXPECT_EQ(clips, st.clips);
        EXPECT_EQ(border->border()->scale(), dl::Vec2(1, 1));
        EXPECT_EQ(border->border()->flip_h(), st.mirrored);
        EXPECT_EQ(border->head_icon()->flip_h(), st.mirrored);
        EXPECT_EQ(border->head_icon()->texture()->name(), st.head);
        // The label holds the translation key itself, so this comparison does not depend on the
        // language.
        EXPECT_EQ(border->name_label()->text(), st.name);
        // The head and the name stand on the speaker's side, the text beside.
        double head_x = border->head_icon()->position().x;
        double text_x = border->content_label()->position().x;
        if (st.mirrored) {
            EXPECT_GT(head_x, DialogueBorder::WIDTH / 2);
            EXPECT_LT(text_x, head_x);
        } else {
            EXPECT_LT(head_x, DialogueBorder::WIDTH / 2);
            EXPECT_GT(text_x, head_x);
        }
        EXPECT_EQ(border->content_label()->percent_visible(), 1);
    }
    clips.clear();
    next();
    EXPECT_EQ(ends, std::vector<std::string>{"end"});
    EXPECT_EQ(clips, std::vector<std::string>{"closeBorder"}) << "the end does not reopen";
}

TEST_F(Player, EachNewLineWobblesTheBorder) {
    border->init_content("20102");
    border->trigger_next_content_cmd();
    // Read before any frame runs, so it is the push given by the tap itself, not a value the
    // wobble has already reduced.
    EXPECT_EQ(border->juice()->velocity, 3.0);
    s.frames(2);
    // This is the scale of the whole DialogueBorder, which the wobble changes. The clips are
    // checked through the scale of the inner border() in other tests.
    EXPECT_NE(border->scale(), dl::Vec2(1, 1));
    s.frames(120);
    EXPECT_TRUE(border->scale().is_equal_approx({1, 1}, 1e-3));
}

TEST_F(Player, CustomCallsGoOnlyToRegisteredOperationsOfTheNodeAtThePath) {
    // This local node hides the fixture's home counts within the test. The names build the path
    // Home/HomeGroundContainer/902/ScriptNode, which the added conversations use, and the calls
    // expected from conversation 20105 arrive at the same node.
    auto* home = s.root()->make_child<dl::Node>("Home");
    auto* ground = home->make_child<dl::Node>("HomeGroundContainer");
    auto* mason = ground->make_child<dl::Node>("902");
    auto* script = mason->make_child<dl::Node>("ScriptNode");
    std::vector<Record> calls;
    script->register_op("to_revive_roles", [&](const Record& args) {
        calls.push_back(args);
        return Record();
    });
    // Registered on the node like the first operation, yet a line that names it must not reach it:
    // being registered is not enough. Both operations write to the same list, so a call to the
    // wrong one would be counted.
    script->register_op("queue_everything", [&](const Record& args) {
        calls.push_back(args);
        return Record();
    });
    auto custom = [](const char* link, const char* func) {
        // Builds a conversation of one line whose command is customFunc; the cases vary only the
        // path and the function name.
        return Record::array(
            {{{"professionId", "902"},
              {"comment", "DataInfo_Dialogue_20105_Comment_1"},
              {"direction", "right"},
              {"cmd", "customFunc"},
              {"param",
               {{"sceneLink", link}, {"funcName", func}, {"funcParams", {{"from", "test"}}}}}}});
    };
    // 99004 differs from 99003 by one node in the path, 903 for 902, which does not exist. 99005
    // keeps the right path but names an operation that nobody registered.
    add_dialogues(
        {{"99003", custom("Home/HomeGroundContainer/902/ScriptNode", "to_revive_roles")},
         {"99004", custom("Home/HomeGroundContainer/903/ScriptNode", "to_revive_roles")},
         {"99005", custom("Home/HomeGroundContainer/902/ScriptNode", "to_fix_roles")},
         {"99006", custom("Home/HomeGroundContainer/902/ScriptNode", "queue_everything")}});
    struct Case {
        const char* what;
        const char* id;
        std::vector<int> presses;
        // How many times an operation must have run by the end. Failed lookups expect 0, yet the
        // conversation still has to finish with "end".
        size_t calls;
        const char* warning;
    } cases[] = {
        {"the stonemason's talk, first choice", "20105", {0}, 1, ""},
        {"the stonemason's talk, second choice", "20105", {1, 1}, 1, ""},
        {"a registered call with its parameter", "99003", {}, 1, ""},
        {"no object at the path",
         "99004",
         {},
         0,
         "[DialogueBorder] 未找到 sceneLink: Home/HomeGroundContainer/903/ScriptNode"},
        {"no such operation", "99005", {}, 0, "[DialogueBorder] 未找到 funcName: to_fix_roles"},
        {"an operation the lines may not call",
         "99006",
         {},
         0,
         "[DialogueBorder] 未找到 funcName: queue_everything"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        ends.clear();
        lines.clear();
        LogCapture logs;
        border->init_content(c.id);
        size_t p = 0;
        // Each line's text is shown before the press that runs its command.
        while (ends.empty() && lines.size() < 10) {
            if (border->isOpenedPopupMenu() && p < c.presses.size()) {
                press_item(static_cast<size_t>(c.presses[p++]));
                continue;
            }
            // A tap that does not end the conversation must leave the number of calls unchanged,
            // so the operation runs together with the end and not when its line appears.
            size_t before = calls.size();
            next();
            if (ends.empty()) {
                EXPECT_EQ(calls.size(), before) << "no call before the end";
            }
        }
        EXPECT_EQ(ends, std::vector<std::string>{"end"});
        EXPECT_EQ(calls.size(), c.calls);
        if (c.calls == 1) {
            Record want =
                std::string(c.id) == "99003" ? Record{{"from", "test"}} : Record::object();
            // The operation receives an array holding one parameter record: [{"from": "test"}] for
            // 99003, and an array with an empty object for conversation 20105.
            EXPECT_EQ(calls[0], Record::array({want}));
        }
        if (*c.warning)
            EXPECT_TRUE(logs.has(dl::LogLevel::Warning, c.warning)) << c.warning;
        else
            EXPECT_TRUE(logs.quiet_so_far());
    }
}

TEST_F(Player, StoryEndsAndFailuresOfTheTable) {
    // The opening talk of the prologue ends the story animation.
    play("20101", {});
    EXPECT_EQ(story.stops, 1);
    EXPECT_EQ(ends, std::vector<std::string>{"end"});
    EXPECT_EQ(lines,
              (std::vector<std::string>{"20101_Comment_1", "20101_Comment_2", "20101_Comment_3"}));

    // An unknown conversation loads nothing; the first press ends it.
    ends.clear();
    lines.clear();
    {
        LogCapture logs;
        // The error is logged on loading, but the end is sent only at the first tap, so the owner
        // of the border still gets its usual "end".
        border->init_content("12345");
        EXPECT_TRUE(logs.has(dl::LogLevel::Error, "[DialogueBorder] 未找到对话资源"));
        border->trigger_next_content_cmd();
        EXPECT_EQ(ends, std::vector<std::string>{"end"});
        EXPECT_TRUE(lines.empty());
    }

    // A confirmed index without a choice: the menu closes, the line stays,
    // the next press opens the menu again.
    ends.clear();
    border->init_content("20105");
    next();
    next();
    next();
    ASSERT_TRUE(border->isOpenedPopupMenu());
    {
        LogCapture logs;
        // Calls the menu's handler directly, because no real item could deliver index 5 here. The
        // menu closes before the error leaves the conversation on its choose line.
        border->_on_PopupMenu_select_item(Record::array(), 5);
        EXPECT_TRUE(logs.has(dl::LogLevel::Error, "[DialogueBorder] choose 数据有误"));
    }
    settle();
    EXPECT_FALSE(border->isOpenedPopupMenu());
    EXPECT_EQ(dl::rec_str(border->nowDialogueCache, "cmd", ""), "choose");
    next();
    EXPECT_TRUE(border->isOpenedPopupMenu());

    // A cost at the camp while its top bar is not shown is not met.
    border->clear_content();
    ends.clear();
    lines.clear();
    services().home_counts = nullptr;
    LogCapture logs;
    play("20001", {0});
    EXPECT_EQ(lines.back(), "20001_Comment_4_Choose_1_Fail_Comment_1");
    // Too few coins would lead to the same Fail line, so the logged error is what shows that the
    // missing counts were the reason.
    EXPECT_TRUE(logs.has(dl::LogLevel::Error, "top bar"));
}

TEST_F(Player, ACutConversationEndsAsItsLastLineWouldOrGivesItsPriceBack) {
    // Steps before the cut: -1 a tap (the line then runs out), n >= 0 a
    // press on menu item n; `typing` cuts right after the last tap (or,
    // with no steps, the first line's opening), before the line is shown.
    struct Case {
        const char* what;
        const char* id;
        const char* scene;
        std::map<std::string, int64_t> home, rewards;
        // Conversation 20001 takes five taps to open its menu, four lines and the opening itself,
        // while 20003 has three lines and takes four. A 0 after them presses the first item and
        // pays.
        std::vector<int> steps;
        bool typing;
        // When true, the test's handler returns the payment during the end signal. With 4 of 5003
        // the choice leaves 1, and the handler brings it back to 4.
        bool ownerGivesBack; // the owner could not carry out the end
        std::vector<std::string> ends;
        // How often the story animation must have been stopped. Only 20101 has such an end, and a
        // cut after its first line still has to carry it out.
        int stops;
        std::map<std::string, int64_t> home_after, rewards_after;
    } cases[] = {
        {"loaded, nothing shown yet: a choice is ahead, it just ends",
         "20001",
         "home",
         {{"coin", 100}},
         {},
         {},
         false,
         false,
         {"end"},
         0,
         {{"coin", 100}},
         {}},
        {"at the open menu: nothing is paid",
         "20001",
         "home",
         {{"coin", 100}},
         {},
         {-1, -1, -1, -1, -1},
         false,
         false,
         {"end"},
         0,
         {{"coin", 100}},
         {}},
        {"paid, the answer shown: the recruit still comes",
         "20001",
         "home",
         {{"coin", 150}},
         {},
         {-1, -1, -1, -1, -1, 0},
         false,
         false,
         {"inviteSuccess"},
         0,
         {{"coin", 50}},
         {}},
        {"paid in a battle, the recruit refused: the run gets its materials back",
         "20003",
         "battle",
         {},
         {{"5003", 4}},
         {-1, -1, -1, -1, 0},
         false,
         true,
         {"inviteSuccess"},
         0,
         {},
         {{"5003", 4}}},
        {"the opening fight's story dialogue after its first line: the story ends",
         "20101",
         "battle",
         {},
         {},
         {-1},
         false,
         false,
         {"end"},
         1,
         {},
         {}},
        {"a talk while its first line opens",
         "20102",
         "battle",
         {},
         {},
         {},
         true,
         false,
         {"end"},
         0,
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_scene(c.scene);
        home.n = c.home;
        rewards.n = c.rewards;
        ends.clear();
        story.stops = 0;
        const bool giveBack = c.ownerGivesBack;
        border->dialogue_end.connect(nullptr, "owner",
                                     [this, giveBack](const std::string&, const Record&) {
                                         // Runs inside the end signal, so the border must still
                                         // know what was paid at that moment and forget it only
                                         // afterwards.
                                         if (giveBack) border->give_back_payment();
                                     });
        LogCapture logs;
        border->init_content(c.id);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const bool last = i + 1 == c.steps.size();
            if (c.steps[i] < 0) {
                border->trigger_next_content_cmd();
                // settle would let the line finish, so it is left out when the cut has to fall
                // while the last tapped line is still typing.
                if (!(last && c.typing)) settle();
            } else {
                press_item(static_cast<size_t>(c.steps[i]));
            }
        }
        if (c.typing && c.steps.empty()) {
            border->trigger_next_content_cmd();
            // Three frames leave the opening of the first line unfinished when the cut comes.
            s.frames(3);
        }
        // With nothing chosen yet a cut sends a plain "end". After payment it sends the end of the
        // chosen answer: 150 coins become 50 and "inviteSuccess" still arrives, so the player gets
        // what was paid for.
        border->cut_conversation();
        EXPECT_EQ(ends, c.ends);
        EXPECT_EQ(story.stops, c.stops);
        EXPECT_FALSE(border->has_conversation());
        EXPECT_FALSE(border->isOpenedPopupMenu());
        EXPECT_FALSE(typing_sound());
        // Must be empty on both paths: an end that was carried out settles the payment, and a
        // refused one returns it. Anything left could be given back a second time later.
        EXPECT_TRUE(border->paid_props().empty()) << "settled or given back";
        for (const auto& [k, v] : c.home_after)
            EXPECT_EQ(home.get(k), v) << "camp " << k;
        for (const auto& [k, v] : c.rewards_after)
            EXPECT_EQ(rewards.get(k), v) << "run " << k;
        EXPECT_TRUE(logs.quiet_so_far()) << (logs.lines.empty() ? "" : logs.lines.back().text);
        // Cut again, or with nothing loaded: nothing more happens.
        border->cut_conversation();
        EXPECT_EQ(ends.size(), c.ends.size());
        // The next case connects its own handler under the same name, so this one has to go first.
        border->dialogue_end.disconnect(nullptr, "owner");
        settle();
    }
}

TEST_F(Player, LeavingTheTreeStopsTheTypingSound) {
    border->init_content("20001");
    border->trigger_next_content_cmd();
    s.frames(5);
    ASSERT_TRUE(typing_sound());
    // remove_child hands over ownership. Keeping the pointer leaves the border alive but outside
    // the tree, so the sound must stop because it left and not because it was destroyed.
    std::unique_ptr<dl::Node> gone = s.root()->remove_child(border);
    EXPECT_FALSE(typing_sound());
}

TEST_F(Player, LeavingTheTreeAfterAPaidChoiceGivesThePriceBack) {
    home.n = {{"coin", 120}};
    border->init_content("20001");
    for (int i = 0; i < 5; ++i)
        next();
    press_item(0);
    // 120 - 100 = 20 shows that the price is taken when the item is confirmed, before the answer's
    // last tap.
    ASSERT_EQ(home.get("coin"), 20) << "paid at the choice";
    ASSERT_TRUE(ends.empty()) << "the answer still waits for its tap";
    std::unique_ptr<dl::Node> gone = s.root()->remove_child(border);
    // Leaving the tree differs from cut_conversation: the price returns and no end is sent,
    // whereas a cut at this point sends "inviteSuccess" and keeps the coins.
    EXPECT_EQ(home.get("coin"), 120);
    EXPECT_TRUE(ends.empty()) << "nothing is recruited with the screen gone";
    EXPECT_FALSE(border->has_conversation());
}

TEST_F(Player, RecruitingLinesShowTheirMaterialsInline) {
    struct Case {
        const char* id;
        // These conversations name their cost in the line just before the menu, so one more tap
        // would open it.
        int presses; // taps until the line with the cost is shown
        std::vector<std::string> images;
    } cases[] = {
        {"20001", 4, {"Assets/Images/Props/coin"}},
        {"20002", 3, {"Assets/Images/Props/5001", "Assets/Images/Props/5002"}},
        {"20003", 3, {"Assets/Images/Props/5003"}},
    };
    // Both languages are tried because the prop markup is part of the translated text, and either
    // version could lack it or list the materials in another order.
    for (const char* loc : {"zh", "en"}) {
        dl::set_locale(loc);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(loc) + " " + c.id);
            border->init_content(c.id);
            for (int i = 0; i < c.presses; ++i)
                next();
            const dl::RichDocument& doc = border->content_label()->document();
            std::vector<std::string> shown;
            for (const auto& img : doc.images)
                shown.push_back(img.path);
            EXPECT_EQ(shown, c.images);
            EXPECT_EQ(doc.plain.find("[prop]"), std::string::npos);
            // Each round stops in the middle of a conversation, so it is dropped before the next
            // one is loaded.
            border->clear_content();
        }
    }
    // The locale is shared by the whole program. Left at en, it would break tests that compare zh
    // texts or count their characters.
    dl::set_locale("zh");
}

TEST_F(Player, PressesWhileTheBorderTurnsOrTheMenuShrinksAreNotCounted) {
    // A press while the border closes for the next speaker would skip the
    // new line unseen.
    border->init_content("20101"); // 8991, 8991, then 501 on the other side
    next();
    next();
    ASSERT_EQ(lines.size(), 2u);
    border->trigger_next_content_cmd(); // the line of 501: the border closes first
    // The line is announced at the tap, while its text has to wait until the border has closed and
    // opened again. lines can therefore be ahead of what is on screen.
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_TRUE(border->animation_player()->is_playing());
    // If these two presses counted, the first would complete the unseen line and the second would
    // run its command, ending the story before its last text appeared.
    border->trigger_next_content_cmd();
    s.frames(2);
    border->trigger_next_content_cmd();
    EXPECT_EQ(story.stops, 0) << "the last line's command did not run before its text";
    EXPECT_TRUE(ends.empty());
    settle();
    EXPECT_EQ(border->content_label()->percent_visible(), 1) << "its text was typed out";
    next();
    EXPECT_EQ(story.stops, 1);
    EXPECT_EQ(ends, std::vector<std::string>{"end"});

    // A second press on the shrinking menu confirms nothing more.
    ends.clear();
    lines.clear();
    // Enough to pay twice: one payment leaves 150, a second would leave 50. With only 100 coins a
    // double confirmation could not show up as a double payment.
    home.n = {{"coin", 250}};
    border->init_content("20001");
    for (int i = 0; i < 5; ++i)
        next();
    ASSERT_TRUE(border->isOpenedPopupMenu());
    PopupBtn* first = border->popup_menu()->item(0);
    // Taken before the first tap, since the menu begins to shrink after it and the button's
    // rectangle shrinks along.
    const dl::Vec2 at = first->button()->canvas_rect().center();
    LogCapture logs;
    tap(at);
    tap(at);
    settle();
    EXPECT_EQ(home.get("coin"), 150) << "paid once";
    EXPECT_EQ(lines.back(), "20001_Comment_4_Choose_1_Success_Comment_1");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "20001_Comment_4_Choose_1_Success_Comment_1"),
              1);
    EXPECT_TRUE(logs.quiet_so_far()) << (logs.lines.empty() ? "" : logs.lines.back().text);
}

namespace {

// Every line of a conversation, with its speaker, its answers' lines
// included: the records of the table that hold a "comment".
void collect_lines(const Record& r, std::vector<const Record*>& out) {
    if (r.is_object()) {
        if (r.contains("comment")) out.push_back(&r);
        for (const auto& [k, v] : r.items())
            collect_lines(v, out);
    } else if (r.is_array()) {
        for (const auto& v : r)
            collect_lines(v, out);
    }
}

} // namespace

TEST_F(Player, EveryLineOfTheTableAndItsSpeakersNameStayInsideTheBorder) {
    std::vector<const Record*> rows;
    collect_lines(dialogue_test::GameData::data().tables().get("DIALOGUE_DATA"), rows);
    // Without this an empty or renamed table would give no rows, and the loops below would pass
    // without checking anything.
    ASSERT_GT(rows.size(), 30u);
    // The frame's edge takes 4 pixels at the bottom.
    const double bottom = DialogueBorder::HEIGHT - 4;
    dl::RichTextLabel& text = *border->content_label();
    dl::Label& name = *border->name_label();
    for (const char* loc : {"zh", "en"}) {
        dl::set_locale(loc);
        for (const Record* row : rows) {
            const std::string key = dl::rec_str(*row, "comment", "");
            // Sets the text directly with the border's own parser, so every line of the table is
            // measured without playing it, including answers that are hard to reach.
            text.set_text(DialogueBorder::_parser_comment_text(dl::tr(key)));
            // The label's top plus the height of the text wrapped at the label's width gives the
            // lowest point of the text, which must not pass the frame's edge.
            EXPECT_LE(text.position().y + text.content_height(text.size().x), bottom)
                << loc << " " << key << ": " << text.plain_text();
            const std::string prof = dl::rec_str(*row, "professionId", "");
            // A line without a speaker has no name to measure; its text has been checked above.
            if (prof.empty()) continue;
            name.set_text(dl::rec_str(
                dl::rec_get(dialogue_test::GameData::data().tables().get("ROLE_FIGHT_DIST_DATA"),
                            prof),
                "nickname", ""));
            // A name too wide for its label is cut short rather than overflowing, so the label is
            // asked whether it had to shorten the text.
            EXPECT_FALSE(name.shortened()) << loc << " " << prof << ": " << name.shown_text();
        }
    }
    dl::set_locale("zh");
}
