/*
 * Plays the life of the bag and map buttons on the battle's top bar and switches the bar between
 * timeline and counters. Both buttons share one cycle: appear() starts the sprite and the growth
 * together, the sprite's end signal leads to on_appearance_end(), and a press leads to
 * on_pressed(), which hides the button through vanish() and opens a dialog. The dialogs, the
 * timeline and the counters are handed in from outside as pointers and are tested before use, so a
 * button or the bar also works with none attached.
 */
#include "Scenes/Battle/Topbar/Topbar.h"

#include "Scenes/Battle/Dialog/BagDialog.h"

#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TutorialControl.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/render/assets.h"
#include "engine/render/sprite.h"
#include "engine/ui/press_area.h"

using dl::Vec2;

namespace {

constexpr double APPEAR_SCALE = 0.2;
constexpr double APPEAR_TIME = 0.3;
constexpr double ICON = 16;
// The appearance plays at this rate; a placeholder picture stands for four
// frames of it, so the appearance lasts as long as a drawn one would.
constexpr double APPEAR_FPS = 10;
constexpr int PLACEHOLDER_FRAMES = 4;
// The buttons' places on the bar (their centres).
constexpr Vec2 BAG_AT{252, 12};
constexpr Vec2 MAP_AT{272, 12};

// The picture is read as one row of square cells: a 96 by 16 sheet gives 96 / 16 = 6 cells, 0.6 s
// at 10 frames a second. A single-cell picture is repeated four times, 0.4 s, so the end signal
// comes after a visible time there too.
std::shared_ptr<dl::SpriteFrames> appearance_frames(const std::string& animation,
                                                    const std::string& picture) {
    auto frames = std::make_shared<dl::SpriteFrames>();
    frames->add_animation(animation, APPEAR_FPS, false);
    dl::TextureRef sheet = dl::assets::image(picture);
    // A sheet of height 0 counts as one cell, which avoids a division by zero.
    int cells = sheet->height() > 0 ? sheet->width() / sheet->height() : 1;
    if (sheet->is_placeholder() || cells <= 1) {
        for (int i = 0; i < PLACEHOLDER_FRAMES; ++i)
            frames->add_frame(animation, sheet);
    } else {
        frames->add_sheet(animation, sheet, cells, 1);
    }
    return frames;
}

} // namespace

// ---------------- the sprite buttons ----------------

TopbarSpriteButton::TopbarSpriteButton(std::string name, std::string animation, std::string picture,
                                       double shownScale)
    : dl::Node2D(std::move(name)), animation_(std::move(animation)), shownScale_(shownScale) {
    sprite_ = make_child<dl::AnimatedSprite>("AnimatedSprite");
    sprite_->set_frames(appearance_frames(animation_, picture));
    sprite_->set_animation(animation_);
    sprite_->animation_finished.connect(this, "appearance_end", [this] { on_appearance_end(); });
    tween_ = make_child<dl::Tween>("Tween");
    clips_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    // One key at the origin: playing it undoes whatever offset the bob left on the sprite.
    auto reset = std::make_shared<dl::Animation>("RESET", 0.001);
    reset->value_track("AnimatedSprite", "position").key(0, Vec2{0, 0});
    clips_->add_animation(reset);
    // A slow bob while the button waits to be pressed.
    auto idle = std::make_shared<dl::Animation>("Idle", 1.2, true);
    idle->value_track("AnimatedSprite", "position")
        .key(0, Vec2{0, 0})
        .key(0.6, Vec2{0, -1})
        .key(1.2, Vec2{0, 0});
    clips_->add_animation(idle);
    press_ = make_child<dl::PressArea2D>("PressArea2D");
    // The rectangle is centred on the node's origin, from -8 to 8 both ways.
    press_->set_rect({{-ICON / 2, -ICON / 2}, {ICON, ICON}});
    press_->pressed.connect(this, "pressed", [this] { on_pressed(); });
    hide();
}

void TopbarSpriteButton::appear() {
    // An appearance cut short leaves the sprite on a middle frame, so it is rewound before
    // playing.
    sprite_->set_frame(0);
    sprite_->play(animation_);
    set_scale({APPEAR_SCALE, APPEAR_SCALE});
    // A growth still running from an earlier showing is dropped, otherwise two would write the
    // scale at once.
    tween_->remove_all();
    tween_->interpolate_property(this, "scale", Vec2{APPEAR_SCALE, APPEAR_SCALE},
                                 Vec2{shownScale_, shownScale_}, APPEAR_TIME, dl::Trans::Cubic,
                                 dl::Ease::Out);
    tween_->start();
    show();
}

