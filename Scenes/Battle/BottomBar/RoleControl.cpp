/*
 * Draws one role's place in the fight panel and keeps it in step with its unit: head, hp and sp
 * bars, a column of av pips, an armour badge and three skill items. A role record enters through
 * init_role_control, which looks up the unit by pid, copies its maxima and values into the bars,
 * unlocks the place and hands the taken skills to the items. Later changes arrive through the
 * render methods; an hp loss also shakes the head and flashes it red, and each hp change is passed
 * on to the normal panel. Locking drops the hold on the unit, so a place has to be given its pid
 * again before it is unlocked for a role.
 */
#include "Scenes/Battle/BottomBar/RoleControl.h"

#include <algorithm>
#include <charconv>

#include "Components/Common/Build.h"
#include "Components/Common/Clips.h"
#include "Components/Role/RoleHeadIcon.h"
#include "ComponentsEffect/ShakeEffect.h"
#include "Scenes/Battle/BottomBar/FightPanel.h"
#include "Scenes/Battle/BottomBar/NormalPanel.h"
#include "Scenes/Battle/BottomBar/SkillItem.h"
#include "Scenes/Battle/Role/RoleBattle.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Rules/BattleRoleMth.h"
#include "Scripts/Method/RoleSkillMth.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/call_queue.h"
#include "engine/core/log.h"

using fight_bar::SkillItem;

using dl::Record;
using dl::Vec2;

namespace {

constexpr const char* PROGRESS_AV = "Assets/Images/Battle/BottomPanel/progress-av";
constexpr const char* PROGRESS_AV_EMPTY = "Assets/Images/Battle/BottomPanel/progress-av-empty";
// The head's shake on a loss, and its red flash.
constexpr double HEAD_SHAKE_TIME = 0.5;
constexpr double HEAD_SHAKE_STRENGTH = 3.0;
// The two ends of the flash have to lie on either side of 0.5, because on_flash_step tells a
// finished rise from a finished fade by that middle value.
constexpr double FLASH_LOW = 0.2;
constexpr double FLASH_HIGH = 0.7;
constexpr double FLASH_STEP = 0.2;
// Serves both as the length of the badge clips and as the time of the call at their end; the two
// have to stay equal so that the call falls on the last moment of the clip.
constexpr double BADGE_CLIP = 0.2;

dl::ProgressBar* bar(dl::Node* parent, const char* name, Vec2 at, Vec2 size, dl::Color fill) {
    auto* b = parent->make_child<dl::ProgressBar>(name);
    b->set_position(at);
    b->set_size(size);
    b->set_fill_color(fill);
    b->set_border_color({0.05, 0.05, 0.08, 1});
    b->set_mouse_filter(dl::MouseFilter::Ignore);
    return b;
}

dl::Control* box(dl::Node* parent, const char* name, dl::Rect2 r) {
    auto* c = parent->make_child<dl::Control>(name);
    c->set_position(r.position);
    c->set_size(r.size);
    c->set_mouse_filter(dl::MouseFilter::Ignore);
    return c;
}

// A level text as a number; 0 for a text that is none.
int64_t level_number(const std::string& level) {
    // Reads the leading digits only: "3" gives 3 and "2x" gives 2, while an empty text, a text
    // that starts with a letter or a number too large for 64 bits gives 0.
    int64_t n = 0;
    auto [p, ec] = std::from_chars(level.data(), level.data() + level.size(), n);
    return ec == std::errc() ? n : 0;
}

} // namespace

// ---------------------------------------------------------------- pips

AvProgress::AvProgress() : dl::Control("AvBg") {
    set_size({4, HEIGHT});
    set_mouse_filter(dl::MouseFilter::Ignore);
    set_avMaxValue(1);
}

