// The save-slot dialog against the archive: new games, entering, deleting,
// the confirmations, failed writes and damaged records.

#include <gtest/gtest.h>

#include "Components/Common/BaseButton.h"
#include "Components/Role/RoleHeadIcon.h"
#include "Scenes/MainMenu/PlayGameDialog.h"
#include "engine/text/translation.h"
#include "engine/ui/controls.h"
#include "engine/ui/rich_text.h"
#include "tests/support/front_end_fixture.h"

using archive_view::SlotState;
using dl::Record;
using dl::Vec2;

namespace {

// The lambda keeps its own copy of the name, so the factory stays valid after the caller's string
// is gone, and each call builds a fresh bare Control. The root's name is all that shown_scene()
// needs to tell one scene from another.
dl::SceneFactory plain(const std::string& name) {
    return [name] {
        dl::SceneBuild b;
        b.root = std::make_unique<dl::Control>(name);
        return b;
    };
}

// A record the slot can read and enter: three roles are owned but only two are in the party, since
// fightIdx 2 and 1 are places and -1 is none. Tests copy it and change single fields, so a new
// field here reaches nearly all of them.
Record camp_game() {
    return {{"type", "game"},
            {"scene", "home"},
            {"roleList",
             {{{"pid", 1}, {"professionId", "101"}, {"fightIdx", 2}},
              {{"pid", 2}, {"professionId", "102"}, {"fightIdx", 1}},
              {{"pid", 3}, {"professionId", "103"}, {"fightIdx", -1}}}},
            {"task", Record::array()},
            {"4004", Record::array()},
            {"4006", Record::object()}};
}

// Slot 1 starts with the camp game and slot 0 stays empty. Tests that need other records write
// them to slots 2 and 3, so the two starting states can be relied on.
struct SaveSlots : FrontEndFixture {
    PlayGameDialog* dialog = nullptr;
    Record init; // the initial game record

    void SetUp() override {
        FrontEndFixture::SetUp();
        for (const char* n : {"Home", "Battle", "MainMenu"})
            s.registry.register_path(std::string("Scenes/") + n + "/" + n, plain(n));
        init = dm.tables().get("INIT_INFO_DATA");
        dialog = s.root()->make_child<PlayGameDialog>();
        LogCapture quiet;
        // The record has to be in the archive before the list is rendered, or item(1) would not
        // show it as used.
        store_slot(1, camp_game());
        dialog->render_archived_file_list();
        dialog->open_dialog("center");
        s.frames(15);
    }
    // Writes the archive only; a slot already on screen keeps its old look until
    // render_archived_item() is called. The handbook goes to the same index, so both halves of a
    // save exist. A failed ASSERT leaves just this helper: the failure is recorded, but the
    // calling test runs on.
    void store_slot(int idx, const Record& game) {
        LogCapture quiet;
        ASSERT_TRUE(dm.to_save_data("game", game, idx));
        ASSERT_TRUE(dm.to_save_data("handbook", dm.build_new_handbook(0), idx));
    }
    ArchivedItem* item(int idx) { return dialog->item(idx); }
    // Emits the button's signal directly, without pointer input, then lets frames pass so that
    // callers can check the modal and whatever the answer set off.
    void ok(DialogConatiner* modal) {
        modal->get_node_as<BaseButton>("Bg/Content/OkButton")->pressed.emit();
        s.frames(15);
    }
    void cancel(DialogConatiner* modal) {
        modal->get_node_as<BaseButton>("Bg/Content/CancelButton")->pressed.emit();
        s.frames(15);
    }
    bool modal_open(DialogConatiner* modal) const { return modal->visible(); }
    // With no current scene the result is an empty string, so a comparison fails with a readable
    // message instead of dereferencing null.
    std::string shown_scene() const {
        dl::Node* n = s.load->current_scene();
        return n ? n->name() : "";
    }
    // The toasts on show and waiting, as texts, oldest first.
    std::vector<std::string> said() const {
        // Toasts on show come back as finished texts, while the waiting ones are still translation
        // keys and are translated here. Without that step the two halves could not be compared
        // with texts().
        std::vector<std::string> out = toast_texts();
        for (const std::string& k : toasts->toastList)
            out.push_back(dl::tr(k));
        return out;
    }
    // Expected toasts are given as keys and translated in the current locale, so the comparison
    // does not depend on the wording.
    static std::vector<std::string> texts(std::initializer_list<const char*> keys) {
        std::vector<std::string> out;
        for (const char* k : keys)
            out.push_back(dl::tr(k));
        return out;
    }
};

} // namespace

