/*
 * Assembles a set of demonstration pages and shows one of them at a time. The build functions fill
 * a Page with widgets and hang their actions on its clock through every or on_frame, and that
 * clock stands still while the page is hidden. Counters and flags those actions need live in
 * shared pointers, because the actions run long after the build function has returned. The
 * constructor builds all pages up front, wraps the widget and asset pages in a Page as well, and
 * show_page then only switches visibility. The prop methods at the end answer the widgets without
 * keeping any stock.
 */
#include "Scenes/Gallery/Gallery.h"

#include <cmath>
#include <functional>

#include "Components/Common/BaseButton.h"
#include "Components/Common/Clips.h"
#include "Components/Common/Theme.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Components/Dialog/DialogueBorder.h"
#include "Components/Dialog/MessageBox.h"
#include "Components/Dialog/PopupMenu.h"
#include "ComponentsEffect/BurstEffects.h"
#include "ComponentsEffect/JuiceEffects.h"
#include "ComponentsEffect/LeafEffect.h"
#include "ComponentsEffect/ReviveEffect.h"
#include "ComponentsEffect/RewardItemFlyEffect.h"
#include "ComponentsEffect/ShakeEffect.h"
#include "Scenes/Gallery/AssetGalleryPages.h"
#include "Scenes/Gallery/WidgetGalleryPages.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/animation.h"
#include "engine/core/input.h"
#include "engine/io/scene_registry.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls.h"

using dl::Vec2;

