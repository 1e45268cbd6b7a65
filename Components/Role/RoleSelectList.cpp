/*
 * Shows the role list page by page as a row of heads, one of them selected. set_pageIdx clears the
 * row, starts one timer per head and selects place 0; each timer later calls make_head, so heads
 * appear one after another. A press on a head goes to the list's set_activedIdx, which updates the
 * marks and emits the role's index in the whole list. Places (roleIdx, activedIdx_) count within
 * the page, and first_on_page turns them into list indices.
 */
#include "Components/Role/RoleSelectList.h"

#include <algorithm>

#include "Components/Common/BaseButton.h"
#include "Components/Common/Clips.h"
#include "Components/Common/Theme.h"
#include "Components/Common/WidgetSupport.h"
#include "Components/Role/RoleHeadIcon.h"
#include "engine/animation/animation.h"
#include "engine/core/timer.h"

namespace {
constexpr double kGap = 2;
constexpr double kButton = 10;
} // namespace

RoleHeadItem::RoleHeadItem(RoleSelectList* list, std::string name)
    : dl::Control(std::move(name)), list_(list) {
    set_size({SIZE, SIZE});
    // Scaling in the clips then works from the middle of the head, not from its corner.
    set_pivot_offset(size() * 0.5);
    set_mouse_filter(dl::MouseFilter::Ignore);
    // The border frames the head from behind; the mask dims it.
    border_ = make_child<dl::TextureRect>("Border");
    border_->set_expand(true);
    border_->set_size(size());
    border_->set_mouse_filter(dl::MouseFilter::Ignore);
    icon_ = make_child<RoleHeadIcon>("RoleHeadIcon");
    icon_->set_position({2, 2});
    mask_ = make_child<dl::ColorRect>("Mask", dl::Color(0, 0, 0, 0.45));
    mask_->set_position({2, 2});
    mask_->set_size({SIZE - 4, SIZE - 4});
    mask_->set_mouse_filter(dl::MouseFilter::Ignore);
    fightLabel_ = make_child<dl::Label>("FightIdx");
    fightLabel_->set_font_size(theme::FONT_SIZE);
    fightLabel_->set_auto_translate(false);
    fightLabel_->set_position({SIZE - 6, -2});
    // The party order stands on the head's corner: an edge keeps it readable.
    fightLabel_->set_outline_color(theme::SCENE_TEXT_OUTLINE);
    fightLabel_->hide();
    button_ = make_child<BaseButton>("Button");
    button_->set_size(size());
    for (auto mode : {dl::ButtonDrawMode::Normal, dl::ButtonDrawMode::Hover,
                      dl::ButtonDrawMode::Pressed, dl::ButtonDrawMode::Disabled})
        button_->set_look(mode, {});
    // The head does not mark itself: the list does it, so that the former head loses its mark in
    // the same step. The list is fetched at press time and may be gone.
    button_->pressed.connect(this, "_on_Button_pressed", [this] {
        // A press on the selected head does nothing.
        auto* list = dynamic_cast<RoleSelectList*>(list_.get());
        if (list && !isActive_) list->set_activedIdx(roleIdx);
    });
    // Needs border_ and mask_, so it comes after both are made.
    set_isActive(false);

    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    player_->add_animation(clips::pop_in("init", {.length = 0.2, .scale = {0.7, 0.7}}));
    player_->add_animation(clips::shake("shake", 0.3, 8.0));
}

void RoleHeadItem::_ready() {
    button_->set_self_effect_node(this);
    // The list sets professionId before it adds the head, so the id is known by now.
    icon_->show_role_head_icon(professionId);
    play_clip("init");
}

void RoleHeadItem::play_clip(const std::string& clip) {
    // A running clip is never cut short: a "shake" asked for while "init" plays is dropped.
    if (player_->is_playing()) return;
    player_->play(clip);
}

void RoleHeadItem::set_fightIdx(int v) {
    fightIdx_ = v;
    auto* list = dynamic_cast<RoleSelectList*>(list_.get());
    // Only party places 1 to 3 get a number; other values, such as the -1 of a role outside the
    // party, hide it. hasShowFightIdx is read here only, so a change to it shows at the next call.
    if (v >= 1 && v <= 3 && list && list->hasShowFightIdx) {
        fightLabel_->set_text(std::to_string(v));
        fightLabel_->show();
        play_clip("shake");
    } else {
        fightLabel_->hide();
    }
}

void RoleHeadItem::set_isActive(bool v) {
    isActive_ = v;
    border_->set_texture_path(v ? "Assets/Images/Home/GUI/role-border-active"
                                : "Assets/Images/Home/GUI/role-border");
    mask_->set_visible(!v);
}

