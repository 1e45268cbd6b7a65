/*
 * Sways a prop's picture when a body leaves the area around it. add_grass_wave builds the clips
 * and attaches the part; the exit handler picks a clip and sets isWaving, and the clip's last key
 * calls back to clear it. That flag ties the two handlers together, so a wave runs to its end
 * before another can start.
 */
#include "Scenes/Battle/GroundProps/GroudPropWaveAnimScript.h"

#include <memory>

#include "Scenes/Battle/GroundProps/GroundProp.h"
#include "Scenes/Battle/GroundProps/GroundPropWatch.h"
#include "Scenes/Battle/UnitBattle.h"
#include "engine/animation/animation.h"
#include "engine/physics/collision.h"
#include "engine/render/sprite.h"

namespace {

constexpr double WAVE_LENGTH = 0.7;
// The tuft bends after the unit, swings back past upright and settles.
constexpr double BEND_DEGREES = 16;
constexpr double BACK_DEGREES = -6;
constexpr const char* SCRIPT = "GroudPropWaveAnimScript";

// Side mirrors the whole sway: with 1 the angles are 0, 16, -6, 0 at 0, 0.175, 0.42 and 0.7 s,
// with -1 they are 0, -16, 6, 0.
std::shared_ptr<dl::Animation> wave_clip(const char* name, double side) {
    auto clip = std::make_shared<dl::Animation>(name, WAVE_LENGTH);
    clip->value_track("Icon", "rotation_degrees")
        .key(0, 0.0)
        .key(WAVE_LENGTH * 0.25, side * BEND_DEGREES, dl::Trans::Cubic, dl::Ease::Out)
        .key(WAVE_LENGTH * 0.6, side * BACK_DEGREES)
        .key(WAVE_LENGTH, 0.0);
    // The target is found by the node name given in the constructor, and the call by the op
    // registered there. If either string differed, isWaving would stay set after the first wave
    // and block later ones.
    clip->method_track(SCRIPT).call(WAVE_LENGTH, "_wave_anim_end");
    return clip;
}

} // namespace

GroudPropWaveAnimScript::GroudPropWaveAnimScript(GroundProp& prop, dl::AnimationPlayer* anim)
    : dl::Node2D(SCRIPT), prop_(prop), anim_(anim) {
    register_op("_wave_anim_end", [this](const dl::Record&) {
        _wave_anim_end();
        return dl::Record();
    });
    area_ = make_child<dl::CollisionArea>(AREA);
    // Layer and mask are cleared first, so the area sits on no layer and looks for unit bodies
    // alone.
    area_->set_collision_layer(0);
    area_->set_collision_mask(0);
    area_->set_collision_mask_bit(UNIT_BODY_LAYER_BIT, true);
    area_->set_monitorable(false);
    auto* shape = area_->make_child<dl::CollisionShape>("CollisionShape");
    const dl::Sprite* icon = prop.icon();
    const dl::Vec2 size = icon && icon->texture() ? icon->texture()->size() : dl::Vec2{16, 20};
    shape->set_rect_size(size);
    // Raised by half its height to rest on the ground line: the fallback size of 16 x 20 gives y
    // -10.
    shape->set_position({0, -size.y / 2});
    area_->body_exited.connect(this, &GroudPropWaveAnimScript::_on_body_exited);
}

void GroudPropWaveAnimScript::_on_body_exited(dl::CollisionObject* body) {
    const GroundPropWatch* w = prop_.watch();
    if (!body || !anim_ || isWaving || !w || !w->time_line_playing()) return;
    const char* dir = body->global_position().x > prop_.global_position().x ? "ToRight" : "ToLeft";
    if (!anim_->has_animation(dir)) return;
    isWaving = true;
    anim_->play(dir);
}

void GroudPropWaveAnimScript::_wave_anim_end() {
    isWaving = false;
    if (anim_ && anim_->has_animation("Init")) anim_->play("Init");
}

// Call it after set_icon, because the part takes its area's size from the picture's texture when
// it is constructed.
void add_grass_wave(GroundProp& prop) {
    auto* anim = prop.make_child<dl::AnimationPlayer>("AnimationPlayer");
    anim->add_animation(wave_clip("ToRight", 1));
    anim->add_animation(wave_clip("ToLeft", -1));
    auto init = std::make_shared<dl::Animation>("Init", 0.1);
    init->value_track("Icon", "rotation_degrees").key(0, 0.0);
    anim->add_animation(init);
    prop.add(std::make_unique<GroudPropWaveAnimScript>(prop, anim));
}
