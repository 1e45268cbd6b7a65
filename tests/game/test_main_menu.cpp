// The main menu and the first screen: what the last slot shows, the demo
// links, the close confirmation on close and back, the notice, the version.

#include <gtest/gtest.h>

#include "Scenes/Overlays/SettingManager/SettingManager.h"

#include "Components/Common/BaseButton.h"
#include "Scenes/FristScreen/FristScreen.h"
#include "Scenes/MainMenu/MainMenu.h"
#include "Scenes/MainMenu/NoticeDialog.h"
#include "Scenes/MainMenu/PlayGameDialog.h"
#include "engine/audio/audio.h"
#include "engine/platform/links.h"
#include "engine/ui/rich_text.h"
#include "tests/support/front_end_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/tool_cover.h"

using archive_view::BallFigure;
using dl::Record;
using dl::Vec2;

namespace {

// In these tests a fightIdx of -1 means the role is not in the party, and values from 1 up are its
// place.
Record role(const char* professionId, int fightIdx) {
    return {{"professionId", professionId}, {"fightIdx", fightIdx}};
}

// Builds a saved game with just the fields these tests read. Callers replace single fields
// afterwards, as the background test does with task and battleData.
Record game_with(Record roles, const char* scene = "home") {
    return {{"type", "game"},
            {"scene", scene},
            {"roleList", std::move(roles)},
            {"task", {"1001"}},
            {"4004", Record::array()},
            {"battleData", {{"taskSource", "4003"}, {"taskIdx", 0}, {"currentBattleSceneIdx", 0}}}};
}

} // namespace

