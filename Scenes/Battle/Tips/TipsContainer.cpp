/*
 * Plays the banners around a fight and tells the room when each has done its part. Starting picks
 * the boss or the plain banner; both ways end in the same finish handler, reached by a key in the
 * plain clip or by the boss banner's signal, and that handler calls the room back. The victory
 * banner reuses the plain band with other words and has its own handler. The room's callbacks and
 * enemy source are read at the time of use, so they must be set before a banner needs them.
 */
#include "Scenes/Battle/Tips/TipsContainer.h"

#include "Components/Common/Theme.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/text/translation.h"
#include "engine/ui/rich_text.h"

using dl::Vec2;

namespace {

constexpr double SCREEN_W = 288;
constexpr double BAND_Y = 58;
constexpr double BAND_H = 30;
constexpr double FEATURE = 64;
// The start and victory banners' words.
constexpr const char* START_KEY = "BattleScene_FightTips_Start";
constexpr const char* SUCCESS_KEY = "BattleScene_FightTips_Success";

// The whole text must be a number: "8950" passes, "8950a" fails because stol stops before the end,
// and text that stol cannot read or fit into a long throws and counts as no boss. Both bounds are
// excluded, so 8901 to 8999 are bosses.
bool is_boss_id(const std::string& id) {
    try {
        size_t used = 0;
        long n = std::stol(id, &used);
        return used == id.size() && n > 8900 && n < 9000;
    } catch (...) {
        return false;
    }
}

// A banner clip: in over its first 0.2 s, out over its last 0.2 s, the
// end key at its end.
std::shared_ptr<dl::Animation> band_clip(const char* name, double length,
                                         std::function<void()> atEnd) {
    // For a length of 1.2 the band is opaque from 0.2 to 1.0 s and the end call comes at 1.2. The
    // length must stay above 0.4 to keep the keys in order. The track paths rely on the node names
    // given in the TipsContainer constructor.
    auto clip = std::make_shared<dl::Animation>(name, length);
    clip->value_track("FightContainer", "modulate:a")
        .key(0, 0.0)
        .key(0.2, 1.0)
        .key(length - 0.2, 1.0)
        .key(length, 0.0);
    clip->value_track("FightContainer/Label", "scale")
        .key(0, Vec2{1.6, 1.6}, dl::Trans::Back, dl::Ease::Out)
        .key(0.3, Vec2{1, 1});
    clip->method_track(".").call(length, std::move(atEnd));
    return clip;
}

} // namespace

// ---------------- the boss banner ----------------

FightStartTipsBoss::FightStartTipsBoss() : dl::Control("FightStartTipsBoss") {
    set_size({SCREEN_W, 162});
    // The pivot is the middle of the banner, so the closing zoom grows evenly to all sides.
    set_pivot_offset({SCREEN_W / 2, 81});
    set_mouse_filter(dl::MouseFilter::Ignore);
    auto* band = make_child<dl::ColorRect>("Band", dl::Color(0.12, 0.04, 0.04, 0.85));
    band->set_position({0, BAND_Y - 6});
    band->set_size({SCREEN_W, BAND_H + 12});
    band->set_mouse_filter(dl::MouseFilter::Ignore);
    feature_ = make_child<dl::TextureRect>("BossFeature");
    feature_->set_expand(true);
    feature_->set_size({FEATURE, FEATURE});
    // Centres the picture on the band's middle line: 58 + 15 - 32 puts its top at 41, and half its
    // height of 64 brings it to 73.
    feature_->set_position({40, BAND_Y + BAND_H / 2 - FEATURE / 2});
    feature_->set_pivot_offset({FEATURE / 2, FEATURE / 2});
    feature_->set_mouse_filter(dl::MouseFilter::Ignore);
    name_ = make_child<dl::RichTextLabel>("RichTextLabel");
    name_->set_position({116, BAND_Y + 8});
    name_->set_size({150, 16});
    name_->set_mouse_filter(dl::MouseFilter::Ignore);
    tween_ = make_child<dl::Tween>("Tween");
    clips_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    auto startTip = std::make_shared<dl::Animation>("startTip", START_TIP_TIME);
    startTip->value_track("Band", "modulate:a").key(0, 0.0).key(0.15, 1.0);
    // The picture starts to pop in at 0.2 s and is done by 0.85. The signal goes out at 1.0, and
    // the remaining 0.6 s of the clip match BOSS_OUT_TIME, so the banner is hidden about when its
    // zoom ends.
    startTip->method_track(".").call(0.2, [this] { _show_boss_featrue(); }).call(1.0, [this] {
        _stop_anim();
    });
    clips_->add_animation(startTip);
    clips_->animation_finished.connect(this, "start_tip_finished", [this](std::string name) {
        if (name != "startTip") return;
        hide();
        reset_feature();
    });
    hide();
}

// At scale 0 the picture cannot be seen, though its node stays visible, until the pop-in enlarges
// it.
void FightStartTipsBoss::reset_feature() {
    feature_->set_scale({0, 0});
    feature_->set("rect_rotation", 0.0);
}

void FightStartTipsBoss::_enter_tree() {
    reset_feature();
}

void FightStartTipsBoss::play_tips(const std::string& bId) {
    bossId = bId;
    feature_->set_texture_path("Assets/Images/Battle/Enemy/" + bId + "/feature");
    const dl::Record& row = dl::rec_get(table("ROLE_FIGHT_DIST_DATA"), bId);
    // A boss without a nickname in the table is shown by its id.
    std::string name = dl::tr(dl::rec_str(row, "nickname", bId));
    name_->set_text("[shake]" + name + "[/shake]");
    // Has to come before show, or the picture could appear at full size ahead of its pop-in.
    reset_feature();
    show();
    clips_->play("startTip");
}

