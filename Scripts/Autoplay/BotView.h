#pragma once
// What the autoplay bot sees of the game: nodes found in the tree by path
// or by kind, and whether a press at a node's centre would reach it. It
// only reads the tree; every act goes through the input path (Autoplay).

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace dl {
class CanvasItem;
class Node;
class SceneTree;
} // namespace dl

// One thing a press can reach: the node and the canvas point to press.
struct BotTarget {
    dl::CanvasItem* node = nullptr;
    dl::Vec2 point;
    int layer = 0; // the canvas layer's number, 0 for the world
};

class BotView {
public:
    explicit BotView(dl::SceneTree& tree) : tree_(tree) {}

    dl::SceneTree& tree() const { return tree_; }
    // The node at a tree path when it exists and is visible (a node that
    // draws nothing counts as visible), else null.
    dl::Node* shown(const std::string& path) const;
    // The same, as a press target when a press at its centre reaches it.
    bool reachable(const std::string& path, BotTarget& out) const;
    bool reachable(dl::CanvasItem* node, BotTarget& out) const;

    // Every enabled, visible button (Button, TextureButton, PressArea2D)
    // under `root` (the whole tree when null) that a press would reach, in
    // tree order.
    std::vector<BotTarget> buttons(dl::Node* root = nullptr) const;

    // The open dialog on top (the highest layer, then the last in tree
    // order) when one is shown, else null.
    dl::CanvasItem* top_dialog() const;

    // A digest of what the screen shows (the screen's name and every shown
    // label's text): it changes whenever the game moves on.
    uint64_t signature() const;
    // A short description of where the game stands, for the stuck log.
    std::string describe() const;

    // The first child of the root that is the shown screen (the services
    // live beside it): its name, or "" while none is.
    std::string screen_name() const;

private:
    dl::SceneTree& tree_;
};
