/*
 * Announces gains in the camp, such as a skill, a route, a role or a repair, one notice at a time
 * in a dialog that closes itself. A request is queued and its panel saves the change at once; the
 * notice may show only when the FlowManager answers that the save was written. The oldest queued
 * notice is then taken up, drawn by its panel and opened, and closing the dialog runs the panel's
 * follow-up and takes up the next. The queue and the current type are the shared state: an empty
 * current type means that the dialog is free.
 */
#include "Scenes/Home/Dialog/GetRewardSuccessDialog.h"

#include "Components/Card/SacredCardSprite.h"
#include "Components/Common/Build.h"
#include "Components/Common/Clips.h"
#include "Components/Common/MenuParts.h"
#include "Components/Dialog/DialogConatiner.h"
#include "ComponentsEffect/BurstEffects.h"
#include "Scenes/Home/HomeRoles.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TutorialControl.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/text/translation.h"
#include "engine/ui/rich_text.h"

using dl::Record;

namespace {

constexpr const char* ORIGIN = "[GetRewardSuccessDialog] ";
constexpr double PICTURE = 32;
// The picture (or figure) stands in the middle of the panel.
constexpr dl::Vec2 PICTURE_AT{(GetRewardSuccessDialogContent::WIDTH - PICTURE) / 2, 16};

// The panels turn a null result into a failed update, so without a FlowManager their requests are
// refused and not announced.
FlowManager* flow() {
    FlowManager* f = services().flow;
    if (!f) dl::log::error(dl::str(ORIGIN, "no FlowManager: the notice's change is not saved"));
    return f;
}

std::string centred(const std::string& text) {
    return "[center]" + text;
}

// The pointer leads into the live game record, so use it at once and look the role up again later
// instead of keeping it across a save. Null when there is no DataManager, no list or no match.
const Record* game_role(int64_t pid) {
    const DataManager* dm = services().data;
    if (!dm) return nullptr;
    const Record& list = dl::rec_get(dm->game_data, "roleList");
    if (!list.is_array()) return nullptr;
    for (const Record& r : list)
        if (dl::rec_int(r, "pid", -1) == pid) return &r;
    return nullptr;
}

// A panel with a picture in its middle.
class PicturePanel : public RewardSuccessPanel {
public:
    PicturePanel(std::string name, GetRewardSuccessDialogContent& owner)
        : RewardSuccessPanel(std::move(name), owner) {
        picture_ = make_child<dl::TextureRect>("Picture");
        picture_->set_expand(true);
        picture_->set_position(PICTURE_AT);
        picture_->set_size({PICTURE, PICTURE});
        picture_->set_mouse_filter(dl::MouseFilter::Ignore);
    }

protected:
    // The title is passed on as a key, while desc must already be translated: callers run it
    // through dl::tr. An empty picture path hides the picture, and the next call with a path shows
    // it again.
    void fill(const std::string& titleKey, const std::string& desc, const std::string& picture) {
        owner_.title_label()->set_text(titleKey);
        owner_.desc_label()->set_text(centred(desc));
        picture_->set_visible(!picture.empty());
        if (!picture.empty()) picture_->set_texture_path(picture);
    }
    dl::TextureRect* picture_;
};

// A panel that shows a role's camp figure.
class FigurePanel : public RewardSuccessPanel {
public:
    FigurePanel(std::string name, GetRewardSuccessDialogContent& owner)
        : RewardSuccessPanel(std::move(name), owner) {
        figures_ = make_child<dl::Node2D>("RoleContainer");
        figures_->set_position({GetRewardSuccessDialogContent::WIDTH / 2, 44});
    }

protected:
    void show_figure(int64_t pid) {
        // The panel is reused for each notice of its type, so the figure of the last one must go
        // first or the two would stand on top of each other. If the role is not found the place
        // stays empty and the notice still opens.
        figures_->remove_and_queue_free_children();
        if (const Record* role = game_role(pid))
            HomeRoleMth::generate_role(figures_, *role, {0, 0}, "prepareEquip");
        else
            dl::log::warn(dl::str(ORIGIN, "no role with pid ", pid, " to show"));
    }
    dl::Node2D* figures_;
};

class SkillPanel : public PicturePanel {
public:
    // The name must be the request's type plus "Type", here "skill" + "Type", because panel()
    // finds the panel by that name. The same holds for the other panels.
    explicit SkillPanel(GetRewardSuccessDialogContent& o) : PicturePanel("skillType", o) {}
    // False, whether from a missing FlowManager or a refused save, makes the caller drop the
    // request.
    bool update_game_data(const Record& param) override {
        FlowManager* f = flow();
        return f && f->save_home_unlock_role_skill(dl::rec_str(param, "skillId", "-1"));
    }
    void render_success_panel(const Record& param) override {
        const std::string id = dl::rec_str(param, "skillId", "-1");
        const Record& row = dl::rec_get(table("ROLE_SKILL_DATA"), id);
        fill("HomeScene_GetRewardSuccess_SkillType_Title", dl::tr(dl::rec_str(row, "desc", "")),
             "Assets/Images/GUI/Skill/" + id);
    }
};

// The carriage picture of a route: routes 1951..1954 by their number, any
// other by the last scene type of its task row.
std::string carriage_scene_type(const std::string& id) {
    // The id is wrapped in a Record so that rec_int can read the number from text; an id that is
    // no number gives -1 and takes the task row's way.
    const int64_t n = dl::rec_int(Record(id), -1);
    // Route 1953 gives "3". A route outside the range whose row lists the scene types 1 and 2
    // gives "2", the last one.
    if (n >= 1951 && n <= 1954) return std::to_string(n - 1950);
    const Record& types = dl::rec_get(dl::rec_get(table("TASK_DATA"), id), "sceneType");
    if (types.is_array() && !types.empty()) return dl::rec_str(types.back(), "1");
    dl::log::warn(dl::str(ORIGIN, "route ", id, " has no scene type; picture of scene 1"));
    return "1";
}

class CarriagePanel : public PicturePanel {
public:
    explicit CarriagePanel(GetRewardSuccessDialogContent& o) : PicturePanel("carriageType", o) {}
    bool update_game_data(const Record& param) override {
        FlowManager* f = flow();
        return f && f->save_home_unlock_4004_scene(dl::rec_str(param, "carriageId", "-1"));
    }
    void render_success_panel(const Record& param) override {
        fill("HomeScene_GetRewardSuccess_CarriageType_Title",
             dl::tr("HomeScene_GetRewardSuccess_CarriageType_Desc"),
             "Assets/Images/Home/GUI/4004/item-icon/" +
                 carriage_scene_type(dl::rec_str(param, "carriageId", "-1")));
    }
};

class InvitePanel : public FigurePanel {
public:
    explicit InvitePanel(GetRewardSuccessDialogContent& o) : FigurePanel("inviteType", o) {}
    // The recruitment saved the role already.
    bool update_game_data(const Record&) override { return true; }
    // A role that is missing from the record leads to an empty profession and so to an empty
    // description; the title is set all the same.
    void render_success_panel(const Record& param) override {
        const int64_t pid = dl::rec_int(param, "rolePid", -1);
        const Record* role = game_role(pid);
        const std::string prof = role ? dl::rec_str(*role, "professionId", "") : "";
        const Record& row = dl::rec_get(table("ROLE_FIGHT_DIST_DATA"), prof);
        owner_.title_label()->set_text("HomeScene_GetRewardSuccess_InviteType_Title");
        owner_.desc_label()->set_text(centred(dl::tr(dl::rec_str(row, "desc", ""))));
        show_figure(pid);
    }
    // The role reaches the camp's callback only once the notice has closed. It is looked up anew
    // from the pid, since the record may have changed while the dialog was open. Without a role or
    // a callback nothing happens.
    void on_GetRewardSuccessDialog_dialog_after_close(const Record& param) override {
        const Record* role = game_role(dl::rec_int(param, "rolePid", -1));
        if (role && owner_.generate_new_role) owner_.generate_new_role(*role);
    }
};

class MakeSacredPanel : public RewardSuccessPanel {
public:
    explicit MakeSacredPanel(GetRewardSuccessDialogContent& o)
        : RewardSuccessPanel("makeSacredType", o) {
        card_ = add(std::make_unique<SacredCardSprite>());
        card_->set_position({GetRewardSuccessDialogContent::WIDTH / 2, 34});
    }
    // There is nothing to save here, but the request still goes through the queue and waits for
    // the FlowManager's answer like the others.
    bool update_game_data(const Record&) override { return true; }
    void render_success_panel(const Record& param) override {
        const std::string id = dl::rec_str(param, "scaredId", "-1");
        // The card's type is not part of the request: it is read from the record's entry "4006"
        // under the card's id, and stays empty if there is none.
        const DataManager* dm = services().data;
        const std::string type =
            dm ? dl::rec_str(dl::rec_get(dl::rec_get(dm->game_data, "4006"), id), "type", "") : "";
        card_->render_card_item(id, type, true);
        owner_.title_label()->set_text("HomeScene_GetRewardSuccess_MakeSacredType_Title");
        owner_.desc_label()->set_text(
            centred(dl::tr("HomeScene_GetRewardSuccess_MakeSacredType_Desc")));
    }

private:
    SacredCardSprite* card_;
};

class NewSacredPanel : public PicturePanel {
public:
    // The type is spelled "newScared" where it is requested, so the name here must keep that
    // spelling to be found.
    explicit NewSacredPanel(GetRewardSuccessDialogContent& o) : PicturePanel("newScaredType", o) {}
    bool update_game_data(const Record&) override { return true; }
    void render_success_panel(const Record&) override {
        fill("HomeScene_GetRewardSuccess_NewSacredType_Title",
             dl::tr("HomeScene_GetRewardSuccess_NewSacredType_Desc"), "");
    }
};

class RepairPanel : public PicturePanel {
public:
    explicit RepairPanel(GetRewardSuccessDialogContent& o) : PicturePanel("repairType", o) {}
    bool update_game_data(const Record& param) override {
        const std::string id = dl::rec_str(param, "bottomId", "-1");
        FlowManager* f = flow();
        // The repair is saved before the extra item is handed out, so a refused repair gives no
        // item.
        if (!f || !f->save_home_repair_bottom_success_data(id)) return false;
        const std::string prop = dl::rec_str(
            dl::rec_get(dl::rec_get(table("HOME_BOTTOM_DIST_DATA"), id), "repairSuccessAddPropId"),
            "-1");
        // "-1" stands for a repair that brings no item. The callback runs as the request is made,
        // not when the notice is shown.
        if (prop != "-1" && owner_.add_new_ground_item) owner_.add_new_ground_item(prop);
        return true;
    }
    void render_success_panel(const Record& param) override {
        const std::string id = dl::rec_str(param, "bottomId", "-1");
        const Record& row = dl::rec_get(table("HOME_BOTTOM_DIST_DATA"), id);
        fill("HomeScene_GetRewardSuccess_RepairType_Title", dl::tr(dl::rec_str(row, "desc", "")),
             "Assets/Images/Home/GUI/BottomBar/" + id);
    }
    // Only the repairs of "4006" and "4007" lead on to a tutorial, and only after the notice is
    // closed, so the two dialogs do not overlap.
    void on_GetRewardSuccessDialog_dialog_after_close(const Record& param) override {
        const std::string id = dl::rec_str(param, "bottomId", "-1");
        const char* tutorial = id == "4006"   ? "homeWorkshopTutorialDialog"
                               : id == "4007" ? "homeShopTutorialDialog"
                                              : nullptr;
        if (!tutorial) return;
        if (TutorialControl* t = need_service(SLOT_TUTORIALS, "GetRewardSuccessDialog"))
            t->check_and_open_tutorial(tutorial);
    }
};

std::string medal(int64_t level) {
    return dl::str("[img=10]Assets/Images/GUI/medal/medal-lv-", level, "[/img]");
}

class UplevelPanel : public FigurePanel {
public:
    explicit UplevelPanel(GetRewardSuccessDialogContent& o) : FigurePanel("uplevelType", o) {}
    // The level is saved as text here, while the drawing below reads the same field as a number to
    // work out the medal before it.
    bool update_game_data(const Record& param) override {
        FlowManager* f = flow();
        return f && f->save_home_uplevel_role(dl::rec_int(param, "pid", -1),
                                              dl::rec_str(param, "level", ""));
    }
    void render_success_panel(const Record& param) override {
        const int64_t level = dl::rec_int(dl::rec_get(param, "level"), 1);
        owner_.title_label()->set_text("HomeScene_GetRewardSuccess_UplevelType_Title");
        // For level 3 this shows medal 2, an arrow and medal 3.
        owner_.desc_label()->set_text(
            dl::str("[center][valign px=4]", medal(level - 1), " → ", medal(level), "[/valign]"));
        show_figure(dl::rec_int(param, "pid", -1));
        // What the step opens is announced next (and saved now).
        const Record& spec = dl::rec_get(dl::rec_get(param, "upInfo"), "spec");
        // This notice is still the current one, so the request made here is only queued and shows
        // after this dialog has closed. A step with both entries announces the skill alone.
        if (dl::rec_has(spec, "unlockSkill"))
            owner_.open_get_reward_success_dialog(
                "skill", {{"skillId", dl::rec_str(spec, "unlockSkill", "-1")}});
        else if (dl::rec_has(spec, "newScared"))
            owner_.open_get_reward_success_dialog("newScared");
    }
    void on_GetRewardSuccessDialog_dialog_after_close(const Record&) override {
        if (owner_.refresh_role_panel) owner_.refresh_role_panel();
    }
};

} // namespace

