/*
 * Runs a screen switch as a chain of callbacks: goto_scene sets switching_ and covers the screen,
 * show_load_end leads to handle_show_load_end, which makes the loader, _process polls it,
 * set_new_scene hands the result to the overlay, and hide_load_end clears switching_. Without an
 * overlay the same handlers are called directly. loader_ links these steps: while it is set there
 * is work to do, and a failed load replaces it with the main menu's loader or leaves it empty.
 * Cancel, back and close requests are answered here too, through the dialog stack and the screen's
 * answer.
 */
#include "Scripts/Global/LoadManager.h"

#include <algorithm>
#include <chrono>

#include "Scenes/LoadScene/LoadScene.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/Services.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace {
double steady_ms() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}
} // namespace

LoadManager::LoadManager()
    : dl::Node("LoadManager"), registry_(&dl::scene_registry()), clock_(steady_ms) {
    set_pause_mode(dl::PauseMode::Process);
    set_process_input(true);
}

void LoadManager::set_clock(MsClock clock) {
    // clock_ is never left empty, so _process can call it unchecked.
    clock_ = clock ? std::move(clock) : MsClock(steady_ms);
}

// ---------------- switching ----------------

void LoadManager::goto_scene(const std::string& path, const std::string& animType, dl::Vec2 posi) {
    if (switching_) {
        dl::log::warn(dl::str("[LoadManager] goto_scene ", path,
                              ": a switch is under way; this one is ignored"));
        return;
    }
    switching_ = true;
    loadPath_ = path;
    dialogOpenedCacheList.clear();
    if (services().audio) services().audio->play_main_bgm("");
    if (LoadScene* overlay = services().load_scene) {
        // Connected before show_load, so that an overlay that ends its cover at once is still
        // heard.
        connect_overlay(overlay);
        overlay->show_load(animType, posi);
    } else
        handle_show_load_end(); // no overlay (tests of the loading alone)
}

void LoadManager::show_first_scene(const std::string& path) {
    std::unique_ptr<dl::Node> scene = registry_->instance(path);
    if (!scene || !tree()) {
        show_error();
        goto_scene(MAIN_MENU);
        return;
    }
    loadPath_ = path;
    // Current before it joins the tree, so its ready step finds itself.
    current_scene_ = scene.get();
    tree()->set_current_scene(scene.get());
    tree()->root()->add_child(std::move(scene));
}

// goto_scene comes here on every switch, so the checks keep each handler at one connection per
// overlay.
void LoadManager::connect_overlay(LoadScene* overlay) {
    if (!overlay->show_load_end.is_connected(this, "handle_show_load_end"))
        overlay->show_load_end.connect(this, "handle_show_load_end",
                                       [this] { handle_show_load_end(); });
    if (!overlay->hide_load_end.is_connected(this, "handle_hide_load_end"))
        overlay->hide_load_end.connect(this, "handle_hide_load_end",
                                       [this] { handle_hide_load_end(); });
}

bool LoadManager::start_loader(const std::string& path) {
    loader_ = registry_->loader(path);
    return loader_ != nullptr;
}

void LoadManager::handle_show_load_end() {
    if (!start_loader(loadPath_)) {
        show_error();
        fall_back_to_main_menu();
        if (!loader_) return;
    }
    set_process(true);
    if (dl::Node* old = current_scene_.get()) old->queue_free();
    current_scene_.reset();
    // queue_free only marks the old screen, so the first _process call just counts this down and
    // building starts on the second.
    wait_frames_ = 1;
}

// Leaves loader_ set to the main menu's loader or empty, which is how both callers learn whether
// to go on. A failure of the main menu itself is not retried, so the fallback cannot loop.
void LoadManager::fall_back_to_main_menu() {
    loader_.reset();
    if (loadPath_ == MAIN_MENU) {
        // Nothing to go back to: the cover stays and a close request quits.
        main_menu_failed_ = true;
        dl::log::error("[LoadManager] the main menu cannot be loaded; a close request quits");
        return;
    }
    dl::log::error(
        dl::str("[LoadManager] ", loadPath_, " could not be loaded; back to the main menu"));
    loadPath_ = MAIN_MENU;
    if (!start_loader(loadPath_)) {
        show_error();
        main_menu_failed_ = true;
        dl::log::error("[LoadManager] the main menu cannot be loaded; a close request quits");
    }
}

