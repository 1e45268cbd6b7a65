#pragma once
// What a global layer (the story, the tutorials) does on one screen: the
// screen that was current when it began, and a call when that screen leaves
// the tree, so the layer's timers and tweens that act on the screen end with
// it instead of running over the next one.

#include <functional>

#include "engine/core/object.h"

namespace dl {
class Node;
}

class ScreenBinding {
public:
    // Follows the tree's current screen from now on; `left` runs when that
    // screen leaves the tree (once; binding again replaces it). Without a
    // current screen nothing is followed.
    void bind(dl::Node& owner, std::function<void()> left);
    // The screen followed, or null.
    dl::Node* screen() const { return screen_.get(); }
    void clear() { screen_ = {}; }

private:
    dl::Ref<dl::Node> screen_;
    std::function<void()> left_;
};
