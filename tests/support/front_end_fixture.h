#pragma once
// The set-up of the front end's tests: the services that live in the tree
// (loading, overlay, audio, toasts, tutorials) on a headless tree with a
// fixed frame, and a data service with the game's tables in a fresh user
// folder, with the flow and battle-run services.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scenes/Overlays/TutorialManager/TutorialManager.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/StoryAnimControl.h"
#include "Scripts/Global/ToastManager/ToastManager.h"
#include "engine/io/secure_file.h"
#include "engine/text/translation.h"
#include "tests/support/global_services.h"
#include "tests/support/temp_folder.h"

// A story service that remembers the stories it was asked to play.
struct FakeStory : StoryAnimControl {
    std::vector<std::string> played;
    void play_game_story(const std::string& key) override { played.push_back(key); }
    void stop_story_anim() override {}
    bool is_opened() const override { return false; }
};

struct FrontEndFixture : ::testing::Test {
    UserDataFolder dir;
    TreeServices s;
    DataManager dm;
    FlowManager flow;
    BattleManager battle;
    ToastManager* toasts = nullptr;
    TutorialManager* tutorials = nullptr;

    void SetUp() override {
        dl::FileSystemHooks fast;
        fast.sync = false;
        dl::set_file_system_hooks(fast);
        ASSERT_TRUE(dl::load_translations());
        dl::set_locale("zh");
        std::string why;
        ASSERT_TRUE(dm.load_tables(DEWLANE_RESOURCE_DIR, &why)) << why;
        services().tables = &dm.tables();
        services().data = &dm;
        services().flow = &flow;
        services().battle = &battle;
        s.tree->set_canvas_size({288, 162});
        s.before_frame = [this] { dm.wait_for_saves(); };
        tutorials = s.root()->make_child<TutorialManager>();
        toasts = s.root()->make_child<ToastManager>();
    }
    void TearDown() override {
        dl::set_file_system_hooks({});
        if (toasts) toasts->queue_free();
        if (tutorials) tutorials->queue_free();
        s.frames(1);
        services().tables = nullptr;
        services().data = nullptr;
        services().flow = nullptr;
        services().battle = nullptr;
        services().story_anim = nullptr;
    }

    // The archive as stored in the file, once every save asked is written.
    dl::Record stored() {
        dm.wait_for_saves();
        dl::ReadResult r = dl::read_record(DataManager::ARCHIVE_PATH, archive_password());
        EXPECT_EQ(r.status, dl::ReadStatus::Ok) << r.reason;
        return r.record;
    }
    // The texts of the toasts on show, oldest first.
    std::vector<std::string> toast_texts() const {
        std::vector<std::string> out;
        for (const auto& c : toasts->children())
            if (auto* t = dynamic_cast<ToastInfoItem*>(c.get()))
                if (!t->is_queued_for_deletion()) out.push_back(t->Label()->plain_text());
        return out;
    }
};
