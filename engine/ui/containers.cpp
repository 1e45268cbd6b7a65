/*
 * Places child controls by their minimum sizes and reports the minimum that results. A change of a
 * child, or of a setting that affects the minimum, goes through layout_changed, which notifies,
 * lets the container grow and ends in sort_children; that calls the _sort of the class. Each
 * layout pairs content_min_size with _sort, and both rely on layout_children so that they agree on
 * which children count. ScrollContainer also shifts its children by an offset, which it changes
 * from drags, the wheel and properties.
 */
#include "engine/ui/containers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input.h"
#include "engine/core/scene_tree.h"
#include "engine/render/scene_canvas.h"

namespace dl {

// ---------------- Container ----------------

Container::Container(std::string name) : Control(std::move(name)) {
    // Layout only: presses and hover go to what lies inside or below.
    set_mouse_filter(MouseFilter::Ignore);
}

// Hidden children and those queued for deletion take no room. The pointers are borrowed from the
// tree and meant for immediate use. The kind test is what makes the static_cast valid.
std::vector<Control*> Container::layout_children() const {
    std::vector<Control*> out;
    for (const auto& c : children())
        if (c->has_kind(KIND_CONTROL)) {
            auto* ctl = static_cast<Control*>(c.get());
            if (ctl->visible() && !ctl->is_queued_for_deletion()) out.push_back(ctl);
        }
    return out;
}

void Container::fit_child_in_rect(Control* child, const Rect2& rect) {
    child->set_position(rect.position);
    child->set_size(rect.size);
}

void Container::sort_children() {
    if (sorting_) {
        // A child changed while being placed: go round once more.
        again_ = true;
        return;
    }
    sorting_ = true;
    // Placing a child can change its minimum, for instance when its text wraps anew; that comes
    // back through child_changed and sets again_. The limit of four rounds stops children that
    // never settle from looping for ever.
    for (int round = 0; round < 4; ++round) {
        again_ = false;
        _sort();
        if (!again_) break;
    }
    sorting_ = false;
    // Sent once after the last round, not once per round, and with sorting_ already cleared so
    // that a handler may start a new sort.
    sort_done.emit();
}

// Sorts by one of two ways. If the minimum rises from 100 to 120 in a container of 100, set_size
// grows it and _resized sorts; if the size stays the same, no resize comes and the sort is called
// here.
void Container::layout_changed() {
    notify_min_size_changed();
    Vec2 before = size();
    set_size(size()); // grows to the new minimum; sorts when it changed
    if (size() == before) sort_children();
}

void Container::child_changed() {
    layout_changed();
}

void Container::_resized() {
    sort_children();
}

void Container::_children_changed() {
    // Ids are kept instead of pointers because a child that left may already be destroyed;
    // object_from_id then gives null and there is nothing to disconnect. Hidden controls are
    // included, or their becoming visible would go unnoticed.
    std::vector<ObjectId> now;
    for (const auto& c : children())
        if (c->has_kind(KIND_CONTROL)) now.push_back(c->id());
    // Children that left are no longer watched.
    for (ObjectId id : watched_) {
        if (std::find(now.begin(), now.end(), id) != now.end()) continue;
        if (auto* c = static_cast<Control*>(object_from_id(id))) {
            c->minimum_size_changed.disconnect(this, "_container_child_min");
            c->visibility_changed.disconnect(this, "_container_child_visible");
        }
    }
    for (ObjectId id : now) {
        // A child already watched is skipped, so one change does not call child_changed twice. The
        // names given to connect must match those in the disconnect calls above.
        if (std::find(watched_.begin(), watched_.end(), id) != watched_.end()) continue;
        auto* c = static_cast<Control*>(object_from_id(id));
        c->minimum_size_changed.connect(this, "_container_child_min", [this] { child_changed(); });
        c->visibility_changed.connect(this, "_container_child_visible",
                                      [this] { child_changed(); });
    }
    watched_ = std::move(now);
    child_changed();
}

// ---------------- BoxContainer ----------------

BoxContainer::BoxContainer(std::string name, bool vertical)
    : Container(std::move(name)), vertical_(vertical) {}

void BoxContainer::set_separation(int px) {
    separation_ = px;
    layout_changed();
}

void BoxContainer::set_alignment(Align a) {
    align_ = a;
    // Alignment moves the children without changing the minimum, so a sort is enough.
    sort_children();
}

Vec2 BoxContainer::content_min_size() const {
    double along = 0, across = 0;
    auto kids = layout_children();
    for (auto* c : kids) {
        Vec2 m = c->combined_min_size();
        along += vertical_ ? m.y : m.x;
        across = std::max(across, vertical_ ? m.x : m.y);
    }
    // Gaps lie only between children: heights 10, 20 and 30 with a separation of 4 need 68. The
    // test also keeps the unsigned size() - 1 from wrapping when there are no children.
    if (kids.size() > 1) along += separation_ * double(kids.size() - 1);
    return vertical_ ? Vec2{across, along} : Vec2{along, across};
}

void BoxContainer::_sort() {
    Vec2 need = content_min_size();
    Vec2 sz = size();
    // Room left along the axis. With a height of 100 and a need of 68, Center starts at 16 and End
    // at 32. When there is too little room the children start at 0 and run over the far end.
    double spare = vertical_ ? sz.y - need.y : sz.x - need.x;
    double pos = 0;
    if (spare > 0 && align_ == Align::Center) pos = std::floor(spare / 2);
    if (spare > 0 && align_ == Align::End) pos = spare;
    for (auto* c : layout_children()) {
        Vec2 m = c->combined_min_size();
        if (vertical_) {
            // Each child gets its minimum along the axis and the full size of the box across it.
            fit_child_in_rect(c, Rect2(0, pos, sz.x, m.y));
            pos += m.y + separation_;
        } else {
            fit_child_in_rect(c, Rect2(pos, 0, m.x, sz.y));
            pos += m.x + separation_;
        }
    }
}

// ---------------- GridContainer ----------------

void GridContainer::set_columns(int n) {
    // At least one column, because measure divides by columns_ and takes remainders with it.
    columns_ = std::max(1, n);
    layout_changed();
}

void GridContainer::set_separation(int h, int v) {
    h_sep_ = h;
    v_sep_ = v;
    layout_changed();
}

void GridContainer::measure(std::vector<double>& cols, std::vector<double>& rows) const {
    auto kids = layout_children();
    // Fewer children than columns give fewer columns, so unused ones add no separation. The row
    // count is rounded up: 5 children in 3 columns give (5 + 2) / 3 = 2 rows, and no children give
    // 0.
    cols.assign(std::min<size_t>(kids.size(), size_t(columns_)), 0);
    rows.assign((kids.size() + columns_ - 1) / columns_, 0);
    for (size_t i = 0; i < kids.size(); ++i) {
        Vec2 m = kids[i]->combined_min_size();
        cols[i % columns_] = std::max(cols[i % columns_], m.x);
        rows[i / columns_] = std::max(rows[i / columns_], m.y);
    }
}

Vec2 GridContainer::content_min_size() const {
    std::vector<double> cols, rows;
    measure(cols, rows);
    double w = 0, h = 0;
    for (double c : cols)
        w += c;
    for (double r : rows)
        h += r;
    if (cols.size() > 1) w += h_sep_ * double(cols.size() - 1);
    if (rows.size() > 1) h += v_sep_ * double(rows.size() - 1);
    return {w, h};
}

// Cells keep their measured sizes; spare room in the grid stays empty on the right and at the
// bottom.
void GridContainer::_sort() {
    std::vector<double> cols, rows;
    measure(cols, rows);
    auto kids = layout_children();
    double y = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        double x = 0;
        for (size_t c = 0; c < cols.size(); ++c) {
            // Steps by columns_, not cols.size(). The two differ only when there are fewer
            // children than columns, and then r is 0 in the single row.
            size_t i = r * columns_ + c;
            // The last row may be partly filled: with 5 children in 3 columns, row 1 stops at
            // column 2, index 5.
            if (i >= kids.size()) break;
            fit_child_in_rect(kids[i], Rect2(x, y, cols[c], rows[r]));
            x += cols[c] + h_sep_;
        }
        y += rows[r] + v_sep_;
    }
}