// Roles without a place are dropped, the rest are sorted by place, and the first three are kept.
// The number kept then picks the layout. In the last case the order is 102, 103, 501, 101, so 101
// at place 4 falls out and the others get the three-figure layout, from x = 30 down to -30.
TEST(MainMenuView, TheBallCarriesThePartyInPlaceOrderLaidOutByItsSize) {
    const struct {
        const char* what;
        Record roles;
        std::vector<std::tuple<std::string, Vec2, double>> figures;
    } cases[] = {
        {"no party", {role("101", -1)}, {}},
        {"one", {role("102", 3), role("101", -1)}, {{"102", {0, 0}, 0}}},
        {"two, the smaller place first",
         {role("103", 2), role("101", 1)},
         {{"101", {15, 1}, 2}, {"103", {-15, 1}, -2}}},
        {"three",
         {role("101", 3), role("102", 1), role("103", 2)},
         {{"102", {30, 2}, 5}, {"103", {0, 0}, 0}, {"101", {-30, 2}, -5}}},
        {"more than three shows the first three",
         {role("101", 4), role("102", 1), role("103", 2), role("501", 3)},
         {{"102", {30, 2}, 5}, {"103", {0, 0}, 0}, {"501", {-30, 2}, -5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BallFigure> got = archive_view::ball_party(game_with(c.roles));
        ASSERT_EQ(got.size(), c.figures.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].professionId, std::get<0>(c.figures[i]));
            EXPECT_EQ(got[i].offset, std::get<1>(c.figures[i]));
            EXPECT_EQ(got[i].rotation, std::get<2>(c.figures[i]));
        }
    }
    // An empty slot has no roleList at all, which must give an empty party and not an error.
    EXPECT_TRUE(archive_view::ball_party(Record{{"type", "empty"}}).empty());
}

// In battle the picture comes from the current task's scene type. Here taskIdx 1 picks "1994" from
// the task list, and currentBattleSceneIdx 1 picks "2" from its sceneType, which gives the
// battle-bg-2 layers. A game at home gets the camp layers, and a record that is empty or not an
// object at all, such as the number 7, falls back to battle-bg-4.
TEST(MainMenuView, TheBackgroundFollowsTheLastSlotsState) {
    const Record tasks = {{"1001", {{"sceneType", {"4"}}}}, {"1994", {{"sceneType", {"1", "2"}}}}};
    Record run = game_with(Record::array(), "battle");
    run["task"] = {"1001", "1994"};
    run["battleData"] = {{"taskSource", "4003"}, {"taskIdx", 1}, {"currentBattleSceneIdx", 1}};
    const struct {
        const char* what;
        Record game;
        std::array<std::string, 3> layers;
    } cases[] = {
        {"empty", {{"type", "empty"}}, {"battle-bg-4-2", "battle-bg-4-3", "battle-bg-4-4"}},
        {"unreadable", 7, {"battle-bg-4-2", "battle-bg-4-3", "battle-bg-4-4"}},
        {"at the camp", game_with(Record::array()), {"battle-bg-3-2", "battle-bg-1-4", "wall-bg"}},
        {"in a run's second scene", run, {"battle-bg-2-2", "battle-bg-2-3", "battle-bg-2-4"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(archive_view::menu_background(c.game, tasks), c.layers) << c.what;
}

namespace {

// Registers the real main menu but plain empty controls for Home and Battle, so a test can leave
// the menu without loading those screens.
struct MainMenuScreen : FrontEndFixture {
    void SetUp() override {
        FrontEndFixture::SetUp();
        s.registry.register_path(MainMenu::PATH, MainMenu::factory());
        // The factory runs later, when a switch builds the screen, so it takes n by value. A
        // reference to the loop variable would be dangling by then.
        for (const char* n : {"Home", "Battle"})
            s.registry.register_path(std::string("Scenes/") + n + "/" + n, [n] {
                dl::SceneBuild b;
                b.root = std::make_unique<dl::Control>(n);
                return b;
            });
    }
    // Opens the menu through a real scene switch and waits 1.2 s for it to finish. The cast gives
    // nullptr when there is no current screen or it is of another type, so callers check the
    // result before using it. Calling it again builds a new menu.
    MainMenu* open_menu() {
        s.load->goto_scene(MainMenu::PATH);
        s.seconds(1.2);
        return dynamic_cast<MainMenu*>(s.load->current_scene());
    }
    bool stacked(DialogConatiner* d) {
        for (const auto& e : s.load->dialogOpenedCacheList)
            if (e.get() == d) return true;
        return false;
    }
};

} // namespace

TEST_F(MainMenuScreen, ShowsTheLastSlotEnteredAsItWasWhenCreated) {
    LogCapture quiet;
    ASSERT_TRUE(dm.to_save_data("game", game_with({role("101", 2), role("103", 1)}), 2));
    // This index tells the menu which slot to show. It has to be set before the menu is opened,
    // because the picture is taken when the menu is created.
    dm.archivedGameDataList["latestCurrentGameIdx"] = 2;
    MainMenu* menu = open_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->background()[2], "wall-bg");
    dl::Node2D* figures = menu->BallNode()->RoleContainer();
    ASSERT_EQ(figures->child_count(), 2u);
    // Role 103 holds place 1 and role 101 place 2, so 103 comes first although it is second in the
    // saved list.
    EXPECT_EQ(dynamic_cast<RoleItem*>(figures->child(0))->professionId(), "103");
    // Deleting the slot now changes neither the background nor the ball.
    menu->PlayGame()->item(2)->DeleteButton()->pressed.emit();
    s.frames(15);
    menu->PlayGame()
        ->item(2)
        ->DeleteModal()
        ->get_node_as<BaseButton>("Bg/Content/OkButton")
        ->pressed.emit();
    s.frames(15);
    EXPECT_EQ(figures->child_count(), 2u);
    EXPECT_EQ(menu->background()[2], "wall-bg");
}

// Each pass opens a new menu after isDemo is set, so the label and the link column are built from
// the new value.
TEST_F(MainMenuScreen, TheVersionLabelSaysDemoOnlyInTheDemoEdition) {
    for (bool demo : {true, false}) {
        dm.isDemo = demo;
        MainMenu* menu = open_menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->VersionLabel()->text(), demo ? "v0.5.2 (DEMO)" : "v0.5.2");
        EXPECT_EQ(menu->DemoLinks()->visible(), demo);
    }
}

// The column shows only in the demo edition. Within it the video button is for zh and the social
// button for en, and a button with an empty address is hidden. In the fourth case only the video
// has an address but the language is en, so the column is visible with no button in it.
TEST_F(MainMenuScreen, DemoLinksByEditionLanguageAndAddress) {
    const DemoLinkTagContainer::Links all{"https://store.example/d", "https://video.example/d",
                                          "https://social.example/d"};
    const struct {
        bool demo;
        const char* lang;
        DemoLinkTagContainer::Links links;
        bool column, store, video, social;
    } cases[] = {
        {false, "zh", all, false, true, true, false},
        {true, "zh", all, true, true, true, false},
        {true, "en", all, true, true, false, true},
        {true, "en", {"", "https://video.example/d", ""}, true, false, false, false},
        {true, "zh", {"https://store.example/d", "", ""}, true, true, false, false},
    };
    MainMenu* menu = open_menu();
    ASSERT_NE(menu, nullptr);
    DemoLinkTagContainer* col = menu->DemoLinks();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.demo ? "demo " : "full ") + c.lang);
        dm.archivedGameDataList["trans"] = c.lang;
        col->init_links(c.demo, c.links);
        EXPECT_EQ(col->visible(), c.column);
        // In the full edition the column as a whole is hidden, so the button flags of the first
        // case are not compared.
        if (!c.demo) continue;
        EXPECT_EQ(col->StoreButton()->visible(), c.store);
        EXPECT_EQ(col->VideoButton()->visible(), c.video);
        EXPECT_EQ(col->SocialButton()->visible(), c.social);
    }
    // A change of language shows the other button at once.
    col->init_links(true, all);
    dm.archivedGameDataList["trans"] = "zh";
    col->show_link_tag_item();
    EXPECT_TRUE(col->VideoButton()->visible());
    EXPECT_FALSE(col->SocialButton()->visible());
    // A press opens its address through the link facility.
    std::vector<std::string> opened;
    // Stands in for the system's way of opening links, so no browser starts during the test. The
    // address is the last argument of the command, and returning true reports that the launch
    // worked.
    dl::set_link_launcher([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    col->StoreButton()->pressed.emit();
    // The recorder holds a reference to the local list, so it must be removed before this test
    // returns.
    dl::set_link_launcher({});
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/d"}));
}

// A request is answered by the first thing that applies: an open dialog closes, and only a second
// request brings up the confirmation. Close and back must behave alike here, so the same steps run
// for both. Cancel returns to the menu, and nothing quits until OK is pressed.
TEST_F(MainMenuScreen, CloseAndBackAskForTheConfirmationUnlessADialogIsOpen) {
    MainMenu* menu = open_menu();
    ASSERT_NE(menu, nullptr);
    s.frames(60); // the notice of a first start opens by itself
    // A leftover notice would take the first request for itself, and the steps below would be off
    // by one. Each round closes one dialog and gives it 15 frames to go.
    while (s.load->has_open_dialog()) {
        s.load->_check_to_close_dialog();
        s.frames(15);
    }
    for (bool close : {true, false}) {
        SCOPED_TRACE(close ? "close request" : "back request");
        menu->_on_PlayButton_pressed();
        s.frames(15);
        close ? s.tree->notify_close_request() : s.tree->notify_back_request();
        s.frames(15);
        EXPECT_FALSE(menu->PlayGame()->visible()) << "the open dialog closes";
        EXPECT_FALSE(menu->CloseModal()->visible()) << "and nothing else opens";
        close ? s.tree->notify_close_request() : s.tree->notify_back_request();
        s.frames(15);
        EXPECT_TRUE(menu->CloseModal()->visible());
        // Looks for the word for quitting in the text with its markup removed, to tell this
        // confirmation from any other.
        EXPECT_NE(menu->CloseModal()
                      ->get_node_as<dl::RichTextLabel>("Bg/Content/Text")
                      ->plain_text()
                      .find("退出"),
                  std::string::npos);
        EXPECT_FALSE(s.tree->quit_requested());
        menu->CloseModal()->get_node_as<BaseButton>("Bg/Content/CancelButton")->pressed.emit();
        s.frames(15);
        EXPECT_FALSE(menu->CloseModal()->visible());
    }
    s.tree->notify_close_request();
    s.frames(15);
    menu->CloseModal()->get_node_as<BaseButton>("Bg/Content/OkButton")->pressed.emit();
    EXPECT_TRUE(s.tree->quit_requested());
}

// The menu's answer to a close request must go away with the menu. If it stayed, closing the
// window from Home would be handed to a menu that is gone. A back request on Home does not quit,
// while a close request does so at once.
TEST_F(MainMenuScreen, AwayFromTheMenuACloseRequestQuitsAgain) {
    open_menu();
    s.load->goto_scene("Scenes/Home/Home");
    s.seconds(1.2);
    ASSERT_EQ(s.load->current_scene()->name(), "Home");
    EXPECT_FALSE(s.load->has_close_request_answer());
    s.tree->notify_back_request();
    EXPECT_FALSE(s.tree->quit_requested());
    s.tree->notify_close_request();
    EXPECT_TRUE(s.tree->quit_requested());
}

// The menu compares the stored notice key with the newest one and opens the notice when they
// differ. Opening a second menu shows that the stored key then keeps the notice shut.
TEST_F(MainMenuScreen, TheNoticeOpensByItselfOncePerNewNotice) {
    MainMenu* menu = open_menu();
    ASSERT_NE(menu, nullptr);
    s.frames(40);
    EXPECT_TRUE(menu->Notice()->visible()) << "the stored key is 1970.01.01 at the first start";
    // The new key is already stored while the notice is still on show, so it does not depend on
    // the player closing it.
    EXPECT_EQ(stored()["notice"], "2024.05.26");
    menu = open_menu();
    s.frames(40);
    EXPECT_FALSE(menu->Notice()->visible());
    menu->_on_NoticeButton_pressed();
    s.frames(15);
    EXPECT_TRUE(menu->Notice()->visible()) << "the button opens it at any time";
}

TEST_F(MainMenuScreen, TheSettingsButtonOpensTheSettingsDialog) {
    auto* settings = s.root()->make_child<SettingManager>();
    MainMenu* menu = open_menu();
    ASSERT_NE(menu, nullptr);
    s.frames(60);
    // Closes the notice of the first start, so that the open dialog found after the press can only
    // be the settings.
    while (s.load->has_open_dialog()) {
        s.load->_check_to_close_dialog();
        s.frames(15);
    }
    // Starts after the setup steps, so the check for a quiet log covers just the button press and
    // what follows it.
    LogCapture log;
    menu->get_node_as<BaseButton>("HBoxContainer/SettingButton")->pressed.emit();
    s.frames(15);
    EXPECT_TRUE(settings->SettingDialog()->visible());
    EXPECT_TRUE(s.load->has_open_dialog());
    // On the main menu the settings service shows no settings button and
    // leaves the close request to the menu's own confirmation.
    EXPECT_FALSE(settings->SettingButton()->visible());
    EXPECT_TRUE(log.quiet_so_far());
    settings->queue_free();
    // Removal is queued, so one more frame lets the service leave the tree before the fixture is
    // taken down.
    s.frames(1);
}

// Checks the tool's place against two views, the bare menu and the menu with its save slots open,
// in both languages, since texts change their width with the language.
TEST_F(MainMenuScreen, TheTestToolCoversNoTextNorButtonOfTheMenuOrItsSaveSlots) {
    if (!TestTool::enabled()) GTEST_SKIP() << "a build without the test tool";
    LogCapture quiet;
    MainMenu* menu = open_menu();
    ASSERT_NE(menu, nullptr);
    auto* tool = s.root()->make_child<TestTool>();
    s.frames(60);
    // The notice would otherwise lie over the menu and keep the first check from looking at the
    // plain menu.
    while (s.load->has_open_dialog()) {
        s.load->_check_to_close_dialog();
        s.frames(15);
    }
    for (const char* lang : {"zh", "en"}) {
        dl::set_locale(lang);
        // Gives the labels time to take the new language and lay themselves out before their areas
        // are compared.
        s.frames(2);
        tool_cover::expect_tool_clear_of(*tool, *menu, dl::str(lang, " the main menu"));
        menu->get_node_as<BaseButton>("HBoxContainer/PlayButton")->pressed.emit();
        s.frames(40);
        ASSERT_TRUE(s.load->has_open_dialog());
        tool_cover::expect_tool_clear_of(*tool, *menu, dl::str(lang, " the save slots"));
        s.load->_check_to_close_dialog();
        s.frames(40);
    }
    tool->queue_free();
    s.frames(1);
}

// Children are named by notice number and line number, both counting from 1, so the list of names
// shows the order and the structure at once. A content entry of a type other than text, here the
// image, still gets its line but with a fixed replacement text.
TEST(NoticeList, TitlesDatesLinesAndSeparatorsOnlyBetweenNotices) {
    LogCapture quiet;
    NoticeDialog d;
    const Record one = Record::parse(R"({"2024.05.26": {"title": "NoticeInfo_1_Title",
        "contentArr": [{"type": "text", "info": "NoticeInfo_2_Info"},
                       {"type": "image", "info": "x"}]}})");
    d.render_notice_list(one);
    auto names = [&] {
        std::vector<std::string> out;
        for (size_t i = 0; i < d.List()->child_count(); ++i)
            out.push_back(d.List()->child(i)->name());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Title1", "Date1", "Line1-1", "Line1-2"}));
    EXPECT_EQ(d.List()->get_node_as<dl::Label>("Date1")->shown_text(), "2024.05.26");
    EXPECT_EQ(d.List()->get_node_as<dl::RichTextLabel>("Line1-2")->plain_text(),
              NoticeDialog::UNSUPPORTED);
    Record two = one; // NOLINT(performance-unnecessary-copy-initialization): changed below
    // This notice has no content, so it adds only a title and a date. The separator stands between
    // the two notices, with none after the last.
    two["2023.01.01"] = {{"title", "NoticeInfo_1_Title"}, {"contentArr", Record::array()}};
    d.render_notice_list(two);
    EXPECT_EQ(names(), (std::vector<std::string>{"Title1", "Date1", "Line1-1", "Line1-2",
                                                 "Separator1", "Title2", "Date2"}));
    // No frame runs between the calls, so rendering must take the old children out of the list at
    // once. If they were only queued for removal, the count here would not be zero.
    d.render_notice_list(Record::object());
    EXPECT_EQ(d.List()->child_count(), 0u);
}

