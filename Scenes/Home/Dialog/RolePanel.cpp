/*
 * Runs the role panel and the level-up dialog opened from it. The panel keeps an index into the
 * game record's `roleList` and draws that role's figure, profile, button and skill cards. Its
 * button checks the medals and passes the role's pid to the level-up dialog, which copies the
 * role, works out the next level and draws itself just before it opens. Confirming there takes the
 * materials from the live counts first and then queues a notice or saves directly; if the level-up
 * is refused, the materials are given back.
 */
#include "Scenes/Home/Dialog/RolePanel.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Components/Card/SkillDescItem.h"
#include "Components/Common/BaseButton.h"
#include "Components/Common/Build.h"
#include "Components/Common/MenuParts.h"
#include "Components/Common/SwiperHead.h"
#include "Components/Common/Theme.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Components/Role/RoleHeadIcon.h"
#include "Components/Role/RoleMedal.h"
#include "Components/Role/RoleProfile.h"
#include "Components/Role/RoleResistanceLabels.h"
#include "Components/Role/RoleSelectList.h"
#include "Components/Role/RoleWindow.h"
#include "Scenes/Home/HomeTopbar.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/HomeLiveCounts.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/ToastQueue.h"
#include "Scripts/Method/RoleSkillMth.h"
#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/text/translation.h"
#include "engine/ui/containers.h"

using dl::Record;

namespace {

constexpr const char* UP_ORIGIN = "[UpRoleLevelDialog] ";

void toast(const char* key) {
    if (ToastQueue* toasts = need_service(SLOT_TOASTS, "RolePanel")) toasts->add_toast_info(key);
}

void page_turn() {
    if (AudioManager* audio = services().audio) audio->play_once_repeat_effect("PageTurn");
}

// The result refers into the live game data, or to a static empty array when there is no data or
// no list, so callers can loop over it or ask its size without a check of their own.
const Record& roles() {
    static const Record none = Record::array();
    const DataManager* dm = services().data;
    if (!dm) return none;
    const Record& r = dl::rec_get(dm->game_data, "roleList");
    return r.is_array() ? r : none;
}

// The pointer leads into `roleList` itself. Copy the role, as `open_up_role_level_dialog` does,
// when it has to outlast a change of that list.
const Record* role_by_pid(int64_t pid) {
    for (const Record& r : roles())
        if (dl::rec_int(r, "pid", -1) == pid) return &r;
    return nullptr;
}

dl::Control* group(dl::Node* parent, const char* name, dl::Rect2 rect) {
    auto* c = parent->make_child<dl::Control>(name);
    c->set_position(rect.position);
    c->set_size(rect.size);
    c->set_mouse_filter(dl::MouseFilter::Ignore);
    return c;
}

} // namespace

const Record& role_level_steps(const std::string& professionId) {
    static const Record none = Record::array();
    const Record& steps =
        dl::rec_get(dl::rec_get(table("ROLE_FIGHT_DIST_DATA"), professionId), "upLevel");
    return steps.is_array() ? steps : none;
}

// The step at index level - 1 leads from that level to the next: level "1" uses the first entry,
// and with two entries level "3" has none. Null therefore means that the role cannot rise further;
// a level text that is not a number reads as 0 and gives null too.
const Record* role_next_step(const std::string& professionId, const std::string& level) {
    const Record& steps = role_level_steps(professionId);
    const int64_t lv = std::atoll(level.c_str());
    if (lv < 1 || static_cast<size_t>(lv - 1) >= steps.size()) return nullptr;
    return &steps[static_cast<size_t>(lv - 1)];
}

// ---------------- a cost line ----------------

PropLi::PropLi(std::string name) : dl::Control(std::move(name)) {
    set_size({80, 12});
    set_min_size({80, 12});
    set_mouse_filter(dl::MouseFilter::Ignore);
    image_ = make_child<dl::TextureRect>("Image");
    image_->set_expand(true);
    image_->set_size({10, 10});
    image_->set_mouse_filter(dl::MouseFilter::Ignore);
    label_ = build::plain_label(this, "Label", "", {13, 1});
}

