/*
 * Keeps a list of entries behind a button and shows them in a popup built anew at each opening. A
 * press on the button runs open_popup, which fills the hidden "Popup" layer with a catcher over
 * the canvas and a panel of buttons; a button leads to picked, which closes, selects and then
 * emits. The ways out without a choice end in close_popup. popup_ holds the id of the open root,
 * or 0, and is what is_open reads, so it must change together with the layer's visibility.
 */
#include "engine/ui/option_list.h"

#include <cmath>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/renderer.h"
#include "engine/text/font.h"
#include "engine/text/translation.h"
#include "engine/ui/containers.h"
#include "engine/ui/controls.h"

namespace dl {

namespace {

constexpr double ARROW_ROOM = 8; // pixels at the right for the arrow mark

// Fills the canvas under the popup's panel: a press on it closes the popup,
// and so does the cancel action while the popup is open.
class PopupCatcher : public Control {
public:
    explicit PopupCatcher(OptionList* owner) : Control("Catcher"), owner_(owner) {
        set_process_input(true);
        set_process(true);
    }
    bool _gui_input(const InputEvent& event) override {
        if (event.type == InputType::TouchPress) close();
        return true;
    }
    void _input(const InputEvent& event) override {
        // A catcher already replaced lives until it is freed. Without the first test it would see
        // the owner open again with a new popup and close that one.
        if (is_queued_for_deletion() || !event.is_action_pressed("ui_cancel")) return;
        close();
        if (tree()) tree()->set_input_as_handled();
    }
    void _process(double) override {
        // A list that is hidden, or left the tree, takes its popup away.
        if (!is_queued_for_deletion() && owner_ && !owner_->is_visible_in_tree()) close();
    }

private:
    void close() {
        if (owner_ && owner_->is_open()) owner_->close_popup();
    }
    Ref<OptionList> owner_;
};

} // namespace

OptionList::OptionList(std::string name) : Button(std::move(name)) {
    // The shown text is the chosen entry's, already translated here.
    Button::set_auto_translate(false);
    pressed.connect(this, "_open_popup", [this] { open_popup(); });
    auto* layer = make_child<CanvasLayer>("Popup", POPUP_LAYER);
    layer->set_visible(false);
}

OptionList::~OptionList() = default;

int OptionList::add_item(std::string text, int id) {
    int index = item_count();
    // An entry added third without an id gets id 2. Ids are not compared with earlier ones;
    // index_of_id gives the first match.
    items_.push_back({std::move(text), id < 0 ? index : id});
    // The first entry added to a list without a choice becomes the chosen one, with no signal.
    if (selected_ < 0) select(index);
    return index;
}

void OptionList::clear() {
    close_popup();
    items_.clear();
    selected_ = -1;
    refresh_text();
}

const std::string& OptionList::item_text(int index) const {
    // The result is a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    if (index < 0 || index >= item_count()) return none;
    return items_[index].text;
}

std::string OptionList::item_shown_text(int index) const {
    const std::string& t = item_text(index);
    if (t.empty()) return t;
    return translate_ ? tr(t) : t;
}

int OptionList::item_id(int index) const {
    if (index < 0 || index >= item_count()) return -1;
    return items_[index].id;
}

int OptionList::index_of_id(int id) const {
    for (int i = 0; i < item_count(); ++i)
        if (items_[i].id == id) return i;
    return -1;
}

void OptionList::select(int index) {
    // -1 passes on purpose: item_text(-1) is empty, so the button then shows no text.
    if (index < -1 || index >= item_count()) {
        log::warn(str("[OptionList] ", name(), ": no entry ", index, " among ", item_count()));
        return;
    }
    selected_ = index;
    refresh_text();
}

bool OptionList::select_by_id(int id) {
    int index = index_of_id(id);
    if (index < 0) {
        log::warn(str("[OptionList] ", name(), ": no entry has the id ", id));
        return false;
    }
    select(index);
    return true;
}

void OptionList::set_items_translated(bool on) {
    translate_ = on;
    refresh_text();
}

void OptionList::refresh_text() {
    Button::set_text(item_shown_text(selected_));
}

void OptionList::_notification(int what) {
    Button::_notification(what);
    if (what == NOTIFICATION_TRANSLATION_CHANGED) {
        refresh_text();
        // The popup's buttons hold texts translated when it was opened, so it is rebuilt. Closing
        // first sets popup_ to 0; otherwise open_popup would return at once.
        if (is_open()) {
            close_popup();
            open_popup();
        }
    }
}

void OptionList::set_disabled(bool d) {
    Button::set_disabled(d);
    if (d) close_popup();
}

void OptionList::_exit_tree() {
    Button::_exit_tree();
    close_popup();
}

Control* OptionList::popup_panel() const {
    auto* root = static_cast<Control*>(object_from_id(popup_));
    return root ? static_cast<Control*>(root->get_node_or_null("Panel")) : nullptr;
}

void OptionList::open_popup() {
    if (is_open() || disabled() || items_.empty() || !is_visible_in_tree()) return;
    auto* layer = static_cast<CanvasLayer*>(get_node_or_null("Popup"));
    if (!layer) return;
    // What an earlier popup left is going.
    for (const auto& c : layer->children())
        c->queue_free();
    // The root is later found by its id, not its name, since an earlier "PopupRoot" may still wait
    // to be freed under the layer.
    auto* root = layer->make_child<Control>("PopupRoot");
    root->set_mouse_filter(MouseFilter::Ignore);
    root->set_anchors_full_rect();
    auto* catcher = root->make_child<PopupCatcher>(this);
    catcher->set_anchors_full_rect();
    auto* panel = root->make_child<ColorRect>("Panel", Color(0.1, 0.1, 0.12, 0.95));
    auto* column = panel->make_child<VBoxContainer>("Items");
    column->set_position({1, 1});
    const Rect2 at = canvas_rect();
    // The panel shows one pixel around the column: for a list 80 wide the entries are at least 78
    // wide, and the panel comes to 80 or more.
    const double width = std::max(1.0, at.size.x - 2);
    for (int i = 0; i < item_count(); ++i) {
        auto* b = column->make_child<Button>("Item" + std::to_string(i));
        b->set_auto_translate(false);
        b->set_font_size(font_size());
        b->set_text(item_shown_text(i));
        Vec2 m = b->combined_min_size();
        b->set_min_size({std::max(width, m.x + 4), m.y + 2});
        // The chosen entry keeps the pressed look.
        b->set_toggle_mode(true);
        b->set_toggled_on(i == selected_);
        b->pressed.connect(this, "_picked" + std::to_string(i), [this, i] { picked(i); });
    }
    Vec2 size = column->size() + Vec2{2, 2};
    panel->set_size(size);
    // Below the list, or above it when there is no room below.
    Vec2 canvas = tree() ? tree()->canvas_size() : Vec2{288, 162};
    Vec2 pos{at.position.x, at.end().y};
    // On a canvas 162 high, a list from y 134 to 150 with a popup 40 high would reach 190, so the
    // popup goes to 134 - 40 = 94. The clamps then keep it on the canvas; their inner max stops
    // the upper bound from falling below 0 when the popup is larger than the canvas.
    if (pos.y + size.y > canvas.y) pos.y = at.position.y - size.y;
    pos.y = std::clamp(pos.y, 0.0, std::max(0.0, canvas.y - size.y));
    pos.x = std::clamp(pos.x, 0.0, std::max(0.0, canvas.x - size.x));
    panel->set_position(pos);
    popup_ = root->id();
    layer->set_visible(true);
}

// Also called while nothing is open, as by clear and set_disabled; it then just leaves the layer
// hidden.
void OptionList::close_popup() {
    auto* root = static_cast<Node*>(object_from_id(popup_));
    popup_ = 0;
    if (auto* layer = static_cast<CanvasLayer*>(get_node_or_null("Popup")))
        layer->set_visible(false);
    // Freed at the end of the frame: the close may come from one of its own buttons.
    if (root && !root->is_queued_for_deletion()) root->queue_free();
}

void OptionList::picked(int index) {
    // Closing and selecting come before the signal, so a handler finds the list closed and
    // selected() up to date, and may open it again. The index was fixed when the popup was built,
    // hence the range test.
    close_popup();
    if (index < 0 || index >= item_count()) return;
    select(index);
    item_selected.emit(index);
}

Vec2 OptionList::content_min_size() const {
    Vec2 m = Button::content_min_size();
    // Room for the widest entry, so the list does not change size with the choice.
    Font& font = Font::main();
    double widest = 0;
    for (int i = 0; i < item_count(); ++i)
        widest = std::max(widest, font.text_width(item_shown_text(i), font_size()));
    double lh = font.line_height(font_size());
    // With entries 30 and 52 wide and a button minimum of 34, the width is 52 + 8 = 60.
    return {std::max(m.x, widest) + ARROW_ROOM, std::max(m.y, lh)};
}

void OptionList::_draw(const DrawState& state) {
    Button::_draw(state);
    if (!state.renderer) return;
    // A small arrow pointing down at the right.
    Color c = look(draw_mode()).font_color * state.modulate;
    // The rows are 5, 3 and 1 pixels wide, each starting one pixel further right, so the mark ends
    // two pixels before the right edge.
    double x = size().x - ARROW_ROOM + 1, y = std::floor(size().y / 2) - 1;
    for (int row = 0; row < 3; ++row)
        state.renderer->fill_rect(state.transform, Rect2(x + row, y + row, 5 - 2 * row, 1), c);
}

} // namespace dl
