#pragma once
// The tip with a battle prop's image, title and description, shown while a
// prop is pressed. It rises 5 px and fades in when shown, sinks back and
// fades out when hidden, and hides itself once it stands at its rest
// position again.

#include <string>

#include "Components/Common/WidgetSupport.h"
#include "engine/ui/controls.h"

namespace dl {
class RichTextLabel;
class Tween;
} // namespace dl

class BagPropDescItem : public dl::Control {
public:
    static constexpr double TWEEN_TIME = 0.25;
    static constexpr double RISE = 5;

    explicit BagPropDescItem(std::string name = "BagPropDescItem");
    const char* class_name() const override { return "BagPropDescItem"; }

    // The rest position, taken at the first show.
    dl::Vec2 selfPosition;
    bool has_rest_position() const { return hasRest_; }

    const std::string& selfBattlePropId() const { return selfBattlePropId_; }
    // Another id than "-1" loads the prop's image, title and description
    // from the battle-prop table; "-1" only stores it. An id without a row
    // shows an empty image and texts, with one error.
    void set_selfBattlePropId(const std::string& id);

    void show_prop_desc(const std::string& battlePropId);
    void hide_prop_desc();

    dl::TextureRect* image() const { return image_; }
    dl::Label* title() const { return title_; }
    dl::RichTextLabel* desc() const { return desc_; }
    dl::Tween* tween() const { return tween_; }

private:
    void on_tweens_done();

    std::string selfBattlePropId_ = "-1";
    bool hasRest_ = false;
    dl::TextureRect* bg_;
    dl::TextureRect* image_;
    dl::Label* title_;
    dl::RichTextLabel* desc_;
    dl::Tween* tween_;
    widget_support::BadIdReport bad_;
};