TEST_F(SaveSlots, ANewGameInAnEmptySlotIsWrittenThenEntersTheOpeningFightBehindTheLine) {
    // An empty slot has nothing to lose, so no modal is answered here. The archive is read before
    // any frame passes, which requires the write to happen within the press itself.
    item(0)->NewGameButton()->pressed.emit();
    Record file = stored();
    EXPECT_EQ(file["game"][0]["scene"], "battle");
    EXPECT_EQ(file["game"][0]["battleData"], init["battleData"]);
    EXPECT_EQ(file["handbook"][0]["tutorial"]["fristGameBattleInfo"],
              (Record{{"now", 0}, {"max", 1}}));
    EXPECT_EQ(item(0)->state(), SlotState::Used);
    EXPECT_EQ(item(0)->sceneType(), "4") << "the opening task's scene";
    EXPECT_EQ(said(), texts({"ToastInfo_addArchiveSuccess"}));
    EXPECT_FALSE(s.load->is_switching()) << "one frame passes first";
    s.frames(1);
    EXPECT_TRUE(s.load->is_switching());
    EXPECT_EQ(s.overlay->currentAnimType, "line");
    EXPECT_EQ(battle.battle_data["taskSource"], "4003") << "the saved run is the working run";
    EXPECT_EQ(stored()["latestCurrentGameIdx"], 0);
    EXPECT_TRUE(stored()["game"][0]["4006"].size() > 0)
        << "the workshop list was brought up to date";
    // Gives the transition time to finish; the name checked next is that of the bare root
    // registered in SetUp.
    s.seconds(1.5);
    EXPECT_EQ(shown_scene(), "Battle");
}

TEST_F(SaveSlots, ANewGameOverAUsedSlotAsksFirstAndWritesNothingUntilOk) {
    ASSERT_EQ(item(1)->state(), SlotState::Used);
    // A copy of the whole archive, not of slot 1 alone, so a stray write to any slot or to the
    // handbook would show up as well.
    const Record before = stored();
    item(1)->NewGameButton()->pressed.emit();
    s.frames(15);
    EXPECT_TRUE(modal_open(item(1)->NewGameModal()));
    EXPECT_EQ(stored(), before);
    cancel(item(1)->NewGameModal());
    EXPECT_FALSE(modal_open(item(1)->NewGameModal()));
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(s.load->is_switching());

    item(1)->NewGameButton()->pressed.emit();
    s.frames(15);
    // ok() already runs 15 frames, more than the one frame that entering waits for, so the switch
    // is under way when it is checked below.
    ok(item(1)->NewGameModal());
    EXPECT_EQ(stored()["game"][1]["battleData"], init["battleData"]);
    EXPECT_TRUE(s.load->is_switching());
    EXPECT_EQ(s.overlay->currentAnimType, "line");
}

TEST_F(SaveSlots, EnteringASavedCampGameOpensTheCampInACircleOnTheSlotsPicture) {
    EXPECT_EQ(item(1)->sceneType(), "-1");
    item(1)->EnterButton()->pressed.emit();
    s.frames(1);
    EXPECT_EQ(dm.currentGameDataIdx(), 1);
    EXPECT_EQ(dm.game_data["scene"], "home");
    EXPECT_EQ(s.overlay->currentAnimType, "circle");
    dl::TextureRect* img = item(1)->SceneImg();
    // The circle is centred on the middle of the picture in global coordinates: at position (100,
    // 40) with size (60, 30) it would be (130, 55).
    const Vec2 centre = img->global_position() + img->size() * 0.5;
    EXPECT_EQ(s.overlay->currentAnimPosi, centre);
    EXPECT_EQ(stored()["latestCurrentGameIdx"], 1);
    s.seconds(1.5);
    EXPECT_EQ(shown_scene(), "Home");
}

