#pragma once
// The tip that opens while a sacred card is pressed: the card with its
// borders on, its name and description, and for a card bound to a
// profession the head of that profession and the skill the card changes.
// Given a unit (a battle card slot passes its role's unit), the description
// is the live text with that unit's skill names and the card's present
// values.
//
// hidden -> opening ("open") -> open -> closing ("close") -> hidden. A show
// while "open" runs only changes the texts; a show while "close" runs opens
// again; a hide while "close" runs changes nothing.

#include <string>

#include "Components/Common/WidgetSupport.h"
#include "Scripts/Method/TransStaticDataMth.h"
#include "engine/core/record.h"
#include "engine/ui/controls.h"

namespace dl {
class AnimationPlayer;
class RichTextLabel;
} // namespace dl
class SacredCardSprite;

class CardDescTip : public dl::Control {
public:
    // When the clip "open" shows the marks of a bound card.
    static constexpr double MARK_TIME = 0.1;

    explicit CardDescTip(std::string name = "CardDescTip");
    const char* class_name() const override { return "CardDescTip"; }

    // The row of the card shown (null at first).
    dl::Record sacredData;
    bool isPrivateCard = false;

    // A card id of "-1" is ignored; an id without a row leaves the tip as it
    // was, with one error.
    void show_card_desc_tip(const std::string& cardId, const std::string& cardType,
                            const SacredTextUnit* unit = nullptr);
    void hide_card_desc_tip();

    // Called by the clips.
    void _check_open_private_role();
    void _handle_close_anim_end();

    SacredCardSprite* card() const { return card_; }
    dl::Label* name_label() const { return name_; }
    dl::RichTextLabel* desc() const { return desc_; }
    dl::TextureRect* role_head() const { return head_; }
    dl::TextureRect* skill_mark() const { return skill_; }
    dl::AnimationPlayer* animation_player() const { return player_; }

private:
    bool running(const char* clip) const;

    dl::TextureRect* bg_;
    SacredCardSprite* card_;
    dl::Label* name_;
    dl::RichTextLabel* desc_;
    dl::TextureRect* head_;
    dl::TextureRect* skill_;
    dl::AnimationPlayer* player_;
    std::string skillId_ = "normal";
    TransStaticDataMth trans_;
    widget_support::BadIdReport bad_;
};
