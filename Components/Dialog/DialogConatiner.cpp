/*
 * Runs a dialog through opening and closing as one state, tweenType_, which changes as soon as
 * either is asked for, not when the animation ends. Both directions share a single tween, and its
 * completion handler reads tweenType_ to tell which one has finished. Repeated requests in the
 * same direction are ignored, so closing a dialog that was never opened does nothing. The resting
 * place is recorded once in _ready, which therefore has to run before the first opening.
 */
#include "Components/Dialog/DialogConatiner.h"

#include <algorithm>

#include "Components/Dialog/TapArea.h"
#include "Scripts/Global/LoadManager.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/tween.h"
#include "engine/core/input.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/controls.h"

using dl::Color;
using dl::Ease;
using dl::Trans;
using dl::Vec2;

namespace {

// Input layers and the mask reach far beyond the screen, so a dialog that
// moves or shrinks still covers it.
constexpr double REACH = 2000;

} // namespace

DialogConatiner::DialogConatiner(std::string name) : dl::Control(std::move(name)) {
    set_size({288, 162});
    set_mouse_filter(dl::MouseFilter::Ignore);
    mask_ = make_child<dl::ColorRect>("Mask", Color(0, 0, 0, 0.5));
    mask_->set_mouse_filter(dl::MouseFilter::Ignore);
    cover_screen(mask_);
    // The children's order matters: the tap layer comes before Bg, whose Stop filter keeps presses
    // on the panel from closing the dialog, and DisableMask comes after both to cover them.
    auto* btn = make_child<TapArea>("CloseDialogBtn");
    btn->on_tap = [this] { _on_CloseDialogBtn_pressed(); };
    cover_screen(btn);
    mask_button_ = btn;
    bg_ = make_child<dl::Control>("Bg");
    bg_->set_mouse_filter(dl::MouseFilter::Stop);
    content_ = bg_->make_child<dl::Control>("Content");
    content_->set_mouse_filter(dl::MouseFilter::Ignore);
    disable_mask_ = make_child<dl::Control>("DisableMask");
    cover_screen(disable_mask_);
    tween_ = make_child<dl::Tween>("Tween");
    tween_->tween_all_completed.connect(this, &DialogConatiner::on_tween_done);
    set_panel_rect({{44, 21}, {200, 120}});
    // A dialog is created closed.
    hide();
}

void DialogConatiner::cover_screen(dl::Control* c) {
    // Spans -2000 to 2288 across and -2000 to 2162 down. Even at scale 0.6 about the default panel
    // centre (144, 81), the left edge stays 0.6 * 2144, about 1286 px, away from that centre.
    c->set_position({-REACH, -REACH});
    c->set_size({REACH * 2 + 288, REACH * 2 + 162});
}

void DialogConatiner::set_panel_rect(dl::Rect2 rect) {
    bg_->set_position(rect.position);
    bg_->set_size(rect.size);
    content_->set_size(rect.size);
}

void DialogConatiner::replace_content(std::unique_ptr<dl::Control> content) {
    dl::Control* c = content.get();
    c->set_name("Content");
    // The old content leaves first, so Bg never holds two children named "Content". Pointers taken
    // from Content() before this no longer lead to the dialog's content.
    bg_->remove_child(content_);
    bg_->add_child(std::move(content));
    bg_->move_child(c, 0);
    c->set_size(bg_->size());
    content_ = c;
}

void DialogConatiner::_ready() {
    // Taken only on the first entry, since on a later one an animation may have left the dialog
    // displaced. Place the dialog before it enters the tree; moving it afterwards does not change
    // where it opens.
    if (!end_taken_) {
        end_taken_ = true;
        endPos_ = global_position();
    }
}

Vec2 DialogConatiner::to_parent(Vec2 global) const {
    // With a parent that is no CanvasItem there is no transform to undo, so global and own
    // positions are the same.
    if (auto* p = dynamic_cast<dl::CanvasItem*>(parent()))
        return p->global_transform().inverse().xform(global);
    return global;
}

Vec2 DialogConatiner::panel_centre() const {
    return bg_->position() + bg_->size() * 0.5;
}

