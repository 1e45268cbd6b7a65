#pragma once
// The toast service: short messages that rise and fade by themselves above
// every screen, for the whole program run.
//
// Any part of the game queues a text (`add_toast_info`): a translation key,
// or a text already translated (it is looked up once more, which leaves it
// as it is when no key matches, so a folder path shows unchanged). Each
// frame at most one waiting text leaves the queue as a new `ToastInfoItem`,
// so a burst of requests shows as a quick succession in request order.
// Toasts are not stacked: each plays from the item's own place.
//
// A toast, all tweens on its label with cubic easing:
//   in   scale to 1 (0.5 s, out), 8 px up (0.5 s, out), opaque (0.3 s, out);
//   out  scale to 0.75, y to 3, white at alpha 150/255 (each 0.5 s, in);
// then it is removed at once, still at that alpha: about a second in all.

#include <deque>
#include <string>

#include "Scripts/Global/Layers.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/ToastQueue.h"
#include "engine/render/canvas_item.h"
#include "engine/ui/controls.h"

namespace dl {
class RichTextLabel;
class Tween;
} // namespace dl

class ToastInfoItem : public dl::Control {
public:
    static constexpr double WIDTH = 220;
    static constexpr double START_Y = 11; // the label's y before it rises
    static constexpr double RISE = 8;     // how far it rises
    static constexpr double OUT_Y = 3;    // the label's y as it goes out
    static constexpr double START_SCALE = 0.6;
    static constexpr double OUT_ALPHA = 150.0 / 255.0;
    static constexpr double IN_TIME = 0.5;
    static constexpr double OUT_TIME = 0.5;

    ToastInfoItem();
    const char* class_name() const override { return "ToastInfoItem"; }

    // "in" while it appears, then "out".
    std::string currentState = "in";

    // Shows the text (translated) and starts the animation.
    void play_toast(const std::string& toastText);

    dl::RichTextLabel* Label() const { return label_; }

private:
    dl::RichTextLabel* label_;
    dl::ColorRect* back_;
    dl::Tween* tween_;
};

class ToastManager : public dl::CanvasLayer, public ToastQueue {
public:
    // Where a toast's item stands (its top, centred across the canvas).
    static constexpr double ITEM_Y = 20;

    ToastManager();
    const char* class_name() const override { return "ToastManager"; }

    std::deque<std::string> toastList;

    void add_toast_info(const std::string& toastText) override;
    // A toast is on show (or waits to be).
    bool is_opened() const override;

    void _process(double delta) override;

private:
    // `services().toasts` while the service is in the tree.
    ServiceSlot<ToastQueue> slot_{this, SLOT_TOASTS, this};
};
