/*
 * Shows a unit's buffs as a grid of icons and as pop-up tips. The grid keeps its key list and its
 * icon children in the same order, so entry i of one belongs to entry i of the other. Each icon
 * polls the buff state by its key every frame and is not told of changes. A tip stands apart from
 * the grid: it plays one clip, whose method keys first release the next tip and later free this
 * one. Place, count and text come from free functions that need no node.
 */
#include "Scenes/Battle/RoleComponents/BuffIcons.h"

#include <cmath>
#include <memory>

#include "Components/Common/Build.h"
#include "Components/Common/Theme.h"
#include "Scenes/Battle/RoleComponents/UnitFeedback.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/animation.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls.h"

using dl::Animation;
using dl::Vec2;

namespace {

// The count stands at the icon's lower right corner.
constexpr Vec2 kCountAt{1, -2};
// A tip's icon and text, side by side, over the unit's head.
constexpr Vec2 kTipStart{0, -30};
// Equals the 16 px picture at ICON_SCALE 0.5; change both together, or the tip's centring is off.
constexpr double kTipIconSize = 8;
constexpr double kTipGap = 1;

const dl::Color kCountColor{1, 1, 1, 1};
const dl::Color kResistedColor{0.75, 0.75, 0.72, 1};

std::string icon_path(const std::string& key) {
    return BUFF_ICON_FOLDER + key;
}

} // namespace

double buff_icon_value(const BuffRecord& rec) {
    return rec.is_list() ? rec.sum() : rec.time;
}

std::optional<std::string> buff_icon_count(BuffKind kind, double value) {
    if (kind == BuffKind::Phy || kind == BuffKind::Once) return std::nullopt;
    // The test uses the full value and the text its whole part: 1 shows nothing, 1.5 shows "1",
    // 2.7 shows "2" and -3.2 shows "-3".
    if (!(value > 1 || value < 0)) return std::nullopt;
    return std::to_string(static_cast<int64_t>(std::trunc(value)));
}

// Icon 4 falls in column 1 of row 1 and stands at (10, -10). Subtracting from 0.0 gives the first
// row a plain 0, where a negation would give -0.
dl::Vec2 buff_icon_place(size_t i) {
    const auto col = static_cast<double>(i % BuffListContainer::PER_ROW);
    const auto row = static_cast<double>(i / BuffListContainer::PER_ROW);
    return {col * BuffListContainer::STEP, 0.0 - row * BuffListContainer::STEP};
}

// Resistance is decided before the table is read, so a resisted buff needs no row there. A missing
// row and an empty text both end in the unknown-buff text.
std::string buff_tip_text(const std::string& buffType, bool isResistance) {
    if (isResistance) return BUFF_TIP_RESISTANCE;
    const dl::Record& rows = table("BATTLE_INFO_BUFF_DATA");
    const std::string text = dl::rec_str(dl::rec_get(rows, buffType), "text", "");
    return text.empty() ? BUFF_TIP_UNKNOWN : text;
}

// ---------------------------------------------------------------- icon

DebuffIcon::DebuffIcon(const BuffManage& buffs, std::string name)
    : dl::Node2D(std::move(name)), buffs_(buffs) {
    // The names "Icon" and "NumLabel" are also the paths of the tracks below, resolved from this
    // node as the player's root. Renaming a child means changing its track.
    icon_ = make_child<dl::Sprite>("Icon");
    icon_->set_scale({ICON_SCALE, ICON_SCALE});
    numLabel_ = build::plain_label(this, "NumLabel", "", kCountAt);
    numLabel_->set_font_color(kCountColor);
    numLabel_->set_outline_color(theme::SCENE_TEXT_OUTLINE);
    numLabel_->set_z_index(FEEDBACK_TEXT_Z);
    numLabel_->hide();
    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    player_->set_root(this);
    // "init": the icon pops in; "changeNum": the count jumps.
    auto init = std::make_shared<Animation>("init", INIT_TIME);
    init->value_track("Icon", "scale")
        .key(0, Vec2{0, 0})
        .key(INIT_TIME, Vec2{ICON_SCALE, ICON_SCALE}, dl::Trans::Back, dl::Ease::Out);
    player_->add_animation(init);
    auto change = std::make_shared<Animation>("changeNum", CHANGE_TIME);
    change->value_track("NumLabel", "position")
        .key(0, kCountAt + Vec2{0, -3})
        .key(CHANGE_TIME, kCountAt, dl::Trans::Quad, dl::Ease::Out);
    player_->add_animation(change);
    set_process(true);
}

