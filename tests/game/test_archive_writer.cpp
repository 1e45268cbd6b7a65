// Saves off the frame: what the frame hands the writer, in what order and in
// how many writes; what a refused write does to the saves asked after it;
// that a slot save writes the other slots as the text they had; and that
// quitting waits for the last save.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/Global/ArchiveWriter.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "engine/io/secure_file.h"
#include "tests/support/game_tables.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

using dl::Record;

namespace {

struct SaveWriter : ::testing::Test {
    UserDataFolder dir;
    DataManager dm;
    int writes = 0;     // temporary files opened: one per write
    int refuseNext = 0; // writes still to refuse

    void SetUp() override {
        test_tables::give_tables(dm);
        dl::FileSystemHooks hooks;
        hooks.sync = false;
        hooks.fail = [this](dl::FileStep st, const std::string&) {
            if (st != dl::FileStep::OpenTemp) return false;
            ++writes;
            if (refuseNext == 0) return false;
            --refuseNext;
            return true;
        };
        dl::set_file_system_hooks(hooks);
        LogCapture quiet;
        ASSERT_TRUE(dm.to_init_data(0));
        dm.game_data["scene"] = "home";
        ASSERT_TRUE(dm.wait_for_saves());
        writes = 0;
    }
    void TearDown() override { dl::set_file_system_hooks({}); }

    Record stored() {
        dm.wait_for_saves();
        auto r = dl::read_record(DataManager::ARCHIVE_PATH, archive_password());
        EXPECT_EQ(r.status, dl::ReadStatus::Ok) << r.reason;
        return r.record;
    }
    // A save of the game record that notes its answer.
    bool save_game(std::vector<std::string>& answers, const std::string& name) {
        return dm.to_save_game_data(
            [&answers, name](bool w) { answers.push_back(name + (w ? " written" : " refused")); });
    }
};

} // namespace

TEST_F(SaveWriter, TheSavesOfAFrameAreOneWriteAndAreAnsweredInTheirOrder) {
    std::vector<std::string> answers;
    LogCapture logs;
    dm.game_data["task"].push_back("9001");
    ASSERT_TRUE(save_game(answers, "a"));
    dm.handbook_data["tutorial"]["x"] = Record{{"now", 1}, {"max", 1}};
    ASSERT_TRUE(
        dm.to_save_handbook_data([&](bool w) { answers.push_back(w ? "b written" : "b"); }));
    Record root = dm.archivedGameDataList;
    root["sound"] = 2;
    ASSERT_TRUE(
        dm.to_save_root_data(root, [&](bool w) { answers.push_back(w ? "c written" : "c"); }));
    EXPECT_TRUE(answers.empty()) << "nothing is answered before the writer is done";
    EXPECT_EQ(writes, 0) << "nothing is handed over before the end of the frame";
    dm.flush_saves(); // the end of the frame
    ASSERT_TRUE(dm.wait_for_saves());
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(answers, (std::vector<std::string>{"a written", "b written", "c written"}));
    EXPECT_EQ(logs.count(dl::LogLevel::Print, "saved!"), 3);
    const Record file = stored();
    EXPECT_EQ(file["game"][0], dm.game_data);
    EXPECT_EQ(file["handbook"][0], dm.handbook_data);
    EXPECT_EQ(file["sound"], 2);
    // Two frames, two writes, the second over the first.
    dm.game_data["task"].push_back("9002");
    ASSERT_TRUE(dm.to_save_game_data());
    dm.flush_saves();
    dm.game_data["task"].push_back("9003");
    ASSERT_TRUE(dm.to_save_game_data());
    ASSERT_TRUE(dm.wait_for_saves());
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(stored()["game"][0]["task"].back(), "9003");
    const auto prev = dl::read_record(DataManager::ARCHIVE_PREV_PATH, archive_password());
    EXPECT_EQ(prev.record["game"][0]["task"].back(), "9002");
}

TEST_F(SaveWriter, ARefusedWriteRefusesTheSavesAskedBeforeTheFrameHeardOfIt) {
    const Record before = stored();
    std::vector<std::string> answers;
    LogCapture logs;
    refuseNext = 1;
    dm.game_data["task"].push_back("9001");
    ASSERT_TRUE(save_game(answers, "a"));
    dm.flush_saves(); // frame 1's write: refused
    dm.game_data["task"].push_back("9002");
    ASSERT_TRUE(save_game(answers, "b"));
    dm.flush_saves(); // frame 2's, handed over before the refusal was heard
    EXPECT_FALSE(dm.wait_for_saves());
    // The later save is not written on top of the refused one, and the last
    // asked hears first (each puts back what it changed).
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(answers, (std::vector<std::string>{"b refused", "a refused"}));
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(dm.slot_game_record(0), before["game"][0]) << "the slot as last written";
    EXPECT_EQ(logs.count(dl::LogLevel::Print, "saved!"), 0);
    // A save asked once the refusal is known is written, with all of memory.
    answers.clear();
    ASSERT_TRUE(save_game(answers, "c"));
    ASSERT_TRUE(dm.wait_for_saves());
    EXPECT_EQ(answers, std::vector<std::string>{"c written"});
    EXPECT_EQ(stored()["game"][0]["task"].back(), "9002");
}