// The panel covers the whole content and keeps a plain reference to its owner, so it must not
// outlive it; the content holds the panels below itself.
RewardSuccessPanel::RewardSuccessPanel(std::string name, GetRewardSuccessDialogContent& owner)
    : dl::Control(std::move(name)), owner_(owner) {
    set_size({GetRewardSuccessDialogContent::WIDTH, GetRewardSuccessDialogContent::HEIGHT});
    set_mouse_filter(dl::MouseFilter::Ignore);
}

// Does nothing by default, so a panel overrides it only if something has to follow the closing.
void RewardSuccessPanel::on_GetRewardSuccessDialog_dialog_after_close(const Record&) {}

// ---------------- GetRewardSuccessDialogContent ----------------

GetRewardSuccessDialogContent::GetRewardSuccessDialogContent() : dl::Control("Content") {
    set_size({WIDTH, HEIGHT});
    set_mouse_filter(dl::MouseFilter::Ignore);
    auto* light = make_child<dl::TextureRect>("Light");
    light->set_texture_path("Assets/Images/Home/GUI/GetRewardSuccess/light");
    light->set_expand(true);
    // The light reaches 16 beyond the content on each side and turns or scales about its centre.
    // It stays hidden until the clip calls show() at time 0.
    light->set_position({-16, -16});
    light->set_size({WIDTH + 32, HEIGHT + 32});
    light->set_pivot_offset(light->size() * 0.5);
    light->set_mouse_filter(dl::MouseFilter::Ignore);
    light->hide();
    fireworks_ = build::pass_through(this, "FireworksContainer", {{0, 0}, {WIDTH, HEIGHT}});
    panels_ = build::pass_through(this, "RewardSuccessInfoContainer", {{0, 0}, {WIDTH, HEIGHT}});
    panels_->add(std::make_unique<SkillPanel>(*this));
    panels_->add(std::make_unique<CarriagePanel>(*this));
    panels_->add(std::make_unique<InvitePanel>(*this));
    panels_->add(std::make_unique<MakeSacredPanel>(*this));
    panels_->add(std::make_unique<NewSacredPanel>(*this));
    panels_->add(std::make_unique<RepairPanel>(*this));
    panels_->add(std::make_unique<UplevelPanel>(*this));
    // Panels start hidden; take_up_next hides them all again and show_current shows the one in
    // use, so no two are visible together.
    for (const auto& p : panels_->children())
        static_cast<dl::Control*>(p.get())->hide();
    auto* labelBg = build::pass_through(this, "LabelBg", {{0, 3}, {WIDTH, 10}});
    title_ = build::label(labelBg, "Label", "", {0, 0});
    title_->set_size({WIDTH, 10});
    title_->set_align(dl::Label::Align::Center);
    desc_ = menu_parts::rich_label(this, "DescLabel", {{6, 62}, {WIDTH - 12, 30}});
    delayTween_ = make_child<dl::Tween>("EffectDelayTween");
    // The delay and the fireworks have a tween each, so that starting one does not touch callbacks
    // waiting in the other.
    fireworksTween_ = make_child<dl::Tween>("FireworksTween");
    closeTimer_ = make_child<dl::Timer>("CloseTimer");
    closeTimer_->set_one_shot(true);
    closeTimer_->timeout.connect(this, &GetRewardSuccessDialogContent::_on_CloseTimer_timeout);
    anim_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    auto clip = clips::pop_in("light", {.length = 0.6, .scale = {0.4, 0.4}, .path = "Light"});
    clip->method_track(".").call(0, [light] { light->show(); });
    anim_->add_animation(clip);
}