// Rebuilds the whole column for a new maximum. The clamp to at least 1 keeps the division below
// valid and leaves at least one pip standing for a maximum of 0 or less; the upper bound limits
// how many nodes are made.
void AvProgress::set_avMaxValue(int64_t v) {
    avMaxValue_ = static_cast<int>(std::clamp<int64_t>(v, 1, MAX_PIPS));
    for (dl::TextureRect* p : pips_)
        p->remove_and_queue_free();
    // The removed nodes are on their way to being freed, so their pointers must leave the list
    // before set_avValue walks it again.
    pips_.clear();
    const double step = HEIGHT / avMaxValue_;
    for (int i = 0; i < avMaxValue_; ++i) {
        auto* pip = make_child<dl::TextureRect>("AvProgressItem" + std::to_string(i));
        pip->set_expand(true);
        pip->set_size({3, step * 2});
        pip->set_position({0.5, step * i});
        // The factor comes to one half whatever the step, and with the doubled height above each
        // pip is drawn exactly one step high. With 4 pips, each is sized to half the column, drawn
        // as a quarter of it, and the four meet without gaps.
        pip->set_scale({1, step / 2 / step});
        pip->set_mouse_filter(dl::MouseFilter::Ignore);
        pips_.push_back(pip);
    }
    // The new pips are drawn one frame later, with the value kept in range.
    dl::Ref<AvProgress> self(this);
    // The callback holds a Ref and tests it, since the control may be gone by the next frame. It
    // reads value and maximum at that time, so a change made in between is kept.
    dl::call_next_frame([self] {
        if (AvProgress* a = self.get()) a->set_avValue(std::min(a->avValue_, a->avMaxValue_));
    });
    set_avValue(std::min(avValue_, avMaxValue_));
}

// Cuts the value to 0..maximum and redraws each pip. With a maximum of 3, a value of 5 becomes 3;
// a value of 2 fills pips 0 and 1 and leaves pip 2 empty.
void AvProgress::set_avValue(int64_t v) {
    avValue_ = static_cast<int>(std::clamp<int64_t>(v, 0, avMaxValue_));
    for (size_t i = 0; i < pips_.size(); ++i)
        pips_[i]->set_texture_path(pip_full(i) ? PROGRESS_AV : PROGRESS_AV_EMPTY);
}

bool AvProgress::pip_full(size_t i) const {
    return static_cast<int>(i) < avValue_;
}

// ---------------------------------------------------------------- control

