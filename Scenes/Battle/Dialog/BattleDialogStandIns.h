#pragma once
// The contents of the battle's dialogs and banners as the rules see them
// until their own screens are built: the map dialog's data slots
// (`render_map` fills them as the map will show them), the dialogue dialog
// and the banners of `GUI/TipsContainer`. They show nothing;
// each remembers what it was last asked, so the rules can be followed in
// tests.

#include <functional>
#include <string>

#include "Scenes/Battle/BattleInterfacePorts.h"
// The end dialog has its own screen now; callers that reach it through this
// header keep working.
#include "Scenes/Battle/Dialog/BattleEndDialog.h"
#include "Scripts/Global/MapDialogItems.h"
#include "engine/core/record.h"
#include "engine/render/canvas_item.h"

class BattleManager;

// `GUI/Dialog/MapDialog/Bg/Content`.
class MapDialogContent : public dl::Control, public MapDialogPort, public MapDialogItems {
public:
    explicit MapDialogContent(BattleManager* battle);
    const char* class_name() const override { return "MapDialogContent"; }

    // mapItemContaienrData1..3: null, or {mapData: a room record}.
    dl::Record mapItemContaienrData[3];

    // Fills the empty slots with the first rooms of the current scene that
    // are neither closed nor already shown, in map order.
    void render_map() override;
    void add_map_item_behind_others(int64_t, const std::string&) override {}
    void add_boss_map_item() override {}
    void add_go_next_scene_map_item() override {}
    // The card of room `mapId` is closed: its slot empties and the room
    // record is marked closed (what the card's close button does).
    void close_map_item(int64_t mapId);

    const dl::Record& map_item_contaienr_data(int n) const override;
    dl::Node* map_item(int) const override { return nullptr; }

private:
    BattleManager* battle_;
};

// `GUI/DialogueContainer/Bg/Content`.
class DialogueDialogContent : public dl::Control, public DialogueDialogPort {
public:
    DialogueDialogContent();
    const char* class_name() const override { return "DialogueDialogContent"; }
    void open_dialogue_dialog(const std::string& dialogueId) override {
        lastDialogueId = dialogueId;
    }
    std::string lastDialogueId;
};

// `GUI/TipsContainer`.
class TipsContainer : public dl::Control, public TipsContainerPort {
public:
    TipsContainer();
    const char* class_name() const override { return "TipsContainer"; }
    // The banners have no length yet: each ends at once, calling what the
    // room handed in for its end.
    void play_fight_start_tips(bool isBoss) override {
        lastIsBoss = isBoss;
        if (fightStartEnded) fightStartEnded();
    }
    void play_fight_success_tips() override {
        ++successBanners;
        if (fightSuccessEnded) fightSuccessEnded();
    }
    std::function<void()> fightStartEnded;
    std::function<void()> fightSuccessEnded;
    int successBanners = 0;
    bool hasPlayingFightStartAnim() const override { return false; }
    bool lastIsBoss = false;
};
