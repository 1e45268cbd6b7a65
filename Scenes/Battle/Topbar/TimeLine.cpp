/*
 * Draws the state of a TimeLineSchedule and passes the scene's requests on to it. Each frame
 * TimeLine steps the schedule, matches its items to the schedule's heads, lets each item copy its
 * head's place and depth, and refreshes the time label. An item stores only an index and looks its
 * head up when needed, so items_ must keep the order of the heads. Growing, shrinking and dying
 * are reported back to the schedule by the item. The slide of the whole bar runs apart from this
 * on its own tween.
 */
#include "Scenes/Battle/Topbar/TimeLine.h"

#include <cmath>

#include "Components/Common/Theme.h"
#include "ComponentsEffect/JuiceEffects.h"
#include "Scenes/Battle/UnitBattle.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TutorialControl.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/call_queue.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls.h"

namespace {
// The track of the bar and the label, in the bar's pixels.
constexpr double BAR_Y = 11;
constexpr double BAR_HEIGHT = 2;
constexpr double LABEL_X = MAX_POS_X + 12;
constexpr double LABEL_Y = 6;
// Head pictures are 16 px square and hang from their y.
constexpr double HEAD_HALF = 8;
constexpr double AMPLIFY_TIME = 0.2;
} // namespace

// ---------------------------------------------------------------- ports

bool TimeLineServicePorts::tutorial_opened() const {
    // The tutorial service is absent in tools and tests: then no tutorial
    // can be open.
    const TutorialControl* tutorials = services().tutorials;
    return tutorials && tutorials->is_opened();
}

double TimeLineServicePorts::current_battle_game_speed() const {
    const Services& s = services();
    // A missing service counts as factor 1.0, so a speed can be given without game data or a
    // BattleManager.
    double setting = s.data ? setting_.read(s.data->archivedGameDataList) : 1.0;
    double aiming = s.battle ? s.battle->battleUsedSkillSpeed : 1.0;
    // The leading :: is needed: inside the class the plain name finds this method, which takes no
    // arguments.
    return ::current_battle_game_speed(setting, aiming, schedule_ && schedule_->timeLinePlayState);
}

// ---------------------------------------------------------------- a head

TimeLineItem::TimeLineItem(TimeLineSchedule* schedule, size_t index)
    : dl::Node2D("TimeLineItem"), schedule_(schedule), index_(index) {
    // Null when the schedule has no head at this index; the item then gets no picture and is
    // outlined as a role.
    const TimeLineHead* h = head();
    sprite_ = make_child<dl::Sprite>("Sprite");
    sprite_->set_centered(false);
    // Shifting the uncentred picture left by 8 puts the node's position at the middle of its top
    // edge. The pivot (0, 8) is then the picture's centre, around which the head grows.
    sprite_->set_offset({-HEAD_HALF, 0});
    if (h) sprite_->set_texture_path(picture_path(*h));
    sprite_->set_effect("outline");
    set_pivot({0, HEAD_HALF});
    juice_ = make_child<JuiceMovement>("JuiceMovement");
    juice_->init_juice_movement_effect(this);
    tween_ = make_child<dl::Tween>("Tween");
    anim_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    // "Died": the head greys and sags a little, then stays so.
    auto died = std::make_shared<dl::Animation>("Died", 0.4);
    died->value_track("Sprite", "modulate")
        .key(0, dl::Color{1, 1, 1, 1})
        .key(0.4, dl::Color{0.45, 0.45, 0.45, 0.85});
    // The first key repeats the offset set above, so the clip starts without a jump.
    died->value_track("Sprite", "offset")
        .key(0, dl::Vec2{-HEAD_HALF, 0})
        .key(0.4, dl::Vec2{-HEAD_HALF, 2});
    anim_->add_animation(died);
    set_outline(false);
    // Comes after the children are made, since it may use juice_, and puts a new head in place at
    // once instead of at the next frame.
    sync_from_head();
}