// `count` is what the level needs and `campCount` what the camp holds, so 3 needed of 5 reads "3 /
// 5". An exact match is enough. A line that falls short is dimmed to 0x66 / 255 = 40 % opacity,
// and the result tells the caller whether this material suffices.
bool PropLi::render_prop_li(const std::string& key, int64_t count, int64_t campCount) {
    image_->set_texture_path("Assets/Images/Props/" + key);
    label_->set_text(dl::str(count, " / ", campCount, " "));
    const bool enough = count <= campCount;
    label_->set_font_color(enough ? dl::Color{1, 1, 1, 1} : dl::Color{1, 1, 1, 0x66 / 255.0});
    return enough;
}

// ---------------- the level-up dialog ----------------

UpRoleLevelDialogContent::UpRoleLevelDialogContent() : dl::Control("Content") {
    set_mouse_filter(dl::MouseFilter::Ignore);
    build::label(this, "Title", "HomeScene_UpRoleLevelDialog_Title", {8, 5});
    dl::Control* windows = group(this, "RoleWindowConatiner", {{8, 18}, {100, 44}});
    window1_ = windows->make_child<RoleWindow>("RoleWindow1");
    window2_ = windows->make_child<RoleWindow>("RoleWindow2");
    window2_->set_position({60, 0});
    medal1_ = windows->make_child<LevelMedal>("LevelMedal1");
    medal1_->set_position({8, 40});
    medal2_ = windows->make_child<LevelMedal>("LevelMedal2");
    // 68 is the second window's x of 60 plus the first medal's 8, so both medals sit alike under
    // their windows.
    medal2_->set_position({68, 40});
    build::plain_label(windows, "Arrow", "→", {42, 16});

    dl::Control* up = group(this, "RoleUpSkillContainer", {{8, 72}, {100, 30}});
    // Holds three groups on the same spot, "Skill", "NewCard" and "Empty". `on_before_open` hides
    // them all and shows one, finding it by name, so a renamed group has to be renamed there as
    // well.
    upSkill_ = group(up, "Content", {{0, 0}, {100, 30}});
    dl::Control* skill = group(upSkill_, "Skill", {{0, 0}, {100, 30}});
    auto* icon = skill->make_child<dl::TextureRect>("SkillIcon");
    icon->set_expand(true);
    icon->set_size({16, 16});
    icon->set_mouse_filter(dl::MouseFilter::Ignore);
    auto* desc = build::label(skill, "SkillDesc", "", {20, 0});
    desc->set_size({80, 30});
    desc->set_autowrap(true);
    dl::Control* card = group(upSkill_, "NewCard", {{0, 0}, {100, 30}});
    build::label(card, "Label", "HomeScene_UpRoleLevelDialog_NewCard", {0, 4});
    dl::Control* empty = group(upSkill_, "Empty", {{0, 0}, {100, 30}});
    build::label(empty, "Label", "HomeScene_UpRoleLevelDialog_Empty", {0, 4});

    dl::Control* info = group(this, "RoleInfoConatiner", {{118, 18}, {80, 90}});
    attrs1_ = info->make_child<RoleResistanceLabels>("RoleResistanceLabels1");
    attrs1_->set_render_num_len(false, 25, 8, 1);
    attrs2_ = info->make_child<RoleResistanceLabels>("RoleResistanceLabels2");
    attrs2_->set_position({56, 0});
    attrs2_->set_render_num_len(false, 25, 8, 1);

    dl::Control* need = group(this, "NeedPropsConatiner", {{190, 18}, {82, 80}});
    build::label(need, "Title", "HomeScene_UpRoleLevelDialog_Need", {0, 0});
    needProps_ = need->make_child<dl::VBoxContainer>("VBoxContainer");
    needProps_->set_position({0, 12});
    needProps_->set_separation(2);
    needProps_->set_mouse_filter(dl::MouseFilter::Ignore);

    dl::Control* btns = group(this, "BtnContainer", {{190, 112}, {80, 20}});
    up_ = menu_parts::button(btns, "UpLevelButton", "HomeScene_UpRoleLevelDialog_UpLevelBtn",
                             {{0, 0}, {64, 16}});
    up_->pressed.connect(this, &UpRoleLevelDialogContent::_on_UpLevelButton_pressed);
    auto* close = make_child<CloseButton>();
    close->set_expand(true);
    close->set_size({12, 12});
    // The 12 px button at x 267 ends at 279, 1 px short of 280, to match its distance from the
    // top.
    close->set_position({280 - 13, 1});
}