RoleSelectList::RoleSelectList(std::string name) : dl::Control(std::move(name)) {
    // A full page has one gap fewer than heads. The arrow buttons stand outside this width, each a
    // gap away.
    const double rowW = PAGE_SIZE * RoleHeadItem::SIZE + (PAGE_SIZE - 1) * kGap;
    set_size({rowW + 2 * (kButton + kGap), RoleHeadItem::SIZE});
    set_mouse_filter(dl::MouseFilter::Ignore);
    left_ = make_child<BaseButton>("LeftBtn");
    left_->set_font_size(theme::FONT_SIZE);
    left_->set_auto_translate(false);
    left_->set_text("<");
    left_->set_size({kButton, RoleHeadItem::SIZE});
    row_ = make_child<dl::Control>("HeadList");
    row_->set_position({kButton + kGap, 0});
    row_->set_size({rowW, RoleHeadItem::SIZE});
    row_->set_mouse_filter(dl::MouseFilter::Ignore);
    right_ = make_child<BaseButton>("RightBtn");
    right_->set_font_size(theme::FONT_SIZE);
    right_->set_auto_translate(false);
    right_->set_text(">");
    right_->set_size({kButton, RoleHeadItem::SIZE});
    right_->set_position({kButton + 2 * kGap + rowW, 0});
    // The buttons' own click sound is "ButtonPressed".
    left_->pressed.connect(this, "_on_LeftBtn_pressed", [this] { set_pageIdx(pageIdx_ - 1); });
    right_->pressed.connect(this, "_on_RightBtn_pressed", [this] { set_pageIdx(pageIdx_ + 1); });
}

std::vector<RoleHeadItem*> RoleSelectList::heads() const {
    std::vector<RoleHeadItem*> out;
    // Heads given to queue_free can remain children for a while; without this check old and new
    // heads would be mixed.
    for (const auto& c : row_->children())
        if (auto* h = dynamic_cast<RoleHeadItem*>(c.get()); h && !h->is_queued_for_deletion())
            out.push_back(h);
    return out;
}

void RoleSelectList::set_pageIdx(int page) {
    // Only the lower end is bounded here; at the upper end the disabled right button stops the
    // paging.
    pageIdx_ = std::max(1, page);
    render_role_select_list();
    // The new heads do not exist yet at this point. The stored 0 is what make_head compares with
    // later, while listeners hear of the page's first role at once.
    set_activedIdx(0);
}

void RoleSelectList::set_activedIdx(int idx) {
    // The former place is kept so that only two heads need a change. If idx equals it, the first
    // branch wins and the head stays marked.
    const int former = activedIdx_;
    activedIdx_ = idx;
    for (RoleHeadItem* h : heads()) {
        if (h->roleIdx == idx)
            h->set_isActive(true);
        else if (h->roleIdx == former)
            h->set_isActive(false);
    }
    // Place 2 on a page that starts at list index 5 is reported as 7.
    changed_role_head_idx.emit(activedIdx_ + first_on_page());
}

void RoleSelectList::reset_list() {
    set_pageIdx(1);
}

void RoleSelectList::clear_row() {
    for (RoleHeadItem* h : heads()) {
        // Deletion is deferred, so hiding takes the head off the screen right away.
        h->hide();
        h->queue_free();
    }
    // A timer left waiting would add a head to the next page's row.
    for (auto& t : timers_)
        if (dl::Timer* timer = t.get()) timer->queue_free();
    timers_.clear();
}

void RoleSelectList::render_role_select_list() {
    clear_row();
    const int total = static_cast<int>(widget_support::role_list().size());
    const int left = total - first_on_page();
    // On a page past the end, left is zero or negative and the count becomes 0: no head is made.
    const int count = std::clamp(left, 0, PAGE_SIZE);
    for (int i = 0; i < count; ++i) {
        auto* timer = make_child<dl::Timer>(dl::str("HeadTimer", i));
        timer->set_one_shot(true);
        dl::Ref<dl::Timer> ref(timer);
        timer->timeout.connect(this, [this, i, ref] {
            if (dl::Timer* t = ref.get()) t->queue_free();
            std::erase(timers_, ref);
            make_head(i);
        });
        timers_.push_back(ref);
        // Head 0 waits one HEAD_DELAY, head 1 two, and so on, which brings them in from left to
        // right.
        timer->start(HEAD_DELAY + HEAD_DELAY * i);
    }
    left_->set_disabled(pageIdx_ <= 1);
    // Stays enabled only if roles remain beyond this page.
    right_->set_disabled(left <= PAGE_SIZE);
}

void RoleSelectList::make_head(int i) {
    const dl::Record& roles = widget_support::role_list();
    const size_t at = static_cast<size_t>(first_on_page() + i);
    // The role list may have shrunk while the timer ran, so the index is checked again.
    if (at >= roles.size()) return;
    const dl::Record& role = roles[at];
    auto head = std::make_unique<RoleHeadItem>(this, dl::str("RoleHeadItem", i));
    head->roleIdx = i;
    head->rolePid = dl::rec_int(role, "pid", -1);
    head->professionId = dl::rec_str(role, "professionId", "-1");
    // Read when the timer fires, so a selection made during the delay is respected.
    head->set_isActive(i == activedIdx_);
    head->set_modulate(head->modulate().with_alpha(0));
    head->set_position({i * (RoleHeadItem::SIZE + kGap), 0});
    // Ownership moves to the row here; from now on only the returned pointer may be used.
    RoleHeadItem* added = row_->add(std::move(head));
    added->set_fightIdx(static_cast<int>(dl::rec_int(role, "fightIdx", -1)));
}

// Refreshes the party numbers on the heads already there; those still waiting on a timer read
// theirs in make_head. A head numbered 1 to 3 is asked to shake even if its number is unchanged.
void RoleSelectList::update_role_head_state_team() {
    const dl::Record& roles = widget_support::role_list();
    for (RoleHeadItem* h : heads()) {
        const size_t at = static_cast<size_t>(first_on_page() + h->roleIdx);
        if (at < roles.size())
            h->set_fightIdx(static_cast<int>(dl::rec_int(roles[at], "fightIdx", -1)));
    }
}
