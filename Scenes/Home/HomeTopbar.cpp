/*
 * Keeps two numbers per counter: real_, the live count that spending and gaining change at once,
 * and label_, the shown value that trails behind it. init_prop_num, reduce_props and add_props
 * change real_ alone; roll_once, run by _process, moves label_ toward it and writes the text
 * through show. The arrays real_, label_ and labels_ share the index of KEYS, which index_of finds
 * from a key.
 */
#include "Scenes/Home/HomeTopbar.h"

#include <cmath>

#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/animation.h"
#include "engine/core/log.h"

namespace {
constexpr const char* ORIGIN = "[HomeTopbar] ";
// Where each counter stands on the bar: icon, then its number.
constexpr double SLOT_WIDTH = 56;
constexpr double TO_BIG_SECONDS = 0.3;
} // namespace

HomeTopbar::HomeTopbar() : dl::Control("Topbar") {
    set_process(true);
    set_position({0, 0});
    set_size({288, 18});
    set_mouse_filter(dl::MouseFilter::Ignore);
    auto* bg = make_child<dl::ColorRect>("Bg", dl::Color(0.08, 0.07, 0.06, 0.75));
    bg->set_anchors_full_rect();
    bg->set_mouse_filter(dl::MouseFilter::Ignore);
    for (size_t i = 0; i < KEYS.size(); ++i) {
        // Slots start at x = 2, 58, 114 and 170. A number begins 18 px after its icon's left edge
        // and is 36 px wide, so it ends 2 px before the next icon.
        const double x = 2 + SLOT_WIDTH * static_cast<double>(i);
        auto* icon = make_child<dl::TextureRect>(std::string(KEYS[i]) + "Icon");
        icon->set_texture_path(std::string("Assets/Images/GUI/icon/prop-") + KEYS[i]);
        icon->set_position({x, 2});
        icon->set_size({10, 10});
        icon->set_mouse_filter(dl::MouseFilter::Ignore);
        // A count, never a text key: the lookup is off before the text is set.
        auto* l = make_child<dl::Label>(KEYS[i]);
        l->set_auto_translate(false);
        l->set_text("0");
        l->set_position({x + 18, 1});
        l->set_size({SLOT_WIDTH - 20, 12});
        l->set_mouse_filter(dl::MouseFilter::Ignore);
        // The pivot is the left end at half of the 12 px height, so the swell grows to the right
        // and stays on the line.
        l->set_pivot_offset({0, 6});
        // A reward flown in swells the number for a moment.
        auto toBig = std::make_shared<dl::Animation>("toBig", TO_BIG_SECONDS);
        toBig->value_track(".", "scale")
            .key(0, dl::Vec2{1, 1}, dl::Trans::Cubic, dl::Ease::Out)
            .key(TO_BIG_SECONDS / 3, dl::Vec2{1.3, 1.3}, dl::Trans::Cubic, dl::Ease::In)
            .key(TO_BIG_SECONDS, dl::Vec2{1, 1});
        l->make_child<dl::AnimationPlayer>("AnimationPlayer")->add_animation(toBig);
        labels_[i] = l;
    }
}

int HomeTopbar::index_of(const std::string& key, const char* op) const {
    for (size_t i = 0; i < KEYS.size(); ++i)
        if (key == KEYS[i]) return static_cast<int>(i);
    dl::log::error(dl::str(ORIGIN, op, ": no counter of key \"", key, "\""));
    return -1;
}

// Leaves label_ alone: the following frames of roll_once bring the shown numbers to the loaded
// counts. Without a data service the four counts become 0.
void HomeTopbar::init_prop_num() {
    const DataManager* dm = services().data;
    static const dl::Record none;
    const dl::Record& store = dl::rec_get(dm ? dm->game_data : none, "baseStoreProps");
    for (size_t i = 0; i < KEYS.size(); ++i) {
        const dl::Record& amount = dl::rec_get(store, KEYS[i]);
        int64_t v = 0;
        if (amount.is_number_integer())
            v = amount.get<int64_t>();
        else
            dl::log::warn(dl::str(ORIGIN, "init_prop_num: baseStoreProps has no whole amount of \"",
                                  KEYS[i], "\"; 0 is shown"));
        if (v < 0) {
            dl::log::error(dl::str(ORIGIN, "init_prop_num: negative amount ", v, " of \"", KEYS[i],
                                   "\"; 0 is shown"));
            v = 0;
        }
        real_[i] = v;
    }
}

int64_t HomeTopbar::get_prop_num(const std::string& key) const {
    const int i = index_of(key, "get_prop_num");
    // The -1 of an unknown key must be caught before the cast to size_t, where it would become a
    // huge index.
    return i < 0 ? 0 : real_[static_cast<size_t>(i)];
}

// Pays in full or not at all: with 5 left, a price of 5 leaves 0 and returns true, while a price
// of 6 returns false and changes nothing.
bool HomeTopbar::reduce_props(const std::string& key, int64_t amount) {
    const int i = index_of(key, "reduce_props");
    if (i < 0) return false;
    int64_t& v = real_[static_cast<size_t>(i)];
    if (v < amount) return false;
    v -= amount;
    return true;
}

void HomeTopbar::add_props(const std::string& key, int64_t amount) {
    const int i = index_of(key, "add_props");
    if (i < 0) return;
    real_[static_cast<size_t>(i)] += amount;
}

double HomeTopbar::shown(const std::string& key) const {
    const int i = index_of(key, "shown");
    return i < 0 ? 0 : label_[static_cast<size_t>(i)];
}

dl::Label* HomeTopbar::label(const std::string& key) const {
    const int i = index_of(key, "label");
    return i < 0 ? nullptr : labels_[static_cast<size_t>(i)];
}

void HomeTopbar::show(int i, double value) {
    const auto k = static_cast<size_t>(i);
    label_[k] = value;
    // Truncation hides the half steps of the roll: 9.5 is shown as 9.
    labels_[k]->set_text(std::to_string(static_cast<int64_t>(std::trunc(value))));
}

// A gap over 50 is cut to 50 in one frame, then closes by 1 per frame down to 10 and by 0.5 after
// that. From 0 to 200 that is 150 at once, 40 frames to 190 and 20 more to 200. Steps of 0.5 land
// exactly on a whole count, so the equality test ends the roll.
void HomeTopbar::roll_once() {
    for (size_t k = 0; k < KEYS.size(); ++k) {
        const double live = static_cast<double>(real_[k]);
        const double at = label_[k];
        if (at == live) continue;
        const double d = std::abs(at - live);
        const double sign = at > live ? -1.0 : 1.0;
        double next = 0;
        if (d > 50)
            next = live - sign * 50;
        else if (d > 10)
            next = at + sign * 1.0;
        else
            next = at + sign * 0.5;
        show(static_cast<int>(k), next);
    }
}

// A key that is missing from `store` or not whole there is a difference, even when the live count
// is 0.
bool HomeTopbar::differs_from(const dl::Record& store) const {
    for (size_t k = 0; k < KEYS.size(); ++k) {
        const dl::Record& amount = dl::rec_get(store, KEYS[k]);
        if (!amount.is_number_integer() || amount.get<int64_t>() != real_[k]) return true;
    }
    return false;
}

void HomeTopbar::_process(double /*delta*/) {
    roll_once();
}
