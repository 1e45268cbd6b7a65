#pragma once
// Containers: controls that place their children. Each child control takes
// its minimum size (combined_min_size: what it sets as minimum, or its
// content's); hidden children take no room. A container is at least as large
// as what its children need and lays them out again whenever its size, a
// child's minimum size or visibility, or the set of children changes.
//
//   HBoxContainer / VBoxContainer  a row or a column with a separation;
//                                  children fill the other axis
//   GridContainer                  rows of `columns` cells; a column is as
//                                  wide as its widest child, a row as tall
//                                  as its tallest; children fill their cell
//   MarginContainer                children fill the inside less the margins
//   CenterContainer                children at their minimum size, centred
//   ScrollContainer                children larger than it scroll (drag
//                                  with a finger or the mouse, wheel); it
//                                  clips them to its rectangle

#include <vector>

#include "engine/render/canvas_item.h"

namespace dl {

class Container : public Control {
public:
    explicit Container(std::string name = "Container");
    const char* class_name() const override { return "Container"; }

    // Lays the children out now (normally automatic).
    void sort_children();
    // Places a child in a rectangle (its size kept at least its minimum).
    static void fit_child_in_rect(Control* child, const Rect2& rect);

    // Emitted after each layout.
    Signal<> sort_done{this, "sort_done"};

protected:
    // Places the children; called by sort_children.
    virtual void _sort() {}
    // The visible child controls, in order.
    std::vector<Control*> layout_children() const;
    // The container's own content changed its minimum (settings).
    void layout_changed();

    void _resized() override;
    void _children_changed() override;

private:
    void child_changed();
    std::vector<ObjectId> watched_;
    bool sorting_ = false;
    bool again_ = false;
};

class BoxContainer : public Container {
public:
    enum class Align { Begin, Center, End };
    BoxContainer(std::string name, bool vertical);
    const char* class_name() const override { return "BoxContainer"; }

    bool vertical() const { return vertical_; }
    int separation() const { return separation_; }
    void set_separation(int px);
    // Where the children stand along the axis when there is room to spare.
    Align alignment() const { return align_; }
    void set_alignment(Align a);

    Vec2 content_min_size() const override;

protected:
    void _sort() override;

private:
    bool vertical_;
    int separation_ = 0;
    Align align_ = Align::Begin;
};

class HBoxContainer : public BoxContainer {
public:
    explicit HBoxContainer(std::string name = "HBoxContainer")
        : BoxContainer(std::move(name), false) {}
    const char* class_name() const override { return "HBoxContainer"; }
};

class VBoxContainer : public BoxContainer {
public:
    explicit VBoxContainer(std::string name = "VBoxContainer")
        : BoxContainer(std::move(name), true) {}
    const char* class_name() const override { return "VBoxContainer"; }
};

class GridContainer : public Container {
public:
    explicit GridContainer(std::string name = "GridContainer") : Container(std::move(name)) {}
    const char* class_name() const override { return "GridContainer"; }

    int columns() const { return columns_; }
    // At least 1.
    void set_columns(int n);
    int h_separation() const { return h_sep_; }
    int v_separation() const { return v_sep_; }
    void set_separation(int h, int v);

    Vec2 content_min_size() const override;

protected:
    void _sort() override;

private:
    // Column widths and row heights.
    void measure(std::vector<double>& cols, std::vector<double>& rows) const;
    int columns_ = 1;
    int h_sep_ = 0;
    int v_sep_ = 0;
};

class MarginContainer : public Container {
public:
    explicit MarginContainer(std::string name = "MarginContainer") : Container(std::move(name)) {}
    const char* class_name() const override { return "MarginContainer"; }

    // Left, top, right, bottom.
    void set_margins(int left, int top, int right, int bottom);
    int margin(int side) const { return margins_[side]; }

    Vec2 content_min_size() const override;

protected:
    void _sort() override;

private:
    int margins_[4] = {0, 0, 0, 0};
};

class CenterContainer : public Container {
public:
    explicit CenterContainer(std::string name = "CenterContainer") : Container(std::move(name)) {}
    const char* class_name() const override { return "CenterContainer"; }
    Vec2 content_min_size() const override;

protected:
    void _sort() override;
};

// Shows a part of children larger than itself. Scrolling is on along the
// vertical axis and off along the horizontal one unless changed; along an
// axis that does not scroll, children take the container's size.
//
// A press that lands inside it (on a child button too) and then moves more
// than `drag_threshold` pixels along an axis that scrolls becomes a scroll:
// the child that took the press gets a TouchCancel (so a button sends only
// button_up, no click), and the touch moves the content until it is let go.
// A press that moves less stays the child's. The wheel scrolls by
// `wheel_step` pixels per step (vertically; horizontally when only that
// axis scrolls).
class ScrollContainer : public Container {
public:
    explicit ScrollContainer(std::string name = "ScrollContainer");
    const char* class_name() const override { return "ScrollContainer"; }

    bool scroll_horizontal_enabled() const { return h_enabled_; }
    bool scroll_vertical_enabled() const { return v_enabled_; }
    void set_scroll_enabled(bool horizontal, bool vertical);

    // The offset of the content (0 at the start), kept within the content.
    Vec2 scroll() const { return scroll_; }
    void set_scroll(Vec2 offset);
    double scroll_vertical() const { return scroll_.y; }
    void set_scroll_vertical(double y) { set_scroll({scroll_.x, y}); }
    double scroll_horizontal() const { return scroll_.x; }
    void set_scroll_horizontal(double x) { set_scroll({x, scroll_.y}); }
    // The largest offset along each axis.
    Vec2 max_scroll() const;
    // The size of the children's area.
    Vec2 content_size() const;

    double drag_threshold() const { return threshold_; }
    void set_drag_threshold(double px) { threshold_ = std::max(0.0, px); }
    double wheel_step() const { return wheel_step_; }
    void set_wheel_step(double px) { wheel_step_ = px; }
    // A drag is moving the content now.
    bool is_dragging() const { return dragging_; }

    Signal<> scroll_started{this, "scroll_started"};
    Signal<> scroll_ended{this, "scroll_ended"};

    Vec2 content_min_size() const override;
    void _input(const InputEvent& event) override;
    bool _gui_input(const InputEvent& event) override;
    bool get_property(std::string_view name, Value& out) const override;
    bool set_property(std::string_view name, const Value& value) override;

protected:
    void _sort() override;

private:
    bool h_enabled_ = false;
    bool v_enabled_ = true;
    Vec2 scroll_;
    double threshold_ = 4;
    double wheel_step_ = 16;
    int touch_ = -1; // the touch followed, -1 none
    bool dragging_ = false;
    Vec2 press_at_;
    Vec2 scroll_at_press_;
};

} // namespace dl
