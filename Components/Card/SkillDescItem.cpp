/*
 * Shows one skill at one level as a card: icon, title, cost line, description and a strip of lane
 * cells that lights the slots the skill reaches. open_skill_desc stores the id, level and use
 * type, fetches the level's record, passes it to light_targets and cost_line, then plays the
 * opening clip. A locked or empty card shows a face of its own in place of these contents. Every
 * clip goes through play_clip; the closing one hides the card at its end and then emits
 * close_skill_desc_anim_end.
 */
#include "Components/Card/SkillDescItem.h"

#include <algorithm>

#include "Components/Common/Clips.h"
#include "Components/Common/Theme.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Method/RoleSkillMth.h"
#include "engine/animation/animation.h"
#include "engine/core/log.h"
#include "engine/ui/rich_text.h"

namespace {
constexpr double kWidth = SkillDescItem::WIDTH;
constexpr double kHeight = SkillDescItem::HEIGHT;
constexpr double kPos = 6; // a lane slot cell
} // namespace

SkillPosItem::SkillPosItem(bool isEnemy_, int posIdx_)
    : dl::TextureRect(dl::str(isEnemy_ ? "Enemy" : "Role", posIdx_)), isEnemy(isEnemy_),
      posIdx(posIdx_) {
    set_expand(true);
    set_size({kPos, kPos});
    set_mouse_filter(dl::MouseFilter::Ignore);
    render_skill_pos_item(false);
}

void SkillPosItem::render_skill_pos_item(bool isLight) {
    lit_ = isLight;
    set_texture_path(isLight ? "Assets/Images/GUI/desc-item/skill-desc-pos-1"
                             : "Assets/Images/GUI/desc-item/skill-desc-pos-2");
}

SkillDescItem::SkillDescItem(std::string name) : dl::Control(std::move(name)) {
    // Its size is its least: a list that holds it keeps it whole.
    set_min_size({kWidth, kHeight});
    set_size({kWidth, kHeight});
    set_pivot_offset(size() * 0.5);
    set_mouse_filter(dl::MouseFilter::Ignore);
    auto* bg = make_child<dl::TextureRect>("Bg");
    bg->set_texture_path("Assets/Images/GUI/desc-item/skill-desc-panel");
    bg->set_expand(true);
    bg->set_size(size());
    bg->set_mouse_filter(dl::MouseFilter::Ignore);

    skillFace_ = make_child<dl::Control>("SkillFace");
    skillFace_->set_size(size());
    skillFace_->set_mouse_filter(dl::MouseFilter::Ignore);
    icon_ = skillFace_->make_child<dl::TextureRect>("Icon");
    // In its frame whatever the picture's size, clear of the title beside it.
    icon_->set_expand(true);
    icon_->set_size({16, 16});
    icon_->set_position({4, 4});
    icon_->set_mouse_filter(dl::MouseFilter::Ignore);
    frame_ = skillFace_->make_child<dl::TextureRect>("IconFrame");
    frame_->set_position({4, 4});
    frame_->set_size({16, 16});
    frame_->set_expand(true);
    frame_->set_mouse_filter(dl::MouseFilter::Ignore);
    name_ = skillFace_->make_child<dl::Label>("Name");
    name_->set_font_size(theme::FONT_SIZE);
    name_->set_position({24, 4});
    name_->set_clip_text(true); // a title too long for the card ends in "…"
    name_->set_size({kWidth - 28, theme::FONT_SIZE});
    cost_ = skillFace_->make_child<dl::RichTextLabel>("CostLine");
    cost_->set_font_size(theme::FONT_SIZE);
    cost_->set_position({24, 13});
    cost_->set_size({kWidth - 26, 18});
    cost_->set_mouse_filter(dl::MouseFilter::Ignore);
    desc_ = skillFace_->make_child<dl::RichTextLabel>("Desc");
    desc_->set_font_size(theme::FONT_SIZE);
    desc_->set_position({4, 32});
    // Starts one below the end of the cost line at y 31 and stops at height - 10, one above the
    // lane cells.
    desc_->set_size({kWidth - 8, kHeight - 42});
    desc_->set_mouse_filter(dl::MouseFilter::Ignore);
    auto* lane = skillFace_->make_child<dl::Control>("PosList");
    // Ten cells at a step of 7 plus the gap of 3 between the sides make 73, and the strip is
    // centred by that width. The 10 counts the slots of both sides, so it goes with a
    // BATTLE_MAX_POSI of 5.
    lane->set_position({(kWidth - (10 * (kPos + 1) + 3)) / 2, kHeight - kPos - 3});
    lane->set_mouse_filter(dl::MouseFilter::Ignore);
    // The roles' side from slot 5 to slot 1, then the enemies' from 1 to 5:
    // the front slots of both sides face each other in the middle.
    for (int i = 0; i < 2 * BATTLE_MAX_POSI; ++i) {
        bool enemy = i >= BATTLE_MAX_POSI;
        // With five slots a side, i = 0 is role slot 5 at x 0, i = 4 is role slot 1 at 28, i = 5
        // is enemy slot 1 at 38 and i = 9 is enemy slot 5 at 66.
        int slot = enemy ? i - BATTLE_MAX_POSI + 1 : BATTLE_MAX_POSI - i;
        auto* cell = lane->make_child<SkillPosItem>(enemy, slot);
        cell->set_position({i * (kPos + 1) + (enemy ? 3 : 0), 0});
        posItems_.push_back(cell);
    }

    nullFace_ = make_child<dl::TextureRect>("NullFace");
    nullFace_->set_texture_path("Assets/Images/GUI/desc-item/skill-desc-null");
    nullFace_->set_expand(true);
    nullFace_->set_size(size());
    nullFace_->set_mouse_filter(dl::MouseFilter::Ignore);
    nullFace_->hide();
    lockFace_ = make_child<dl::TextureRect>("LockFace");
    lockFace_->set_texture_path("Assets/Images/GUI/desc-item/skill-desc-lock");
    lockFace_->set_expand(true);
    lockFace_->set_size(size());
    lockFace_->set_mouse_filter(dl::MouseFilter::Ignore);
    lockFace_->hide();
    set_skillUsedType(skillUsedType_);

    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    player_->add_animation(clips::pop_in("open", {.length = 0.15, .scale = {0.9, 0.9}}));
    player_->add_animation(clips::pop_in(
        "open-juice",
        {.length = 0.3, .scale = {0.7, 0.7}, .fade = 0.1, .overshoot = 1.08, .peak = 0.18}));
    auto close =
        clips::pop_out("close", {.length = 0.12, .scale = {0.9, 0.9}, .trans = dl::Trans::Linear});
    // Hidden first, so a listener to the signal finds the card already gone. If another clip
    // request stops this clip before 0.12, neither step happens.
    close->method_track(".").call(0.12, [this] {
        hide();
        close_skill_desc_anim_end.emit();
    });
    player_->add_animation(close);
}