void FightStartTipsBoss::_show_boss_featrue() {
    // Starts from the current scale, which reset_feature has left at 0.
    tween_->interpolate_property(feature_, "scale", feature_->scale(), Vec2{1.2, 1.2}, 0.5,
                                 dl::Trans::Bounce, dl::Ease::Out);
    tween_->interpolate_property(feature_, "rotation_degrees", -30.0, 0.0, 0.65, dl::Trans::Bounce,
                                 dl::Ease::Out);
    tween_->start();
}

// Called by a key inside the clip, so the listener acts while the banner is still showing.
void FightStartTipsBoss::_stop_anim() {
    animation_finished.emit();
}

// ---------------- the holder ----------------

TipsContainer::TipsContainer() : dl::Control("TipsContainer") {
    set_anchors_full_rect();
    set_mouse_filter(dl::MouseFilter::Ignore);
    plain_ = make_child<dl::Control>("FightContainer");
    plain_->set_mouse_filter(dl::MouseFilter::Ignore);
    plain_->set_position({0, BAND_Y});
    plain_->set_size({SCREEN_W, BAND_H});
    auto* band = plain_->make_child<dl::ColorRect>("Band", dl::Color(0.05, 0.05, 0.06, 0.8));
    band->set_size({SCREEN_W, BAND_H});
    band->set_mouse_filter(dl::MouseFilter::Ignore);
    plainLabel_ = plain_->make_child<dl::Label>("Label", START_KEY);
    plainLabel_->set_font_size(theme::TITLE_FONT_SIZE);
    plainLabel_->set_size({SCREEN_W, BAND_H});
    plainLabel_->set_pivot_offset({SCREEN_W / 2, BAND_H / 2});
    plainLabel_->set_align(dl::Label::Align::Center);
    plainLabel_->set_valign(dl::Label::VAlign::Center);
    plainLabel_->set_mouse_filter(dl::MouseFilter::Ignore);
    plain_->hide();
    boss_ = add(std::make_unique<FightStartTipsBoss>());
    boss_->animation_finished.connect(this, &TipsContainer::_on_FightStartTips_animation_finished);
    tween_ = make_child<dl::Tween>("FightStartTween");
    clips_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    clips_->add_animation(band_clip("FightStart", FIGHT_START_TIME,
                                    [this] { _on_FightStartTips_animation_finished(); }));
    clips_->add_animation(band_clip("FightEnd", FIGHT_END_TIME,
                                    [this] { _on_FightSuccessTip_animation_finished(); }));
}

// Keeps the list's order and gives back the id text unchanged; a record that is not an array
// yields no boss.
std::string TipsContainer::first_boss_id(const dl::Record& roomEnemy) {
    if (!roomEnemy.is_array()) return "";
    for (const dl::Record& e : roomEnemy) {
        std::string id = dl::rec_str(e, "id", "");
        if (is_boss_id(id)) return id;
    }
    return "";
}

void TipsContainer::play_fight_start_tips(bool isBoss) {
    std::string bossId = isBoss && roomEnemies_ ? first_boss_id(roomEnemies_()) : "";
    // A boss room without a boss shows the plain banner.
    hasPlayBossTips = !bossId.empty();
    hasPlayingFightStartAnim_ = true;
    if (hasPlayBossTips) {
        // A zoom still running from an earlier start would go on changing the banner. Colour and
        // scale are then restored, since that zoom leaves the banner faded and five times its
        // size.
        tween_->remove_all();
        boss_->set_modulate(dl::Color(1, 1, 1, 1));
        boss_->set_scale({1, 1});
        boss_->play_tips(bossId);
    } else {
        plain_->set_modulate(dl::Color(1, 1, 1, 1));
        plainLabel_->set_text(START_KEY);
        plain_->show();
        clips_->play("FightStart");
    }
}

// The boss banner only begins to leave here, so the room's callback runs while it is still zooming
// out; the plain one has already faded and is simply hidden.
void TipsContainer::_on_FightStartTips_animation_finished() {
    if (hasPlayBossTips) {
        tween_->interpolate_to(boss_, "scale", Vec2{5, 5}, BOSS_OUT_TIME, dl::Trans::Cubic,
                               dl::Ease::Out);
        tween_->interpolate_to(boss_, "modulate", dl::color_or_fallback("00ffffff"), BOSS_OUT_TIME,
                               dl::Trans::Cubic, dl::Ease::Out);
        tween_->start();
    } else {
        plain_->hide();
    }
    // Cleared ahead of the callback, so that code run by the room already sees the start banner as
    // over.
    hasPlayingFightStartAnim_ = false;
    if (fightStartEnded) fightStartEnded();
}

void TipsContainer::play_fight_success_tips() {
    // Counts at the call, not when the banner ends.
    ++successBanners;
    plain_->set_modulate(dl::Color(1, 1, 1, 1));
    // The label may still hold the start banner's words, as both banners share it.
    plainLabel_->set_text(SUCCESS_KEY);
    plain_->show();
    clips_->play("FightEnd");
}

void TipsContainer::_on_FightSuccessTip_animation_finished() {
    // The band is hidden first, so a callback that starts another banner does not have it hidden
    // again afterwards.
    plain_->hide();
    if (fightSuccessEnded) fightSuccessEnded();
}
