/*
 * Fills a small panel from a battle prop's table row and moves it between a rest position and one
 * RISE higher while its opacity changes. Showing loads the row first and then starts the tweens;
 * hiding starts the opposite tweens and leaves the panel visible until they end. Both use the same
 * tween node and the same completion handler, which tells the two cases apart by where the panel
 * stands.
 */
#include "Components/Bag/BagPropDescItem.h"

#include "Components/Common/Theme.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/ui/rich_text.h"

namespace {
constexpr double kWidth = 96;
constexpr double kHeight = 44;
} // namespace

BagPropDescItem::BagPropDescItem(std::string name) : dl::Control(std::move(name)) {
    set_size({kWidth, kHeight});
    set_mouse_filter(dl::MouseFilter::Ignore);
    bg_ = make_child<dl::TextureRect>("Bg");
    bg_->set_texture_path("Assets/Images/GUI/desc-item/prop-desc-panel");
    bg_->set_expand(true);
    bg_->set_size(size());
    bg_->set_mouse_filter(dl::MouseFilter::Ignore);
    image_ = make_child<dl::TextureRect>("PropImg");
    image_->set_position({4, 4});
    image_->set_size({16, 16});
    image_->set_expand(true);
    image_->set_mouse_filter(dl::MouseFilter::Ignore);
    title_ = make_child<dl::Label>("Title");
    title_->set_font_size(theme::FONT_SIZE);
    title_->set_position({24, 8});
    // A name longer than the panel is shortened with an ellipsis.
    title_->set_size({kWidth - 28, 10});
    title_->set_clip_text(true);
    title_->set_mouse_filter(dl::MouseFilter::Ignore);
    desc_ = make_child<dl::RichTextLabel>("Desc");
    desc_->set_font_size(theme::FONT_SIZE);
    desc_->set_position({4, 22});
    // Starting at (4, 22), the text area is 88 by 20, which leaves 4 px at the right and 2 px
    // below it.
    desc_->set_size({kWidth - 8, kHeight - 24});
    desc_->set_mouse_filter(dl::MouseFilter::Ignore);
    tween_ = make_child<dl::Tween>("Tween");
    tween_->tween_all_completed.connect(this, &BagPropDescItem::on_tweens_done);
    hide();
}

// An unknown id stays stored, unlike in a bag cell, so showing and hiding still run their tweens,
// on a panel without content.
void BagPropDescItem::set_selfBattlePropId(const std::string& id) {
    selfBattlePropId_ = id;
    if (id == "-1") return;
    const dl::Record* row = widget_support::table_row("BATTLE_PROP_DATA", id);
    if (!row) {
        bad_.report(id, dl::str("[BagPropDescItem] 未找到道具: ", id));
        // The previous prop's picture and texts must go, or they would appear under the new id.
        image_->set_texture({});
        title_->set_text("");
        desc_->set_text("");
        return;
    }
    bad_.clear();
    image_->set_texture_path("Assets/Images/GUI/bag/SacredProps/" + id);
    title_->set_text(dl::rec_str(*row, "title", ""));
    desc_->set_translation_key(dl::rec_str(*row, "desc", ""));
}

void BagPropDescItem::show_prop_desc(const std::string& battlePropId) {
    // The position is taken once, before any tween has moved the panel. Reading it at a later show
    // could catch the panel raised or halfway, and each show would then climb further.
    if (!hasRest_) {
        hasRest_ = true;
        selfPosition = position();
    }
    set_selfBattlePropId(battlePropId);
    // No tween starts for "-1", and the panel's visibility is left as it was.
    if (battlePropId == "-1") return;
    // Made transparent before show(), so the panel does not flash at its old opacity before the
    // first tween step.
    set_modulate(modulate().with_alpha(0));
    // Tweens of an unfinished hide would otherwise pull position and opacity against the new ones.
    tween_->remove_all();
    tween_->interpolate_property(this, "position", selfPosition, selfPosition - dl::Vec2{0, RISE},
                                 TWEEN_TIME, dl::Trans::Cubic, dl::Ease::Out);
    tween_->interpolate_property(this, "modulate:a", 0.0, 1.0, TWEEN_TIME, dl::Trans::Cubic,
                                 dl::Ease::Out);
    tween_->start();
    show();
}

// With "-1" stored there is nothing to sink back, so the call does nothing.
void BagPropDescItem::hide_prop_desc() {
    if (selfBattlePropId_ == "-1") return;
    tween_->remove_all();
    tween_->interpolate_property(this, "position", selfPosition - dl::Vec2{0, RISE}, selfPosition,
                                 TWEEN_TIME, dl::Trans::Cubic, dl::Ease::Out);
    // Fading starts from the present opacity: a tip hidden when it is 40 percent visible fades
    // from 0.4 and does not light up first.
    tween_->interpolate_property(this, "modulate:a", modulate().a, 0.0, TWEEN_TIME,
                                 dl::Trans::Cubic, dl::Ease::Out);
    tween_->start();
}

void BagPropDescItem::on_tweens_done() {
    // After a hide the tip stands at its rest position; after a show it
    // stands 5 px higher and stays.
    if (position().distance_to(selfPosition) < 1e-6) hide();
}