void DebuffIcon::set_buff_type(const std::string& bKey) {
    if (bKey == buffKey) return;
    // Set before show_count, which finds the record through `buffKey`. `currentBuffTime` is filled
    // here too, so the next frame sees no change and does not cut "init" short with "changeNum". A
    // key without a record counts as 0.
    buffKey = bKey;
    const BuffRecord* rec = buffs_.buff(bKey);
    currentBuffTime = rec ? buff_icon_value(*rec) : 0.0;
    icon_->set_texture_path(icon_path(bKey));
    show_count(currentBuffTime);
    player_->stop(true);
    player_->play("init");
}

void DebuffIcon::show_count(double value) {
    const BuffRecord* rec = buffs_.buff(buffKey);
    auto count = rec ? buff_icon_count(rec->type, value) : std::nullopt;
    // Covers a record that is gone, a kind without a number and a value in 0..1; the label keeps
    // its old text while hidden.
    if (!count) {
        if (numLabel_->visible()) numLabel_->hide();
        return;
    }
    if (numLabel_->text() != *count) numLabel_->set_text(*count);
    if (!numLabel_->visible()) numLabel_->show();
}

void DebuffIcon::_process(double /*delta*/) {
    const BuffRecord* rec = buffs_.buff(buffKey);
    // Once the record is gone the icon stays as it is; taking it away is the grid's task.
    if (!rec || rec->type == BuffKind::Phy || rec->type == BuffKind::Once) return;
    const double value = buff_icon_value(*rec);
    if (value == currentBuffTime) return;
    currentBuffTime = value;
    show_count(value);
    player_->stop(true);
    player_->play("changeNum");
}

// ---------------------------------------------------------------- tip

DebuffTip::DebuffTip(BuffManage& owner, std::string name)
    : dl::Node2D(std::move(name)), owner_(owner) {
    // Icon and label hang below one body, so a single position track and a single visibility track
    // act on both.
    body_ = make_child<dl::Node2D>("Body");
    icon_ = body_->make_child<dl::Sprite>("Icon");
    icon_->set_scale({DebuffIcon::ICON_SCALE, DebuffIcon::ICON_SCALE});
    label_ = build::label(body_, "Label", "", {0, 0});
    label_->set_outline_color(theme::SCENE_TEXT_OUTLINE);
    icon_->set_z_index(FEEDBACK_PICTURE_Z);
    label_->set_z_index(FEEDBACK_TEXT_Z);
    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    player_->set_root(this);
    // "play": the tip shows over the head, rises, lets the next tip go
    // while it rises on, and goes.
    auto clip = std::make_shared<Animation>("play", TIP_TIME);
    // Rises from y -30 to y -40, fast at first and slower towards the end.
    clip->value_track("Body", "position")
        .key(0, kTipStart)
        .key(TIP_TIME, kTipStart + Vec2{0, -RISE}, dl::Trans::Quad, dl::Ease::Out);
    clip->value_track("Body", "visible", Animation::Interp::Discrete)
        .key(0, true)
        .key(TIP_TIME, false);
    // The release at 0.5 s comes 0.7 s before the end, so two tips can overlap for that long. The
    // calls capture `this`, which holds because the player with the clip is a child of this tip.
    clip->method_track(".")
        .call(TIP_RELEASE_TIME, [this] { change_tips_playing(); })
        .call(TIP_TIME, [this] { play_end(); });
    player_->add_animation(clip);
    // Hidden until the clip's key at 0 shows it, so a tip that has not been played draws nothing.
    body_->hide();
}