// `dialog` must not be null here, although later uses of `dialog_` check it. The connection makes
// every opening of the dialog redraw the content.
void UpRoleLevelDialogContent::attach(DialogConatiner* dialog, HomeTopbar* topbar) {
    dialog_ = dialog;
    topbar_ = topbar;
    dialog->dialog_before_open.connect(this, &UpRoleLevelDialogContent::on_before_open);
}

void UpRoleLevelDialogContent::open_up_role_level_dialog(int64_t pid) {
    const Record* role = role_by_pid(pid);
    if (!role) {
        dl::log::warn(dl::str(UP_ORIGIN, "open_up_role_level_dialog: no role with pid ", pid));
        return;
    }
    // All three fields are set before the dialog opens, because `on_before_open` draws from them
    // and the button's handler reads them again later. `roleInfo` is a copy, so the dialog keeps
    // showing the level it was opened for. The target level is text as well: "1" becomes "2", and
    // a role without a level counts as "1".
    rolePid = pid;
    roleInfo = *role;
    roleUpToLevel = std::to_string(std::atoll(dl::rec_str(*role, "level", "1").c_str()) + 1);
    if (dialog_) dialog_->open_dialog("center", {0, 0});
}

void UpRoleLevelDialogContent::on_before_open() {
    // No role has been chosen yet, so there is nothing to draw.
    if (!roleInfo.is_object()) return;
    const std::string prof = dl::rec_str(roleInfo, "professionId", "101");
    const std::string level = dl::rec_str(roleInfo, "level", "1");
    window1_->gen_role(prof);
    window2_->gen_role(prof);
    medal1_->render_level_medal(level);
    medal2_->render_level_medal(roleUpToLevel);

    const Record* step = role_next_step(prof, level);
    // An empty record stands in when there is no next step; it is not an object, so the checks
    // below fall through to the "Empty" group.
    const Record& spec = step ? dl::rec_get(*step, "spec") : Record();
    for (const auto& c : upSkill_->children())
        if (auto* ci = dynamic_cast<dl::CanvasItem*>(c.get())) ci->hide();
    // A step holding both keys shows the skill, since `unlockSkill` is asked first.
    if (spec.is_object() && spec.contains("unlockSkill")) {
        const std::string skillId = dl::rec_str(spec, "unlockSkill", "");
        auto* skill = upSkill_->get_node_as<dl::Control>("Skill");
        skill->show();
        skill->get_node_as<dl::TextureRect>("SkillIcon")
            ->set_texture_path("Assets/Images/GUI/Skill/" + skillId);
        skill->get_node_as<dl::Label>("SkillDesc")
            ->set_text(dl::rec_str(dl::rec_get(table("ROLE_SKILL_DATA"), skillId), "desc", ""));
    } else if (spec.is_object() && spec.contains("newScared")) {
        upSkill_->get_node_as<dl::Control>("NewCard")->show();
    } else {
        upSkill_->get_node_as<dl::Control>("Empty")->show();
    }

    attrs1_->parser_role_attr(prof, level);
    attrs2_->parser_role_up_level_attr(prof, roleUpToLevel, {-18, -1});

    // The lines of the previous opening go first, or the materials of two roles would stand in one
    // list.
    needProps_->remove_and_queue_free_children();
    bool enough = true;
    const Record& need = step ? dl::rec_get(*step, "needProps") : Record();
    if (need.is_object()) {
        for (const auto& [key, count] : need.items()) {
            auto* line = needProps_->make_child<PropLi>();
            // This compares with the number the top bar is showing, rounded to a whole one, and
            // with 0 when there is no top bar. It decides only the look of the dialog; the press
            // itself takes from the live counts, which may refuse.
            const int64_t shown =
                topbar_ ? static_cast<int64_t>(std::lround(topbar_->shown(key))) : 0;
            const int64_t n = dl::rec_int(count, 0);
            // The call stands before `&& enough` on purpose: the other way round, the first
            // missing material would cut the evaluation short and leave the later lines undrawn.
            enough = line->render_prop_li(key, n, shown) && enough;
        }
    }
    up_->set_disabled(!enough);
}

