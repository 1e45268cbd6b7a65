/*
 * Reads the scene tree for the bot and turns what is on screen into things it can press. The tree
 * searches share one walk that passes over hidden subtrees, and each button found is then tested
 * by asking the canvas what a press at its point would hit. The dialog lookup narrows the button
 * list when the stuck log text is built, while the signature boils the shown texts down to one
 * number. Nothing is cached, so each call reflects the tree as it stands, and the node pointers
 * handed out are not owned.
 */
#include "Scripts/Autoplay/BotView.h"

#include <algorithm>
#include <functional>

#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Battle/Battle.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/Topbar/TimeLine.h"
#include "Scenes/Battle/UnitBattle.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/automation.h"
#include "engine/render/canvas_item.h"
#include "engine/render/scene_canvas.h"
#include "engine/ui/button.h"
#include "engine/ui/controls.h"
#include "engine/ui/press_area.h"

namespace {

// A node that is no CanvasItem has no visibility of its own and counts as drawn, so walks still go
// through it to its children.
bool drawn(const dl::Node& n) {
    auto* ci = dynamic_cast<const dl::CanvasItem*>(&n);
    return !ci || ci->is_visible_in_tree();
}

bool is_pressable(const dl::Node& n) {
    if (auto* b = dynamic_cast<const dl::Button*>(&n)) return !b->disabled();
    if (auto* a = dynamic_cast<const dl::PressArea2D*>(&n)) return !a->disabled();
    return false;
}

// True when `inner` is `outer` or lies under it.
bool within(const dl::Node* inner, const dl::Node* outer) {
    for (const dl::Node* n = inner; n; n = n->parent())
        if (n == outer) return true;
    return false;
}

// Parents come before children, and a hidden node ends the descent there. The callback must not
// add or remove nodes, as the child list is being iterated.
void walk(dl::Node& n, const std::function<void(dl::Node&)>& fn) {
    if (!drawn(n)) return;
    fn(n);
    for (const auto& c : n.children())
        walk(*c, fn);
}

uint64_t mix(uint64_t h, const std::string& s) {
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ULL;
    // The extra byte closes each string, so "ab" then "c" is hashed as a different sequence from
    // "a" then "bc".
    return (h ^ 0xff) * 1099511628211ULL;
}

} // namespace

dl::Node* BotView::shown(const std::string& path) const {
    dl::Node* n = tree_.root()->get_node_or_null(path);
    return n && drawn(*n) ? n : nullptr;
}

bool BotView::reachable(const std::string& path, BotTarget& out) const {
    auto* ci = dynamic_cast<dl::CanvasItem*>(shown(path));
    return ci && reachable(ci, out);
}

bool BotView::reachable(dl::CanvasItem* node, BotTarget& out) const {
    if (!node || !node->is_visible_in_tree()) return false;
    dl::Vec2 p;
    if (auto* area = dynamic_cast<dl::PressArea2D*>(node))
        p = area->global_transform_with_canvas().xform(area->rect().center());
    else if (!dl::Automation::press_point(*node, p))
        return false;
    dl::CanvasItem* hit = dl::SceneCanvas::of(tree_).pick_at(p);
    // A hit on a descendant counts, such as a label inside a button; a hit on anything else means
    // the node is covered there. `out` is written only on success.
    if (!hit || !within(hit, node)) return false;
    out.node = node;
    out.point = p;
    out.layer = node->layer_index();
    return true;
}

std::vector<BotTarget> BotView::buttons(dl::Node* root) const {
    std::vector<BotTarget> out;
    walk(root ? *root : *tree_.root(), [&](dl::Node& n) {
        if (!is_pressable(n)) return;
        BotTarget t;
        // The cast relies on is_pressable accepting only CanvasItem kinds; a kind added there must
        // be one too.
        if (reachable(static_cast<dl::CanvasItem*>(&n), t)) out.push_back(t);
    });
    return out;
}

dl::CanvasItem* BotView::top_dialog() const {
    dl::CanvasItem* top = nullptr;
    walk(*tree_.root(), [&](dl::Node& n) {
        auto* d = dynamic_cast<DialogConatiner*>(&n);
        if (!d || !d->Bg() || !d->Bg()->is_visible_in_tree()) return;
        // With >= a later dialog wins a tie: layers 5, 7, 7 give the second 7.
        if (!top || d->layer_index() >= top->layer_index()) top = d;
    });
    return top;
}

uint64_t BotView::signature() const {
    uint64_t h = mix(1469598103934665603ULL, screen_name());
    walk(*tree_.root(), [&](dl::Node& n) {
        if (auto* l = dynamic_cast<dl::Label*>(&n)) h = mix(h, l->shown_text());
    });
    return h;
}

std::string BotView::screen_name() const {
    dl::Node* scene = tree_.current_scene();
    return scene ? scene->name() : std::string();
}

std::string BotView::describe() const {
    std::string out = "screen " + (screen_name().empty() ? std::string("(none)") : screen_name());
    dl::CanvasItem* dialog = top_dialog();
    out += dialog ? ", dialog on top " + dialog->path() : ", no dialog open";
    // Without a dialog the null root makes this search the whole tree. The count logged is the
    // full one, though at most six paths follow.
    std::vector<BotTarget> reach = buttons(dialog);
    out += dl::str(", ", reach.size(), " button(s) in reach");
    for (size_t i = 0; i < reach.size() && i < 6; ++i)
        out += (i ? ", " : ": ") + reach[i].node->path();
    // In a battle, the lane: a fight that never ends shows why here.
    dl::Node* scene = tree_.current_scene();
    if (auto* lane = dynamic_cast<RoleContainer*>(scene ? scene->get_node_or_null("RoleContainer")
                                                        : nullptr)) {
        if (auto* battle = dynamic_cast<Battle*>(scene); battle && battle->gui().timeline)
            out += dl::str("; battle time ", battle->gui().timeline->timeLineBattleTime(), " s");
        out += "; lane:";
        for (const UnitBattle* u : lane->units())
            out += dl::str(" [", u->is_enemy() ? "enemy " : "role ", u->profession_id(), " slot ",
                           u->posIdx, " hp ", u->hp(), "/", u->max_hp(), " armour ", u->armor(),
                           " ", u->isActionPlaying(), "]");
    }
    return out;
}