// ---------------- MarginContainer ----------------

void MarginContainer::set_margins(int left, int top, int right, int bottom) {
    margins_[0] = left;
    margins_[1] = top;
    margins_[2] = right;
    margins_[3] = bottom;
    layout_changed();
}

Vec2 MarginContainer::content_min_size() const {
    Vec2 m;
    // The children share one rectangle and lie over each other, so the largest need on each axis
    // counts, not the sum.
    for (auto* c : layout_children()) {
        Vec2 cm = c->combined_min_size();
        m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
    }
    return m + Vec2{double(margins_[0] + margins_[2]), double(margins_[1] + margins_[3])};
}

void MarginContainer::_sort() {
    Vec2 sz = size();
    // A size of 100 by 60 with margins 10, 5, 10, 5 leaves 80 by 50 at (10, 5). Margins wider than
    // the container give a width of 0 instead of a negative one.
    Rect2 inner(margins_[0], margins_[1], std::max(0.0, sz.x - margins_[0] - margins_[2]),
                std::max(0.0, sz.y - margins_[1] - margins_[3]));
    for (auto* c : layout_children())
        fit_child_in_rect(c, inner);
}

// ---------------- CenterContainer ----------------

Vec2 CenterContainer::content_min_size() const {
    Vec2 m;
    for (auto* c : layout_children()) {
        Vec2 cm = c->combined_min_size();
        m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
    }
    return m;
}

