#pragma once
// The global service that switches screens behind the loading overlay and
// keeps the stack of open dialogs.
//
// A switch (`goto_scene`) stops the music, empties the dialog stack and has
// the overlay cover the screen; when the cover is complete the old screen
// is freed, one frame passes, and the new one is built a stage at a time
// with at most `time_max` milliseconds of work per frame; then the overlay
// uncovers it. A second switch asked for before the uncover has ended is
// ignored with a warning. A screen that fails to load gives way to the main
// menu behind the cover that is already up.
//
// The cancel action (checked on every input event while it is held), the
// back request and the close request close the top open dialog of the
// dialog stack (Components/Dialog/DialogStack.h).
//
// The overlay (`services().load_scene`) reports the ends of its covers by
// its signals `show_load_end` and `hide_load_end`, which the switch
// connects; the overlay knows nothing of this service.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Components/Dialog/DialogStack.h"
#include "Scripts/Global/ScreenPaths.h"
#include "engine/core/node.h"
#include "engine/io/scene_registry.h"

class DialogConatiner;
class LoadScene;

class LoadManager : public dl::Node {
public:
    static constexpr const char* MAIN_MENU = MAIN_MENU_PATH;

    LoadManager();
    const char* class_name() const override { return "LoadManager"; }

    int time_max = 100;

    // ---- switching ----
    void goto_scene(const std::string& path, const std::string& animType = "line",
                    dl::Vec2 posi = {});
    void handle_show_load_end();
    // Puts the program's first screen in place at once, with no cover (there
    // is nothing to hide yet); a screen that fails to load gives way to a
    // normal switch to the main menu.
    void show_first_scene(const std::string& path);
    void update_progress();
    void set_new_scene(std::unique_ptr<dl::Node> scene);
    void show_error();
    // When the overlay's uncover has ended.
    void handle_hide_load_end();

    bool is_switching() const { return switching_; }
    dl::Node* current_scene() const { return current_scene_.get(); }
    const std::string& loadPath() const { return loadPath_; }
    // Where screens come from (the program's registry by default).
    void set_registry(const dl::SceneRegistry* registry) { registry_ = registry; }
    // The longest frame of loading work so far, in milliseconds.
    double longest_load_frame_ms() const { return longest_ms_; }
    // The clock that the work of a frame is measured with, in milliseconds
    // (the steady clock; a test hands in its own, so the budget does not
    // depend on how fast the machine is). An empty one puts the steady clock
    // back.
    using MsClock = std::function<double()>;
    void set_clock(MsClock clock);

    // ---- the dialog stack ----
    DialogStack dialogOpenedCacheList;
    // Called by dialogs at the end of their opening and closing.
    void push_dialog(DialogConatiner* dialog) { dialogOpenedCacheList.push(dialog); }
    void remove_dialog(DialogConatiner* dialog) { dialogOpenedCacheList.remove(dialog); }
    bool has_open_dialog() { return dialogOpenedCacheList.has_open(); }
    // Closes the dialog on top of the stack, dropping entries whose dialog
    // is gone.
    void _check_to_close_dialog() { dialogOpenedCacheList.close_top(); }

    // The shown screen's answer to a close or back request that finds no
    // dialog open (the main menu opens its close confirmation). It holds
    // while `owner` lives; set again to replace it. Without an answer a
    // close request quits and a back request does nothing. When even the
    // main menu cannot be loaded, a close request quits.
    void set_close_request_answer(dl::Node* owner, std::function<void()> answer);
    void clear_close_request_answer(const dl::Node* owner);
    bool has_close_request_answer() const { return answer_owner_.get() && answer_; }

    void _process(double delta) override;
    void _input(const dl::InputEvent& event) override;
    void _notification(int what) override;

private:
    bool start_loader(const std::string& path);
    void connect_overlay(LoadScene* overlay);
    void fall_back_to_main_menu();

    const dl::SceneRegistry* registry_;
    std::unique_ptr<dl::StepLoader> loader_;
    int wait_frames_ = 0;
    dl::Ref<dl::Node> current_scene_;
    std::string loadPath_;
    bool switching_ = false;
    bool main_menu_failed_ = false;
    double longest_ms_ = 0;
    MsClock clock_;
    dl::Ref<dl::Node> answer_owner_;
    std::function<void()> answer_;
};