// The step is looked up again from the copied role, and its materials are taken before anything is
// queued or saved. From then on every way out must either hand the level-up over or return what
// was taken.
void UpRoleLevelDialogContent::_on_UpLevelButton_pressed() {
    const std::string prof = dl::rec_str(roleInfo, "professionId", "101");
    const std::string level = dl::rec_str(roleInfo, "level", "1");
    const Record* step = role_next_step(prof, level);
    // The button is disabled for missing materials but not for a missing step, so that case is
    // caught here, before any material is touched.
    if (!step) {
        dl::log::warn(dl::str(UP_ORIGIN, "_on_UpLevelButton_pressed 升级失败"));
        dl::log::warn(
            dl::str("等级列表长度: ", role_level_steps(prof).size(), " | 升级需求等级: ", level));
        if (dialog_) dialog_->close_dialog();
        return;
    }
    HomeLiveCounts* counts = need_service(SLOT_HOME_COUNTS, "UpRoleLevelDialog");
    if (!counts) return;
    const Record& need = dl::rec_get(*step, "needProps");
    std::vector<std::pair<std::string, int64_t>> taken;
    if (need.is_object()) {
        for (const auto& [key, count] : need.items()) {
            const int64_t n = dl::rec_int(count, 0);
            // Materials are taken one by one, so a refusal can come after others have already
            // gone. If the first is taken and the second refused, the first is added back and the
            // dialog stays open.
            if (!counts->reduce_props(key, n)) {
                dl::log::warn(dl::str(UP_ORIGIN, "_on_UpLevelButton_pressed 材料不足升级失败"));
                // What was taken for this level goes back.
                for (const auto& [k, m] : taken)
                    counts->add_props(k, m);
                return;
            }
            // Noted only after it was really taken; a refused material must not be in the list, or
            // the refund would add more than was removed.
            taken.emplace_back(key, n);
        }
    }
    // The step is stored in the record along with the pid and the target level, so whoever handles
    // the notice need not look it up.
    const Record param{{"pid", rolePid}, {"level", roleUpToLevel}, {"upInfo", *step}};
    bool queued = false;
    // When `queue_notice` is set it takes the level-up and its result says whether it was
    // accepted; the direct save is not tried as well. With neither a queue nor a flow manager,
    // `queued` stays false and the materials go back below.
    if (queue_notice) {
        queued = queue_notice("uplevel", param);
    } else if (FlowManager* flow = services().flow) {
        // No notices to queue: the level is saved at once.
        queued = flow->save_home_uplevel_role(rolePid, roleUpToLevel);
    }
    // Not saved, at once or when the writer is done: what was taken goes back.
    auto giveBack = [taken, pid = rolePid] {
        dl::log::error(dl::str(UP_ORIGIN, "the level-up of role ", pid, " was not saved"));
        // This can run after the press has ended, when the dialog may already show another role.
        // That is why the pid and the taken materials are captured by value and the live counts
        // are fetched anew.
        if (HomeLiveCounts* live = need_service(SLOT_HOME_COUNTS, "UpRoleLevelDialog"))
            for (const auto& [k, m] : taken)
                live->add_props(k, m);
    };
    // The flow manager gets both the first answer and the refund, as a save that was accepted can
    // still fail later. Without it there is nothing to wait for, and `queued` alone decides.
    if (FlowManager* flow = services().flow)
        flow->give_back_if_refused(queued, giveBack);
    else if (!queued)
        giveBack();
    if (dialog_) dialog_->close_dialog();
}

// ---------------- the role panel ----------------