TEST_F(SaveWriter, ASlotSaveWritesTheOtherSlotsAsTheTextTheyHad) {
    // Slot 1 as another writer may have left it: spaces, a real with a
    // trailing zero, an escaped letter, keys in an odd order.
    const std::string slot1 =
        R"({ "type" : "game", "scene":"home", "roleList" : [ ], "note":"caf\u00e9", "hp": 1.50 })";
    const std::string text = R"({"version":"0.5.2","notice":"1970.01.01","battlegamespeed":1.0,)"
                             R"("sound":8,"showMod":3,"resolution":"800x450","trans":"zh",)"
                             R"("latestCurrentGameIdx":0,"game":[{"type":"empty"},)" +
                             slot1 +
                             R"(,{"type":"empty"},{"type":"empty"}],"handbook":[{},{},{},{}]})";
    auto sealed = dl::seal_text(text, archive_password());
    ASSERT_TRUE(sealed);
    ASSERT_TRUE(dl::make_dirs("game"));
    {
        std::ofstream f(dir / DataManager::ARCHIVE_PATH, std::ios::binary);
        f << *sealed;
    }
    ASSERT_TRUE(dm.to_load_data(true));
    ASSERT_TRUE(dm.set_currentGameDataIdx(0));
    dm.game_data = dm.tables().get("INIT_INFO_DATA");
    ASSERT_TRUE(dm.to_save_game_data());
    ASSERT_TRUE(dm.wait_for_saves());
    const dl::TextResult written = dl::read_text(DataManager::ARCHIVE_PATH, archive_password());
    ASSERT_EQ(written.status, dl::ReadStatus::Ok);
    EXPECT_NE(written.text.find(slot1), std::string::npos) << written.text;
    EXPECT_EQ(dl::rec_parse(written.text)->at("game")[0], dm.game_data);
}

TEST_F(SaveWriter, TheWritersTextIsTheRecordsOwn) {
    Record root = dm.archive_root();
    root["game"][2] = dm.tables().get("INIT_INFO_DATA");
    root["game"][2]["text"] = "\u00e9\u4e2d \"q\" \\ \n\x01";
    root["extra"] = Record{{"real", 2.0}, {"whole", 2}};
    ArchiveContent content;
    content.settings =
        dl::RecordImage::take(Record{{"version", "0.5.2"}, {"extra", root["extra"]}});
    for (int i = 0; i < DataManager::SLOT_COUNT; ++i) {
        content.game[i].image = dl::RecordImage::take(root["game"][i]);
        content.handbook[i].image = dl::RecordImage::take(root["handbook"][i]);
    }
    const Record expected{{"version", "0.5.2"},
                          {"extra", root["extra"]},
                          {"game", root["game"]},
                          {"handbook", root["handbook"]}};
    EXPECT_EQ(ArchiveWriter::archive_text(content), dl::rec_dump(expected));
}

// The writer keeps each slot's text with the image it serialised: a slot
// whose image is the same at the next write is written as that text, and
// one whose image changed, or that became a text or empty, is written as
// it now stands.
TEST_F(SaveWriter, TheWriterWritesAnUnchangedSlotAsTheTextItKept) {
    Record slot = dm.tables().get("INIT_INFO_DATA");
    ArchiveContent content;
    content.settings = dl::RecordImage::take(Record{{"version", "0.5.2"}});
    for (int i = 0; i < DataManager::SLOT_COUNT; ++i) {
        slot["saves"] = i;
        content.game[i].image = dl::RecordImage::take(slot);
        content.handbook[i].image = dl::RecordImage::take(Record{{"slot", i}});
    }
    using Step = std::function<void(ArchiveContent&)>;
    const struct {
        const char* what;
        Step step;
    } steps[] = {
        {"the first write", [](ArchiveContent&) {}},
        {"nothing changed", [](ArchiveContent&) {}},
        {"one slot's image taken again after a change",
         [&slot](ArchiveContent& c) {
             slot["saves"] = 9;
             c.game[1].image = dl::RecordImage::take(slot, c.game[1].image);
         }},
        {"a handbook replaced",
         [](ArchiveContent& c) {
             c.handbook[3].image = dl::RecordImage::take(Record{{"slot", "new"}});
         }},
        {"a slot emptied", [](ArchiveContent& c) { c.game[2] = {}; }},
        {"a slot given as a text",
         [](ArchiveContent& c) {
             c.game[0] = {std::make_shared<const std::string>(R"({"type":"text"})"), nullptr};
         }},
        {"a slot pictured again after it was a text",
         [](ArchiveContent& c) {
             c.game[0] = {nullptr, dl::RecordImage::take(Record{{"type", "again"}})};
         }},
    };
    ArchiveWriter::KeptTexts kept;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.step(content);
        EXPECT_EQ(ArchiveWriter::archive_text(content, &kept),
                  ArchiveWriter::archive_text(content));
    }

    // The slots whose images did not change are not serialised again: a
    // text put in the place of the kept one is what is written.
    kept.handbook[2].text = R"({"kept":true})";
    const std::string text = ArchiveWriter::archive_text(content, &kept);
    const auto root = dl::rec_parse(text);
    ASSERT_TRUE(root) << text;
    EXPECT_EQ((*root)["handbook"][2], (Record{{"kept", true}}));
    EXPECT_EQ((*root)["handbook"][1], (Record{{"slot", 1}}));
}

TEST(SaveWriterEnd, QuittingWaitsForTheLastSave) {
    UserDataFolder dir;
    {
        DataManager dm;
        test_tables::give_tables(dm);
        LogCapture quiet;
        ASSERT_TRUE(dm.to_init_data(1));
        dm.game_data["scene"] = "home";
        ASSERT_TRUE(dm.to_save_game_data());
        // Gone before any answer was taken.
    }
    auto r = dl::read_record(DataManager::ARCHIVE_PATH, archive_password());
    ASSERT_EQ(r.status, dl::ReadStatus::Ok) << r.reason;
    EXPECT_EQ(r.record["game"][1]["scene"], "home");
}