namespace {

// Puts an empty control in place of the main menu, so the test sees the switch itself without the
// menu's notice and dialogs.
struct FirstScreen : FrontEndFixture {
    void SetUp() override {
        FrontEndFixture::SetUp();
        s.registry.register_path(MainMenu::PATH, [] {
            dl::SceneBuild b;
            b.root = std::make_unique<dl::Control>("MainMenu");
            return b;
        });
    }
};

} // namespace

// Level 0 means silence: the sound is not started at all. Level 3 plays it at 3 minus the base
// level in decibels. The switch to the menu has to follow in both cases, so it cannot depend on
// the sound.
TEST_F(FirstScreen, PlaysItsSoundAboveLevelZeroAndSwitchesToTheMenuBehindTheLine) {
    for (int level : {0, 3}) {
        SCOPED_TRACE(level);
        s.audio->set_currentSoundLevel(level);
        auto* first = s.root()->make_child<FristScreen>();
        s.tree->set_current_scene(first);
        dl::AudioPlayer* sound = first->AudioStreamPlayer();
        // Stops 0.05 s after the moment the sound is due, so that rounding to whole frames cannot
        // miss it.
        s.seconds(FristScreen::SOUND_AT + 0.05);
        EXPECT_EQ(sound->is_playing(), level > 0);
        if (level > 0) {
            EXPECT_DOUBLE_EQ(sound->volume_db(), level - AudioManager::baseSoundLevel);
        }
        // Together with the wait above this comes to the clip's length plus 0.05 s, just after the
        // switch has begun and while it is still under way.
        s.seconds(FristScreen::CLIP_TIME - FristScreen::SOUND_AT);
        EXPECT_TRUE(s.load->is_switching());
        EXPECT_EQ(s.load->loadPath(), MainMenu::PATH);
        EXPECT_EQ(s.overlay->currentAnimType, "line");
        EXPECT_EQ(first->AudioStreamPlayer(), nullptr) << "its player is freed";
        s.seconds(1.2);
        EXPECT_EQ(s.load->current_scene()->name(), "MainMenu");
        first->queue_free();
        s.frames(1);
    }
}
