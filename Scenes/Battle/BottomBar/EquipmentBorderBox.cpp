/*
 * Draws one card slot and turns presses and drops on it into changes of its look and of the
 * panel's drop record. The state setters restyle the child nodes directly: the card sprite gives
 * the rarity, and the rarity styles both the drop burst and the execute burst. Two tweens keep the
 * growth of the whole slot under a dragged card apart from the growth of its card under a press.
 * The slot doesn't equip anything itself; it only writes to the panel's record, which the panel
 * reads when the drop is carried out.
 */
#include "Scenes/Battle/BottomBar/EquipmentBorderBox.h"

#include "Components/Card/CardDescTip.h"
#include "Components/Card/SacredCardSprite.h"
#include "Components/Common/WidgetSupport.h"
#include "Scenes/Battle/BottomBar/NormalPanel.h"
#include "Scenes/Battle/Role/RoleBattle.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collision.h"
#include "engine/render/particles.h"
#include "engine/ui/button.h"

// The colours are string literals, so the pointer in the result stays valid however long the
// struct is kept.
SlotParticleStyle slot_particle_style(const std::string& rarity) {
    if (rarity == "rare") return {"6e888c", 84};
    if (rarity == "epic") return {"6f5770", 96};
    if (rarity == "legendary") return {"bfa169", 108};
    return {"a19e8c", 72};
}

bool slot_can_take(const std::string& slotCardId, const std::string& cardType) {
    return cardType == "once" || cardType == "speconce" || slotCardId == "-1";
}

namespace {

// The light of a slot that can take the dragged card pulses this fast.
constexpr double HIGHLIGHT_TIME = 0.8;

// An `amount` of 0 or less means the rarity's own amount; a positive one replaces it but keeps the
// rarity's colour.
void style_burst(dl::ParticleEmitter& p, const std::string& rarity, int amount) {
    const SlotParticleStyle style = slot_particle_style(rarity);
    p.set_color_ramp(dl::ColorRamp::fade_out(dl::color_or_fallback(style.colour)));
    p.set_amount(amount > 0 ? amount : style.amount);
}

} // namespace

EquipmentBorderBox::EquipmentBorderBox(int idx, NormalControl* control)
    : dl::Control("EquipmentBorderBox" + std::to_string(idx)), eqidx(idx), control_(control) {
    set_size({WIDTH, HEIGHT});
    // With the pivot in the middle, (6, 8), the slot grows evenly to all sides instead of away
    // from its top left corner.
    set_pivot_offset({WIDTH / 2, HEIGHT / 2});
    set_mouse_filter(dl::MouseFilter::Ignore);
    auto* bg = make_child<dl::ColorRect>("Bg", dl::Color{0.12, 0.1, 0.09, 1});
    bg->set_size({WIDTH, HEIGHT});
    bg->set_mouse_filter(dl::MouseFilter::Ignore);
    light_ = make_child<dl::ColorRect>("Light", dl::Color{1, 0.92, 0.6, 1});
    light_->set_size({WIDTH, HEIGHT});
    light_->set_modulate({1, 1, 1, 0});
    light_->set_mouse_filter(dl::MouseFilter::Ignore);
    // The sprite is placed by its centre, unlike the rectangles around it, hence the half-size
    // position here.
    card_ = make_child<SacredCardSprite>("SacredCardSprite",
                                         SacredCardSprite::EffectType::EFFECT_BORDER);
    card_->set_position({WIDTH / 2, HEIGHT / 2});
    card_->set_scale({CARD_SCALE, CARD_SCALE});
    card_->hide();
    crack_ = make_child<dl::TextureRect>("Broken");
    crack_->set_expand(true);
    crack_->set_size({WIDTH, HEIGHT});
    crack_->set_mouse_filter(dl::MouseFilter::Ignore);
    crack_->hide();
    particles_ = make_child<dl::ParticleEmitter>("Particles");
    particles_->set_position({WIDTH / 2, HEIGHT / 2});
    particles_->set_one_shot(true);
    particles_->set_explosiveness(0.9);
    particles_->set_lifetime(0.6);
    particles_->set_emission_shape(dl::ParticleEmitter::Shape::Box);
    particles_->set_box_extents({WIDTH / 2, HEIGHT / 2});
    particles_->set_direction({0, -1});
    particles_->set_spread(60);
    particles_->set_initial_velocity(6, 18);
    particles_->set_gravity({0, 0});
    particles_->set_emitting(false);
    // `rarity_` starts as "common", so a slot that has not yet held a card has a burst of 72
    // particles ready.
    style_burst(*particles_, rarity_, 0);
    executeEffects_ = make_child<dl::Node2D>("ExecuteEffectContainer");
    executeEffects_->set_position({WIDTH / 2, HEIGHT / 2});
    button_ = make_child<dl::TextureButton>("Button");
    button_->set_expand(true);
    button_->set_size({WIDTH, HEIGHT});
    button_->button_down.connect(this, &EquipmentBorderBox::_on_Button_button_down);
    button_->button_up.connect(this, &EquipmentBorderBox::_on_Button_button_up);
    area_ = make_child<dl::CollisionArea>("Area2D");
    // The slot is seen by the dragged mini card; it looks at nothing itself.
    area_->set_collision_layer(0);
    // The layers were cleared just above, so this bit is the only one set and no other kind of
    // area can find the slot by accident.
    area_->set_collision_layer_bit(CARD_DROP_LAYER_BIT, true);
    area_->set_collision_mask(0);
    area_->set_monitoring(false);
    area_->set_position({WIDTH / 2, HEIGHT / 2});
    area_->make_child<dl::CollisionShape>("CollisionShape2D")->set_rect_size({WIDTH, HEIGHT});
    scaleTween_ = make_child<dl::Tween>("ScaleTween");
    cardTween_ = make_child<dl::Tween>("CardTween");
    clips_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    // Comes last because it fills `clips_`, which must exist by then.
    build_clips();
}