void SkillDescItem::set_skillUsedType(const std::string& type) {
    skillUsedType_ = type;
    frame_->set_texture_path("Assets/Images/GUI/Skill/skill-border-" + type);
}

// There is no test for an unchanged value: each call plays the opening clip again, and set_isLock
// does the same.
void SkillDescItem::set_isNull(bool v) {
    isNull_ = v;
    nullFace_->set_visible(v);
    skillFace_->set_visible(!v);
    play_clip("open");
}

void SkillDescItem::set_isLock(bool v) {
    isLock_ = v;
    lockFace_->set_visible(v);
    skillFace_->set_visible(!v);
    play_clip("open");
}

void SkillDescItem::play_clip(const std::string& clip) {
    // Any request stops the clip that is running first.
    player_->stop();
    player_->play(clip == "open" && hasAddJuice ? "open-juice" : clip);
}

// Null for a slot outside the strip, such as the 0 that target_slot gives when there is nothing to
// light.
SkillPosItem* SkillDescItem::pos_item(bool isEnemy, int posIdx) const {
    for (SkillPosItem* c : posItems_)
        if (c->isEnemy == isEnemy && c->posIdx == posIdx) return c;
    return nullptr;
}

std::string SkillDescItem::damage_text(const std::string& range) {
    size_t hyphen = range.find('-');
    // "3-7" stays as it is and "5-5" becomes "5". Text without a hyphen or with more than one,
    // such as "-2-4", is returned unchanged, since it does not split cleanly into two ends.
    if (hyphen == std::string::npos || range.find('-', hyphen + 1) != std::string::npos)
        return range;
    std::string low = range.substr(0, hyphen), high = range.substr(hyphen + 1);
    return low == high ? low : range;
}

