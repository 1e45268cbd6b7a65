/*
 * Fills and animates the tip of a pressed card. show_card_desc_tip looks up the card's row, writes
 * picture, name and description, and starts the clip "open" unless it is already running; that
 * clip's key at MARK_TIME turns on the profession head and the skill mark. This key reads
 * isPrivateCard and skillId_, so both are set before the clip plays. hide_card_desc_tip only
 * starts the clip "close", and the key at that clip's end does the actual hiding.
 */
#include "Components/Card/CardDescTip.h"

#include "Components/Card/SacredCardSprite.h"
#include "Components/Common/Clips.h"
#include "Components/Common/Theme.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/animation.h"
#include "engine/core/log.h"
#include "engine/ui/rich_text.h"

namespace {
constexpr double kWidth = 120;
constexpr double kHeight = 48;
} // namespace

CardDescTip::CardDescTip(std::string name) : dl::Control(std::move(name)) {
    set_size({kWidth, kHeight});
    set_pivot_offset(size() * 0.5);
    set_mouse_filter(dl::MouseFilter::Ignore);
    bg_ = make_child<dl::TextureRect>("Bg");
    bg_->set_texture_path("Assets/Images/GUI/desc-item/card-desc-panel");
    bg_->set_expand(true);
    bg_->set_size(size());
    bg_->set_mouse_filter(dl::MouseFilter::Ignore);
    card_ = make_child<SacredCardSprite>("SacredCardSprite");
    card_->set_position({16, 20});
    name_ = make_child<dl::Label>("Name");
    name_->set_font_size(theme::FONT_SIZE);
    name_->set_position({32, 4});
    desc_ = make_child<dl::RichTextLabel>("Desc");
    desc_->set_font_size(theme::FONT_SIZE);
    desc_->set_position({32, 14});
    // The text runs from x 32 to 116 and from y 14 to 46, which leaves 4 at the right and 2 at the
    // bottom of the 120 by 48 panel.
    desc_->set_size({kWidth - 36, kHeight - 16});
    desc_->set_mouse_filter(dl::MouseFilter::Ignore);
    head_ = make_child<dl::TextureRect>("RoleHead");
    head_->set_position({4, 38});
    head_->set_mouse_filter(dl::MouseFilter::Ignore);
    head_->hide();
    skill_ = make_child<dl::TextureRect>("SkillMark");
    skill_->set_position({18, 38});
    skill_->set_mouse_filter(dl::MouseFilter::Ignore);
    skill_->hide();

    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    auto open = clips::pop_in("open", {.length = 0.2, .scale = {0.9, 0.9}, .eased_fade = true});
    open->method_track(".").call(MARK_TIME, [this] { _check_open_private_role(); });
    player_->add_animation(open);
    auto close =
        clips::pop_out("close", {.length = 0.15, .scale = {0.9, 0.9}, .trans = dl::Trans::Linear});
    // The key time equals the clip's length, so the tip hides once the clip has run; a change to
    // one needs the same change to the other.
    close->method_track(".").call(0.15, [this] { _handle_close_anim_end(); });
    player_->add_animation(close);
    hide();
}

// A clip that has finished does not count as running, even if it is still the player's current
// one.
bool CardDescTip::running(const char* clip) const {
    return player_->is_playing() && player_->current_animation() == clip;
}

void CardDescTip::show_card_desc_tip(const std::string& cardId, const std::string& cardType,
                                     const SacredTextUnit* unit) {
    if (cardId == "-1") return;
    const dl::Record* row = widget_support::card_row(cardId, cardType);
    if (!row) {
        bad_.report(
            cardId + "/" + cardType,
            dl::str("[CardDescTip] show_card_desc_tip 未找到卡牌: ", cardType, " ", cardId));
        return;
    }
    bad_.clear();
    sacredData = *row;
    isPrivateCard = dl::rec_str(*row, "scType", "") == "role";
    skillId_ = "normal";
    if (isPrivateCard) {
        const dl::Record& param = dl::rec_get(*row, "scParam");
        head_->set_texture_path(
            dl::str("Assets/Images/Role/", dl::rec_str(param, "professionId", "-1"), "/head"));
        skillId_ = dl::rec_str(param, "skillId", "normal");
        // For "normal" the old picture stays in place, since _check_open_private_role keeps the
        // mark hidden for that id.
        if (skillId_ != "normal") skill_->set_texture_path("Assets/Images/GUI/Skill/" + skillId_);
    }
    card_->render_card_item(cardId, cardType, true);
    name_->set_text(dl::rec_str(*row, "name", ""));
    if (unit)
        desc_->set_text(trans_.trans_sacred_desc(static_tables(), cardId, cardType, unit));
    else
        desc_->set_text(dl::rec_str(*row, "desc", ""));
    show();
    if (running("open")) {
        // The texts changed in place; the marks follow the new card once the
        // clip has shown them.
        if (player_->current_position() >= MARK_TIME) _check_open_private_role();
        return;
    }
    // Reached when the tip was hidden, closing or already fully open: the marks go out and return
    // at MARK_TIME of the restarted clip.
    head_->hide();
    skill_->hide();
    player_->stop();
    player_->play("open");
}

void CardDescTip::hide_card_desc_tip() {
    if (running("close")) return;
    player_->stop();
    player_->play("close");
}

void CardDescTip::_check_open_private_role() {
    // The marks belong to cards bound to a profession only.
    head_->set_visible(isPrivateCard);
    skill_->set_visible(isPrivateCard && skillId_ != "normal");
}

void CardDescTip::_handle_close_anim_end() {
    hide();
}
