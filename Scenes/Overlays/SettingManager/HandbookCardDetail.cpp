/*
 * Builds the detail panel and the lifted card once, hidden, and reuses them for each card shown.
 * Opening stores the cell's icon and the card's key, then opens the panel; its before-open signal
 * runs fill_detail, which reads that key, so the key must be set first. The flight back and the
 * return of the icon hang on the panel's closing signals, not on a call from here.
 */
#include "Scenes/Overlays/SettingManager/HandbookCardDetail.h"

#include <algorithm>
#include <cctype>

#include "Components/Card/LiftedCard.h"
#include "Components/Common/BaseButton.h"
#include "Components/Common/Build.h"
#include "Components/Common/MenuParts.h"
#include "Components/Common/WidgetSupport.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Overlays/SettingManager/HandbookPages.h"
#include "Scripts/Method/BattleSacredCardMth.h"
#include "engine/core/log.h"
#include "engine/ui/rich_text.h"

using dl::Record;

namespace {

constexpr const char* RARITY_FOLDER = "Assets/Images/Home/GUI/4002/";

const HandbookCardDetail::RarityStyle RARITY_STYLES[] = {
    {"common", "handbook-card-rarity-bg-common", "a9a799"},
    {"rare", "handbook-card-rarity-bg-rare", "72878c"},
    {"epic", "handbook-card-rarity-bg-epic", "6c596f"},
    {"legendary", "handbook-card-rarity-bg-legendary", "bca26e"},
};

// The lambda takes an unsigned char because std::toupper is undefined for negative values, which
// bytes of non-ASCII text can be where char is signed.
std::string capitals(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

// The pointer leads into the static table, so callers never free it. A rarity outside the table
// gives null, which fill_detail shows as no background and white text.
const HandbookCardDetail::RarityStyle* HandbookCardDetail::rarity_style(const std::string& rarity) {
    for (const RarityStyle& s : RARITY_STYLES)
        if (rarity == s.rarity) return &s;
    return nullptr;
}

HandbookCardDetail::HandbookCardDetail() : dl::Control("CardDetailDialog") {
    set_anchors_full_rect();
    set_mouse_filter(dl::MouseFilter::Ignore);

    detail_ = build::dialog(this, "DetailDialog", PANEL);
    menu_parts::dialog_panel(detail_, PANEL);
    dl::Control* content = detail_->Content();
    // The texts stand right of the card's resting place.
    const double left = CARD_CENTRE.x - PANEL.position.x + CARD.x * CARD_SCALE / 2 + 10;
    // With the header's numbers left is 70 - 36 + 24 * 1.5 / 2 + 10 = 62, so the width is 216 - 62
    // - 8 = 146 and 8 stay free at the right edge.
    const double width = PANEL.size.x - left - 8;
    rarityBg_ = build::picture(content, "RarityLabel", {{left, 8}, {52, 11}});
    rarity_ =
        menu_parts::label(rarityBg_, "Label", "", {{0, 1}, {52, 9}}, dl::Label::Align::Center);
    rarity_->set_auto_translate(false);
    build::picture(content, "DewIcon", {{left + 58, 9}, {9, 9}})
        ->set_texture_path("Assets/Images/Battle/dew");
    dew_ = build::plain_label(content, "DewLabel", "", {left + 69, 9});
    head_ = build::picture(content, "ProfessionHead", {{left, 23}, {14, 14}});
    skill_ = build::picture(content, "SkillIcon", {{left + 18, 23}, {14, 14}});
    title_ = build::label(content, "Title", "", {left, 40});
    desc_ = menu_parts::rich_label(content, "Desc", {{left, 52}, {width, 60}});
    auto* close = content->make_child<CloseButton>();
    close->set_expand(true);
    close->set_size({12, 12});
    close->set_position({PANEL.size.x - 13, 1});

    // The lifted card goes over the panel.
    card_ = make_child<LiftedCard>(CARD);
    // Half the unscaled card is taken off the centre: (70 - 12, 78 - 16) = (58, 62).
    cardItemBasePosi = CARD_CENTRE - CARD * 0.5;

    detail_->dialog_before_open.connect(this, &HandbookCardDetail::fill_detail);
    detail_->dialog_before_close.connect(
        this, &HandbookCardDetail::home_card_detail_container_before_close);
    detail_->dialog_after_close.connect(
        this, &HandbookCardDetail::home_card_detail_container_after_close);
    hide();
}

void HandbookCardDetail::open_home_card_detail_dialog(CatalogCell* cell) {
    if (!cell || !cell->icon()) return;
    // A detail still closing gives its icon back first.
    if (dl::Control* previous = cardNode.get(); previous && previous != cell->icon())
        previous->set_modulate(dl::Color(1, 1, 1, 1));
    // The icon belongs to a catalog cell, and the catalog frees its cells when it closes or
    // changes tab, so the handlers test get() for null before each use.
    cardNode = dl::Ref<dl::Control>(cell->icon());
    sacredId = cell->key;
    show();
    card_->show_live(sacredId, BattleSacredCardMth().get_sacred_card_type(sacredId));
    detail_->open_dialog("center");
    // The card has to lie over the icon before the icon turns transparent, or the cell would look
    // empty, and before fly_to, as the flight starts from here.
    card_->lay_over(*cell->icon());
    cell->icon()->set_modulate(dl::Color(1, 1, 1, 0));
    card_->fly_to(cardItemBasePosi, CARD_SCALE);
}

void HandbookCardDetail::fill_detail() {
    const Record* row = widget_support::card_row(sacredId, "");
    if (!row) {
        dl::log::error(dl::str("[CardDetailDialog] 未找到卡牌: ", sacredId));
        return;
    }
    const std::string rarity = dl::rec_str(*row, "rarity", "common");
    const RarityStyle* style = rarity_style(rarity);
    rarityBg_->set_texture_path(style ? std::string(RARITY_FOLDER) + style->background : "");
    rarity_->set_font_color(style ? dl::parse_color(style->color).value_or(dl::Color(1, 1, 1, 1))
                                  : dl::Color(1, 1, 1, 1));
    rarity_->set_text(capitals(rarity));
    dew_->set_text(widget_support::number_text(dl::rec_get(*row, "dew")));
    // Both icons start hidden because the panel is reused: a card without a profession must not
    // keep the head of the card shown before.
    head_->hide();
    skill_->hide();
    if (dl::rec_str(*row, "scType", "") == "role") {
        const Record& param = dl::rec_get(*row, "scParam");
        head_->set_texture_path(
            dl::str("Assets/Images/Role/", dl::rec_str(param, "professionId", "-1"), "/head"));
        head_->show();
        const std::string skillId = dl::rec_str(param, "skillId", "normal");
        if (skillId != "normal") {
            skill_->set_texture_path("Assets/Images/GUI/Skill/" + skillId);
            skill_->show();
        }
    }
    title_->set_text(dl::rec_str(*row, "name", ""));
    desc_->set_text(dl::rec_str(*row, "desc", ""));
}

void HandbookCardDetail::home_card_detail_container_before_close() {
    // The hold on the card ends before the flight begins. If the icon no longer exists there is no
    // place to fly to, and the panel just closes.
    card_->let_go();
    if (dl::Control* icon = cardNode.get()) card_->fly_over(*icon);
}

void HandbookCardDetail::home_card_detail_container_after_close() {
    if (dl::Control* icon = cardNode.get()) icon->set_modulate(dl::Color(1, 1, 1, 1));
    hide();
}