// The tracks find their targets by child name ("Light", "SacredCardSprite"), so renaming a child
// in the constructor means renaming it here too.
void EquipmentBorderBox::build_clips() {
    auto highlight = std::make_shared<dl::Animation>("highlight", HIGHLIGHT_TIME, true);
    // The light goes from 0.25 at 0 s to 0.7 at 0.4 s and back to 0.25 at 0.8 s; equal first and
    // last keys keep the loop free of a jump.
    highlight->value_track("Light", "modulate:a")
        .key(0, 0.25)
        .key(HIGHLIGHT_TIME / 2, 0.7)
        .key(HIGHLIGHT_TIME, 0.25);
    clips_->add_animation(highlight);
    auto reset = std::make_shared<dl::Animation>("RESET", 0.01);
    // "highlight" can be interrupted at any alpha, so putting the light out needs this clip to
    // write 0 outright.
    reset->value_track("Light", "modulate:a", dl::Animation::Interp::Discrete).key(0, 0.0);
    clips_->add_animation(reset);
    auto execute = std::make_shared<dl::Animation>("execute", EXECUTE_TIME);
    execute->value_track("SacredCardSprite", "modulate")
        .key(0, dl::Color{1, 1, 1, 1})
        .key(EXECUTE_KEY, dl::Color{1.6, 1.6, 1.3, 1})
        .key(EXECUTE_TIME, dl::Color{1, 1, 1, 1});
    // The burst is called at the same moment as the brightest key, 0.1 s in, so flash and
    // particles go together.
    execute->method_track(".").call(EXECUTE_KEY,
                                    [this] { _generate_and_execute_sacred_particles(); });
    clips_->add_animation(execute);
}

void EquipmentBorderBox::set_eqId(const std::string& id) {
    eqId_ = id;
    // An emptied slot keeps the rarity and particle style of its last card; they change only when
    // another card is rendered.
    if (id == "-1") {
        card_->hide();
        return;
    }
    card_->render_card_item(id, eqType_, true);
    card_->show();
    // The rarity is read back from the sprite, so this has to follow `render_card_item`.
    rarity_ = card_->rarity();
    style_burst(*particles_, rarity_, 0);
}

void EquipmentBorderBox::set_eqIsBroken(bool broken) {
    eqIsBroken_ = broken;
    if (broken) {
        // The crack number is drawn afresh on every call with true, also for a slot that is broken
        // already.
        crack_->set_texture_path(BROKEN_IMAGE + std::to_string(dl::rng().range_int(1, 3)));
        crack_->show();
    } else {
        crack_->hide();
    }
    // An empty slot shows no card, so no border either way.
    if (eqId_ != "-1") card_->to_switch_sacred_border(!broken);
}