namespace {

constexpr int FONT_SIZE = theme::FONT_SIZE;
constexpr double TOP = 18; // below the page bar

// The text is centred within the given width, so callers pass the left edge of the area, not its
// middle.
dl::Label* caption(dl::Node* parent, const std::string& text, Vec2 at, double width) {
    auto* l = parent->make_child<dl::Label>("Caption");
    l->set_auto_translate(false);
    l->set_text(text);
    l->set_font_size(FONT_SIZE);
    l->set_align(dl::Label::Align::Center);
    l->set_position(at);
    l->set_size({width, FONT_SIZE});
    l->set_mouse_filter(dl::MouseFilter::Ignore);
    return l;
}

dl::Sprite* figure(dl::Node* parent, const std::string& path, Vec2 at) {
    auto* s = parent->make_child<dl::Sprite>("Figure");
    s->set_texture_path(path);
    s->set_position(at);
    return s;
}

BaseButton* text_button(dl::Node* parent, const std::string& name, const std::string& text,
                        dl::Rect2 rect) {
    auto* b = parent->make_child<BaseButton>(name);
    b->set_auto_translate(false);
    b->set_text(text);
    b->set_font_size(FONT_SIZE);
    b->set_position(rect.position);
    b->set_size(rect.size);
    return b;
}

// A page that runs its demonstrations on a clock: each has a period and
// an action, called once at the start and then at every period.
class Page : public dl::Control {
public:
    explicit Page(std::string name) : dl::Control(std::move(name)) {
        set_size({288, 162});
        set_mouse_filter(dl::MouseFilter::Ignore);
        set_process(true);
    }
    // The countdown starts full, so the first call comes after one period of visible time. Call
    // this while the page is being built, not from inside an action: growing beats_ would
    // invalidate the loop in _process that is running the action.
    void every(double period, std::function<void()> fn) {
        beats_.push_back({period, period, std::move(fn)});
    }
    void _process(double delta) override {
        if (!is_visible_in_tree()) return;
        for (auto& b : beats_) {
            b.left -= delta;
            if (b.left <= 0) {
                // Keeps the overshoot, so beats don't drift later with each frame. An action runs
                // at most once per frame, even after a long delta.
                b.left += b.period;
                b.fn();
            }
        }
        // Runs after the beats, so it sees what they changed in the same frame.
        if (on_frame) on_frame(delta);
    }
    std::function<void(double)> on_frame;

private:
    struct Beat {
        double period, left;
        std::function<void()> fn;
    };
    std::vector<Beat> beats_;
};

// ---------------- effects ----------------

void build_effects(Page* page) {
    const double cw = 72, ch = 66;
    // Four columns by two rows below the page bar: cell 6 is column 2 of the second row, at x =
    // 144, y = 18 + 66 = 84.
    auto cell = [&](int i) { return Vec2{(i % 4) * cw, TOP + (i / 4) * ch}; };
    const char* names[] = {"JuiceMovement",  "JuiceScale", "ShakeEffect",  "LeafEffect",
                           "SmokeParticles", "Fireworks",  "ReviveEffect", "RewardItemFly"};
    for (int i = 0; i < 8; ++i)
        caption(page, names[i], cell(i) + Vec2{0, ch - 10}, cw);

    // Sway: a figure walking to and fro tips against its steps.
    auto* walker = figure(page, "Assets/Images/Role/101/101", cell(0) + Vec2{36, 28});
    auto* sway = walker->make_child<JuiceMovement>();
    sway->init_juice_movement_effect(walker);
    auto clock = std::make_shared<double>(0);
    // Starts at the figure's real place, so the first frame doesn't report a large jump to the
    // sway.
    auto last_x = std::make_shared<double>(walker->position().x);
    // Squash: a prop.
    auto* prop = figure(page, "Assets/Images/Props/5001", cell(1) + Vec2{36, 28});
    auto* squash = prop->make_child<JuiceScale>();
    squash->to_bind_effect_node_item(prop);
    page->every(1.2, [squash] { squash->set_base_velocity(5.0); });
    // Shake: an enemy shaken by its offset.
    auto* shaken = figure(page, "Assets/Images/Battle/Enemy/8001/8001", cell(2) + Vec2{36, 28});
    auto* shake = shaken->make_child<ShakeEffect>();
    page->every(1.5, [shake, shaken] { shake->shake_effect(shaken, 1.0, 6.0); });
    // Leaves under a walking figure.
    auto* runner = figure(page, "Assets/Images/Role/102/102", cell(3) + Vec2{36, 28});
    auto* leaf = runner->make_child<LeafEffect>();
    leaf->set_position({0, 16});
    // Flipped before it is read, so the first beat plays the walking leaves and the next one the
    // other kind.
    auto walk = std::make_shared<bool>(false);
    page->every(1.0, [leaf, walk] {
        *walk = !*walk;
        if (*walk)
            leaf->play_walk_leaf();
        else
            leaf->play_leaf();
    });
    // Smoke and fireworks come and go.
    const Vec2 smoke_at = cell(4) + Vec2{36, 30};
    // A new node is made on every beat and no pointer to it is kept, so the effect has to end by
    // itself; otherwise the nodes would pile up under the page. The fireworks below work the same
    // way.
    page->every(1.5, [page, smoke_at] {
        page->make_child<SmokeParticlesEffect>()->set_position(smoke_at);
    });
    const Vec2 fireworks_at = cell(5) + Vec2{36, 30};
    page->every(2.0, [page, fireworks_at] {
        page->make_child<FireworksParticlesEffect>()->set_position(fireworks_at);
    });
    // Revival of a figure.
    auto* revived = figure(page, "Assets/Images/Role/103/103", cell(6) + Vec2{36, 28});
    auto* revive = revived->make_child<ReviveEffect>();
    page->every(1.6, [revive] { revive->play_effect(); });
    // Reward items fly in arcs to their counter.
    auto* counter = figure(page, "Assets/Images/Props/coin", cell(7) + Vec2{52, 10});
    auto* bump = counter->make_child<dl::AnimationPlayer>();
    bump->add_animation(clips::pop_in(
        "toBig", {.length = 0.2, .scale = {1.3, 1.3}, .fade = 0, .trans = dl::Trans::Linear}));
    // Static, so the action below can read it without a capture after this function has returned.
    // The 9 in its modulo is the number of entries here and must change with them.
    static const char* types[] = {"coin", "5001",        "5002",          "5003",  "dew",
                                  "map",  "advMedalNum", "blessMedalNum", "sacred"};
    auto next_type = std::make_shared<int>(0);
    const Vec2 from = cell(7) + Vec2{14, 50};
    page->every(0.4, [page, counter, next_type, from] {
        auto* item = page->make_child<RewardItemFlyEffect>();
        const char* type = types[(*next_type)++ % 9];
        item->play_effect(type, counter, from, counter->position(), dl::Record{{"cardId", "2101"}});
    });
    page->on_frame = [walker, sway, clock, last_x, cell](double delta) {
        *clock += delta;
        const double x = cell(0).x + 36 + 14 * std::sin(*clock * 2.2);
        walker->set_position({x, walker->position().y});
        // The value is the step since the last frame in pixels, not a speed per second. last_x may
        // be updated only after this line, or the step would come out as zero.
        sway->update_move_velocity({x - *last_x, 0});
        *last_x = x;
    };
}

// ---------------- bubbles ----------------

void build_bubbles(Page* page) {
    struct Carrier {
        const char* figure;
        const char* caption;
        const char* direction;
        std::vector<std::string> texts; // shown in turn, each covering the one before
    };
    const std::vector<Carrier> carriers = {
        {"Assets/Images/Role/101/101",
         "text",
         "left",
         {"Hi!", "你好", "[color=#ffb070]Dew[/color] lane"}},
        {"Assets/Images/Role/102/102", "text right", "right", {"Onward", "好的 go"}},
        {"Assets/Images/Role/103/103",
         "emotions",
         "left",
         {"msgmoji:speak", "msgmoji:music", "msgmoji:anger", "msgmoji:sweat", "msgmoji:sleep",
          "msgmoji:question", "msgmoji:love", "msgmoji:restless", "msgmoji:amaze"}},
        {"Assets/Images/Battle/Enemy/8001/8001", "skill", "right", {"msgskill:101-11", ""}},
        {"Assets/Images/Battle/Enemy/8011/8011",
         "emotions, right",
         "right",
         {"msgmoji:anger", "msgmoji:question"}},
    };
    for (size_t i = 0; i < carriers.size(); ++i) {
        const Carrier& c = carriers[i];
        // Five carriers, 57 apart: the last stands at 30 + 228 = 258, and its caption spans 230 to
        // 286, just inside the 288 wide page.
        const double x = 30 + 57 * static_cast<double>(i);
        auto* unit = figure(page, c.figure, {x, 120});
        caption(page, c.caption, {x - 28, 140}, 56);
        auto* box = unit->make_child<MessageBox>();
        box->boxDirection = c.direction;
        box->set_position({0, -18});
        auto at = std::make_shared<size_t>(0);
        // Copied because carriers is local and gone when the beats run. The list must hold at
        // least one text, since the action takes a remainder by its size.
        std::vector<std::string> texts = c.texts;
        page->every(1.4, [box, at, texts] {
            const std::string& t = texts[(*at)++ % texts.size()];
            // An empty text is taken as the order to stop the bubble, not as a line to show.
            if (t.empty())
                box->stop_message();
            else
                box->play_message(t, true, -1);
        });
    }
}

// ---------------- dialogue ----------------

// A tap area over the page, as the dialogue dialogs have.
class TapArea : public dl::Control {
public:
    explicit TapArea(std::string name) : dl::Control(std::move(name)) {}
    std::function<void()> on_tap;
    // Acts on the release only, so a press or a drag doesn't advance the dialogue, yet returns
    // true for every event it gets.
    bool _gui_input(const dl::InputEvent& e) override {
        if (e.type == dl::InputType::TouchRelease && on_tap) on_tap();
        return true;
    }
};

// A dialogue moves on in two ways, by a tap or by the idle clock in on_frame, and both end in
// trigger_next_content_cmd. The page itself only remembers how long nothing has played and whether
// a new dialogue is due.
void build_dialogue(Page* page) {
    caption(page, "DialogueBorder, PopupMenu, PopupBtn (tap to go on)", {0, TOP + 2}, 288);
    auto* tap = page->make_child<TapArea>("TapButton");
    tap->set_position({0, TOP});
    tap->set_size({288, 162 - TOP});
    auto* border = page->make_child<DialogueBorder>();
    border->set_position({12, 112});
    tap->on_tap = [border] { border->trigger_next_content_cmd(); };
    // The tap area is hidden while the menu is open, so a tap can't push the dialogue on when a
    // choice is expected.
    border->popup_menu_changed.connect(page, "_on_popup_menu_changed",
                                       [tap](bool open) { tap->set_visible(!open); });
    static const char* ids[] = {"20001", "20101", "20002", "20803", "20003"};
    auto next_id = std::make_shared<int>(0);
    // Takes the ids in turn, returning to the first after the fifth, and triggers once right away
    // so that the dialogue doesn't wait for a tap to begin.
    auto start = [border, next_id] {
        border->init_content(ids[(*next_id)++ % 5]);
        border->trigger_next_content_cmd();
    };
    auto idle = std::make_shared<double>(0);
    // True from the start, so the first dialogue begins through the same path as later ones, once
    // the page has been idle for 1.2 s.
    auto waiting = std::make_shared<bool>(true);
    border->dialogue_end.connect(
        page, "_on_dialogue_end",
        [waiting](const std::string&, const dl::Record&) { *waiting = true; });
    // Goes on by itself a moment after each line is shown; a tap is quicker.
    page->on_frame = [border, idle, waiting, start](double delta) {
        // Zeroing the clock while a line plays makes the 1.2 s count from the end of the line,
        // however long it was.
        if (border->isPlayingDialogue()) {
            *idle = 0;
            return;
        }
        *idle += delta;
        if (*idle < 1.2) return;
        *idle = 0;
        // The flag is cleared before start runs. If the dialogue ended during that call, the
        // handler's true would then stand and the next one would follow, whereas clearing it
        // afterwards would lose the signal.
        if (*waiting) {
            *waiting = false;
            start();
        } else if (border->isOpenedPopupMenu()) {
            // Chooses the first entry by emitting its signal, just as a press would. With no entry
            // nothing happens, and it is tried again after another 1.2 s.
            if (PopupBtn* first = border->popup_menu()->item(0)) first->item_pressed.emit(0);
        } else {
            border->trigger_next_content_cmd();
        }
    };
}

// ---------------- buttons and dialogs ----------------

void build_buttons(Page* page) {
    caption(page, "BaseButton", {20, TOP + 14}, 100);
    text_button(page, "BaseButton", "Press me", {{30, TOP + 26}, {80, 18}});
    caption(page, "DialogConatiner, CloseButton", {150, TOP + 14}, 130);
    auto* open = text_button(page, "OpenDialog", "Open a dialog", {{165, TOP + 26}, {100, 18}});
    auto* dialog = page->make_child<DialogConatiner>("DialogConatiner");
    // Centred on the 288 by 162 page: (288 - 160) / 2 = 64 and (162 - 90) / 2 = 36. The frame's
    // size and the close button's place below repeat the 160 and 90 and must change together with
    // it.
    dialog->set_panel_rect({{64, 36}, {160, 90}});
    dialog->hasPressedMaskToClose = true;
    auto* panel = dialog->Bg()->make_child<PanelFrame>("Panel");
    panel->set_texture_path("Assets/Images/GUI/Dialog/dialog-panel");
    panel->set_patch_margins(4, 4, 4, 4);
    panel->set_size({160, 90});
    panel->set_mouse_filter(dl::MouseFilter::Ignore);
    dialog->Bg()->move_child(panel, 0); // behind the content
    caption(dialog->Content(), "A dialog", {0, 36}, 160);
    auto* close = dialog->Content()->make_child<CloseButton>();
    close->set_position({160 - 20, 4});
    // The middle of the button, here (215, 53), is given to the dialog as its starting point. It
    // is worked out once, so it wouldn't follow a button moved later.
    const Vec2 from = open->position() + open->size() * 0.5;
    open->pressed.connect(page, "_on_OpenDialog_pressed",
                          [dialog, from] { dialog->open_dialog("default", from); });
}

} // namespace