void TopbarSpriteButton::vanish() {
    hide();
    sprite_->stop();
    clips_->play("RESET");
}

// ---------------- bag ----------------

BattleBagBtn::BattleBagBtn()
    : TopbarSpriteButton("BattleBagBtn", "default", "Assets/Images/Battle/GUI/bag-icon", 0.8) {
    set_position(BAG_AT);
}

// Either source is enough. A slot without a battlePropId reads as "-1" and a missing menu entry as
// -1, so both count as nothing to open.
bool BattleBagBtn::bag_can_be_used() {
    const Services& s = services();
    if (s.battle)
        for (const dl::Record& slot : dl::rec_get(s.battle->battle_data, "bagData"))
            if (dl::rec_str(slot, "battlePropId", "-1") != "-1") return true;
    return s.data && dl::rec_int(dl::rec_get(s.data->game_data, "bottomMenu"), "4007", -1) > 0;
}

void BattleBagBtn::show_battle_bag_icon() {
    if (bag_can_be_used()) appear();
}

void BattleBagBtn::hide_battle_bag_icon() {
    vanish();
}

// The content has priority because it opens in its battle mode; the bare container is the
// fallback. With neither set, the press just hides the button.
void BattleBagBtn::open_battle_bag() {
    hide_battle_bag_icon();
    if (bag_)
        bag_->open_bag_dialog("battle");
    else if (bagDialog_)
        bagDialog_->open_dialog("default", global_position());
}

void BattleBagBtn::on_appearance_end() {
    clips()->play("Idle");
}

// ---------------- map ----------------

BattleMapBtn::BattleMapBtn()
    : TopbarSpriteButton("BattleMapBtn", "open", "Assets/Images/Battle/GUI/map-icon", 1.0) {
    set_position(MAP_AT);
}

void BattleMapBtn::show_battle_map_icon(bool hasOpenMap) {
    hasOpenMap_ = hasOpenMap;
    // This copy is used up by the press or by the end of the appearance, while hasOpenMap_ keeps
    // what the last showing asked for.
    hasOpenMapAfterIconAnimEnd = hasOpenMap;
    appear();
}

void BattleMapBtn::hide_battle_map_icon() {
    vanish();
}

void BattleMapBtn::open_battle_map() {
    hide_battle_map_icon();
    if (mapDialog_) mapDialog_->open_dialog("default", global_position());
}

void BattleMapBtn::on_pressed() {
    // Cleared before opening, so the appearance's end cannot open the map a second time.
    hasOpenMapAfterIconAnimEnd = false;
    open_battle_map();
}

void BattleMapBtn::on_appearance_end() {
    if (hasOpenMapAfterIconAnimEnd) {
        hasOpenMapAfterIconAnimEnd = false;
        open_battle_map();
        return;
    }
    // Reached when the map was not opened by itself: the button stays, bobs and may bring up its
    // tutorial.
    clips()->play("Idle");
    if (TutorialControl* tutorials = services().tutorials)
        tutorials->check_and_open_tutorial(ICON_TUTORIAL);
}

// ---------------- the bar ----------------

Topbar::Topbar() : dl::Control("Topbar") {
    // Anchored to the left, top and right edges, so the bar follows its parent's width.
    set_anchors(0, 0, 1, 0);
    set_size({288, 24});
    // The bar itself takes no mouse input, so its empty stretches do not swallow presses meant for
    // what lies beneath.
    set_mouse_filter(dl::MouseFilter::Ignore);
}

// The flag is set even when no timeline or counters are attached, so timeline_shown() reports the
// last choice made.
void Topbar::switch_to_timeline_bar() {
    timelineShown_ = true;
    if (timeline_) timeline_->switch_timeline_node(true);
    if (rewards_) rewards_->switch_battle_reward_node(false);
}

void Topbar::switch_to_battle_rewards_bar() {
    timelineShown_ = false;
    if (timeline_) timeline_->switch_timeline_node(false);
    if (rewards_) rewards_->switch_battle_reward_node(true);
}
