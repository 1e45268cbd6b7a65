#pragma once
// Set-up of the tests of the dialogue player and the speech bubbles: the
// game's tables and texts (loaded once), the tree services (audio, dialogs),
// and stand-ins for the counters a choice pays from, the story animation
// service and the camp's stonemason whose operation a line calls.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/Global/BattleRewardCounts.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/HomeLiveCounts.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StoryAnimControl.h"
#include "engine/core/paths.h"
#include "engine/text/translation.h"
#include "tests/support/global_services.h"
#include "tests/support/per_test.h"

namespace dialogue_test {

using dl::Record;

// Counts of materials by key, with the two ways of paying.
struct Counts : HomeLiveCounts, BattleRewardCounts {
    std::map<std::string, int64_t> n;
    int64_t get(const std::string& k) const {
        auto it = n.find(k);
        return it == n.end() ? 0 : it->second;
    }
    bool take(const std::string& k, int64_t amount) {
        if (get(k) < amount) return false;
        n[k] -= amount;
        return true;
    }
    int64_t get_prop_num(const std::string& k) const override { return get(k); }
    bool reduce_props(const std::string& k, int64_t a) override { return take(k, a); }
    void add_props(const std::string& k, int64_t a) override { n[k] += a; }
    int64_t real_num(const std::string& k) const override { return get(k); }
    bool reduce_rewards(const std::string& k, int64_t a) override { return take(k, a); }
};

struct FakeStory : StoryAnimControl {
    int stops = 0;
    void play_game_story(const std::string&) override {}
    void stop_story_anim() override { ++stops; }
    bool is_opened() const override { return false; }
};

struct GameData {
    // A data service with the game's tables, loaded once per process; each
    // test gets a new service with a copy of its own.
    static DataManager& data() {
        static const StaticTables loaded = [] {
            DataManager d;
            std::string why;
            if (!d.load_tables(DEWLANE_RESOURCE_DIR, &why)) ADD_FAILURE() << why;
            return d.tables();
        }();
        static std::unique_ptr<DataManager> dm;
        static uint64_t madeIn = ~uint64_t{0};
        if (madeIn != testing_support::tests_begun()) {
            dm.reset();
            dm = std::make_unique<DataManager>();
            dm->tables() = loaded;
            madeIn = testing_support::tests_begun();
        }
        return *dm;
    }
    // The game's texts, read once; each test that wants them puts them in
    // place (every test starts with none loaded).
    static const dl::TranslationTable& texts() {
        static const dl::TranslationTable t = [] {
            dl::TranslationTable loaded;
            if (!loaded.add_folder(std::string(DEWLANE_RESOURCE_DIR) + "/Assets/Translations"))
                ADD_FAILURE() << "the game's texts do not load";
            return loaded;
        }();
        return t;
    }
};

struct DialogueFixture : ::testing::Test {
    TreeServices s;
    Counts home, rewards;
    FakeStory story;
    Record saved_dialogues;

    void SetUp() override {
        DataManager& dm = GameData::data();
        dl::translations() = GameData::texts();
        services().tables = &dm.tables();
        services().data = &dm;
        services().home_counts = &home;
        services().battle_rewards = &rewards;
        services().story_anim = &story;
        dm.game_data = Record{{"type", "game"}, {"scene", "home"}};
        dl::set_locale("zh");
        saved_dialogues = dm.tables().get("DIALOGUE_DATA");
    }
    void TearDown() override {
        DataManager& dm = GameData::data();
        dm.tables().set("DIALOGUE_DATA", saved_dialogues);
        services().tables = nullptr;
        services().data = nullptr;
        services().home_counts = nullptr;
        services().battle_rewards = nullptr;
        services().story_anim = nullptr;
    }
    // Adds conversations of a test to the dialogue table (for this test).
    void add_dialogues(const Record& extra) {
        Record t = saved_dialogues;
        for (const auto& [id, lines] : extra.items())
            t[id] = lines;
        GameData::data().tables().set("DIALOGUE_DATA", t);
    }
    void set_scene(const char* scene) { GameData::data().game_data["scene"] = scene; }

    // A tap at a canvas point, pressed and released in one frame.
    void tap(dl::Vec2 at) {
        s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchPress, at, 0));
        s.tree->push_input(dl::InputEvent::touch(dl::InputType::TouchRelease, at, 0));
        s.frames(1);
    }
};

} // namespace dialogue_test
