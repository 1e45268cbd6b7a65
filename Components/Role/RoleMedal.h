#pragma once
// The row of a role's three medals: its level, the adventure medal and the
// blessing medal. Each earned medal sparkles again after a pause of 3 to 6 s,
// at random and apart from the others; a press on a medal gives its toast.

#include <string>
#include <vector>

#include "engine/core/record.h"
#include "engine/ui/controls.h"

namespace dl {
class AnimatedSprite;
class Timer;
} // namespace dl
class BaseButton;

class RoleMedal : public dl::Control {
public:
    static constexpr double SPARKLE_PAUSE = 3.0;
    static constexpr double SPARKLE_RANDOM = 3.0;

    explicit RoleMedal(std::string name = "RoleMedal");
    const char* class_name() const override { return "RoleMedal"; }

    // The role shown (null until set).
    dl::Record roleInfo;

    // Shows the medals of the slot's role with this pid; false, with nothing
    // else changed, when the slot has none.
    bool init_medal_list(int64_t rolePid);

    struct Medal {
        dl::TextureRect* image = nullptr;
        dl::AnimatedSprite* sparkle = nullptr;
        BaseButton* button = nullptr;
    };
    const Medal& lvMedal() const { return medals_[0]; }
    const Medal& advMedal() const { return medals_[1]; }
    const Medal& blessMedal() const { return medals_[2]; }
    // Sparkle timers still waiting.
    size_t pending_sparkles() const;

    void _ready() override;

private:
    void schedule_sparkle(int medal);
    void on_pressed(int medal);

    Medal medals_[3];
    std::vector<dl::Ref<dl::Timer>> timers_;
};