// Looked up on each call, so no item keeps a pointer to a head past the end of the fight. Callers
// must expect null.
const TimeLineHead* TimeLineItem::head() const {
    return schedule_ ? schedule_->head_at(index_) : nullptr;
}
int64_t TimeLineItem::pid() const {
    return head() ? head()->pid : -1;
}
int64_t TimeLineItem::eid() const {
    return head() ? head()->eid : -1;
}
bool TimeLineItem::isEnemy() const {
    return head() && head()->isEnemy;
}
bool TimeLineItem::isDied() const {
    return head() && head()->isDied;
}
bool TimeLineItem::isAmplified() const {
    return head() && head()->isAmplified;
}

std::string TimeLineItem::picture_path(const TimeLineHead& head) {
    if (head.isEnemy) return "Assets/Images/Battle/Enemy/" + head.pictureId + "/time-head";
    return "Assets/Images/Role/" + head.pictureId + "/time-head";
}

void TimeLineItem::set_outline(bool active) {
    bool enemy = isEnemy();
    const char* colour =
        active ? (enemy ? ACTIVE_ENEMY : ACTIVE_ROLE) : (enemy ? INACTIVE_ENEMY : INACTIVE_ROLE);
    sprite_->set_effect_param("outline_color", dl::Value(std::string(colour)));
}

void TimeLineItem::amplified_timeline_item() {
    if (!head()) return;
    schedule_->set_head_amplified(index_, true);
    // Takes effect at once; from the next sync_from_head on, the depth comes from the head in the
    // schedule.
    set_z_index(AMPLIFIED_HEAD_Z);
    set_outline(true);
    // Ends a shrink still under way, so that two tweens do not pull at the scale together.
    tween_->stop_all();
    tween_->interpolate_to(this, "scale", dl::Vec2{AMPLIFIED_SCALE, AMPLIFIED_SCALE}, AMPLIFY_TIME,
                           dl::Trans::Cubic, dl::Ease::Out);
    tween_->start();
}

void TimeLineItem::reduction_timeline_item() {
    // A head still growing, say at 1.1, passes this test and turns back from there.
    if (!head() || (scale().x == 1.0 && scale().y == 1.0)) return;
    schedule_->set_head_amplified(index_, false);
    // Read after the schedule has been told, so a depth it changes in that call is picked up here.
    set_z_index(head()->z);
    set_outline(false);
    tween_->stop_all();
    tween_->interpolate_to(this, "scale", dl::Vec2{1, 1}, AMPLIFY_TIME, dl::Trans::Cubic,
                           dl::Ease::Out);
    tween_->start();
}

void TimeLineItem::handle_role_died() {
    if (!head()) return;
    schedule_->set_head_died(index_);
    anim_->play("Died");
}

void TimeLineItem::sync_from_head() {
    const TimeLineHead* h = head();
    if (!h) return;
    set_position({h->x, HEAD_Y});
    set_z_index(h->z);
    // A step of 0 is not passed on, so a standing head gives the wobble no new movement.
    if (h->lastStep != 0) juice_->update_move_velocity({h->lastStep, 0});
}

// ---------------------------------------------------------------- the bar

TimeLine::TimeLine(std::string name) : dl::Control(std::move(name)) {
    // Set before anything can step the schedule, so it has ports from the start.
    schedule_.set_ports(&servicePorts_);
    set_size({LABEL_X + 24, 24});
    bar_ = make_child<dl::ColorRect>("TimeLineBar", dl::Color::from8(0x3a, 0x33, 0x2c));
    bar_->set_position({MIN_POS_X, BAR_Y});
    bar_->set_size({MAX_POS_X - MIN_POS_X, BAR_HEIGHT});
    heads_ = make_child<dl::Node2D>("Heads");
    timeLabel_ = make_child<dl::Label>("TimeLineTimeLabel");
    timeLabel_->set_auto_translate(false);
    timeLabel_->set_position({LABEL_X, LABEL_Y});
    timeLabel_->set_font_size(theme::FONT_SIZE);
    timeLabel_->set_outline_color(theme::SCENE_TEXT_OUTLINE);
    timeLabel_->hide();
    tween_ = make_child<dl::Tween>("Tween");
}

TimeLine::~TimeLine() = default;

void TimeLine::set_ports(TimeLinePorts* ports) {
    schedule_.set_ports(ports ? ports : &servicePorts_);
}

void TimeLine::_ready() {
    set_process(true);
}

// The schedule goes first, because the items are made from its heads and the label reads its play
// state.
void TimeLine::init_time_line() {
    schedule_.init_time_line();
    sync_items();
    update_time_label();
}