RoleControl::RoleControl(std::string name, FightPanel* panel)
    : dl::Control(std::move(name)), panel_(panel) {
    set_size({WIDTH, HEIGHT});
    set_mouse_filter(dl::MouseFilter::Ignore);
    auto* bg = make_child<dl::ColorRect>("Bg", dl::Color{0.13, 0.12, 0.16, 0.92});
    bg->set_position({1, 1});
    bg->set_size({WIDTH - 2, HEIGHT - 2});
    bg->set_mouse_filter(dl::MouseFilter::Ignore);

    // The head (16 x 16) with its red mask, top left.
    headBox_ = box(this, "RoleHead", {{3, 3}, {16, 16}});
    head_ = headBox_->make_child<RoleHeadIcon>("RoleHeadIcon");
    redMask_ = headBox_->make_child<dl::ColorRect>("RedMask", dl::Color{0.9, 0.1, 0.1, 1});
    redMask_->set_size({16, 16});
    redMask_->set_mouse_filter(dl::MouseFilter::Ignore);
    redMask_->hide();
    headLightTween_ = make_child<dl::Tween>("HeadLightTween");
    // The flash runs in two halves on this one tween: each time a half ends, the handler either
    // starts the fade or hides the mask.
    headLightTween_->tween_all_completed.connect(this, &RoleControl::on_flash_step);
    shake_ = make_child<ShakeEffect>("ShakeEffect");

    // The armour badge under the head.
    armor_ = box(this, "Armor", {{3, 21}, {16, 10}});
    // Half of the 16 x 10 badge, so the clips scale it about its middle and not about a corner.
    armor_->set_pivot_offset({8, 5});
    auto* badge = armor_->make_child<dl::ColorRect>("Badge", dl::Color{0.55, 0.6, 0.68, 1});
    badge->set_size({16, 10});
    badge->set_mouse_filter(dl::MouseFilter::Ignore);
    armorLabel_ = build::plain_label(armor_, "Label", "0", {1, 1});
    // Badge and number are hidden separately because they appear at different times: the badge
    // when the opening starts, the number when the opening clip ends.
    armor_->hide();
    armorLabel_->hide();
    auto* player = armor_->make_child<dl::AnimationPlayer>("AnimationPlayer");
    armorPlayer_ = player;
    auto open = clips::pop_in("open", {.length = BADGE_CLIP, .scale = {0.2, 0.2}});
    open->method_track(".").call(BADGE_CLIP, [this] { armorLabel_->show(); });
    auto close = clips::pop_out("close", {.length = BADGE_CLIP, .scale = {0.2, 0.2}});
    // The badge has to stay visible while the closing clip plays, so it is hidden by the clip's
    // last call and not by the code that starts it.
    close->method_track(".").call(BADGE_CLIP, [this] { armor_->hide(); });
    player->add_animation(open);
    player->add_animation(close);

    // hp: the bar and "value/maximum"; sp: the bar and the value.
    hpBg_ = box(this, "HpBg", {{21, 2}, {28, 14}});
    hpBar_ = bar(hpBg_, "HpProgressBar", {0, 1}, {28, 4}, {0.82, 0.27, 0.27, 1});
    hpLabel_ = build::plain_label(hpBg_, "Label", "0/0", {0, 5});
    spBg_ = box(this, "SpBg", {{21, 17}, {28, 14}});
    spBar_ = bar(spBg_, "SpProgressBar", {0, 1}, {28, 4}, {0.31, 0.55, 0.86, 1});
    spLabel_ = build::plain_label(spBg_, "Label", "0", {0, 5});

    av_ = add(std::make_unique<AvProgress>());
    av_->set_position({49, 8});

    auto* items = box(this, "SkillItemContainer", {{53, 10}, {42, 14}});
    // The first two items take ordinary skills and the third is kept for the move skill;
    // render_skill_item relies on this order.
    for (int i = 0; i < 3; ++i) {
        items_[i] = items->add(
            std::make_unique<SkillItem>("SkillItem" + std::to_string(i + 1), this, panel));
        items_[i]->set_position({i * SkillItem::SIZE, 0});
    }

    sleepBg_ = box(this, "SleepBg", {{3, 3}, {16, 16}});
    auto* zz = build::plain_label(sleepBg_, "Label", "Zz", {4, 4});
    zz->set_modulate({0.75, 0.85, 1, 1});
    sleepBg_->hide();
    lockBg_ = box(this, "LockBg", {{1, 1}, {53, HEIGHT - 2}});
    auto* cover = lockBg_->make_child<dl::TextureRect>("Lock");
    cover->set_texture_path("Assets/Images/Battle/BottomPanel/role-lock");
    cover->set_expand(true);
    cover->set_position({18, 9});
    cover->set_size({16, 16});
    cover->set_mouse_filter(dl::MouseFilter::Ignore);
}

RoleBattle* RoleControl::RoleIns() const {
    return unit_.get();
}

// For a positive pid the unit is looked up again, and the hold becomes empty when the container
// has no such unit or when it is not a RoleBattle. Callers test unit_ afterwards to learn whether
// the role was found.
void RoleControl::set_pid(int64_t value) {
    pid_ = value;
    if (value <= 0) return;
    RoleContainer* units = panel_ ? panel_->parts().units : nullptr;
    UnitBattle* unit = units ? BattleRoleMth().find_role_by_id(*units, value, false) : nullptr;
    unit_ = dl::Ref<RoleBattle>(dynamic_cast<RoleBattle*>(unit));
}