TEST_F(SaveSlots, DeletingAsksEmptiesTheSlotAndSaysSo) {
    item(1)->DeleteButton()->pressed.emit();
    s.frames(15);
    DialogConatiner* modal = item(1)->DeleteModal();
    ASSERT_TRUE(modal_open(modal));
    // Searches the text without its markup, so tags cannot split the word. The word is Chinese, so
    // this check needs the zh locale.
    EXPECT_NE(modal->get_node_as<dl::RichTextLabel>("Bg/Content/Text")->plain_text().find("删除"),
              std::string::npos);
    cancel(modal);
    EXPECT_EQ(stored()["game"][1]["type"], "game");

    item(1)->DeleteButton()->pressed.emit();
    s.frames(15);
    ok(modal);
    Record file = stored();
    // The slot is overwritten with an empty record rather than removed from the array, so the
    // slots after it keep their indices.
    EXPECT_EQ(file["game"][1], (Record{{"type", "empty"}}));
    EXPECT_EQ(file["handbook"][1], DataManager::base_handbook_data());
    EXPECT_EQ(item(1)->state(), SlotState::Empty);
    EXPECT_TRUE(item(1)->EmptyLabel()->visible());
    EXPECT_FALSE(item(1)->UI()->visible());
    EXPECT_FALSE(modal_open(modal));
    EXPECT_EQ(said(), texts({"ToastInfo_deleteArchiveSuccess"}));
}

TEST_F(SaveSlots, FailedWritesSayTheyFailedAndEnterNothing) {
    // Installed after SetUp, so slot 1 was stored normally. From here the hook answers true for
    // every file step, which makes both the new game's write and the deletion fail.
    dl::FileSystemHooks failing;
    failing.sync = false;
    failing.fail = [](dl::FileStep, const std::string&) { return true; };
    dl::set_file_system_hooks(failing);
    LogCapture log;
    item(0)->NewGameButton()->pressed.emit();
    // One frame more than a successful new game needs before it starts switching, so a wrongly
    // started entry would be seen.
    s.frames(2);
    EXPECT_EQ(item(0)->state(), SlotState::Empty);
    EXPECT_FALSE(s.load->is_switching());
    item(1)->DeleteButton()->pressed.emit();
    s.frames(15);
    ok(item(1)->DeleteModal());
    EXPECT_EQ(item(1)->state(), SlotState::Used) << "the slot shows what the archive holds";
    EXPECT_EQ(said(), texts({"ToastInfo_addArchiveFail", "ToastInfo_deleteArchiveFail"}));
}

TEST_F(SaveSlots, ASceneThatLeadsNowhereStaysOnTheMenuWithTheDialogOpen) {
    Record odd = camp_game();
    // Only the scene name is odd; type and role list are sound, so the trouble comes up on
    // entering and not as an unreadable slot.
    odd["scene"] = "ruins";
    store_slot(2, odd);
    item(2)->render_archived_item(2);
    LogCapture log;
    item(2)->EnterButton()->pressed.emit();
    s.frames(2);
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "存档场景有误"));
    EXPECT_FALSE(s.load->is_switching());
    EXPECT_TRUE(dialog->visible());
    EXPECT_FALSE(item(2)->entering()) << "the slot can be tried again";
}

TEST_F(SaveSlots, DamagedRecordsShowAsUsedButUnreadableAndAreNeverOverwrittenUnasked) {
    const struct {
        const char* what;
        Record game;
    } cases[] = {
        {"not a dictionary", 42},
        {"an unknown type", {{"type", "banana"}}},
        {"no role list", {{"type", "game"}, {"scene", "home"}}},
        {"a scene that is not a text",
         {{"type", "game"}, {"scene", 3}, {"roleList", Record::array()}}},
        {"a battle without its run",
         {{"type", "game"}, {"scene", "battle"}, {"roleList", Record::array()}}},
    };
    // Every round ends by deleting the record, so the next case starts from an empty slot 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store_slot(3, c.game);
        LogCapture log;
        ArchivedItem* it = item(3);
        it->render_archived_item(3);
        EXPECT_EQ(it->state(), SlotState::Unreadable);
        EXPECT_TRUE(it->UI()->visible());
        EXPECT_FALSE(it->EnterButton()->visible());
        // text() gives the key as it was set; shown_text(), used in the fitting test below, gives
        // what the player reads.
        EXPECT_EQ(it->Title()->text(), "MainMenu_ArchiveUnreadable");
        // The button is hidden, but emitting its signal still reaches the handler, so the refusal
        // must not rest on visibility alone.
        it->EnterButton()->pressed.emit();
        s.frames(2);
        EXPECT_FALSE(s.load->is_switching());
        it->NewGameButton()->pressed.emit();
        s.frames(15);
        EXPECT_TRUE(modal_open(it->NewGameModal()));
        EXPECT_EQ(stored()["game"][3], c.game);
        cancel(it->NewGameModal());
        it->DeleteButton()->pressed.emit();
        s.frames(15);
        ok(it->DeleteModal());
        EXPECT_EQ(stored()["game"][3], (Record{{"type", "empty"}}));
    }
}