Gallery::Gallery() : dl::Control("Gallery") {
    set_anchors_full_rect();
    set_mouse_filter(dl::MouseFilter::Ignore);
    auto* bg = make_child<dl::ColorRect>("Bg", dl::Color(0.16, 0.18, 0.2, 1));
    bg->set_anchors_full_rect();
    bg->set_mouse_filter(dl::MouseFilter::Ignore);
    auto* pages = make_child<dl::Control>("Pages");
    pages->set_mouse_filter(dl::MouseFilter::Ignore);
    pages->set_size({288, 162});
    // The order of this table is the order of the pages; the widget and asset pages are appended
    // after them.
    struct Def {
        const char* name;
        void (*build)(Page*);
    } defs[] = {{"Effects", build_effects},
                {"Bubbles", build_bubbles},
                {"Dialogue", build_dialogue},
                {"Buttons", build_buttons}};
    for (const auto& d : defs) {
        auto* p = pages->make_child<Page>(d.name);
        d.build(p);
        pages_.push_back(p);
    }
    // The shared widgets' pages, each with its sample records.
    std::vector<WidgetGalleryPage> widgetPages;
    add_widget_gallery_pages(widgetPages);
    add_asset_gallery_pages(widgetPages);
    for (const auto& w : widgetPages) {
        auto* p = pages->make_child<Page>(w.title);
        // The built page becomes a child of a plain Page without beats, so pages_ holds one type
        // and hiding the wrapper hides its content. build runs here, in the constructor, which is
        // before _enter_tree fills in the default scene.
        p->add_child(w.build());
        pages_.push_back(p);
    }
    auto* prev = text_button(this, "Prev", "<", {{2, 2}, {20, 14}});
    auto* next = text_button(this, "Next", ">", {{266, 2}, {20, 14}});
    // page_ is read at the time of the press, and show_page wraps the result, so neither button
    // needs to be disabled at the ends.
    prev->pressed.connect(this, "_on_Prev_pressed", [this] { show_page(page_ - 1); });
    next->pressed.connect(this, "_on_Next_pressed", [this] { show_page(page_ + 1); });
    title_ = caption(this, "", {24, 5}, 240);
    title_->set_name("Title");
    // Comes last because it switches every entry of pages_ and writes to title_, so both must be
    // complete.
    show_page(0);
}