void EquipmentBorderBox::set_hasSelectedCard(bool selected) {
    hasSelectedCard_ = selected;
    const double s = selected ? SELECTED_SCALE : CARD_SCALE;
    // A quick press and release would otherwise leave two tweens pulling the same scale; only the
    // latest goal, 0.55 or 0.5, may run.
    cardTween_->remove_all();
    cardTween_->interpolate_to(card_, "scale", dl::Vec2{s, s}, SELECT_TIME, dl::Trans::Cubic,
                               dl::Ease::Out);
    cardTween_->start();
}

void EquipmentBorderBox::render_card_container(const std::string& id, const std::string& type,
                                               bool broken) {
    set_eqType(type);
    set_eqId(id);
    // Has to follow `set_eqId`, because the border is switched only when the new id is not "-1".
    set_eqIsBroken(broken);
}

void EquipmentBorderBox::set_add_card_info(const std::string& id, const std::string& type) {
    if (id.empty()) {
        dl::log::error("[EquipmentBorderBox] 圣物id传入有误");
        return;
    }
    NormalPanel* panel = control_ ? control_->panel() : nullptr;
    if (!panel) return;
    // The panel holds a single record, so a later slot simply overwrites an earlier one. `eqidx`
    // goes in as 1 to 4, the numbering that `NormalControl::slot` expects.
    panel->sacredCardCache =
        dl::Record{{"rolePid", control_->rolePid()}, {"id", id}, {"type", type}, {"idx", eqidx}};
}

void EquipmentBorderBox::clear_add_card_info() {
    if (NormalPanel* panel = control_ ? control_->panel() : nullptr)
        panel->clear_sacred_card_cache();
}

void EquipmentBorderBox::scale_to(double s) {
    // Compares the goal, not the current scale, so repeated calls while a card hovers don't
    // restart the tween. The exact comparison works because only the constants 1.1 and 1.0 are
    // passed in.
    if (targetScale_ == s) return;
    targetScale_ = s;
    scaleTween_->remove_all();
    scaleTween_->interpolate_to(this, "scale", dl::Vec2{s, s}, AMP_TIME, dl::Trans::Cubic,
                                dl::Ease::Out);
    scaleTween_->start();
}

void EquipmentBorderBox::to_start_amp() {
    scale_to(AMP_SCALE);
}

void EquipmentBorderBox::to_close_amp() {
    scale_to(1.0);
}

void EquipmentBorderBox::play_particles_effect() {
    particles_->restart();
    particles_->set_emitting(true);
}

void EquipmentBorderBox::_generate_and_execute_sacred_particles() {
    // Each run gets an emitter of its own, so a second burst can overlap the first without cutting
    // it off. The emitter frees itself when finished; without that they would pile up under the
    // container.
    auto* burst = executeEffects_->make_child<dl::ParticleEmitter>("ExecuteEffect");
    burst->set_one_shot(true);
    burst->set_explosiveness(1.0);
    burst->set_lifetime(0.5);
    burst->set_direction({0, -1});
    burst->set_spread(180);
    burst->set_initial_velocity(10, 24);
    burst->set_gravity({0, 0});
    // A quarter of the rarity's amount: 72 gives 18 for a common card, 108 gives 27 for a
    // legendary one.
    style_burst(*burst, rarity_, slot_particle_style(rarity_).amount / 4);
    burst->finished.connect(burst, "free_burst", [burst] { burst->queue_free(); });
    burst->restart();
}

void EquipmentBorderBox::_on_Button_button_down() {
    if (eqId_ == "-1") return;
    set_hasSelectedCard(true);
    NormalPanel* panel = control_ ? control_->panel() : nullptr;
    // The tip is reached only through `control_`, so `control_` is not null where its role node is
    // read.
    if (CardDescTip* tip = panel ? panel->desc_tip() : nullptr)
        tip->show_card_desc_tip(eqId_, eqType_, control_->roleNode());
}

void EquipmentBorderBox::_on_Button_button_up() {
    // Tests the selection and not the id, so a slot emptied during the press is still deselected
    // and its tip closed.
    if (!hasSelectedCard_) return;
    set_hasSelectedCard(false);
    NormalPanel* panel = control_ ? control_->panel() : nullptr;
    if (CardDescTip* tip = panel ? panel->desc_tip() : nullptr) tip->hide_card_desc_tip();
}