TEST_F(SaveSlots, ASlotShowsItsScenesPictureTextsAndParty) {
    Record board = camp_game();
    board["scene"] = "battle";
    board["task"] = {"1002", "1994"};
    board["battleData"] = {{"taskSource", "4003"}, {"taskIdx", 1}, {"currentBattleSceneIdx", 1}};
    Record carriage = board;
    // Differs from the board run in its source and list: 4003 gives type 2, 4004 gives type 3, and
    // an empty source gives type 1.
    carriage["4004"] = {{{"id", "1951"}}, {{"id", "1953"}}};
    carriage["battleData"] = {{"taskSource", "4004"}, {"taskIdx", 1}, {"currentBattleSceneIdx", 2}};
    Record other = board;
    other["battleData"] = {{"taskSource", ""}, {"taskIdx", 0}, {"currentBattleSceneIdx", 0}};
    const struct {
        const char* what;
        Record game;
        const char* type;
    } cases[] = {
        {"at the camp", camp_game(), "-1"},
        {"a task board run in its second scene", board, "2"},
        {"a carriage run on its route", carriage, "3"},
        {"a run of no source", other, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store_slot(2, c.game);
        item(2)->render_archived_item(2);
        EXPECT_EQ(item(2)->sceneType(), c.type);
        EXPECT_EQ(item(2)->Title()->text(),
                  std::string("DataInfo_GameSceneInfo_") + c.type + "_Title");
    }
    // Heads by party place 1..3; places -1, 0 and 4 show none.
    Record roles = {{{"professionId", "103"}, {"fightIdx", 3}},
                    {{"professionId", "101"}, {"fightIdx", 0}},
                    {{"professionId", "102"}, {"fightIdx", 4}},
                    {{"professionId", "501"}, {"fightIdx", 1}}};
    Record game = camp_game();
    game["roleList"] = roles;
    store_slot(2, game);
    // List order does not matter: the role listed last has place 1 and fills the first head. The
    // previous render had a role in place 2, so the "-1" expected there also proves that an old
    // head is cleared.
    item(2)->render_archived_item(2);
    EXPECT_EQ(item(2)->Head(1)->shownId(), "501");
    EXPECT_EQ(item(2)->Head(2)->shownId(), "-1");
    EXPECT_EQ(item(2)->Head(3)->shownId(), "103");
}

TEST_F(SaveSlots, EverySceneTitleAndDescriptionFitsTheSlotInBothLanguages) {
    // The slot is narrow: the title stays on its line and the description
    // ends above the party heads, in Chinese and in the longer English.
    const Record& scenes = dm.tables().get("GAME_SCENE_INFO_DATA");
    // No record is stored for this slot; it only lends its labels and layout, and the texts are
    // set on them directly.
    ArchivedItem* it = item(2);
    const auto* heads = it->get_node_as<dl::Control>("UI/HeadContainer");
    ASSERT_NE(heads, nullptr);
    for (const char* lang : {"zh", "en"}) {
        dl::set_locale(lang);
        // Walks the table itself, so a scene type added later is measured without touching this
        // test.
        for (const auto& [type, row] : scenes.items()) {
            SCOPED_TRACE(dl::str(lang, " scene type ", type));
            it->Title()->set_text(dl::rec_str(row, "title", ""));
            it->Desc()->set_translation_key(dl::rec_str(row, "desc", ""));
            // Measures the translated text, since the width of the key would say nothing about the
            // fit.
            EXPECT_LE(it->Title()->text_width(it->Title()->shown_text()), it->Title()->size().x)
                << it->Title()->shown_text();
            const dl::RichTextLabel& desc = *it->Desc();
            // Uses the height the text needs at the label's width, not the label's own height. A
            // description at y 20 that needs 30 ends at 50, so the heads must start at 50 or
            // lower.
            EXPECT_LE(desc.position().y + desc.content_height(desc.size().x), heads->position().y)
                << "the description runs into the heads";
        }
    }
    // The locale outlives the test, so it is set back for tests that look for Chinese words, as
    // the delete test does.
    dl::set_locale("zh");
}