void LoadManager::update_progress() {
    if (!loader_) return;
    // The cast keeps the fraction, so stage 1 of 4 gives 0.25, and a stage count of 0 divides by
    // 1.
    double prog = static_cast<double>(loader_->stage()) / std::max(1, loader_->stage_count());
    if (LoadScene* overlay = services().load_scene) overlay->set_load_progress(prog);
}

void LoadManager::set_new_scene(std::unique_ptr<dl::Node> scene) {
    dl::Node* raw = scene.get();
    current_scene_ = raw;
    // The overlay takes ownership and puts the screen in place; switching_ stays true until its
    // hide_load_end.
    if (LoadScene* overlay = services().load_scene) {
        overlay->hide_load(std::move(scene));
    } else if (tree()) {
        tree()->set_current_scene(raw);
        tree()->root()->add_child(std::move(scene));
        handle_hide_load_end();
    }
}

void LoadManager::show_error() {
    dl::log::print("load show error");
}

void LoadManager::handle_hide_load_end() {
    switching_ = false;
}

void LoadManager::_process(double) {
    if (!loader_) {
        set_process(false);
        return;
    }
    if (wait_frames_ > 0) {
        --wait_frames_;
        return;
    }
    const double start = clock_();
    auto elapsed_ms = [&] { return clock_() - start; };
    // Time is checked only between polls, so a frame can overrun by one step: with a limit of 100
    // and steps of 60 ms, polls start at 0 and 60 and the work ends at 120. After an error the
    // main menu's loader goes on within the same budget.
    while (loader_ && elapsed_ms() < time_max) {
        switch (loader_->poll()) {
        case dl::StepLoader::Status::Done: {
            auto scene = loader_->take_result();
            loader_.reset();
            set_new_scene(std::move(scene));
            break;
        }
        case dl::StepLoader::Status::Step:
            update_progress();
            break;
        case dl::StepLoader::Status::Error:
            dl::log::error(dl::str("[LoadManager] ", loadPath_, ": ", loader_->error()));
            show_error();
            fall_back_to_main_menu();
            break;
        }
    }
    longest_ms_ = std::max(longest_ms_, elapsed_ms());
}

// ---------------- the dialog stack ----------------

void LoadManager::_input(const dl::InputEvent&) {
    if (tree() && tree()->input().is_action_pressed("ui_cancel")) _check_to_close_dialog();
}

void LoadManager::set_close_request_answer(dl::Node* owner, std::function<void()> answer) {
    answer_owner_ = owner;
    answer_ = std::move(answer);
}

void LoadManager::clear_close_request_answer(const dl::Node* owner) {
    // A screen that leaves late must not wipe the answer its successor has already set.
    if (answer_owner_.get() != owner) return;
    answer_owner_.reset();
    answer_ = nullptr;
}

void LoadManager::_notification(int what) {
    if (what != dl::NOTIFICATION_WM_CLOSE_REQUEST && what != dl::NOTIFICATION_WM_GO_BACK_REQUEST)
        return;
    const bool close = what == dl::NOTIFICATION_WM_CLOSE_REQUEST;
    // Tested before the dialogs and the answer, so that neither can hold back the quit.
    if (close && main_menu_failed_) {
        if (tree()) tree()->quit(0);
        return;
    }
    if (has_open_dialog()) {
        _check_to_close_dialog();
        return;
    }
    if (has_close_request_answer()) {
        // The answer may free the screen that gave it: call a copy.
        std::function<void()> answer = answer_;
        answer();
    } else if (close && tree()) {
        tree()->quit(0);
    }
}
