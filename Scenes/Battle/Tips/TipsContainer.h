#pragma once
// The fight banners (`GUI/TipsContainer`), between a room's commands and
// its fight.
//
// "Fight" plays a start banner: the plain banner (`FightContainer`, clip
// "FightStart") in an ordinary room, or in a boss room the boss banner
// (`FightStartTipsBoss`: the first boss of the room's enemy list with its
// feature picture popping in and its shaking name, clip "startTip"), which
// then zooms out and fades. Only at the end of the start banner does the
// fight begin (`fightStartEnded`, the room's `handle_fight_start`). A won
// fight plays the plain banner's clip "FightEnd"; its end hands back to
// the room (`fightSuccessEnded`, the room's
// `handle_fight_success_tips_anim_end`). A lost fight has no banner.
//
// `hasPlayingFightStartAnim` is true from the call of the start banner to
// the fight's start: the in-game menu offers no way back to the camp then.
// A boss room whose enemies hold no boss id shows the plain banner.
//
// A boss is an enemy id above 8900 and below 9000.

#include <functional>
#include <string>

#include "Scenes/Battle/BattleInterfacePorts.h"
#include "engine/core/record.h"
#include "engine/core/signal.h"
#include "engine/ui/controls.h"

namespace dl {
class AnimationPlayer;
class RichTextLabel;
class Tween;
} // namespace dl

// `GUI/TipsContainer/FightStartTipsBoss`.
class FightStartTipsBoss : public dl::Control {
public:
    static constexpr double START_TIP_TIME = 1.6;

    FightStartTipsBoss();
    const char* class_name() const override { return "FightStartTipsBoss"; }

    std::string bossId;
    // Shows the boss `bId` and plays "startTip".
    void play_tips(const std::string& bId);
    // Keys of "startTip".
    void _show_boss_featrue();
    void _stop_anim();

    dl::TextureRect* BossFeature() const { return feature_; }
    dl::RichTextLabel* name_label() const { return name_; }
    dl::AnimationPlayer* clips() const { return clips_; }
    dl::Tween* tween() const { return tween_; }

    // The banner has done its part (its picture and name were shown).
    dl::Signal<> animation_finished{this, "animation_finished"};

    void _enter_tree() override;

private:
    void reset_feature();
    dl::TextureRect* feature_;
    dl::RichTextLabel* name_;
    dl::AnimationPlayer* clips_;
    dl::Tween* tween_;
};

class TipsContainer : public dl::Control, public TipsContainerPort {
public:
    static constexpr double FIGHT_START_TIME = 1.2;
    static constexpr double FIGHT_END_TIME = 1.2;
    static constexpr double BOSS_OUT_TIME = 0.6;

    TipsContainer();
    const char* class_name() const override { return "TipsContainer"; }

    // The first boss id among a room's enemies ({id, idx} records), or "".
    static std::string first_boss_id(const dl::Record& roomEnemy);

    void play_fight_start_tips(bool isBoss) override;
    void play_fight_success_tips() override;
    bool hasPlayingFightStartAnim() const override { return hasPlayingFightStartAnim_; }
    bool hasPlayBossTips = false;

    // The room's enemies, for the boss banner.
    void set_room_enemies(std::function<dl::Record()> source) { roomEnemies_ = std::move(source); }
    // What the room runs at the end of each banner.
    std::function<void()> fightStartEnded;
    std::function<void()> fightSuccessEnded;
    // Victory banners played so far.
    int successBanners = 0;

    // Keys of the clips and the boss banner's signal.
    void _on_FightStartTips_animation_finished();
    void _on_FightSuccessTip_animation_finished();

    dl::Control* FightContainer() const { return plain_; }
    dl::Label* fight_label() const { return plainLabel_; }
    FightStartTipsBoss* boss_tips() const { return boss_; }
    dl::AnimationPlayer* clips() const { return clips_; }
    dl::Tween* FightStartTween() const { return tween_; }

private:
    dl::Control* plain_;
    dl::Label* plainLabel_;
    FightStartTipsBoss* boss_;
    dl::AnimationPlayer* clips_;
    dl::Tween* tween_;
    std::function<dl::Record()> roomEnemies_;
    bool hasPlayingFightStartAnim_ = false;
};
