/*
 * Turns queued texts into short animated messages. The manager takes at most one text from its
 * queue per frame, makes an item for it, centres it and starts it; from then on the item runs on
 * its own tween and removes itself at the end. The manager counts as open while a text waits or an
 * item still lives.
 */
#include "Scripts/Global/ToastManager/ToastManager.h"

#include "engine/animation/tween.h"
#include "engine/core/scene_tree.h"
#include "engine/text/translation.h"
#include "engine/ui/rich_text.h"

using dl::Color;
using dl::Ease;
using dl::Trans;
using dl::Vec2;

ToastInfoItem::ToastInfoItem() : dl::Control("ToastInfoItem") {
    set_mouse_filter(dl::MouseFilter::Ignore);
    set_size({WIDTH, 24});
    label_ = make_child<dl::RichTextLabel>("Label");
    label_->set_mouse_filter(dl::MouseFilter::Ignore);
    label_->set_font_size(8);
    label_->set_autowrap(true);
    label_->set_fit_content_height(true);
    label_->set_size({WIDTH, 10});
    label_->set_position({0, START_Y});
    label_->set_scale({START_SCALE, START_SCALE});
    // Starts fully transparent; play_toast fades it in.
    label_->set_modulate(Color(1, 1, 1, 0));
    // A dark band behind the text keeps it readable on any screen; it is
    // the label's child, so it follows the label's scale and tint.
    back_ = label_->make_child<dl::ColorRect>("Back", Color(0.05, 0.05, 0.07, 0.75));
    back_->set_mouse_filter(dl::MouseFilter::Ignore);
    back_->set_z_index(-1);
    tween_ = make_child<dl::Tween>("Tween");
}

// Measures the text before anything moves, because the band and the pivot depend on its size. Then
// it queues both halves of the animation at once, the second delayed by IN_TIME.
void ToastInfoItem::play_toast(const std::string& toastText) {
    currentState = "in";
    label_->set_text("[center]" + dl::tr(toastText) + "[/center]");
    // The band hugs the text; the label turns around its centre.
    const double h = std::max(10.0, label_->content_height(WIDTH));
    label_->set_size({WIDTH, h});
    // Capped at the label's width for texts that wrap. A text 100 wide gives a band at x 56, 108
    // wide: 4 to spare on each side.
    const double textW = std::min(WIDTH, label_->unwrapped_width());
    back_->set_position({(WIDTH - textW) / 2 - 4, -1});
    back_->set_size({textW + 8, h + 2});
    label_->set_pivot_offset({WIDTH / 2, h / 2});
    tween_->remove_all();
    // In, then out from where the in left the label (each out step reads
    // its start value when it begins).
    tween_->interpolate_to(label_, "scale", Vec2{1, 1}, IN_TIME, Trans::Cubic, Ease::Out);
    tween_->interpolate_to(label_, "position:y", START_Y - RISE, IN_TIME, Trans::Cubic, Ease::Out);
    // Opaque after 0.3 s, so the text stands at full strength for 0.2 s before the fade begins at
    // 0.5 s.
    tween_->interpolate_to(label_, "modulate", Color(1, 1, 1, 1), 0.3, Trans::Cubic, Ease::Out);
    tween_->interpolate_callback(
        this, IN_TIME, [this] { currentState = "out"; }, "out");
    tween_->interpolate_to(label_, "scale", Vec2{0.75, 0.75}, OUT_TIME, Trans::Cubic, Ease::In,
                           IN_TIME);
    // START_Y - RISE is 11 - 8 = 3, the same as OUT_Y, so the label holds its height while going
    // out. Changing one of these constants alone would make it drift.
    tween_->interpolate_to(label_, "position:y", OUT_Y, OUT_TIME, Trans::Cubic, Ease::In, IN_TIME);
    tween_->interpolate_to(label_, "modulate", Color(1, 1, 1, OUT_ALPHA), OUT_TIME, Trans::Cubic,
                           Ease::In, IN_TIME);
    // Fires at 0.5 + 0.5 = 1 s, when the out steps end.
    tween_->interpolate_callback(
        this, IN_TIME + OUT_TIME, [this] { queue_free(); }, "removed");
    tween_->start();
}

ToastManager::ToastManager() : dl::CanvasLayer("ToastManager", LAYER_TOASTS) {
    set_pause_mode(dl::PauseMode::Process);
    set_process(true);
}

void ToastManager::add_toast_info(const std::string& toastText) {
    toastList.push_back(toastText);
}

bool ToastManager::is_opened() const {
    if (!toastList.empty()) return true;
    // An item already marked for deletion no longer counts, though it is still among the children.
    for (const auto& c : children())
        if (dynamic_cast<const ToastInfoItem*>(c.get()) && !c->is_queued_for_deletion())
            return true;
    return false;
}

void ToastManager::_process(double) {
    if (toastList.empty()) return;
    // The text is moved out before the pop, which destroys the queue's entry.
    std::string text = std::move(toastList.front());
    toastList.pop_front();
    auto* item = make_child<ToastInfoItem>();
    // Uses 288 when there is no tree to ask; the item then stands at x (288 - 220) / 2 = 34.
    const double w = tree() ? tree()->canvas_size().x : 288;
    item->set_position({(w - ToastInfoItem::WIDTH) / 2, ITEM_Y});
    item->play_toast(text);
}