void CenterContainer::_sort() {
    Vec2 sz = size();
    for (auto* c : layout_children()) {
        Vec2 m = c->combined_min_size();
        // Each child keeps its minimum size and is centred by itself. Rounding down puts it on
        // whole units: a width of 31 in 100 starts at 34, not 34.5.
        fit_child_in_rect(c, Rect2(((sz - m) / 2).floor(), m));
    }
}

// ---------------- ScrollContainer ----------------

ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) {
    // Replaces the Ignore set by Container, as the wheel is handled in this control's own
    // _gui_input. Clipping hides the parts scrolled out of view, and the input processing is for
    // the drags followed in _input.
    set_mouse_filter(MouseFilter::Stop);
    set_clip_contents(true);
    set_process_input(true);
}

void ScrollContainer::set_scroll_enabled(bool horizontal, bool vertical) {
    h_enabled_ = horizontal;
    v_enabled_ = vertical;
    layout_changed();
}

// The size given to every child: at least the container's own on an axis that scrolls, exactly
// that on one that does not. A container of 200 by 100 scrolling vertically, with a child needing
// 150 by 400, gives 200 by 400.
Vec2 ScrollContainer::content_size() const {
    Vec2 m;
    for (auto* c : layout_children()) {
        Vec2 cm = c->combined_min_size();
        m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
    }
    Vec2 sz = size();
    return {h_enabled_ ? std::max(m.x, sz.x) : sz.x, v_enabled_ ? std::max(m.y, sz.y) : sz.y};
}

// On an axis that does not scroll, content and container are equal, so the limit is 0 and the
// offset stays there. In the example of content_size the limits are 0 and 300.
Vec2 ScrollContainer::max_scroll() const {
    Vec2 c = content_size(), sz = size();
    return {std::max(0.0, c.x - sz.x), std::max(0.0, c.y - sz.y)};
}

Vec2 ScrollContainer::content_min_size() const {
    Vec2 m;
    for (auto* c : layout_children()) {
        Vec2 cm = c->combined_min_size();
        m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
    }
    // Along an axis that scrolls the container may be smaller than its children.
    return {h_enabled_ ? 0 : m.x, v_enabled_ ? 0 : m.y};
}

void ScrollContainer::set_scroll(Vec2 offset) {
    // Uses the limits of this moment: an offset set while there are no children yet is cut to 0.
    Vec2 mx = max_scroll();
    // std::clamp lets NaN through, and NaN differs even from itself, so it would reach the
    // positions of the children. Infinite offsets are fine and end at a limit.
    if (std::isnan(offset.x) || std::isnan(offset.y)) return;
    Vec2 s{std::clamp(offset.x, 0.0, mx.x), std::clamp(offset.y, 0.0, mx.y)};
    if (s == scroll_) return;
    scroll_ = s;
    sort_children();
}

void ScrollContainer::_sort() {
    Vec2 content = content_size();
    Vec2 mx = max_scroll();
    // The limits may have shrunk since the offset was set. Scrolled to 300 in a height of 100, a
    // child that drops from 400 to 250 leaves a limit of 150, and the offset follows it.
    scroll_ = {std::clamp(scroll_.x, 0.0, mx.x), std::clamp(scroll_.y, 0.0, mx.y)};
    for (auto* c : layout_children())
        fit_child_in_rect(c, Rect2(-scroll_, content));
}

