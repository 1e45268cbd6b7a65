#pragma once
// One of a role's four sacred-card slots in the normal panel
// (`.../NormalControl<n>/JewerlryContainer/EquipmentBorderBox<i>`).
//
// The slot shows the card of its role's slot "eq" + `eqidx`: assigning
// `eqId` "-1" hides the card; any other id shows the card with its border
// effect on and gives the slot's particles the colours of the card's rarity
// (so `eqType` is set first: `render_card_container` assigns type, id and
// broken mark in that order). A broken card shows one of three cracks,
// chosen at random, and loses its border effect.
//
// Drops: the slot carries an overlap area on the card-drop layer, which the
// dragged mini card's own area overlaps. The mini card lights the slots that
// can take its card ("highlight"; "RESET" puts the light out), marks the slot
// under it as the target (`set_add_card_info`, which writes the normal
// panel's drop record) and grows it (`to_start_amp`).
//
// A press on a filled slot selects it (its card grows a little) and opens
// the card's description tip with the role's unit, so live values show; the
// release, wherever it happens, deselects it and closes the tip. A press on
// an empty slot does nothing.

#include <string>

#include "engine/core/object.h"
#include "engine/render/canvas_item.h"
#include "engine/ui/controls.h"

class NormalControl;
class SacredCardSprite;
namespace dl {
class AnimationPlayer;
class CollisionArea;
class ParticleEmitter;
class TextureButton;
class Tween;
} // namespace dl

// The collision layer bit of card slots; the mini card's area looks at it.
inline constexpr int CARD_DROP_LAYER_BIT = 10;

// The particles of a slot for a card of `rarity`: the colour (a gradient to
// fully transparent) and the amount. An unknown rarity counts as common.
struct SlotParticleStyle {
    const char* colour;
    int amount;
};
SlotParticleStyle slot_particle_style(const std::string& rarity);

// Whether a slot holding `slotCardId` can take a dragged card of `cardType`:
// one-use cards go on any slot (they are used, not worn), others only on an
// empty one (a filled one is still a target: the card is replaced).
bool slot_can_take(const std::string& slotCardId, const std::string& cardType);

class EquipmentBorderBox : public dl::Control {
public:
    static constexpr double WIDTH = 12;
    static constexpr double HEIGHT = 16;
    static constexpr double CARD_SCALE = 0.5;
    static constexpr double SELECTED_SCALE = 0.55;
    static constexpr double SELECT_TIME = 0.2;
    static constexpr double AMP_SCALE = 1.1;
    static constexpr double AMP_TIME = 0.15;
    static constexpr const char* BROKEN_IMAGE =
        "Assets/Images/Battle/BottomPanel/normal-panel-eq-broken-";
    static constexpr const char* EXECUTE_EFFECT =
        "Scenes/Battle/BottomBar/NormalPanel/EquipmentBorderBox/ExecuteEffect";
    // When the "execute" clip bursts its particles, and its length.
    static constexpr double EXECUTE_KEY = 0.1;
    static constexpr double EXECUTE_TIME = 0.4;

    EquipmentBorderBox(int eqidx, NormalControl* control);
    const char* class_name() const override { return "EquipmentBorderBox"; }

    // The slot number 1..4 (its role's slot "eq" + eqidx).
    const int eqidx;

    const std::string& eqType() const { return eqType_; }
    void set_eqType(const std::string& type) { eqType_ = type; }
    const std::string& eqId() const { return eqId_; }
    void set_eqId(const std::string& id);
    bool eqIsBroken() const { return eqIsBroken_; }
    void set_eqIsBroken(bool broken);
    bool hasSelectedCard() const { return hasSelectedCard_; }
    void set_hasSelectedCard(bool selected);

    void render_card_container(const std::string& id, const std::string& type, bool broken);
    // The mini card entered the slot: the panel's drop record becomes this
    // slot's role, the card and the slot number. An empty id is an error.
    void set_add_card_info(const std::string& id, const std::string& type);
    void clear_add_card_info();
    void to_start_amp();
    void to_close_amp();
    void play_particles_effect();
    void _generate_and_execute_sacred_particles();

    bool can_take(const std::string& cardType) const { return slot_can_take(eqId_, cardType); }
    NormalControl* control() const { return control_; }

    // ---- parts ----
    SacredCardSprite* card() const { return card_; }
    dl::TextureRect* crack() const { return crack_; }
    dl::ColorRect* light() const { return light_; }
    dl::TextureButton* button() const { return button_; }
    dl::AnimationPlayer* clips() const { return clips_; }
    dl::CollisionArea* area() const { return area_; }
    dl::ParticleEmitter* particles() const { return particles_; }
    dl::Node2D* execute_effects() const { return executeEffects_; }

private:
    void build_clips();
    void _on_Button_button_down();
    void _on_Button_button_up();
    void scale_to(double s);

    NormalControl* control_;
    std::string eqType_;
    std::string eqId_ = "-1";
    std::string rarity_ = "common";
    bool eqIsBroken_ = false;
    bool hasSelectedCard_ = false;
    double targetScale_ = 1.0;
    SacredCardSprite* card_;
    dl::TextureRect* crack_;
    dl::ColorRect* light_;
    dl::TextureButton* button_;
    dl::AnimationPlayer* clips_;
    dl::CollisionArea* area_;
    dl::ParticleEmitter* particles_;
    dl::Node2D* executeEffects_;
    dl::Tween* scaleTween_;
    dl::Tween* cardTween_;
};