void DebuffTip::play_buff_tip(const std::string& buffType, bool isResistance) {
    // Must come before the layout below, which measures this text.
    label_->set_text(buff_tip_text(buffType, isResistance));
    label_->set_font_color(isResistance ? kResistedColor : dl::Color::white());
    // Centred over the unit: the 8 px icon, a gap, the text.
    const double left = std::round(-(kTipIconSize + kTipGap + label_->text_size().x) / 2);
    // For a text 31 px wide, left is -(8 + 1 + 31) / 2 = -20: the icon, placed by its centre, goes
    // to -16 and the text starts at -11 and ends at 20.
    icon_->set_position({left + kTipIconSize / 2, 0});
    label_->set_position({left + kTipIconSize + kTipGap, -std::round(label_->text_size().y / 2)});
    icon_->set_texture_path(icon_path(buffType));
    player_->play("play");
}

void DebuffTip::change_tips_playing() {
    owner_.change_tips_playing();
}

void DebuffTip::play_end() {
    // Called from a key of the tip's own clip, so the release is queued and the node outlives the
    // call.
    queue_free();
}

// ---------------------------------------------------------------- grid

BuffListContainer::BuffListContainer(BuffManage& owner, std::string name)
    : dl::Node2D(std::move(name)), owner_(owner) {
    set_process(true);
}

// Returns a list of its own, so a caller can remove icons while walking it, as clear_buff_icons
// does.
std::vector<DebuffIcon*> BuffListContainer::icons() const {
    std::vector<DebuffIcon*> out;
    for (const auto& n : children())
        if (auto* icon = dynamic_cast<DebuffIcon*>(n.get())) out.push_back(icon);
    return out;
}

void BuffListContainer::add_buff_icon(const std::string& buffType) {
    if (std::find(buffTypeList.begin(), buffTypeList.end(), buffType) != buffTypeList.end()) return;
    buffTypeList.push_back(buffType);
    auto* icon = make_child<DebuffIcon>(owner_);
    // Placed at once by its index in the list, so it does not wait at the origin for the grid's
    // next frame.
    icon->set_position(buff_icon_place(buffTypeList.size() - 1));
    icon->set_buff_type(buffType);
}

// Keys move between icons; the icons stay in place. With a, b, c shown, removing a gives b to icon
// 0 and c to icon 1, both replaying "init", and icon 2 leaves. Removing c changes neither of the
// first two, as their keys stay the same.
void BuffListContainer::remove_buff_icon(const std::string& buffType) {
    auto it = std::find(buffTypeList.begin(), buffTypeList.end(), buffType);
    if (it == buffTypeList.end()) return;
    buffTypeList.erase(it);
    std::vector<DebuffIcon*> shown = icons();
    const size_t n = buffTypeList.size();
    for (size_t i = 0; i < n && i < shown.size(); ++i)
        shown[i]->set_buff_type(buffTypeList[i]);
    // One key was erased, so one icon at most is left over, the one at index n.
    if (shown.size() > n) shown[n]->remove_and_queue_free();
}

void BuffListContainer::clear_buff_icons() {
    buffTypeList.clear();
    for (DebuffIcon* icon : icons())
        icon->remove_and_queue_free();
}

void BuffListContainer::play_buff_tip(const std::string& buffType, bool isResistance) {
    // Made a child of the BuffManage and not of the grid, so clearing the icons leaves a running
    // tip alone.
    owner_.make_child<DebuffTip>(owner_)->play_buff_tip(buffType, isResistance);
}

void BuffListContainer::_process(double /*delta*/) {
    size_t i = 0;
    for (const auto& n : children()) {
        auto* icon = dynamic_cast<DebuffIcon*>(n.get());
        if (!icon) continue;
        // The index advances for icons only, so a child of another type takes up no place.
        const Vec2 at = buff_icon_place(i++);
        if (icon->position() != at) icon->set_position(at);
    }
}