void TimeLine::init_one_ins_time_line(const TimeLineUnit& unit) {
    schedule_.init_one_ins_time_line(unit);
    sync_items();
}

void TimeLine::init_one_ins_time_line(UnitBattle& unit) {
    // The cast selects the TimeLineUnit overload; without it this method would call itself without
    // end.
    init_one_ins_time_line(static_cast<const TimeLineUnit&>(unit));
}

void TimeLine::handle_role_died(int64_t unitId, bool isEnemy) {
    if (TimeLineItem* item = get_role_timeline_item_ins(unitId, isEnemy)) item->handle_role_died();
}

// itemsClearCount_ is left as it is, so the next sync_items may free once more, which does nothing
// on an empty list.
void TimeLine::clear_time_line() {
    schedule_.clear_time_line();
    free_items();
    update_time_label();
}

TimeLineItem* TimeLine::get_role_timeline_item_ins(int64_t rolePid, bool isEnemy) const {
    int index = schedule_.get_role_timeline_item_idx(rolePid, isEnemy);
    // A negative index means no such head. The upper check covers heads added since the last
    // sync_items, which have no item yet.
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) return nullptr;
    return items_[static_cast<size_t>(index)];
}

void TimeLine::sync_items() {
    // Heads of a cleared fight are gone from the schedule (however it was
    // cleared): drop their items.
    if (itemsClearCount_ != schedule_.clear_count()) {
        free_items();
        itemsClearCount_ = schedule_.clear_count();
    }
    // Only missing items are appended: with 3 items and 5 heads, those for indices 3 and 4. The
    // heads_ node owns them, and items_ keeps plain pointers.
    while (items_.size() < schedule_.heads().size()) {
        auto item = std::make_unique<TimeLineItem>(&schedule_, items_.size());
        items_.push_back(heads_->add(std::move(item)));
    }
}

void TimeLine::free_items() {
    // Out of the tree at once (no lookup finds them), deleted at the end of
    // the frame, so a head's own callback may end the fight.
    for (TimeLineItem* item : items_)
        item->remove_and_queue_free();
    items_.clear();
}

void TimeLine::switch_timeline_node(bool isShow) {
    // Learnt at the first switch, so the scene may place the bar after building it. Moving it
    // later does not change where the slides end.
    if (!restKnown_) {
        restKnown_ = true;
        restPosition_ = position();
    }
    if (tween_->is_active()) {
        // A slide under way stops; the new one starts on the next frame.
        tween_->stop_all();
        tween_->remove_all();
        // If another request raises the number before the waiting call runs, that call finds a
        // mismatch and does nothing.
        uint64_t generation = ++slideGeneration_;
        dl::Ref<TimeLine> self(this);
        dl::call_next_frame([self, generation, isShow] {
            TimeLine* timeline = self.get();
            if (timeline && timeline->slideGeneration_ == generation) timeline->start_slide(isShow);
        });
        return;
    }
    // A direct start raises the number as well, so an older request still waiting cannot override
    // it.
    ++slideGeneration_;
    start_slide(isShow);
}

void TimeLine::start_slide(bool isShow) {
    // Measured from the rest position, so showing twice ends at the same place: with a rest at y
    // 0, both end at 20.
    dl::Vec2 to = restPosition_;
    if (isShow) to.y += SHOW_OFFSET_Y;
    tween_->interpolate_to(this, "position", to, SLIDE_TIME, dl::Trans::Cubic, dl::Ease::Out);
    tween_->start();
}

void TimeLine::_process(double delta) {
    schedule_.process(delta);
    // The step may have added heads or cleared the fight, so the items are matched before they
    // read their heads; otherwise an old item could show a head of the next fight.
    sync_items();
    for (TimeLineItem* item : items_)
        item->sync_from_head();
    update_time_label();
}

void TimeLine::update_time_label() {
    // Checked every frame, so the label goes when play stops. The text is set before showing, so
    // an old time does not reappear.
    if (schedule_.timeLinePlayState) {
        timeLabel_->set_text(format_battle_time(schedule_.timeLineBattleTime));
        timeLabel_->show();
    } else {
        timeLabel_->hide();
    }
}