RolePanelContent::RolePanelContent() : dl::Control("Content") {
    set_mouse_filter(dl::MouseFilter::Ignore);
    window_ = make_child<RoleWindow>("RoleWindow");
    window_->set_position({8, 6});
    window_->set_size({44, 44});
    list_ = make_child<RoleSelectList>();
    list_->set_position({4, 126});
    list_->changed_role_head_idx.connect(this, "_on_RoleSelectList_changed_role_head_idx",
                                         [this](int idx) { set_activeRoleIdx(idx); });

    dl::Control* info = group(this, "RoleInfo", {{56, 4}, {100, 104}});
    name_ = build::plain_label(info, "RoleNameLabel", "", {0, 0});
    desc_ = build::label(info, "RoleDescLabel", "", {0, 12});
    desc_->set_size({96, 32});
    desc_->set_autowrap(true);
    medal_ = info->make_child<RoleMedal>();
    medal_->set_position({0, 46});
    attrs_ = info->make_child<RoleResistanceLabels>("RoleResistanceLabels");
    attrs_->set_position({-54, 76});
    // Three stats a row, each column a little wider than the longest caption
    // with its value in the interface font ("位移抗性: 12%" is 52 px), so that
    // neighbours never touch; the third ends left of the skill tabs.
    attrs_->set_render_num_len(false, 54, 9, 3);

    dl::Control* btns = group(this, "RoleBtnContainer", {{8, 56}, {44, 20}});
    up_ = menu_parts::button(btns, "UpLevelButton", "HomeScene_4001_RoleBtnContainer_PowerUp",
                             {{0, 0}, {44, 16}});
    up_->pressed.connect(this, &RolePanelContent::_on_UpLevelButton_pressed);

    swiper_ = make_child<SwiperHead>();
    // Under the close button's corner: the English tabs ("Attacks") take
    // the whole width of the skill column.
    swiper_->set_position({159, 14});
    // The order matters: `render_skill_list` reads tab 0 as "skill", 1 as "attack" and any other
    // as "move".
    swiper_->swipeItemTextList = {"HomeScene_4001_SwiperHead1", "HomeScene_4001_SwiperHead2",
                                  "HomeScene_4001_SwiperHead3"};
    swiper_->changed_swiper_item.connect(this, "_on_SwiperHead_changed_swiper_item",
                                         [this](int idx) { set_activeSwiperIdx(idx); });
    // The tab's four skill cards at full size, one under another in a list
    // that scrolls: two show at a time, and every line of them reads.
    skillList_ = make_child<dl::ScrollContainer>("SkillDescContainer");
    skillList_->set_position({159, 29});
    skillList_->set_size({SkillDescItem::WIDTH, 121});
    auto* column = skillList_->make_child<dl::VBoxContainer>("Cards");
    column->set_separation(2);
    column->set_mouse_filter(dl::MouseFilter::Ignore);
    // The cards go into this inner column, while the scroll position belongs to `skillList_`
    // around it.
    skills_ = column;

    auto* close = make_child<CloseButton>();
    close->set_expand(true);
    close->set_size({12, 12});
    close->set_position({280 - 13, 1});
}

void RolePanelContent::attach(DialogConatiner* dialog, UpRoleLevelDialogContent* upLevel) {
    dialog_ = dialog;
    upLevel_ = upLevel;
    dialog->dialog_before_open.connect(this, &RolePanelContent::on_before_open);
    dialog->dialog_after_open.connect(this, "_on_4001_dialog_after_open", [] {});
    dialog->dialog_before_close.connect(this, &RolePanelContent::on_before_close);
}

// Null for an index outside the list, a negative one included, or for an entry that is not an
// object. The drawing methods accept that and show an empty panel state, so the index need not be
// checked when it is set.
const Record* RolePanelContent::active_role() const {
    const Record& r = roles();
    if (activeRoleIdx_ < 0 || static_cast<size_t>(activeRoleIdx_) >= r.size()) return nullptr;
    const Record& role = r[static_cast<size_t>(activeRoleIdx_)];
    return role.is_object() ? &role : nullptr;
}

// The same index again changes nothing, so a role whose data has changed needs
// `refresh_render_content`. The skill cards are not drawn here; that is left to
// `set_activeSwiperIdx`, which the swiper's signal calls.
void RolePanelContent::set_activeRoleIdx(int idx) {
    if (idx == activeRoleIdx_) return;
    activeRoleIdx_ = idx;
    render_figure();
    render_info();
    render_up_button();
    // Another role starts on the first tab.
    swiper_->reset_list();
}

// Unlike the role index, an equal tab is not filtered out: the role may have changed while the tab
// stayed the same, and the cards must then be drawn again.
void RolePanelContent::set_activeSwiperIdx(int idx) {
    activeSwiperIdx_ = idx;
    render_skill_list();
}

void RolePanelContent::refresh_render_content() {
    render_figure();
    list_->render_role_select_list();
    render_info();
    render_up_button();
    render_skill_list();
}

// Levels and medals may have changed since the last opening, so everything is drawn from the game
// data again, even for an unchanged index.
void RolePanelContent::on_before_open() {
    refresh_render_content();
    page_turn();
}

void RolePanelContent::on_before_close() {
    list_->reset_list();
    window_->clear_role();
}

void RolePanelContent::render_figure() {
    const Record* role = active_role();
    if (!role) {
        window_->clear_role();
        return;
    }
    window_->gen_role(dl::rec_str(*role, "professionId", "101"));
}

void RolePanelContent::render_info() {
    show_role_profile(active_role(), *name_, *desc_, *medal_, *attrs_);
}

