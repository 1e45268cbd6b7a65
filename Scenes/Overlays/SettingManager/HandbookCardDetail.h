#pragma once
// The handbook's card detail (`SettingManager/CardDetailDialog`): a found
// card of the catalog lifted out of its cell.
//
// Opening (`open_home_card_detail_dialog` with a card cell): the lifted card
// (`CardItem`, a LiftedCard) shows the card with its rarity border, is laid
// exactly over the cell's icon (which becomes transparent) and, while the
// detail panel (`DetailDialog`) opens "center", flies to its resting place
// (`cardItemBasePosi`) at 1.5 times the card's size. The panel fills itself
// as it opens, from the card's row: the rarity in capitals on the rarity's
// background and colour, the dew value, for a card bound to a profession
// that profession's head (and the skill's icon unless the skill is
// "normal"), the name and the description.
//
// Closing (the panel's close button, or the panel closed as the top
// dialog): the card flies back over the icon and to its scale; once the
// panel has closed the icon is opaque again and the detail hides. Between
// an opening and the end of its closing exactly one icon is transparent
// (opening another card first gives the previous icon back).
//
// Holding the lifted card tilts it with the finger (LiftedCard.h).

#include <string>

#include "engine/core/object.h"
#include "engine/ui/controls.h"

class CatalogCell;
class DialogConatiner;
class LiftedCard;
namespace dl {
class RichTextLabel;
}

class HandbookCardDetail : public dl::Control {
public:
    static constexpr dl::Rect2 PANEL{{36, 20}, {216, 122}};
    static constexpr dl::Vec2 CARD{24, 32};
    static constexpr double CARD_SCALE = 1.5;
    // The lifted card's centre at rest (canvas), left in the panel.
    static constexpr dl::Vec2 CARD_CENTRE{70, 78};

    // A rarity's label background and text colour.
    struct RarityStyle {
        const char* rarity;
        const char* background;
        const char* color;
    };
    static const RarityStyle* rarity_style(const std::string& rarity);

    HandbookCardDetail();
    const char* class_name() const override { return "CardDetailDialog"; }

    // The icon of the pressed cell, and the card shown.
    dl::Ref<dl::Control> cardNode;
    std::string sacredId = "-1";
    dl::Vec2 cardItemBasePosi;

    void open_home_card_detail_dialog(CatalogCell* cell);
    void home_card_detail_container_before_close();
    void home_card_detail_container_after_close();

    LiftedCard* card() const { return card_; }
    DialogConatiner* detail() const { return detail_; }
    dl::TextureRect* rarity_bg() const { return rarityBg_; }
    dl::Label* rarity_label() const { return rarity_; }
    dl::Label* dew_label() const { return dew_; }
    dl::TextureRect* profession_head() const { return head_; }
    dl::TextureRect* skill_icon() const { return skill_; }
    dl::Label* title() const { return title_; }
    dl::RichTextLabel* desc() const { return desc_; }

private:
    void fill_detail();

    LiftedCard* card_;
    DialogConatiner* detail_;
    dl::TextureRect* rarityBg_;
    dl::Label* rarity_;
    dl::Label* dew_;
    dl::TextureRect* head_;
    dl::TextureRect* skill_;
    dl::Label* title_;
    dl::RichTextLabel* desc_;
};
