#pragma once
// Small one-shot effects of the battle: a short animated picture that plays
// once at a point of the lane and frees itself, such as the puff of dust
// under a unit that starts a move. The battle scene's `RoleFXContainer`
// creates them by name: effect N is the object registered under
// "Scenes/Battle/FXEffect/N" (register_fx_effect). The effects in use are
// "Small_Smoke" (slot changes and dashes of every unit) and "Big_Smoke"
// (the slime boss's larger puff).
//
// Every small effect is an `FXBase`: one or more variants (animated
// pictures with a one-shot animation "default"), of which `play_effect`
// shows one chosen at random (the battle's random source) and hides the
// others; the effect is mirrored when the direction asked for differs from
// the way its pictures face (`baseIsToLeft`), and frees itself when the
// shown variant's animation ends. Small effects run on the frame clock,
// not the battle clock.
//
// Callers pass the point as (the unit's x, 0) in the container's
// coordinates (the container stands on the lane's ground line) and
// isToLeft when the unit moves right, so the puff trails behind it.
//
// Bad input: a name with no registered small effect, or an object that is
// not one, is logged with the name and ignored.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/scene_registry.h"
#include "engine/render/canvas_item.h"

namespace dl {
class AnimatedSprite;
}

// The folder of the small effects.
inline constexpr const char* FX_EFFECT_FOLDER = "Scenes/Battle/FXEffect/";

class FXBase : public dl::Node2D {
public:
    explicit FXBase(std::string name);
    const char* class_name() const override { return "FXBase"; }

    // The way the pictures face as drawn.
    bool baseIsToLeft = false;
    // The variant shown by this play (-1 before it).
    int64_t rmdIdx = -1;

    // Adds a variant: an animated picture whose frames play once.
    dl::AnimatedSprite* add_variant(const std::string& name);
    const std::vector<dl::AnimatedSprite*>& variants() const { return variants_; }
    bool mirrored() const;

    void play_effect(bool isToLeft);

private:
    void on_variant_finished();
    std::vector<dl::AnimatedSprite*> variants_;
};

class RoleFXContainer : public dl::Node2D {
public:
    explicit RoleFXContainer(std::string name = "RoleFXContainer");
    const char* class_name() const override { return "RoleFXContainer"; }

    void play_fx_effect(const std::string& effectName, dl::Vec2 posi, bool isToLeft);
    size_t effect_count() const;
};

void register_fx_effect(dl::SceneRegistry& registry, const std::string& effectName,
                        std::function<std::unique_ptr<FXBase>()> make);
