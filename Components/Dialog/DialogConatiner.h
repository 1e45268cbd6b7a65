#pragma once
// The container every dialog of the game stands in: the opening and closing
// animations of three kinds ("default" grows out of a point, "dirline"
// slides along a line, "center" grows in place), a dimming mask behind the
// panel, a layer that swallows input while an animation runs, four signals
// around opening and closing, and membership of the stack of open dialogs
// of LoadManager. What the dialog shows goes under `Bg/Content`.
//
// Children: Mask (dimming), CloseDialogBtn (a press on the mask), Bg (the
// panel) with Content, DisableMask (swallows input), Tween.

#include <memory>
#include <string>

#include "Scripts/Global/DialogStack.h"
#include "engine/core/signal.h"
#include "engine/render/canvas_item.h"
#include "engine/ui/controls.h"

namespace dl {
class Tween;
} // namespace dl

class DialogConatiner : public dl::Control, public StackedDialog {
public:
    static constexpr double tweenTime = 0.2;
    static constexpr double scaleStart = 0.6;

    explicit DialogConatiner(std::string name = "DialogConatiner");
    const char* class_name() const override { return "DialogConatiner"; }

    // Settings of the dialog.
    bool hasPressedMaskToClose = false;
    bool hasJoinCloseCacheList = true;

    // State.
    const std::string& dialogOpenType() const { return dialogOpenType_; }
    const std::string& tweenType() const { return tweenType_; }
    dl::Vec2 startPos() const { return startPos_; }
    dl::Vec2 endPos() const { return endPos_; }

    void open_dialog(const std::string& openType = "default", dl::Vec2 startP = {});
    void close_dialog();
    // Closed from the stack of open dialogs (the cancel key, the back and the
    // close request): close_dialog.
    void close_stacked_dialog() override { close_dialog(); }
    void _on_CloseDialogBtn_pressed();

    // The panel and its content.
    dl::Control* Bg() const { return bg_; }
    dl::Control* Content() const { return content_; }
    dl::Control* Mask() const { return mask_; }
    dl::Control* DisableMask() const { return disable_mask_; }
    dl::Tween* tween() const { return tween_; }
    // Sizes and places the panel (its offset in the dialog).
    void set_panel_rect(dl::Rect2 rect);
    // Makes `c` reach far beyond the screen on every side, as the mask and
    // the input layers do, so it covers the screen however the dialog moves.
    static void cover_screen(dl::Control* c);
    // Puts a dialog's own content in place of the empty `Content` (it takes
    // the name and the panel's size); returns it.
    template <class T> T* set_content(std::unique_ptr<T> content) {
        T* c = content.get();
        replace_content(std::move(content));
        return c;
    }

    void _ready() override;

    dl::Signal<> dialog_before_open{this, "dialog_before_open"};
    dl::Signal<> dialog_after_open{this, "dialog_after_open"};
    dl::Signal<> dialog_before_close{this, "dialog_before_close"};
    dl::Signal<> dialog_after_close{this, "dialog_after_close"};

private:
    void on_tween_done();
    // Dialog positions are global points of the dialog's unscaled top left
    // corner; these move between them and the dialog's own position.
    dl::Vec2 to_parent(dl::Vec2 global) const;
    dl::Vec2 panel_centre() const;
    void replace_content(std::unique_ptr<dl::Control> content);

    dl::ColorRect* mask_;
    dl::Control* mask_button_;
    dl::Control* bg_;
    dl::Control* content_;
    dl::Control* disable_mask_;
    dl::Tween* tween_;
    std::string dialogOpenType_ = "default";
    std::string tweenType_ = "close";
    dl::Vec2 startPos_;
    dl::Vec2 endPos_;
    bool end_taken_ = false;
};