// Watches the touch beside the controls inside. The press is not marked as handled, so a button in
// the container still receives it; only a move past the threshold turns it into a scroll.
void ScrollContainer::_input(const InputEvent& event) {
    if (!is_visible_in_tree()) {
        // A container hidden during a drag forgets the touch, so that it does not take up an old
        // drag when shown again.
        touch_ = -1;
        dragging_ = false;
        return;
    }
    SceneTree* t = tree();
    switch (event.type) {
    case InputType::TouchPress: {
        if (touch_ >= 0) return; // one touch scrolls at a time
        // Only a press that lands on this container or inside it, not one on
        // something drawn above it.
        CanvasItem* top = SceneCanvas::of(*t).pick_at(event.position);
        if (!top || !(top == this || is_ancestor_of(top))) return;
        touch_ = event.index;
        dragging_ = false;
        press_at_ = event.position;
        // Drags are measured from the press, not from the previous event. Pulling beyond a limit
        // and back therefore returns to the same offset without drift.
        scroll_at_press_ = scroll_;
        return;
    }
    case InputType::TouchDrag: {
        if (event.index != touch_) return;
        // The movement in the container's own units.
        Vec2 d = global_transform_with_canvas().inverse().basis_xform(event.position - press_at_);
        // Cleared before the threshold test, so that a sideways move cannot start a scroll in a
        // container that only scrolls vertically.
        if (!h_enabled_) d.x = 0;
        if (!v_enabled_) d.y = 0;
        if (!dragging_) {
            if (std::abs(d.x) < threshold_ && std::abs(d.y) < threshold_) return;
            dragging_ = true;
            // The press is a scroll now: whoever took it loses it.
            SceneCanvas::of(*t).cancel_touch(touch_);
            scroll_started.emit();
        }
        // Subtracted so that the content follows the finger: pressed at an offset of 100 and
        // dragged down by 30, it scrolls to 70.
        set_scroll(scroll_at_press_ - d);
        t->set_input_as_handled();
        return;
    }
    case InputType::TouchRelease:
    case InputType::TouchCancel: {
        if (event.index != touch_) return;
        // Remembered because the state is reset before scroll_ended is sent, which lets a handler
        // see the drag as finished.
        bool was = dragging_;
        touch_ = -1;
        dragging_ = false;
        if (was) {
            // Only the release of a real drag is marked as handled; after a plain tap the release
            // passes on, so a button inside can still click.
            if (event.type == InputType::TouchRelease) t->set_input_as_handled();
            scroll_ended.emit();
        }
        return;
    }
    default:
        return;
    }
}

// wheel.y moves the vertical axis where it is enabled and the horizontal one otherwise. The result
// is false when the offset did not change, as at a limit, which leaves the event unconsumed.
bool ScrollContainer::_gui_input(const InputEvent& event) {
    if (event.type != InputType::Wheel) return false;
    Vec2 before = scroll_;
    Vec2 to = scroll_;
    if (v_enabled_)
        to.y -= event.wheel.y * wheel_step_;
    else if (h_enabled_)
        to.x -= event.wheel.y * wheel_step_;
    if (h_enabled_) to.x += event.wheel.x * wheel_step_;
    set_scroll(to);
    return !(scroll_ == before);
}

bool ScrollContainer::get_property(std::string_view name, Value& out) const {
    if (name == "scroll_vertical") {
        out = scroll_.y;
    } else if (name == "scroll_horizontal") {
        out = scroll_.x;
    } else {
        return Container::get_property(name, out);
    }
    return true;
}

bool ScrollContainer::set_property(std::string_view name, const Value& value) {
    double d;
    // `d` is only read after value_as_real has succeeded; a value it cannot convert goes on to
    // Container with its name.
    if (name == "scroll_vertical" && value_as_real(value, d)) {
        set_scroll_vertical(d);
    } else if (name == "scroll_horizontal" && value_as_real(value, d)) {
        set_scroll_horizontal(d);
    } else {
        return Container::set_property(name, value);
    }
    return true;
}

} // namespace dl
