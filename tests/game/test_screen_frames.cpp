// The software renderer's frames of the game's screens, put together on the
// CPU, are the frames SDL's own composition gives, pixel for pixel: the main
// menu under its notice and its slot dialog, the camp and the in-game menu
// over it, the busiest fight with its dialogs over it, and the gallery's
// pages, at 1920x1080 (the game run in process as the executable runs it).

#include <gtest/gtest.h>

#include <string>

#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/Dialog/BattleEndDialog.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scenes/Gallery/Gallery.h"
#include "tests/support/busiest_run.h"
#include "tests/support/game_run.h"

using testing_support::GameRun;
using testing_support::GameRunOptions;

namespace {

// Draws the frame both ways and counts the pixels that differ.
void expect_same_frame(GameRun& run, const std::string& what) {
    SCOPED_TRACE(what);
    dl::SdlRenderer& r = run.renderer();
    r.set_own_composition(true);
    const dl::Image own = r.capture_output(run.tree());
    const int layers = r.stats().layers;
    r.set_own_composition(false);
    const dl::Image sdl = r.capture_output(run.tree());
    r.set_own_composition(true);
    ASSERT_FALSE(own.empty());
    ASSERT_EQ(own.width, sdl.width);
    ASSERT_EQ(own.height, sdl.height);
    int differ = 0;
    for (size_t i = 0; i < own.pixels.size(); ++i)
        differ += own.pixels[i] != sdl.pixels[i];
    EXPECT_EQ(differ, 0) << layers << " layers";
}

// Three roles against five enemies in a room with ground props.
std::string busiest_run() {
    return sample_runs::busiest_run_record().dump();
}

} // namespace

TEST(ScreenFrames, MainMenuAndCampAsSdlComposesThem) {
    GameRunOptions o;
    o.test_record = true;
    GameRun run(o);
    ASSERT_TRUE(run.ok());
    ASSERT_TRUE(run.play("wait_for MainMenu/Dialog/NoticeDialog/Bg 600\nwait 30\n"))
        << run.failure();
    expect_same_frame(run, "the notice over the main menu");
    ASSERT_TRUE(run.play("press MainMenu/Dialog/NoticeDialog/Bg/Content/CloseButton\nwait 30\n"
                         "press MainMenu/HBoxContainer/PlayButton\nwait 20\n"))
        << run.failure();
    expect_same_frame(run, "the slots");
    ASSERT_TRUE(run.play("press MainMenu/Dialog/PlayGameDialog/Bg/Content/ArchivedFileContainer/"
                         "ArchivedItem4/UI/EnterButton\nwait_for Home/GUI/Topbar 900\nwait 60\n"))
        << run.failure();
    expect_same_frame(run, "the camp");
    run.tree().notify_close_request();
    run.frames(40);
    expect_same_frame(run, "the in-game menu over the camp");
}

TEST(ScreenFrames, TheBusiestFightAndItsDialogsAsSdlComposesThem) {
    GameRunOptions o;
    o.start_battle = busiest_run();
    o.start_fight = true;
    GameRun run(o);
    ASSERT_TRUE(run.ok());
    ASSERT_TRUE(run.play("wait_for Battle/GUI/Topbar/TimeLine 900\nwait 120\n")) << run.failure();
    auto* battle = dynamic_cast<Battle*>(run.tree().current_scene());
    ASSERT_NE(battle, nullptr);
    // Buff icons and their counts on every unit: labels under the dialogs.
    for (UnitBattle* u : battle->roles()->units()) {
        u->role_buff_add(nullptr, "bleed", 3, 0, false, 100);
        u->role_buff_add(nullptr, "slow", 999, 0, false, 100);
    }
    run.frames(30);
    expect_same_frame(run, "the fight");
    battle->gui().bagDialog->open_dialog("center");
    run.frames(40);
    expect_same_frame(run, "the battle bag");
    battle->gui().bagDialog->close_dialog();
    battle->gui().mapDialogContainer->open_dialog("center");
    run.frames(40);
    expect_same_frame(run, "the run map");
    battle->gui().mapDialogContainer->close_dialog();
    run.tree().notify_close_request();
    run.frames(40);
    expect_same_frame(run, "the in-game menu over the fight");
    battle->gui().battleEndDialog->open_battle_end_dialog(false);
    run.frames(15);
    expect_same_frame(run, "the end dialog of a defeat, opening");
    run.frames(45);
    expect_same_frame(run, "the end dialog of a defeat");
}

TEST(ScreenFrames, GalleryPagesAsSdlComposesThem) {
    GameRunOptions o;
    o.gallery = true;
    GameRun run(o);
    ASSERT_TRUE(run.ok());
    Gallery* gallery = nullptr;
    for (int i = 0; i < 600 && !gallery; ++i) {
        run.frame();
        gallery = dynamic_cast<Gallery*>(run.tree().current_scene());
    }
    ASSERT_NE(gallery, nullptr);
    for (int page = 0; page < gallery->page_count(); ++page) {
        gallery->show_page(page);
        run.frames(30);
        expect_same_frame(run, "gallery page " + std::to_string(page));
    }
}
