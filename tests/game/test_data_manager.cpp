/*
 * Drives DataManager against real files in a throwaway user folder, and Utils against a pretend
 * window, checking what is in memory and what is on disk separately. The shared fixture publishes
 * its manager and tables through services(), while its helpers read and write the archive without
 * going through the manager. The archive tests follow one path: a root record is loaded or
 * defaulted, a slot is entered as a working copy, and a save writes the root back. File system
 * hooks make chosen steps of a write or read fail, so each hook has to be cleared again. One
 * further test runs the archive tool as a separate program.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/GameWindow.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/Utils.h"
#include "engine/core/paths.h"
#include "engine/io/secure_file.h"
#include "tests/support/game_tables.h"
#include "tests/support/headless.h"
#include "tests/support/temp_folder.h"

using dl::Record;
using testing_support::LogCapture;
namespace fs = std::filesystem;

namespace {

// A data service with the game's real tables, in a fresh user folder.
struct ArchiveFixture : ::testing::Test {
    // Members are built in this order and destroyed in reverse, so the folder is there before the
    // manager and outlives it.
    UserDataFolder dir;
    DataManager dm;
    void SetUp() override {
        test_tables::give_tables(dm);
        // services() holds plain pointers into this fixture, so the tables must be loaded before
        // they are published and the pointers must not outlive the test.
        services().tables = &dm.tables();
        services().data = &dm;
    }
    void TearDown() override {
        services().tables = nullptr;
        services().data = nullptr;
        // An ASSERT can leave a test while its failing hook is still set. Clearing the hooks here
        // keeps that failure from spreading to the tests that run after it.
        dl::set_file_system_hooks({});
    }
    // The archive as stored in the file.
    Record stored() {
        // Each call reads the file again, so a comparison with it shows what a save really wrote.
        // A bad status is reported as a failure, but the record is still returned and the test
        // goes on.
        auto r = dl::read_record(DataManager::ARCHIVE_PATH, archive_password());
        EXPECT_EQ(r.status, dl::ReadStatus::Ok) << r.reason;
        return r.record;
    }
    // Writes straight to the archive path, without the manager's "saved!" line. An ASSERT in here
    // ends only this helper, not the test that called it.
    void store(const Record& root) {
        ASSERT_TRUE(dl::make_dirs("game"));
        ASSERT_TRUE(dl::write_record(DataManager::ARCHIVE_PATH, root, archive_password()));
    }
    std::vector<std::string> files_in_game() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir / "game"))
            out.push_back(e.path().filename().string());
        // Directory iteration has no fixed order. After sorting, "game_data.dat" comes before any
        // longer name that starts with it, which lets tests use index 0 for the archive.
        std::sort(out.begin(), out.end());
        return out;
    }
};

} // namespace

// The rows with 10 tell numbers from text: as text "0.10.0" sorts before "0.5.2", but as numbers
// 10 is above 5, so it is not older. A shorter version is older only when the extra part counts:
// "0.5" is older than "0.5.2", yet "0.5.0" is not older than "0.5". An empty text is older than a
// real version.
TEST(ArchiveVersions, CompareAsWholeNumbersPartByPart) {
    struct Case {
        const char* a;
        const char* b;
        bool older;
    } cases[] = {
        {"0.5.2", "0.5.2", false},   {"0.4.9", "0.5.2", true},  {"0.5.2", "0.4.9", false},
        {"0.5.1", "0.5.2", true},    {"0.6.0", "0.5.2", false}, {"0.10.0", "0.5.2", false},
        {"0.5.2", "0.10.0", true},   {"0.5", "0.5.2", true},    {"0.5.2", "0.5", false},
        {"0.5.0", "0.5", false},     {"1", "0.9.9", false},     {"", "0.5.2", true},
        {"0.5.2.1", "0.5.2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataManager::check_va_small_than_vb(c.a, c.b), c.older) << c.a << " vs " << c.b;
}

TEST_F(ArchiveFixture, FirstStartHasDefaultsAndNoFileUntilASave) {
    // False means that no archive was loaded. The defaults are still in force in
    // archivedGameDataList, so the game can run on them.
    EXPECT_FALSE(dm.to_load_data(true));
    const Record& root = dm.archivedGameDataList;
    EXPECT_EQ(root["version"], "0.5.2");
    EXPECT_EQ(root["sound"], 8);
    EXPECT_EQ(root["showMod"], 3);
    EXPECT_EQ(root["resolution"], "800x450");
    EXPECT_EQ(root["trans"], "zh");
    // The kind is checked here and again after the save, because a speed that came back from the
    // file as a whole number would no longer count as a real.
    EXPECT_TRUE(root["battlegamespeed"].is_number_float());
    ASSERT_EQ(root["game"].size(), 4u);
    for (const auto& g : root["game"])
        EXPECT_EQ(g, (Record{{"type", "empty"}}));
    EXPECT_FALSE(dl::exists(DataManager::ARCHIVE_PATH));
    EXPECT_TRUE(dm.to_save_root_data(dm.archivedGameDataList));
    EXPECT_TRUE(dl::exists(DataManager::ARCHIVE_PATH));
    EXPECT_TRUE(stored()["battlegamespeed"].is_number_float());
}

TEST_F(ArchiveFixture, NewGameInEachSlotWritesTheInitialRecordAndAHandbook) {
    const Record& tutorials = dm.tables().get("TUTORIAL_INFO_DATA");
    const Record& units = dm.tables().get("ROLE_FIGHT_DIST_DATA");
    const Record& cards = dm.tables().get("SACRED_CARD_DATA");
    for (int slot = 0; slot < 4; ++slot) {
        LogCapture logs;
        ASSERT_TRUE(dm.to_init_data(slot));
        EXPECT_TRUE(logs.has(dl::LogLevel::Print, "[Global DataManager] saved!"));
        // A new game also enters its slot: the index moves, game_data holds the new game and the
        // root marks the slot as the latest.
        EXPECT_EQ(dm.currentGameDataIdx(), slot);
        Record root = stored();
        EXPECT_EQ(root["game"][slot], dm.tables().get("INIT_INFO_DATA"));
        EXPECT_EQ(dm.game_data["scene"], "battle");
        EXPECT_EQ(dm.archivedGameDataList["latestCurrentGameIdx"], slot);
        const Record& hb = root["handbook"][slot];
        // Tutorials: every key, in table order, at {0, 1}.
        std::vector<std::string> keys, table_keys;
        // The keys are gathered into a list because their order is part of the check; looking them
        // up one at a time would not notice a shuffled handbook.
        for (const auto& [k, v] : hb["tutorial"].items()) {
            keys.push_back(k);
            EXPECT_EQ(v, (Record{{"now", 0}, {"max", 1}}));
        }
        for (const auto& [k, v] : tutorials.items())
            table_keys.push_back(k);
        EXPECT_EQ(keys, table_keys);
        EXPECT_EQ(keys.size(), 21u);
        // Enemies: exactly the units with a handbook count.
        size_t with_count = 0;
        for (const auto& [id, row] : units.items()) {
            // A row without handbookMax reads as 0 and is treated like one with a count of 0: the
            // unit gets no handbook entry.
            int64_t max = dl::rec_int(row, "handbookMax", 0);
            if (max <= 0) {
                EXPECT_FALSE(hb["enemy"].contains(id)) << id;
                continue;
            }
            ++with_count;
            EXPECT_EQ(hb["enemy"][id], (Record{{"now", 0}, {"max", max}})) << id;
        }
        // The loop above only asks about ids in the table. Equal sizes also rule out entries for
        // ids the table does not have.
        EXPECT_EQ(hb["enemy"].size(), with_count);
        // Cards: every "spec" and "sacred" card, no one-use card.
        size_t n = cards["spec"].size() + cards["sacred"].size();
        EXPECT_EQ(hb["sacred"].size(), n);
        for (const auto& [id, row] : cards["once"].items())
            EXPECT_FALSE(hb["sacred"].contains(id));
    }
    // The other slots were kept.
    EXPECT_EQ(stored()["game"][0], dm.tables().get("INIT_INFO_DATA"));
}

TEST_F(ArchiveFixture, EmptyingASlotLeavesThreeEmptyHandbookMaps) {
    ASSERT_TRUE(dm.to_init_data(1));
    ASSERT_TRUE(dm.reset_archived_data(1));
    Record root = stored();
    EXPECT_EQ(root["game"][1], (Record{{"type", "empty"}}));
    // An emptied slot gets the base handbook, while the slot that was never used still holds a
    // plain empty object. The two states are different records.
    EXPECT_EQ(root["handbook"][1], DataManager::base_handbook_data());
    EXPECT_EQ(root["handbook"][0], Record::object()); // never used
}

TEST_F(ArchiveFixture, EnteringASlotCopiesAndWritesNothing) {
    ASSERT_TRUE(dm.to_init_data(2));
    auto before = fs::last_write_time(dir / DataManager::ARCHIVE_PATH);
    Record saved = stored();
    // Spoils both working copies without saving. Entering the slot must then fill them again from
    // the root, which still has the saved values.
    dm.game_data["scene"] = "home";
    dm.handbook_data["tutorial"].clear();
    ASSERT_TRUE(dm.set_currentGameDataIdx(2));
    EXPECT_EQ(dm.game_data["scene"], "battle");
    EXPECT_FALSE(dm.handbook_data["tutorial"].empty());
    // A change to the entered copy does not reach the root.
    dm.game_data["task"].push_back("1002");
    // The new game starts with one task. A working copy that shared its data with the root would
    // show 2 here.
    EXPECT_EQ(dm.archivedGameDataList["game"][2]["task"].size(), 1u);
    // The content alone could not reveal a rewrite with the same data, so the time of the last
    // write is compared as well.
    EXPECT_EQ(fs::last_write_time(dir / DataManager::ARCHIVE_PATH), before);
    EXPECT_EQ(stored(), saved);
}

TEST_F(ArchiveFixture, SlotIndicesOutsideTheArchiveAreRefused) {
    LogCapture logs;
    // The valid slots are 0 to 3, so -1 and 4 are the nearest misses on each side.
    for (int bad : {-1, 4, 99}) {
        EXPECT_FALSE(dm.to_init_data(bad));
        EXPECT_FALSE(dm.reset_archived_data(bad));
        EXPECT_FALSE(dm.to_save_data("game", Record::object(), bad));
        EXPECT_FALSE(dm.set_currentGameDataIdx(bad));
    }
    // Three indices times four refused calls, with one error line for each.
    EXPECT_EQ(logs.count(dl::LogLevel::Error), 12);
    EXPECT_FALSE(dl::exists(DataManager::ARCHIVE_PATH));
}

TEST_F(ArchiveFixture, OutdatedArchiveIsUpgradedOnceWithACopyKept) {
    Record old = DataManager::base_root();
    old["version"] = "0.5.1";
    old["sound"] = 3;
    old["game"][0] = dm.tables().get("INIT_INFO_DATA");
    // store() leaves no previous archive behind, so the one read below must come from the
    // upgrade's own save.
    store(old);
    LogCapture logs;
    auto loaded = dm.to_load_data(true);
    ASSERT_TRUE(loaded);
    // One write, and the previous archive is the outdated one, not an
    // emptied root of a step in between.
    EXPECT_EQ(logs.count(dl::LogLevel::Print, "saved!"), 1);
    EXPECT_EQ(dl::read_record(DataManager::ARCHIVE_PREV_PATH, archive_password()).record, old);
    EXPECT_EQ((*loaded)["version"], "0.5.2");
    // The upgrade does not carry old values over: the sound set to 3 is back at the default 8, and
    // the game in slot 0 is gone. The kept copy is the one place that still has them after a
    // further save replaces the previous archive.
    EXPECT_EQ((*loaded)["sound"], 8);
    EXPECT_EQ((*loaded)["game"][0], (Record{{"type", "empty"}}));
    EXPECT_EQ((*loaded)["handbook"][0], DataManager::base_handbook_data());
    EXPECT_EQ(stored(), *loaded);
    // The old file is kept beside the archive.
    std::string copy;
    for (const auto& f : files_in_game())
        if (f.find("game_data.dat.outdated-") == 0) copy = f;
    ASSERT_FALSE(copy.empty());
    auto kept = dl::read_record("game/" + copy, archive_password());
    EXPECT_EQ(kept.record, old);
    // Loading again finds the upgraded archive: no second upgrade.
    DataManager again;
    // A second manager knows nothing of the upgrade in memory, so it can only go by the version
    // stored in the file.
    ASSERT_TRUE(again.to_load_data(true));
    EXPECT_EQ(again.archivedGameDataList, *loaded);
}

// A version above the game's own triggers no upgrade. Compared as text, "0.10.0" would look older
// than "0.5.2" and the sound of 5 would be reset to 8.
TEST_F(ArchiveFixture, NewerArchiveIsUsedUnchanged) {
    Record newer = DataManager::base_root();
    newer["version"] = "0.10.0";
    newer["sound"] = 5;
    store(newer);
    auto loaded = dm.to_load_data(true);
    ASSERT_TRUE(loaded);
    EXPECT_EQ((*loaded)["version"], "0.10.0");
    EXPECT_EQ((*loaded)["sound"], 5);
}

TEST_F(ArchiveFixture, UnreadableArchiveIsKeptAsideAndTheGameStartsWithDefaults) {
    ASSERT_TRUE(dl::make_dirs("game"));
    {
        std::ofstream f(dir / DataManager::ARCHIVE_PATH, std::ios::binary);
        f << "not an archive at all";
    }
    LogCapture logs;
    // Loading reports failure but puts the defaults in force, and it does not touch the file yet.
    // Moving the file aside is left to the first save.
    EXPECT_FALSE(dm.to_load_data(true));
    EXPECT_TRUE(logs.has(dl::LogLevel::Print, "[Global DataManager] 存档加载失败"));
    EXPECT_EQ(dm.archivedGameDataList, DataManager::base_root());
    // The file stays untouched until a save; then it is moved aside first.
    EXPECT_EQ(files_in_game(), std::vector<std::string>{"game_data.dat"});
    ASSERT_TRUE(dm.to_save_root_data(dm.archivedGameDataList));
    auto files = files_in_game();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "game_data.dat");
    // rfind with position 0 can match only at the start of the name, so this is a test for the
    // prefix. The rest of the name varies.
    EXPECT_EQ(files[1].rfind("game_data.dat.unreadable-", 0), 0u);
    EXPECT_TRUE(logs.has(dl::LogLevel::Error, files[1]));
    std::ifstream kept(dir / ("game/" + files[1]));
    std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "not an archive at all");
}

// These files open correctly but hold no record the game can use. Unlike the unreadable file
// above, loading then returns a value, namely the defaults, and the next save still moves the old
// file aside.
TEST_F(ArchiveFixture, UnusableContentTakesDefaultsAndIsKeptAside) {
    struct Case {
        const char* what;
        Record content;
    } cases[] = {
        {"not a dictionary", Record::array({1, 2})},
        {"empty", Record::object()},
        {"no version", Record{{"sound", 3}}},
        {"whole-number version", Record{{"version", 5}, {"sound", 3}}},
    };
    for (const auto& c : cases) {
        // From here the new folder is the user folder, so store() and the fresh manager both work
        // in it. Each case starts without the files of the one before.
        UserDataFolder own;
        DataManager fresh;
        store(c.content);
        LogCapture logs;
        auto loaded = fresh.to_load_data(true);
        EXPECT_EQ(logs.count(dl::LogLevel::Error, "holds no usable record"), 1) << c.what;
        ASSERT_TRUE(loaded) << c.what;
        EXPECT_EQ(*loaded, DataManager::base_root()) << c.what;
        ASSERT_TRUE(fresh.to_save_root_data(fresh.archivedGameDataList));
        int aside = 0;
        for (const auto& e : fs::directory_iterator(own / "game"))
            aside += e.path().filename().string().rfind("game_data.dat.unreadable-", 0) == 0;
        EXPECT_EQ(aside, 1) << c.what;
        EXPECT_EQ(logs.count(dl::LogLevel::Error, "it was kept as game/game_data.dat.unreadable-"),
                  1)
            << c.what;
    }
}

TEST_F(ArchiveFixture, BadSettingsTakeDefaultsAndBadSlotsShowEmptyWithoutBeingLost) {
    Record root = DataManager::base_root();
    root["sound"] = "loud";
    root.erase("resolution");
    // The value 2 must come out as 2.0: a whole number is converted, not replaced by the default
    // as the text in "sound" is.
    root["battlegamespeed"] = 2; // a whole number is read as a real
    // The list is too short as well as damaged: slot 1 holds a text, and slots 2 and 3 have no
    // entry. Both kinds read as empty through slot_game_record.
    root["game"] = Record::array({dm.tables().get("INIT_INFO_DATA"), "garbage"});
    store(root);
    LogCapture logs;
    ASSERT_TRUE(dm.to_load_data(true));
    EXPECT_EQ(logs.count(dl::LogLevel::Warning, "setting \"sound\" had a value of the wrong kind"),
              1);
    EXPECT_EQ(dm.archivedGameDataList["sound"], 8);
    EXPECT_EQ(dm.archivedGameDataList["resolution"], "800x450");
    EXPECT_TRUE(dm.archivedGameDataList["battlegamespeed"].is_number_float());
    EXPECT_EQ(dm.archivedGameDataList["battlegamespeed"].get<double>(), 2.0);
    EXPECT_EQ(dm.slot_game_record(1), (Record{{"type", "empty"}}));
    EXPECT_EQ(dm.slot_game_record(3), (Record{{"type", "empty"}}));
    ASSERT_TRUE(dm.set_currentGameDataIdx(1));
    EXPECT_EQ(dm.game_data, (Record{{"type", "empty"}}));
    // Saving slot 3 grows the list and leaves the unreadable entry as it was.
    ASSERT_TRUE(dm.to_save_data("game", Record{{"type", "game"}}, 3));
    Record s = stored();
    ASSERT_EQ(s["game"].size(), 4u);
    EXPECT_EQ(s["game"][1], "garbage");
    EXPECT_EQ(s["game"][3]["type"], "game");
}

TEST_F(ArchiveFixture, FailedWriteIsReportedAndChangesNothing) {
    ASSERT_TRUE(dm.to_init_data(0));
    Record before_file = stored();
    Record before_mem = dm.archivedGameDataList;
    // The three steps stop a save at different depths: before there is a temporary file, while it
    // is being filled, and when it should take the archive's name.
    for (auto step : {dl::FileStep::OpenTemp, dl::FileStep::Write, dl::FileStep::Rename}) {
        dl::FileSystemHooks hooks;
        hooks.fail = [step](dl::FileStep s, const std::string&) { return s == step; };
        dl::set_file_system_hooks(hooks);
        LogCapture logs;
        // This changes only the working copy. The root must still equal before_mem after the
        // failed save, so the new scene must not remain in it.
        dm.game_data["scene"] = "home";
        EXPECT_FALSE(dm.to_save_game_data());
        EXPECT_FALSE(logs.has(dl::LogLevel::Print, "saved!"));
        EXPECT_TRUE(logs.has(dl::LogLevel::Error, "[Global DataManager]"));
        EXPECT_FALSE(dm.to_init_data(1));
        // The hooks go before the file is read back, so the check itself runs on the ordinary file
        // system.
        dl::set_file_system_hooks({});
        EXPECT_EQ(dm.archivedGameDataList, before_mem);
        EXPECT_EQ(stored(), before_file);
    }
}

TEST_F(ArchiveFixture, FailedSlotSavePutsBackExactlyWhatItReplaced) {
    // The save edits the root in place and keeps only what it replaces; a
    // failed write must leave the root as it was, key order included, also
    // when the slot lists had to be made or grown.
    struct Case {
        const char* what;
        std::function<void(Record&)> shape;
    } cases[] = {
        {"full lists", [](Record&) {}},
        {"short lists",
         [](Record& r) {
             // Removes one of the four entries, leaving indices 0 to 2. Slot 1 can then be
             // replaced in place, while slot 3 needs the list to grow first.
             r["game"].erase(2);
             r["handbook"] = Record::array();
         }},
        {"no lists",
         [](Record& r) {
             r.erase("game");
             r.erase("handbook");
         }},
        {"broken lists",
         [](Record& r) {
             r["game"] = "x";
             r["handbook"] = 7;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UserDataFolder own;
        DataManager fresh;
        std::string why;
        // This manager is not the fixture's, so it needs its own tables before to_init_data can
        // build a new game.
        ASSERT_TRUE(fresh.load_tables(DEWLANE_RESOURCE_DIR, &why)) << why;
        Record root = DataManager::base_root();
        root["game"][1] = dm.tables().get("INIT_INFO_DATA");
        c.shape(root);
        ASSERT_TRUE(fresh.to_save_root_data(root));
        dl::FileSystemHooks hooks;
        // Failing at the rename lets the save get as far as possible, with the root already
        // edited, before it has to undo the edit.
        hooks.fail = [](dl::FileStep s, const std::string&) { return s == dl::FileStep::Rename; };
        dl::set_file_system_hooks(hooks);
        fresh.game_data = Record{{"type", "game"}, {"scene", "home"}};
        // Slot 1 lies inside the shortened game list and slot 3 beyond its end, so both replacing
        // and growing have to be undone.
        for (int slot : {1, 3}) {
            fresh.set_currentGameDataIdx(slot);
            fresh.game_data["scene"] = "home";
            EXPECT_FALSE(fresh.to_save_game_data());
            EXPECT_FALSE(fresh.to_init_data(slot));
            EXPECT_FALSE(fresh.reset_archived_data(slot));
            Record expected = root;
            // Entering a slot marks it as the latest in memory even though no save succeeds. This
            // is the one difference from the saved root that the check allows.
            expected["latestCurrentGameIdx"] = slot;
            // Comparing the dumped texts makes key order count: a key that was removed and added
            // again at the end would show up here.
            EXPECT_EQ(fresh.archivedGameDataList.dump(), expected.dump()) << "slot " << slot;
        }
        dl::set_file_system_hooks({});
    }
}

TEST_F(ArchiveFixture, NewGameAndEmptyingWriteTheArchiveOnce) {
    int writes = 0;
    dl::FileSystemHooks hooks;
    hooks.sync = false;
    hooks.fail = [&](dl::FileStep s, const std::string&) {
        // Adds 1 for each temporary file opened, and the hook returns false so that nothing fails.
        // A save done in two steps, first the game and then the handbook, would count 2 for one
        // call.
        writes += s == dl::FileStep::OpenTemp;
        return false;
    };
    dl::set_file_system_hooks(hooks);
    // What is in force is what was written (entering the slot afterwards
    // marks it as the latest in memory only).
    auto in_force_is_stored = [&] {
        Record mem = dm.archivedGameDataList, file = stored();
        mem.erase("latestCurrentGameIdx");
        file.erase("latestCurrentGameIdx");
        return mem == file;
    };
    ASSERT_TRUE(dm.to_init_data(1));
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(in_force_is_stored());
    ASSERT_TRUE(dm.reset_archived_data(1));
    // The count is a running total, so 2 means one more write for the emptying.
    EXPECT_EQ(writes, 2);
    EXPECT_TRUE(in_force_is_stored());
}

TEST_F(ArchiveFixture, EverySaveKeepsThePreviousArchive) {
    ASSERT_TRUE(dm.to_init_data(0));
    Record first = stored();
    Record root = dm.archivedGameDataList;
    root["sound"] = 4;
    ASSERT_TRUE(dm.to_save_root_data(root));
    auto prev = dl::read_record(DataManager::ARCHIVE_PREV_PATH, archive_password());
    ASSERT_EQ(prev.status, dl::ReadStatus::Ok);
    // The previous archive equals the whole file as it stood before this save, not just the slot
    // or setting that changed.
    EXPECT_EQ(prev.record, first);
    EXPECT_EQ(stored()["sound"], 4);
}

TEST_F(ArchiveFixture, AtStartUpABrokenArchiveGivesWayToThePreviousOne) {
    ASSERT_TRUE(dm.to_init_data(0));
    Record good = stored();
    Record root = dm.archivedGameDataList;
    root["sound"] = 4;
    ASSERT_TRUE(dm.to_save_root_data(root)); // prev = good
    {
        // Opening for both reading and writing keeps the existing bytes; opening for writing alone
        // would cut the file to nothing. One byte is then overwritten in place, so the length does
        // not give the damage away.
        std::fstream f(dir / DataManager::ARCHIVE_PATH,
                       std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(60);
        f.put('\x55');
    }
    DataManager later;
    LogCapture logs;
    ASSERT_TRUE(later.to_load_data(true));
    EXPECT_EQ(later.archivedGameDataList, good);
    EXPECT_TRUE(logs.has(dl::LogLevel::Warning, "game_data.dat.prev"));
    // The reload after a new game never falls back on it.
    DataManager reload;
    // With false the damaged archive is simply a failed load. It also shows that the start-up load
    // above took the previous record into memory without repairing the file.
    EXPECT_FALSE(reload.to_load_data(false));
}

namespace {
// Keeps window state in plain fields so that Utils can be tested without a screen. Only the two
// mode setters add to calls; size and position have to be checked through sz and pos.
struct FakeWindow : GameWindow {
    bool fullscreen = false, borderless = false;
    // The starting size matches none of the sizes the tests ask for, so a refused or ignored
    // request can be recognised by 640x360 still being there.
    dl::Vec2 sz{640, 360}, pos{-1, -1}, screen{1920, 1080};
    std::vector<std::string> calls;
    bool is_fullscreen() const override { return fullscreen; }
    void set_fullscreen(bool on) override {
        fullscreen = on;
        calls.push_back(on ? "fullscreen" : "windowed");
    }
    bool is_borderless() const override { return borderless; }
    void set_borderless(bool on) override {
        borderless = on;
        calls.push_back(on ? "borderless" : "borders");
    }
    dl::Vec2 size() const override { return sz; }
    void set_size(dl::Vec2 s) override { sz = s; }
    void set_position(dl::Vec2 p) override { pos = p; }
    dl::Vec2 screen_size() const override { return screen; }
};
} // namespace

TEST(WindowSettings, ResolutionTextsGoodAndBad) {
    struct Case {
        const char* text;
        bool ok;
        double w, h;
    } cases[] = {
        {"800x450", true, 800, 450}, {"432x243", true, 432, 243}, {"1920x1080", true, 1920, 1080},
        {"800X450", false, 0, 0},    {"800x", false, 0, 0},       {"x450", false, 0, 0},
        {"0x450", false, 0, 0},      {"-800x450", false, 0, 0},   {"800x450x2", false, 0, 0},
        {"800 x 450", false, 0, 0},  {"", false, 0, 0},           {"abc", false, 0, 0},
    };
    for (const auto& c : cases) {
        FakeWindow w;
        Utils u;
        // Naming the platform makes the result independent of the system the tests run on.
        u.set_platform_name("Linux");
        u.set_window(&w);
        LogCapture logs;
        u.set_game_resolution(c.text);
        if (c.ok) {
            EXPECT_EQ(w.sz, dl::Vec2(c.w, c.h)) << c.text;
            // An accepted size also centres the window: 800x450 on a 1920x1080 screen goes to
            // (560, 315).
            EXPECT_EQ(w.pos, dl::Vec2((1920 - c.w) / 2, (1080 - c.h) / 2)) << c.text;
        } else {
            EXPECT_EQ(w.sz, dl::Vec2(640, 360)) << c.text;
            EXPECT_TRUE(logs.has(dl::LogLevel::Warning, "set_game_resolution")) << c.text;
        }
    }
}

TEST(WindowSettings, ModesOnDesktopAndNothingElsewhere) {
    struct Case {
        int mode;
        bool fullscreen, borderless;
    } cases[] = {{1, true, false},
                 {2, false, true},
                 {3, false, false},
                 {0, false, false},
                 {7, false, false}};
    for (const auto& c : cases) {
        FakeWindow w;
        // Both flags start on, so each mode has to switch off what it does not want. Modes 0 and 7
        // end with both off, just like mode 3.
        w.fullscreen = true;
        w.borderless = true;
        Utils u;
        u.set_platform_name("Linux");
        u.set_window(&w);
        u.set_game_show_mod(c.mode);
        EXPECT_EQ(w.fullscreen, c.fullscreen) << c.mode;
        EXPECT_EQ(w.borderless, c.borderless) << c.mode;
    }
    for (const char* os : {"Android", "iOS", "HTML5"}) {
        FakeWindow w;
        Utils u;
        u.set_platform_name(os);
        u.set_window(&w);
        u.set_game_show_mod(1);
        u.set_game_resolution("800x450");
        // Neither mode setter may be called at all, even with the value already in force. The size
        // needs its own check because set_size is not recorded.
        EXPECT_TRUE(w.calls.empty()) << os;
        EXPECT_EQ(w.sz, dl::Vec2(640, 360)) << os;
    }
    EXPECT_EQ(Utils::os_kind("Android"), "mobile");
    EXPECT_EQ(Utils::os_kind("HTML5"), "web");
    EXPECT_EQ(Utils::os_kind("Windows"), "pc");
}

TEST(ArchiveTool, EncodesAndDecodesKeepingRealsApart) {
    TempFolder dir;
    std::string json = dir / "root.json";
    std::string archive = dir / "game_data.dat";
    {
        std::ofstream f(json);
        // The list holds a whole 1, a real 1.0 and a text "1", three values that a careless
        // conversion could merge into one.
        f << R"({"version":"0.5.2","battlegamespeed":1.0,"sound":8,"list":[1,1.0,"1"]})";
    }
    std::string tool = DEWLANE_ARCHIVE_TOOL;
    ASSERT_EQ(std::system((tool + " encode " + json + " " + archive).c_str()), 0);
    std::string out = dir / "out.json";
    ASSERT_EQ(std::system((tool + " decode " + archive + " > " + out).c_str()), 0);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto back = dl::rec_parse(text);
    ASSERT_TRUE(back);
    EXPECT_TRUE((*back)["battlegamespeed"].is_number_float());
    EXPECT_TRUE((*back)["sound"].is_number_integer());
    EXPECT_TRUE((*back)["list"][1].is_number_float());
    // The game reads what the tool wrote, and a wrong password is refused.
    std::string bytes;
    {
        std::ifstream a(archive, std::ios::binary);
        bytes.assign((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    }
    // Opening the result with the game's own password shows that the tool, given no password,
    // seals with the same one.
    EXPECT_EQ(dl::open_sealed(bytes, archive_password()).status, dl::ReadStatus::Ok);
    // The failure is expected here, so its message is kept out of the test output.
    EXPECT_NE(std::system((tool + " --password nope decode " + archive + " 2>/dev/null").c_str()),
              0);
}

TEST_F(ArchiveFixture, AnArchiveTheSystemWillNotGiveIsLeftInPlaceAndNeverReplaced) {
    ASSERT_TRUE(dm.to_init_data(0));
    const std::string bytes = [&] {
        std::ifstream in(dir / DataManager::ARCHIVE_PATH, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    const auto before = files_in_game();
    // The hook captures this flag by reference, so setting it later makes the file readable again
    // without installing new hooks.
    bool readable = false;
    dl::FileSystemHooks hooks;
    hooks.sync = false;
    hooks.fail = [&](dl::FileStep step, const std::string& path) {
        // Only reads of the archive itself fail. Names with something after "game_data.dat", such
        // as the previous archive or a temporary file, do not match.
        return !readable && step == dl::FileStep::Read && path.ends_with("game_data.dat");
    };
    dl::set_file_system_hooks(hooks);

    DataManager later;
    LogCapture logs;
    EXPECT_FALSE(later.to_load_data(true));
    EXPECT_EQ(later.archivedGameDataList, DataManager::base_root());
    // The second load fails too but must not repeat the message, which is why the count below is 1
    // for two loads.
    EXPECT_FALSE(later.to_load_data(false));
    // Said once; saves are refused, and nothing is moved aside or replaced.
    EXPECT_EQ(logs.count(dl::LogLevel::Error, "it is left as it is"), 1);
    EXPECT_FALSE(later.to_save_root_data(later.archivedGameDataList));
    EXPECT_FALSE(later.to_init_data(1));
    EXPECT_TRUE(logs.has(dl::LogLevel::Error, "nothing is saved until it can be read"));
    EXPECT_EQ(logs.count(dl::LogLevel::Print, "saved!"), 0);
    EXPECT_EQ(files_in_game(), before);
    // A plain stream does not go through the hooks, so the bytes can be compared while the game
    // still cannot read the file.
    std::ifstream in(dir / DataManager::ARCHIVE_PATH, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              bytes);

    // Once it can be read again, it is loaded and saves go through.
    readable = true;
    // A successful load is what lifts the refusal to save; the same manager goes on without being
    // rebuilt.
    ASSERT_TRUE(later.to_load_data(false));
    EXPECT_EQ(later.archivedGameDataList, dm.archivedGameDataList);
    EXPECT_TRUE(later.to_save_root_data(later.archivedGameDataList));
}

TEST_F(ArchiveFixture, AFailedSaveKeepsTheOlderGeneration) {
    const Record a = DataManager::base_root();
    Record b = a, c = a;
    b["sound"] = 4;
    c["sound"] = 5;
    struct Case {
        dl::FileStep step;
        // The step that syncs the file is reached only with syncing on, so that row needs true
        // while the others can do without.
        bool sync;
    } cases[] = {{dl::FileStep::OpenTemp, false},
                 {dl::FileStep::Write, false},
                 {dl::FileStep::SyncFile, true},
                 {dl::FileStep::Rename, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.step));
        UserDataFolder own;
        DataManager fresh;
        LogCapture logs;
        ASSERT_TRUE(fresh.to_save_root_data(a));
        ASSERT_TRUE(fresh.to_save_root_data(b)); // .prev = a
        dl::FileSystemHooks hooks;
        hooks.sync = k.sync;
        hooks.fail = [&](dl::FileStep s, const std::string&) { return s == k.step; };
        dl::set_file_system_hooks(hooks);
        EXPECT_FALSE(fresh.to_save_root_data(c));
        dl::set_file_system_hooks({});
        EXPECT_EQ(stored(), b);
        // With a, b and c saved in turn and c failing, the pair on disk must stay b and a. Putting
        // b in the backup's place without undoing it would leave b twice and lose a.
        EXPECT_EQ(dl::read_record(DataManager::ARCHIVE_PREV_PATH, archive_password()).record, a);
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(own / "game"))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        // The exact list of names also shows that the failed save cleaned up its temporary files.
        EXPECT_EQ(names, (std::vector<std::string>{"game_data.dat", "game_data.dat.prev"}));
    }
}

TEST_F(ArchiveFixture, ABackupThatIsAlreadyTheArchiveLeavesNoTemporaryName) {
    Record a = DataManager::base_root(), b = a;
    b["sound"] = 4;
    ASSERT_TRUE(dm.to_save_root_data(a));
    // The two names of one file, as a save cut short after the link left them.
    fs::create_hard_link(dir / DataManager::ARCHIVE_PATH, dir / DataManager::ARCHIVE_PREV_PATH);
    // Under POSIX, a rename between two names of the same file succeeds but does nothing, so a
    // backup link made under a temporary name would stay in the folder. The exact file list below
    // catches that.
    ASSERT_TRUE(dm.to_save_root_data(b));
    EXPECT_EQ(files_in_game(), (std::vector<std::string>{"game_data.dat", "game_data.dat.prev"}));
    EXPECT_EQ(stored(), b);
    EXPECT_EQ(dl::read_record(DataManager::ARCHIVE_PREV_PATH, archive_password()).record, a);
}

TEST_F(ArchiveFixture, StartUpRemovesTheTemporaryFilesOfAnInterruptedSave) {
    store(DataManager::base_root());
    for (const char* name :
         {"game_data.dat.tmp", "game_data.dat.tmp-k3j9xq", "game_data.dat.prev.tmp-0a1b2c"})
        std::ofstream(dir / (std::string("game/") + name)) << "half";
    LogCapture logs;
    // Start-up has to recognise all three forms, the bare ".tmp", one with a random ending and one
    // belonging to the backup, and give one warning for each while leaving the archive itself
    // alone.
    ASSERT_TRUE(dm.to_load_data(true));
    EXPECT_EQ(files_in_game(), std::vector<std::string>{"game_data.dat"});
    EXPECT_EQ(logs.count(dl::LogLevel::Warning, "interrupted"), 3);
}
