/*
 * Runs a callback when the screen that was current at bind time leaves the tree.
 */
#include "Scripts/Global/ScreenBinding.h"

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"

void ScreenBinding::bind(dl::Node& owner, std::function<void()> left) {
    dl::SceneTree* tree = owner.tree();
    dl::Node* screen = tree ? tree->current_scene() : nullptr;
    screen_ = dl::Ref<dl::Node>(screen);
    left_ = std::move(left);
    if (!screen) return;
    // One connection per screen and owner: a screen bound again keeps it.
    constexpr const char* METHOD = "bound_screen_left";
    if (screen->tree_exiting.is_connected(&owner, METHOD)) return;
    screen->tree_exiting.connect(&owner, METHOD, [this, screen] {
        // The connection to an earlier screen outlives a new bind, so its exit must not end the
        // present binding.
        if (screen_.get() != screen) return;
        screen_ = {};
        if (left_) left_();
    });
}