// Has to be called before the first request. The current type is freed in the handler connected
// here, so without it the first notice would hold the queue for good.
void GetRewardSuccessDialogContent::attach(DialogConatiner* dialog) {
    dialog_ = dialog;
    dialog->dialog_after_close.connect(
        this, &GetRewardSuccessDialogContent::_on_GetRewardSuccessDialog_dialog_after_close);
}

// Gives null for a type without a panel; "repair" is looked up as "repairType".
RewardSuccessPanel* GetRewardSuccessDialogContent::panel(const std::string& rType) const {
    return dynamic_cast<RewardSuccessPanel*>(panels_->get_node(rType + "Type"));
}

// True means that the request is queued, not that it is shown or written yet; false means that the
// panel refused the change and the entry is gone again.
bool GetRewardSuccessDialogContent::open_get_reward_success_dialog(const std::string& rType,
                                                                   const Record& rParam,
                                                                   double delay) {
    const Record param = rParam.is_object() ? rParam : Record::object();
    // Each request gets its own number because its place in the queue can shift before the answer
    // comes.
    const int64_t id = nextNotice_++;
    rewardsAnimListCache.push_back(
        {{"rType", rType}, {"rParam", param}, {"delay", delay}, {"id", id}, {"saved", false}});
    // A type without a panel passes this check, as there is nothing to save, and is thrown out
    // with an error once its turn comes.
    if (RewardSuccessPanel* p = panel(rType); p && !p->update_game_data(param)) {
        // The change did not reach the record: no notice announces it.
        rewardsAnimListCache.erase(rewardsAnimListCache.end() - 1);
        dl::log::warn(dl::str(ORIGIN, "open_get_reward_success_dialog rType [", rType,
                              "] 保存未成功, 不显示通知 ", param.dump()));
        return false;
    }
    // A notice shows once its save is written (a frame or two later, since
    // the frame never waits for the writer); one whose save is refused is
    // dropped, so no notice announces what was not kept.
    dl::Ref<GetRewardSuccessDialogContent> self(this);
    // The answer may come when this content no longer exists, so the callback goes through the
    // reference and does nothing if it is empty. Without a FlowManager the request counts as
    // written at once.
    auto answered = [self, id](bool written) {
        if (GetRewardSuccessDialogContent* me = self.get()) me->notice_answered(id, written);
    };
    if (FlowManager* flow = services().flow)
        flow->when_answered(true, answered);
    else
        answered(true);
    return true;
}