Gallery::~Gallery() = default;

void Gallery::register_screen(dl::SceneRegistry& registry) {
    registry.register_path(PATH, [] {
        dl::SceneBuild b;
        b.root = std::make_unique<Gallery>();
        return b;
    });
}

void Gallery::show_page(int index) {
    const int n = page_count();
    // The second remainder is for negative indexes, since % keeps the sign in C++. With 10 pages,
    // -1 gives -1, then 9, and stays 9; index 10 gives 0. At least one page must exist, which the
    // table in the constructor ensures.
    page_ = ((index % n) + n) % n;
    for (int i = 0; i < n; ++i)
        pages_[i]->set_visible(i == page_);
    title_->set_text(dl::str("Gallery ", page_ + 1, "/", n, ": ", pages_[page_]->name()));
}

// Unlike show_page this doesn't wrap: an index out of range gives null, which callers must check
// for.
dl::Control* Gallery::page_node(int index) const {
    return index >= 0 && index < page_count() ? pages_[index] : nullptr;
}

// The default scene is written only where none is recorded, so the value of a game already loaded
// is left as it is.
void Gallery::_enter_tree() {
    // Nothing of a game is entered here, and nothing is saved.
    if (DataManager* dm = services().data)
        if (!dm->game_data.is_object() || !dm->game_data.contains("scene"))
            dm->game_data["scene"] = "home";
}

// The name is ignored: every prop is reported in the same number.
int64_t Gallery::get_prop_num(const std::string&) const {
    return coins_;
}

// Reports success without taking anything, so a widget that spends props can be tried again and
// again.
bool Gallery::reduce_props(const std::string&, int64_t) {
    return true;
}

// Added props are dropped, so rewards shown on a page don't change what get_prop_num reports.
void Gallery::add_props(const std::string&, int64_t) {}