void RoleControl::_enter_tree() {
    // The constructor leaves the lock state unapplied; running the setter here brings head, bars
    // and cover in line with isLock_ on entering the tree.
    set_isLock(isLock_);
}

void RoleControl::set_isSleep(bool value) {
    isSleep_ = value;
    sleepBg_->set_visible(value);
}

void RoleControl::set_normal_control_visible(bool visible) {
    RoleContainer* units = panel_ ? panel_->parts().units : nullptr;
    if (!units || !units->normal_panel()) return;
    // The port is not a canvas item itself, so the control behind it is reached by a cross cast;
    // when no normal control carries this pid the cast gives null and nothing happens.
    NormalControlPort* normal =
        BattleRoleMth().get_role_normal_control(units->normal_panel(), pid_);
    if (auto* item = dynamic_cast<dl::CanvasItem*>(normal)) item->set_visible(visible);
}

// The unit decides whether the normal control follows, so its visibility is switched before the
// unit is released at the end. Locking a place that holds no unit therefore leaves the normal
// controls alone, and unlocking shows one only after set_pid has found a unit.
void RoleControl::set_isLock(bool value) {
    isLock_ = value;
    if (unit_.get()) set_normal_control_visible(!value);
    headBox_->set_visible(!value);
    // A locked slot shows its lock alone: no bars, no numbers under it.
    hpBg_->set_visible(!value);
    spBg_->set_visible(!value);
    lockBg_->set_visible(value);
    if (value) unit_.reset();
}

// The pid comes first, since all the rest reads from the unit it finds. Without a unit the method
// returns before the bars, the lock and the skills are touched.
void RoleControl::init_role_control(const Record& roleData) {
    set_pid(dl::rec_int(roleData, "pid", 0));
    professionId = dl::rec_str(roleData, "professionId", "");
    RoleBattle* unit = unit_.get();
    if (!unit) {
        // The control stays locked, its head hidden: a role that has no
        // unit (a bad record) is reported where the unit was refused.
        dl::log::warn(dl::str("[RoleControl] 未找到 Role Pid: ", pid_));
        return;
    }
    head_->show_role_head_icon(professionId);
    // Maxima go in before the values. The pips show why: a fresh column has a maximum of 1, so an
    // av of 3 set first would be cut to 1 and stay there after the maximum rose.
    _render_hp_progressbar_max(unit->hpMax());
    _render_sp_progressbar_max(unit->spMax());
    _render_av_progressbar_max(unit->avMax());
    _render_hp_progressbar(unit->hp());
    _render_sp_progressbar(unit->sp());
    _render_av_progressbar(unit->av());
    set_isSleep(false);
    set_isLock(false);
    render_skill_item(roleData);
}

// Deals the taken skills out to the items in the record's own iteration order. For example, a
// taken attack, A at level 1, B at level 0, C at level 2 and a move give A in the first item, C in
// the second and the move in the third.
void RoleControl::render_skill_item(const Record& roleData) {
    const Record& skills = dl::rec_get(roleData, "skill");
    if (!skills.is_object()) return;
    RoleSkillMth mth;
    int filled = 0;
    bool moveFilled = false;
    for (auto it = skills.begin(); it != skills.end(); ++it) {
        const std::string& id = it.key();
        const Record& rec = it.value();
        const std::string kind = mth.get_skill_type(id);
        const bool taken = dl::rec_bool(rec, "take", false);
        if (!taken) continue;
        if (kind == "move") {
            // Only the first taken move is shown, and its level is not looked at; further moves
            // are passed over.
            if (!moveFilled) items_[2]->init_skill_data(id, rec);
            moveFilled = true;
            continue;
        }
        // Once both items are filled the loop skips and does not stop, because a move may still
        // follow in the record.
        if (kind == "attack" || filled >= 2) continue;
        if (level_number(dl::rec_str(rec, "level", "0")) <= 0) continue;
        items_[filled++]->init_skill_data(id, rec);
    }
}