void GetRewardSuccessDialogContent::notice_answered(int64_t id, bool written) {
    for (auto it = rewardsAnimListCache.begin(); it != rewardsAnimListCache.end(); ++it) {
        if (dl::rec_int(*it, "id", -1) != id) continue;
        if (!written) {
            dl::log::warn(dl::str(ORIGIN, "open_get_reward_success_dialog rType [",
                                  dl::rec_str(*it, "rType", ""), "] 保存未成功, 不显示通知 ",
                                  dl::rec_get(*it, "rParam").dump()));
            rewardsAnimListCache.erase(it);
            return;
        }
        (*it)["saved"] = true;
        // The delay is read before the call and the method returns right after it, because
        // take_up_next may erase from the list and leave the iterator invalid.
        take_up_next(dl::rec_real(*it, "delay", 0.0));
        return;
    }
}

// Only the head of the queue is looked at: if the first entry is still waiting for its save, a
// second one already saved waits too. One call takes up at most one notice that can be shown,
// since setting the current type ends the loop.
void GetRewardSuccessDialogContent::take_up_next(double delay) {
    // In the order queued: a notice waits for the one before it.
    while (currentRewardType.empty() && !rewardsAnimListCache.empty() &&
           dl::rec_bool(rewardsAnimListCache[0], "saved", false)) {
        // Taken by value, because the entry is erased from the list on the next line.
        Record entry = rewardsAnimListCache[0];
        rewardsAnimListCache.erase(rewardsAnimListCache.begin());
        // Set before any delay starts, so that a request answered during the wait cannot take the
        // dialog.
        currentRewardType = dl::rec_str(entry, "rType", "");
        currentParam_ = dl::rec_get(entry, "rParam");
        for (const auto& p : panels_->children())
            static_cast<dl::Control*>(p.get())->hide();
        if (!panel(currentRewardType)) {
            dl::log::error(dl::str(ORIGIN, "open_get_reward_success_dialog rType [",
                                   currentRewardType, "] 不存在"));
            // Freed again, so that one unknown type does not block the notices behind it.
            currentRewardType.clear();
            continue;
        }
        if (delay > 0) {
            delayTween_->interpolate_callback(this, delay, [this] { show_current(); });
            delayTween_->start();
        } else {
            show_current();
        }
    }
}

