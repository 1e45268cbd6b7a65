/*
 * Shows three medals in a row and keeps the earned ones sparkling. init_medal_list picks the role,
 * sets the pictures and starts one chain per earned medal: a one-shot timer runs out, the sparkle
 * plays, and its end schedules the next timer. The medal's index (0 level, 1 adventure, 2
 * blessing) ties together medals_, kNames, the timers and the press handler. roleInfo is what a
 * later press reads to choose its toast.
 */
#include "Components/Role/RoleMedal.h"

#include <memory>

#include "Components/Common/BaseButton.h"
#include "Components/Common/WidgetSupport.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/render/assets.h"
#include "engine/render/sprite.h"

namespace {
// Besides naming the nodes and connections, entries 1 and 2 are the role record's keys for the
// earned flags, so a rename here also changes what is read.
constexpr const char* kNames[] = {"lvMedal", "advMedal", "blessMedal"};
constexpr double kMedal = 16;

std::shared_ptr<dl::SpriteFrames> sparkle_frames() {
    auto frames = std::make_shared<dl::SpriteFrames>();
    frames->add_animation("start", 12, false);
    dl::TextureRef sheet = dl::assets::image("Assets/Images/GUI/medal/medal-sparkle");
    // A placeholder picture is used whole as a single frame; only a real sheet is cut into 6 by 1.
    if (sheet->is_placeholder())
        frames->add_frame("start", sheet);
    else
        frames->add_sheet("start", sheet, 6, 1);
    return frames;
}
} // namespace

RoleMedal::RoleMedal(std::string name) : dl::Control(std::move(name)) {
    // Three medals of 16 and two gaps of 2 make 52; the medals stand at x 0, 18 and 36.
    set_size({kMedal * 3 + 4, kMedal});
    set_mouse_filter(dl::MouseFilter::Ignore);
    auto frames = sparkle_frames();
    for (int i = 0; i < 3; ++i) {
        Medal& m = medals_[i];
        m.image = make_child<dl::TextureRect>(kNames[i]);
        m.image->set_expand(true);
        m.image->set_size({kMedal, kMedal});
        m.image->set_position({i * (kMedal + 2), 0});
        m.image->set_mouse_filter(dl::MouseFilter::Ignore);
        m.sparkle = m.image->make_child<dl::AnimatedSprite>("Sparkle");
        m.sparkle->set_frames(frames);
        m.sparkle->set_position({kMedal * 0.5, kMedal * 0.5});
        m.sparkle->hide();
        // This closes the loop: the end of one sparkle starts the wait for the next.
        m.sparkle->animation_finished.connect(this, dl::str("_on_", kNames[i], "_sparkle_end"),
                                              [this, i] { schedule_sparkle(i); });
        m.button = m.image->make_child<BaseButton>("Button");
        m.button->set_size({kMedal, kMedal});
        m.button->set_look(dl::ButtonDrawMode::Normal, {});
        m.button->set_look(dl::ButtonDrawMode::Hover, {});
        m.button->set_look(dl::ButtonDrawMode::Pressed, {});
        m.button->pressed.connect(this, dl::str("_on_", kNames[i], "_pressed"),
                                  [this, i] { on_pressed(i); });
    }
    medals_[0].image->set_texture_path("Assets/Images/GUI/medal/medal-lv-1");
    medals_[1].image->set_texture_path("Assets/Images/GUI/medal/medal-adv-lock");
    medals_[2].image->set_texture_path("Assets/Images/GUI/medal/medal-bless-lock");
}

void RoleMedal::_ready() {
    // A press swells the medal itself.
    for (Medal& m : medals_)
        m.button->set_self_effect_node(m.image);
}

size_t RoleMedal::pending_sparkles() const {
    size_t n = 0;
    // A timer that has fired or been cancelled may live on until its deferred deletion, so queued
    // ones are not counted.
    for (const auto& t : timers_)
        if (t && !t->is_queued_for_deletion()) ++n;
    return n;
}

bool RoleMedal::init_medal_list(int64_t rolePid) {
    const dl::Record* role = nullptr;
    for (const dl::Record& r : widget_support::role_list())
        if (dl::rec_int(r, "pid", -1) == rolePid) {
            role = &r;
            break;
        }
    // Leaves before anything is touched, so an unknown pid keeps the former medals and their
    // running timers.
    if (!role) return false;
    roleInfo = *role;
    // The old chains must end before new ones start. A leftover timer, or a sparkle still playing
    // to its end, would give a medal a second chain.
    for (auto& t : timers_)
        if (dl::Timer* timer = t.get()) timer->queue_free();
    timers_.clear();
    for (Medal& m : medals_) {
        m.sparkle->stop();
        m.sparkle->hide();
    }
    medals_[0].image->set_texture_path("Assets/Images/GUI/medal/medal-lv-" +
                                       dl::rec_str(roleInfo, "level", "1"));
    schedule_sparkle(0);
    // Entry 0 is a filler that keeps the indices equal to those of medals_; the loop starts at 1.
    // An earned adventure medal gets "medal-adv-unlock".
    const char* kinds[] = {nullptr, "adv", "bless"};
    for (int i = 1; i < 3; ++i) {
        const bool earned = dl::rec_bool(roleInfo, kNames[i], false);
        medals_[i].image->set_texture_path(
            dl::str("Assets/Images/GUI/medal/medal-", kinds[i], earned ? "-unlock" : "-lock"));
        if (earned) schedule_sparkle(i);
    }
    return true;
}

// Hides the medal's sparkle and waits SPARKLE_PAUSE plus a random share of SPARKLE_RANDOM: a draw
// of 1.5 gives 4.5 s.
void RoleMedal::schedule_sparkle(int medal) {
    dl::AnimatedSprite* sparkle = medals_[medal].sparkle;
    sparkle->hide();
    auto* timer = make_child<dl::Timer>(dl::str("SparkleTimer", medal));
    timer->set_one_shot(true);
    dl::Ref<dl::Timer> ref(timer);
    // The callback holds its own ref so that it can find and erase its entry in timers_. The timer
    // is still emitting at this moment, hence the deferred queue_free.
    timer->timeout.connect(this, [this, medal, ref] {
        if (dl::Timer* t = ref.get()) t->queue_free();
        std::erase(timers_, ref);
        dl::AnimatedSprite* s = medals_[medal].sparkle;
        s->set_animation("start");
        // The last run ended on its final frame, so the animation is wound back before it is
        // shown.
        s->set_frame(0);
        s->show();
        s->play("start");
    });
    timers_.push_back(ref);
    timer->start(SPARKLE_PAUSE + dl::rng().range_real(0, SPARKLE_RANDOM));
}

void RoleMedal::on_pressed(int medal) {
    // Before a role is set there is nothing to tell, so the press is ignored. Later the level
    // medal always answers, the other two only when earned.
    if (!roleInfo.is_object()) return;
    if (medal == 0) {
        widget_support::add_toast("ToastInfo_Medal_Info_Lv_" + dl::rec_str(roleInfo, "level", "1"),
                                  "RoleMedal");
    } else if (medal == 1) {
        if (dl::rec_bool(roleInfo, "advMedal", false))
            widget_support::add_toast("ToastInfo_Medal_Info_Adv", "RoleMedal");
    } else if (dl::rec_bool(roleInfo, "blessMedal", false)) {
        widget_support::add_toast("ToastInfo_Medal_Info_Bless", "RoleMedal");
    }
}
