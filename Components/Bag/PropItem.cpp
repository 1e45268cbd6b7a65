/*
 * Shows a prop's picture with an optional border and a count in one of two places, and can bring
 * it in after a delay with a puff of smoke. init_prop_item() chooses the picture and the count
 * style, while place_counts() derives both label positions from the icon size and is called again
 * when something they depend on changes. The delayed entrance makes the item transparent, waits on
 * a one-shot timer and ends in appear(), which is also called directly when there is no wait.
 */
#include "Components/Bag/PropItem.h"

#include <cmath>

#include "Components/Common/Clips.h"
#include "Components/Common/Theme.h"
#include "ComponentsEffect/BurstEffects.h"
#include "engine/animation/animation.h"
#include "engine/core/timer.h"

namespace {

// The icon's outline reaches one pixel past its picture; a count beside it
// keeps a gap beyond that line.
constexpr double COUNT_GAP = 3;

} // namespace

// The two medals have pictures in another folder under other names; any other id is used as the
// file name as it stands.
std::string PropItem::image_path(const std::string& propId) {
    if (propId == "advMedal") return "Assets/Images/GUI/medal/medal-adv-unlock";
    if (propId == "blessMedal") return "Assets/Images/GUI/medal/medal-bless-unlock";
    return "Assets/Images/Props/" + propId;
}

PropItem::PropItem(std::string name) : dl::Control(std::move(name)) {
    set_size({SIZE, SIZE});
    set_mouse_filter(dl::MouseFilter::Ignore);
    border_ = make_child<dl::TextureRect>("Border");
    border_->set_expand(true);
    border_->set_size(size());
    border_->set_mouse_filter(dl::MouseFilter::Ignore);
    border_->hide();
    image_ = make_child<dl::TextureRect>("PropImg");
    image_->set_expand(true);
    image_->set_size(size());
    // The pop-in clip scales the picture, so the pivot is in its centre and it grows evenly to all
    // sides.
    image_->set_pivot_offset(size() * 0.5);
    image_->set_mouse_filter(dl::MouseFilter::Ignore);
    image_->set_effect("outline");
    num1_ = make_child<dl::Label>("NumLabel1");
    num1_->set_font_size(theme::FONT_SIZE);
    num1_->set_auto_translate(false);
    num1_->set_mouse_filter(dl::MouseFilter::Ignore);
    // The count stands on the icon's corner: an edge keeps it readable
    // over any picture.
    num1_->set_outline_color(theme::SCENE_TEXT_OUTLINE);
    num1_->hide();
    num2_ = make_child<dl::Label>("NumLabel2");
    num2_->set_font_size(theme::FONT_SIZE);
    num2_->set_auto_translate(false);
    num2_->set_mouse_filter(dl::MouseFilter::Ignore);
    num2_->hide();
    // Called after both labels exist, because it positions the two of them.
    place_counts();
    timer_ = make_child<dl::Timer>("Timer");
    timer_->set_one_shot(true);
    timer_->timeout.connect(this, &PropItem::appear);
    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    player_->add_animation(clips::pop_in("fadein", {.length = 0.3,
                                                    .scale = {0.6, 0.6},
                                                    .fade = 0,
                                                    .overshoot = 1.15,
                                                    .peak = 0.18,
                                                    .path = "PropImg"}));
}

// Type 0 shows no count, type 1 the bare number on the icon, and any other value "x5" beside it
// for a count of 5. Both labels are hidden first, so an item that is used again does not keep its
// earlier style. The outline is switched off just for type 1.
void PropItem::init_prop_item(const std::string& propId, int64_t num, int numType, bool showBorder,
                              const std::string& borderType) {
    border_->set_visible(showBorder);
    if (showBorder) border_->set_texture_path("Assets/Images/Props/prop-border" + borderType);
    image_->set_texture_path(image_path(propId));
    num1_->hide();
    num2_->hide();
    if (numType == 0) {
        image_->set_effect_param("visible", true);
    } else if (numType == 1) {
        num1_->set_text(std::to_string(num));
        num1_->show();
        // A centred number depends on the width of its text, so it is placed again after the text
        // changes. The label beside the icon depends on the icon size alone and needs no such
        // call.
        place_counts();
        image_->set_effect_param("visible", false);
    } else {
        num2_->set_text("x" + std::to_string(num));
        num2_->show();
        image_->set_effect_param("visible", true);
    }
}

void PropItem::set_icon_scale(double scale) {
    // Zero, a negative scale or NaN fails the comparison and counts as 1, so the icon cannot
    // vanish or turn over.
    iconScale_ = scale > 0 ? scale : 1;
    const double icon = icon_size();
    set_size({icon, icon});
    for (dl::TextureRect* t : {border_, image_})
        t->set_size({icon, icon});
    // The pivot has to follow the new size, or the pop-in would grow from a point off the centre.
    image_->set_pivot_offset({icon / 2, icon / 2});
    place_counts();
}

void PropItem::set_count_centred(bool centred) {
    countCentred_ = centred;
    place_counts();
}

void PropItem::place_counts() {
    const double icon = icon_size();
    // The number alone at the icon's lower right corner (or centred on its
    // lower edge); "x" and the number beside the icon, on its middle.
    if (countCentred_)
        num1_->set_position(
            {std::round((icon - num1_->text_width(num1_->shown_text())) / 2), icon - 6});
    else
        num1_->set_position({icon - 4, icon - 6});
    num2_->set_position({icon + COUNT_GAP, std::round((icon - theme::FONT_SIZE) / 2)});
}

// Gives a layout the width to reserve. A number on the icon adds nothing; a 12 px text beside a 20
// px icon gives 20 + 3 + 12 = 35.
double PropItem::shown_width() const {
    if (!num2_->visible()) return icon_size();
    return icon_size() + COUNT_GAP + num2_->text_width(num2_->shown_text());
}

void PropItem::to_play_delay_anim(double waitTime) {
    set_modulate(modulate().with_alpha(0));
    // The same scale as the one given to the pop-in clip, so the picture is already small when the
    // item becomes visible.
    image_->set_scale({0.6, 0.6});
    // Cancels a wait from an earlier call, which would otherwise make the item appear too soon or
    // a second time.
    timer_->stop();
    if (waitTime <= 0) {
        appear();
        return;
    }
    timer_->start(waitTime);
}

void PropItem::appear() {
    // The puff plays its sound and frees itself when it has blown away.
    auto* smoke = make_child<SmokeParticlesEffect>();
    smoke->set_position({6, 6});
    // Opacity returns for the whole item at once, so border and count are there immediately, while
    // the clip works on the picture alone.
    set_modulate(modulate().with_alpha(1));
    player_->stop();
    player_->play("fadein");
}