void GetRewardSuccessDialogContent::show_current() {
    RewardSuccessPanel* p = panel(currentRewardType);
    if (!p) return;
    // The panel is filled before the dialog opens, so the last notice's text is not seen. Requests
    // made while filling stay queued, since the current type is set.
    p->render_success_panel(currentParam_);
    p->show();
    if (AudioManager* audio = services().audio) audio->play_once_effect("RoleJoin");
    anim_->play("light");
    if (dialog_) dialog_->open_dialog("center", {0, 0});
    // Each round bursts one firework now and one later: with two rounds, two at once, one after
    // FIREWORK_STEP and one after twice that.
    for (int i = 0; i < FIREWORK_PAIRS; ++i) {
        burst_firework();
        fireworksTween_->interpolate_callback(this, (i + 1) * FIREWORK_STEP,
                                              [this] { burst_firework(); });
    }
    fireworksTween_->start();
    closeTimer_->start(CLOSE_SECONDS);
}

void GetRewardSuccessDialogContent::burst_firework() {
    auto* f = fireworks_->add(std::make_unique<FireworksParticlesEffect>());
    const dl::Vec2 area = fireworks_->size();
    f->set_position({dl::rng().range_real(0, area.x), dl::rng().range_real(0, area.y)});
}

void GetRewardSuccessDialogContent::_on_CloseTimer_timeout() {
    // Closing only starts the end of the notice; the queue moves on in the after-close handler.
    closeTimer_->stop();
    if (dialog_) dialog_->close_dialog();
}

void GetRewardSuccessDialogContent::_on_GetRewardSuccessDialog_dialog_after_close() {
    // If the dialog was closed before the time ran out, a timer still running would close the next
    // notice too early.
    closeTimer_->stop();
    // Both are kept in locals, since the panel's follow-up may make a new request and a notice
    // taken up then would overwrite the members.
    const std::string shown = currentRewardType;
    const Record param = currentParam_;
    currentRewardType.clear();
    if (RewardSuccessPanel* p = panel(shown))
        p->on_GetRewardSuccessDialog_dialog_after_close(param);
    // Comes after the follow-up, and opens the next saved notice without a delay. If the follow-up
    // has already brought one up, the call does nothing.
    take_up_next(0);
}
