/*
 * Builds a full-rect screen from a background, a title and one button, and supplies a factory that
 * makes it on demand. The target path goes two ways: the screen keeps it for its accessor, and the
 * button keeps its own copy, which it passes to the load service when tapped.
 */
#include "Scenes/PlaceholderScreen.h"

#include "Scripts/Global/LoadManager.h"
#include "Scripts/Global/Services.h"
#include "engine/input/input.h"
#include "engine/ui/controls.h"

namespace {

// The tap target: a panel with its label; a press and a release over it
// switch screens.
class NextButton : public dl::ColorRect {
public:
    NextButton(std::string next)
        : dl::ColorRect("Next", dl::Color(0.25, 0.3, 0.35, 1)), next_(std::move(next)) {}
    bool _gui_input(const dl::InputEvent& e) override {
        if (e.type == dl::InputType::TouchPress) down_ = true;
        if (e.type == dl::InputType::TouchRelease) {
            // The point is local to the button, so the rect starts at zero. A release outside it
            // switches nothing but still clears the flag, so a later release needs a new press.
            if (down_ && dl::Rect2({0, 0}, size()).has_point(e.local))
                if (LoadManager* lm = services().load) lm->goto_scene(next_);
            down_ = false;
        }
        return true;
    }

private:
    std::string next_;
    bool down_ = false;
};

} // namespace

PlaceholderScreen::PlaceholderScreen(std::string name, std::string title, std::string next_path,
                                     std::string next_label)
    : dl::Control(std::move(name)), next_path_(next_path) {
    set_anchors_full_rect();
    set_mouse_filter(dl::MouseFilter::Ignore);
    auto* bg = make_child<dl::ColorRect>("Bg", dl::Color(0.12, 0.14, 0.16, 1));
    bg->set_anchors_full_rect();
    bg->set_mouse_filter(dl::MouseFilter::Ignore);
    auto* label = make_child<dl::Label>("Title", title);
    label->set_position({16, 40});
    auto* next = make_child<NextButton>(next_path);
    next->set_position({16, 100});
    next->set_size({120, 24});
    auto* next_text = next->make_child<dl::Label>("Label", next_label);
    next_text->set_position({4, 4});
    // The text lies over the button and must let touches through to it.
    next_text->set_mouse_filter(dl::MouseFilter::Ignore);
}

dl::SceneFactory PlaceholderScreen::factory(std::string name, std::string title,
                                            std::string next_path, std::string next_label) {
    // Captures by value, since the strings must outlive this call.
    return [=] {
        dl::SceneBuild b;
        b.root = std::make_unique<PlaceholderScreen>(name, title, next_path, next_label);
        return b;
    };
}
