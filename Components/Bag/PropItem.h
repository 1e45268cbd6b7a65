#pragma once
// One prop icon with a count and an optional border, for the lists of
// rewards and costs. It may appear late with a puff of smoke.
//
// Count styles (`numType`): 0 no count, outline on; 1 the number alone in
// the first count label, outline off; any other "x" and the number in the
// second count label, outline on.

#include <cstdint>
#include <string>

#include "engine/ui/controls.h"

namespace dl {
class AnimationPlayer;
class Timer;
} // namespace dl

class PropItem : public dl::Control {
public:
    static constexpr double SIZE = 16;

    explicit PropItem(std::string name = "PropItem");
    const char* class_name() const override { return "PropItem"; }

    void init_prop_item(const std::string& propId, int64_t num, int numType,
                        bool showBorder = false, const std::string& borderType = "1");
    // Invisible at once (the image at scale 0.6); after `waitTime` seconds
    // (at once for 0) a puff, full opacity and the clip "fadein".
    void to_play_delay_anim(double waitTime);

    // Draws the icon (and its border) at `scale` of its size while the
    // counts keep the interface's font size beside it: a list of small
    // icons scales them this way, never the whole item, so that its numbers
    // stay readable.
    void set_icon_scale(double scale);
    double icon_size() const { return SIZE * iconScale_; }
    // The number alone (count style 1) stands centred on the icon's lower
    // edge instead of at its corner, so that a long number stays within the
    // icon's width (cells packed side by side).
    void set_count_centred(bool centred);
    // The width the item takes with the count shown beside its icon.
    double shown_width() const;

    // The image of a prop id in these lists.
    static std::string image_path(const std::string& propId);

    dl::TextureRect* image() const { return image_; }
    dl::TextureRect* border() const { return border_; }
    dl::Label* num_label_1() const { return num1_; }
    dl::Label* num_label_2() const { return num2_; }
    dl::AnimationPlayer* animation_player() const { return player_; }

private:
    void appear();
    void place_counts();

    dl::TextureRect* border_;
    dl::TextureRect* image_;
    dl::Label* num1_;
    dl::Label* num2_;
    dl::Timer* timer_;
    dl::AnimationPlayer* player_;
    double iconScale_ = 1;
    bool countCentred_ = false;
};