void DialogConatiner::open_dialog(const std::string& openType, Vec2 startP) {
    if (tweenType_ == "open") return;
    tweenType_ = "open";
    dialogOpenType_ = openType;
    // A closing that still runs gives way to the opening.
    tween_->remove_all();
    mask_->show();
    show();
    dialog_before_open.emit();
    if (tweenType_ != "open") return; // a listener closed it again

    Vec2 end = to_parent(endPos_);
    if (openType == "default") {
        // Puts the panel's centre, not the dialog's corner, on startP. With the default panel the
        // centre is (144, 81), so a startP of (100, 100) gives (-44, 19). The pivot is that same
        // centre, so scaling does not shift it.
        startPos_ = startP - panel_centre();
        set_position(to_parent(startPos_));
        set_pivot_offset(panel_centre());
        set_scale({scaleStart, scaleStart});
        tween_->interpolate_property(this, "position", position(), end, tweenTime, Trans::Cubic,
                                     Ease::Out);
        tween_->interpolate_property(this, "scale", scale(), Vec2{1, 1}, tweenTime, Trans::Cubic,
                                     Ease::Out);
    } else if (openType == "dirline") {
        // Here startP is the dialog's own top left corner, with no centring. The slide takes 0.3 s
        // against 0.2 s for the fade, so the opening ends with the slide.
        startPos_ = startP;
        set_position(to_parent(startPos_));
        tween_->interpolate_property(this, "position", position(), end, tweenTime + 0.1,
                                     Trans::Cubic, Ease::Out);
    } else if (openType == "center") {
        set_position(end);
        set_pivot_offset(panel_centre());
        set_scale({scaleStart, scaleStart});
        tween_->interpolate_property(this, "scale", scale(), Vec2{1, 1}, tweenTime, Trans::Cubic,
                                     Ease::Out);
    }
    // Opacity restarts at 0.2 (51 / 255), even when the opening interrupts a closing. A kind that
    // matches no branch above gets this fade alone.
    set_modulate(Color(1, 1, 1, 0x33 / 255.0));
    tween_->interpolate_property(this, "modulate", modulate(), Color(1, 1, 1, 1), tweenTime,
                                 Trans::Cubic, Ease::Out);
    tween_->start();
}

void DialogConatiner::close_dialog() {
    if (tweenType_ == "close") return;
    tweenType_ = "close";
    tween_->remove_all();
    dialog_before_close.emit();
    // Stays shown after the closing and is hidden only when an opening completes, so the next
    // opening starts with input already blocked.
    disable_mask_->show();
    Vec2 back = to_parent(startPos_);
    if (dialogOpenType_ == "default") {
        // Starts from the current values, so closing halfway through an opening turns back from
        // there without a jump.
        tween_->interpolate_property(this, "position", position(), back, tweenTime, Trans::Cubic,
                                     Ease::Out);
        tween_->interpolate_property(this, "scale", scale(), Vec2{scaleStart, scaleStart},
                                     tweenTime, Trans::Cubic, Ease::Out);
    } else if (dialogOpenType_ == "dirline") {
        tween_->interpolate_property(this, "position", position(), back, tweenTime + 0.1,
                                     Trans::Cubic, Ease::Out);
    } else if (dialogOpenType_ == "center") {
        tween_->interpolate_property(this, "scale", scale(), Vec2{scaleStart, scaleStart},
                                     tweenTime, Trans::Cubic, Ease::Out);
    }
    tween_->interpolate_property(this, "modulate", modulate(), Color(1, 1, 1, 0), tweenTime,
                                 Trans::Cubic, Ease::Out);
    tween_->start();
    // The dimming goes at once, while the panel is still fading out.
    mask_->hide();
}

void DialogConatiner::on_tween_done() {
    LoadManager* lm = services().load;
    if (tweenType_ == "open") {
        dialog_after_open.emit();
        disable_mask_->hide();
        // The dialog joins the stack only once fully open. The setting is read again after
        // closing, so it must not change in between, or the entry would not be taken out.
        if (hasJoinCloseCacheList && lm) lm->push_dialog(this);
    } else {
        // Hidden before the signal, so listeners of dialog_after_close find the dialog already
        // invisible; it leaves the stack after they have run.
        hide();
        dialog_after_close.emit();
        if (hasJoinCloseCacheList && lm) lm->remove_dialog(this);
    }
}

void DialogConatiner::_on_CloseDialogBtn_pressed() {
    if (hasPressedMaskToClose) close_dialog();
}
