#pragma once
// The contents of the battle's dialogs and banners as the rules see them
// until their own screens are built: the dialogue dialog
// and the banners of `GUI/TipsContainer`. They show nothing;
// each remembers what it was last asked, so the rules can be followed in
// tests.

#include <functional>
#include <string>

#include "Scenes/Battle/BattleInterfacePorts.h"
// The end dialog has its own screen now; callers that reach it through this
// header keep working.
#include "Scenes/Battle/Dialog/BattleEndDialog.h"
#include "engine/core/record.h"
#include "engine/render/canvas_item.h"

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