std::string SkillDescItem::cost_line(const std::string& kind, const dl::Record& levelInfo) {
    using widget_support::number_text;
    auto field = [&](const char* key) { return number_text(dl::rec_get(levelInfo, key)); };
    const std::string damage =
        dl::str("    DMG: [color=#dea8a4]", damage_text(dl::rec_str(levelInfo, "hp", "0-0")),
                "HP * ", field("num"), "[/color]");
    // With addSp 1, num 2 and hp "3-3" this reads "+ 1SP * 2", then "DMG: 3HP * 2". A missing hp
    // counts as "0-0" and reads 0HP.
    if (kind == "attack")
        return dl::str("[color=#c3d5e0]+ ", field("addSp"), "SP * ", field("num"), "[/color]",
                       damage);
    // A move shows its AV cost alone; the damage text is dropped.
    if (kind == "move") return dl::str("[color=#e6e3ae]- ", field("cutAv"), " AV[/color]");
    return dl::str("[color=#c3d5e0]- ", field("cutSp"), "SP", "[/color]", damage);
}

std::pair<bool, int> SkillDescItem::target_slot(const dl::Record& target) {
    const bool isEnemy = dl::rec_bool(target, "isEnemy", false);
    const std::string direction = dl::rec_str(target, "direction", "");
    const int idx = static_cast<int>(dl::rec_int(target, "idx", 0));
    // With five slots the middle is 3. From there front 1 is slot 2 and back 1 is slot 4; front 4
    // would be -1 and is held at 1.
    constexpr int middle = (BATTLE_MAX_POSI + 1) / 2;
    if (dl::rec_bool(target, "isSelf", false)) {
        // Relative to the user, drawn as if the user stood in the middle slot.
        if (direction == "front") return {isEnemy, std::max(1, middle - idx)};
        if (direction == "back") return {isEnemy, std::min(BATTLE_MAX_POSI, middle + idx)};
        return {isEnemy, 0};
    }
    // Counted from the side's own ends: with five slots front 2 is slot 2, back 1 is slot 5 and
    // back 2 is slot 4. A direction that is neither gives 0, which no cell has.
    if (direction == "front") return {isEnemy, idx};
    if (direction == "back") return {isEnemy, BATTLE_MAX_POSI + 1 - idx};
    return {isEnemy, 0};
}

void SkillDescItem::light_targets(const dl::Record& list) {
    for (SkillPosItem* c : posItems_)
        c->render_skill_pos_item(false);
    if (!list.is_array()) return;
    // A skill aimed only at its user leaves the whole strip dark.
    if (list.size() == 1 && list[0] == "self") return;
    for (const dl::Record& target : RoleSkillMth().handle_role_skill_list(list)) {
        auto [isEnemy, slot] = target_slot(target);
        if (SkillPosItem* c = pos_item(isEnemy, slot)) c->render_skill_pos_item(true);
    }
}

// The frame keeps the border of the use type, which open_skill_desc sets before it calls this.
void SkillDescItem::show_empty_skill() {
    icon_->set_texture({});
    name_->set_text("");
    cost_->set_text("");
    desc_->set_text("");
    for (SkillPosItem* c : posItems_)
        c->render_skill_pos_item(false);
}

void SkillDescItem::open_skill_desc(const std::string& id, const std::string& level,
                                    const std::string& useType) {
    RoleSkillMth skills;
    skillId = id;
    skillLevel = level;
    skillType = skills.get_skill_type(id);
    set_skillUsedType(useType);
    // Id, level, type and frame are already up to date here, but the texts are not: after
    // set_isLock(false) or set_isNull(false) the skill needs another call to this method to
    // appear.
    if (isLock_ || isNull_) return;

    const dl::Record& row = dl::rec_get(skill_table_in_force(), id);
    const dl::Record& info = dl::rec_get(row, level);
    // One test covers both an unknown id and a known id without this level.
    if (!info.is_object()) {
        bad_.report(id + "/" + level,
                    dl::str("[SkillDescItem] open_skill_desc 未找到技能: ", id, " level ", level));
        show_empty_skill();
        play_clip("open");
        return;
    }
    bad_.clear();
    icon_->set_texture_path("Assets/Images/GUI/Skill/" + id);
    name_->set_text(dl::rec_str(row, "title", ""));
    light_targets(dl::rec_get(info, "list"));
    cost_->set_text(cost_line(skillType, info));
    desc_->set_translation_key(dl::rec_str(row, "desc", ""));
    play_clip("open");
}

void SkillDescItem::close_skill_desc() {
    play_clip("close");
}