// Asks only whether a further level exists; medals are checked at the press, so that the player is
// told which one is missing. No active role gives the same disabled button and caption as a full
// level.
void RolePanelContent::render_up_button() {
    const Record* role = active_role();
    const bool next = role && role_next_step(dl::rec_str(*role, "professionId", "101"),
                                             dl::rec_str(*role, "level", "1"));
    up_->set_disabled(!next);
    up_->set_text(next ? "HomeScene_4001_RoleBtnContainer_PowerUp"
                       : "HomeScene_4001_UpLevelBtn_FullLevel");
}

void RolePanelContent::render_skill_list() {
    skills_->remove_and_queue_free_children();
    skillList_->set_scroll_vertical(0);
    const Record* role = active_role();
    const char* kind = activeSwiperIdx_ == 0 ? "skill" : activeSwiperIdx_ == 1 ? "attack" : "move";
    std::vector<std::string> ids;
    const Record& skills = role ? dl::rec_get(*role, "skill") : Record();
    RoleSkillMth mth;
    // Collects the ids of the tab's kind in the order of the role's record. Ids beyond
    // `SKILL_SLOTS` get no card.
    if (skills.is_object())
        for (const auto& [id, entry] : skills.items())
            if (mth.get_skill_type(id) == kind) ids.push_back(id);
    // The slots come one after another; a timer still waiting is freed with
    // the container's other children at the next drawing.
    for (int i = 0; i < SKILL_SLOTS; ++i) {
        auto* timer = skills_->make_child<dl::Timer>(dl::str("SlotTimer", i));
        timer->set_one_shot(true);
        // The first card comes after 0.1 s and each next one 0.05 s later, the third at 0.2 s.
        // Since a card is appended to the column when its timer fires, this also keeps the cards
        // in order.
        timer->set_wait_time(0.1 + 0.05 * i);
        // The timer fires after this method has returned, when the local `skills` is gone, so the
        // callback needs a copy of its own.
        const Record skillsCopy = skills;
        timer->timeout.connect(this, dl::str("slot", i), [this, i, ids, skillsCopy, timer] {
            add_skill_slot(i, ids, skillsCopy);
            timer->remove_and_queue_free();
        });
        timer->start();
    }
}

void RolePanelContent::add_skill_slot(int i, const std::vector<std::string>& ids,
                                      const Record& skills) {
    auto* item = skills_->make_child<SkillDescItem>(dl::str("SkillDescItem", i));
    item->hasAddJuice = true;
    item->set_scale({0.6, 0.6});
    item->set_modulate({1, 1, 1, 0});
    // A tab with fewer skills than slots is filled up with null cards: with two ids, slots 2 and 3
    // end here.
    if (static_cast<size_t>(i) >= ids.size()) {
        item->set_isNull(true);
        return;
    }
    const std::string& id = ids[static_cast<size_t>(i)];
    const std::string level = dl::rec_str(dl::rec_get(skills, id), "level", "0");
    // Level "0", also assumed when the entry has no level, means not learned yet: the card is
    // locked and opened as "normal" without asking the table for a type.
    if (level == "0") {
        item->set_isLock(true);
        item->open_skill_desc(id, level, "normal");
        return;
    }
    // The type is kept per level, under the skill's id and then its level, so the same skill can
    // differ in type from one level to another.
    const std::string used = dl::rec_str(
        dl::rec_get(dl::rec_get(table("ROLE_SKILL_DATA"), id), level), "type", "normal");
    item->open_skill_desc(id, level, used);
}

// Level "1" needs `advMedal` and level "2" `blessMedal`, and a missing flag counts as not owned.
// In both cases a toast names the reason and the dialog stays closed. Other levels pass without a
// medal. Only the pid is handed over; the dialog finds the role by it again.
void RolePanelContent::_on_UpLevelButton_pressed() {
    const Record* role = active_role();
    if (!role) return;
    const std::string level = dl::rec_str(*role, "level", "1");
    if (level == "1" && !dl::rec_bool(*role, "advMedal", false)) {
        toast("ToastInfo_Uplevel_Fail_No_Adv");
        return;
    }
    if (level == "2" && !dl::rec_bool(*role, "blessMedal", false)) {
        toast("ToastInfo_Uplevel_Fail_No_Bless");
        return;
    }
    if (upLevel_) upLevel_->open_up_role_level_dialog(dl::rec_int(*role, "pid", -1));
}