// The loss is measured against the value the bar still shows, so the comparison has to come before
// the bar is updated. Going from 30 to 22 shakes and flashes; going from 22 back to 30, or setting
// 22 again, does neither.
void RoleControl::_render_hp_progressbar(int64_t value) {
    if (static_cast<double>(value) < hpBar_->value()) {
        shake_->shake_effect(headBox_, HEAD_SHAKE_TIME, HEAD_SHAKE_STRENGTH);
        flash_red();
    }
    hpBar_->set_value(static_cast<double>(value));
    redraw_hp_label();
    if (NormalPanel* normal = panel_ ? panel_->parts().normalPanel : nullptr)
        normal->update_role_info(pid_);
}

void RoleControl::_render_hp_progressbar_max(int64_t value) {
    hpBar_->set_max_value(static_cast<double>(value));
    redraw_hp_label();
}

// Both numbers are read back from the bar, so the text agrees with it whichever of value and
// maximum was set last; fractions are cut off.
void RoleControl::redraw_hp_label() {
    hpLabel_->set_text(dl::str(static_cast<int64_t>(hpBar_->value()), "/",
                               static_cast<int64_t>(hpBar_->max_value())));
}

void RoleControl::_render_sp_progressbar(int64_t value) {
    spBar_->set_value(static_cast<double>(value));
    spLabel_->set_text(std::to_string(value));
}

void RoleControl::_render_sp_progressbar_max(int64_t value) {
    spBar_->set_max_value(static_cast<double>(value));
    spLabel_->set_text(std::to_string(static_cast<int64_t>(spBar_->value())));
}

void RoleControl::_render_av_progressbar(int64_t value) {
    av_->set_avValue(value);
}

void RoleControl::_render_av_progressbar_max(int64_t value) {
    av_->set_avMaxValue(value);
}

// Only crossing zero plays a clip: 0 to 5 opens the badge, 5 to 0 closes it, 5 to 3 merely changes
// the number. A new value of 0 is never written, as the label is already hidden by then.
void RoleControl::_render_armor_progressbar(int64_t oldValue, int64_t newValue) {
    dl::AnimationPlayer* player = armorPlayer_;
    if (oldValue > 0 && newValue <= 0) {
        armorLabel_->hide();
        // Stops an opening clip that may still be running; otherwise its final call could show the
        // number again on a badge that is closing.
        player->stop(true);
        player->play("close");
    } else if (oldValue == 0 && newValue > 0) {
        player->stop(true);
        armor_->show();
        player->play("open");
    }
    // The label shows the new value; it appears when the opening clip ends.
    if (newValue > 0) armorLabel_->set_text(std::to_string(newValue));
}

void RoleControl::set_btn_disabled(bool value) {
    for (SkillItem* item : items_)
        item->set_btn_disabled(value);
}

bool RoleControl::flashing() const {
    return headLightTween_->is_active();
}

void RoleControl::flash_red() {
    // A second loss during a flash does not restart it, though the shake is still asked for. A
    // full flash takes two steps of 0.2 s, 0.4 s in all.
    if (headLightTween_->is_active()) return;
    redMask_->show();
    headLightTween_->interpolate_property(redMask_, "modulate:a", FLASH_LOW, FLASH_HIGH, FLASH_STEP,
                                          dl::Trans::Cubic, dl::Ease::Out);
    headLightTween_->start();
}

void RoleControl::on_flash_step() {
    // At the end of the rise alpha stands at 0.7, so the fade back to 0.2 starts; at the end of
    // the fade it stands at 0.2, so the mask is hidden and no new tween is started, which ends the
    // cycle.
    if (redMask_->modulate().a > 0.5) {
        headLightTween_->interpolate_property(redMask_, "modulate:a", redMask_->modulate().a,
                                              FLASH_LOW, FLASH_STEP, dl::Trans::Cubic,
                                              dl::Ease::Out);
        headLightTween_->start();
    } else {
        redMask_->hide();
    }
}
