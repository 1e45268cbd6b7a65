/*
 * Draws the road pictures and moves them between the layers for the current and the next room. The
 * container makes a visual from a road record, places it by slot and lane offset, and finds it
 * again by slot and side. A visual runs its own fade-in and fade-out and frees itself after the
 * latter. The layer nodes own the visuals, so the pointers handed out are borrowed and end with
 * the node. The last function registers a visual per road key as a scene.
 */
#include "Scenes/Battle/Road/RoadBuffContainer.h"

#include "Scenes/Battle/RoleComponents/UnitFeedback.h"
#include "Scenes/Battle/RoleContainer.h"
#include "Scenes/Battle/RoomContainer.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StaticTables.h"
#include "Scripts/Global/Utils.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/scene_registry.h"
#include "engine/render/particles.h"
#include "engine/render/sprite.h"

using dl::Record;

BaseRoadEffect::BaseRoadEffect(std::string animationKey)
    : dl::Node2D("BaseRoadEffect"), animationKey_(std::move(animationKey)) {
    sprite_ = make_child<dl::Sprite>("AnimatedSprite");
    // A few motes rising off the road while it lies. Its own seed from the
    // feedback source: a look, so a seeded fight replays the same.
    particles_ =
        add(std::make_unique<dl::ParticleEmitter>("Particles", feedback_random().next_u64()));
    // Kept off until the fade-in has ended; its end callback turns the motes on.
    particles_->set_emitting(false);
    particles_->set_amount(PARTICLES);
    particles_->set_lifetime(PARTICLE_LIFE);
    particles_->set_emission_shape(dl::ParticleEmitter::Shape::Box);
    particles_->set_box_extents({8, 1});
    particles_->set_direction({0, -1});
    particles_->set_spread(20);
    particles_->set_initial_velocity(4, 9);
    particles_->set_gravity({0, 0});
    particles_->set_color_ramp(dl::ColorRamp::fade_out(dl::Color(1, 1, 1, 0.8)));
    tween_ = make_child<dl::Tween>("Tween");
}

void BaseRoadEffect::init_road_effect_anim(const std::string& rType, int64_t rLevel,
                                           double rDuration, int64_t rPosi, bool rIsEnemy) {
    roadType = rType;
    roadLevel = rLevel;
    roadDuration = rDuration;
    roadPosi = rPosi;
    roadIsEnemy = rIsEnemy;
    // A visual built for a key keeps that key's picture: built with "fireRoad" and started as
    // "waterRoad" it shows fireRoad, while roadType still says waterRoad.
    const std::string& key = animationKey_.empty() ? rType : animationKey_;
    sprite_->set_texture_path("Assets/Images/Battle/RoadBuff/" + key);
    particles_->set_texture_path(std::string(PARTICLE_FOLDER) + key);
    // "init": the picture grows out of the ground; then its motes rise.
    dl::Color m = modulate();
    m.a = 0;
    set_modulate(m);
    tween_->interpolate_property(this, "modulate:a", 0.0, 1.0, CLIP_TIME);
    // The closing check keeps a visual that was told to close during its fade-in from starting its
    // motes afterwards.
    tween_->interpolate_callback(
        this, CLIP_TIME,
        [this] {
            if (!closing_ && !particles_->emitting()) particles_->set_emitting(true);
        },
        "init_end");
    tween_->start();
}

void BaseRoadEffect::destory_road_effect_item(bool isNext) {
    // This case comes before the closing check, so a visual that is already fading out can still
    // be removed at once.
    if (isNext) {
        remove_and_queue_free();
        return;
    }
    // A second call would restart the fade and put off the freeing.
    if (closing_) return;
    closing_ = true;
    // "close": its motes stop, it fades into the ground and frees itself.
    particles_->set_emitting(false);
    // Drops a fade-in that is still running, so two tweens don't write the same alpha. The
    // fade-out then starts from the alpha reached so far, not from 1.
    tween_->remove_all();
    tween_->interpolate_property(this, "modulate:a", modulate().a, 0.0, CLIP_TIME);
    tween_->interpolate_callback(
        this, CLIP_TIME, [this] { queue_free(); }, "close_end");
    tween_->start();
}

void BaseRoadEffect::reset_road_effect_position(bool isNext, const RoleContainer* lane) {
    // c is the view offset as a share of the base width. With a base of 180 and a view offset of
    // 36, c is 0.2: a current visual gets 36 again, a next one 180 * (1 + 0.1 + 0.2) = 234.
    double c = lane ? lane->view_offset() / RoomContainer::OFFSET_BASE_POSX : 0.0;
    double offset = RoomContainer::OFFSET_BASE_POSX *
                    (isNext ? 1 + RoomContainer::currentPosOffsetContent + c : c);
    Utils* utils = services().utils;
    double x = utils ? utils->get_fight_idx_real_posi(roadIsEnemy, roadPosi, offset) : offset;
    set_position({x, ROAD_Y});
}

RoadBuffContainer::RoadBuffContainer() : dl::Node2D("RoadBuffContainer") {
    current_ = make_child<dl::Node2D>("CurrentRoad");
    next_ = make_child<dl::Node2D>("NextRoad");
}

std::vector<BaseRoadEffect*> RoadBuffContainer::road_effects(bool isNext) const {
    // The result is a separate list of pointers, so callers can free or move the visuals while
    // looping over it.
    std::vector<BaseRoadEffect*> out;
    for (const auto& c : (isNext ? next_ : current_)->children())
        if (auto* e = dynamic_cast<BaseRoadEffect*>(c.get()); e && !e->is_queued_for_deletion())
            out.push_back(e);
    return out;
}

BaseRoadEffect* RoadBuffContainer::get_road_effect(int64_t roadPosIdx, bool isEnemy,
                                                   bool isNext) const {
    // A closing visual is passed over, so a road newly laid on the slot during the fade-out is
    // found instead of the old one.
    for (BaseRoadEffect* e : road_effects(isNext))
        if (!e->is_closing() && e->roadPosi == roadPosIdx && e->roadIsEnemy == isEnemy) return e;
    return nullptr;
}

// Fields missing from the record fall back to level 1, duration -1, slot 1 and the player's side.
// The layer owns the new visual.
BaseRoadEffect* RoadBuffContainer::generate_new_road_effect(const Record& info, bool isNext) {
    auto* e = (isNext ? next_ : current_)->make_child<BaseRoadEffect>();
    e->init_road_effect_anim(dl::rec_str(info, "type", ""), dl::rec_int(info, "level", 1),
                             dl::rec_real(info, "roadDuration", -1), dl::rec_int(info, "posi", 1),
                             dl::rec_bool(info, "isEnemy", false));
    e->reset_road_effect_position(isNext, lane_);
    return e;
}

void RoadBuffContainer::init_current_road_effect(const Record& initRoad, bool isNext) {
    std::string key =
        dl::str(dl::rec_str(initRoad, "type", ""), "_", dl::rec_int(initRoad, "level", 1));
    const Record& layouts = dl::rec_get(table("ROOM_ROAD_NORMAL_DATA"), key);
    if (!layouts.is_array() || layouts.empty()) return;
    // The layout is drawn from dl::rng(), not from the feedback source used for the motes, so it
    // takes part in the seeded sequence.
    const Record& layout = layouts[static_cast<size_t>(dl::rng().pick_index(layouts.size()))];
    if (!layout.is_array()) return;
    for (const Record& road : layout) {
        int64_t posi = dl::rec_int(road, "posi", -1);
        // A missing slot reads as -1 and ends here too. Only that road is skipped; the rest of the
        // layout is still drawn.
        if (posi < 1 || posi > 5) {
            dl::log::error(dl::str("[RoadBuffContainer] ", key, " 的 posi 有误: ", posi));
            continue;
        }
        generate_new_road_effect(road, isNext);
    }
}

void RoadBuffContainer::clear_current_road() {
    for (BaseRoadEffect* e : road_effects(false))
        e->remove_and_queue_free();
}

void RoadBuffContainer::change_next_road_to_current_road() {
    // The current layer isn't emptied here. Call clear_current_road() first, or the old room's
    // visuals stay beside the new ones.
    for (BaseRoadEffect* e : road_effects(true)) {
        // Ownership passes from one layer to the other through the unique_ptr, so the visual lives
        // on with its fade and motes.
        std::unique_ptr<dl::Node> owned = next_->remove_child(e);
        current_->add_child(std::move(owned));
        // The two layers use different offsets, so the x has to be worked out again after the
        // move.
        e->reset_road_effect_position(false, lane_);
    }
}

int register_road_buff_effects(dl::SceneRegistry& registry, const StaticTables& tables) {
    if (!tables.has("BATTLE_INFO_ROAD_DATA")) return 0;
    int n = 0;
    for (const auto& item : tables.get("BATTLE_INFO_ROAD_DATA").items()) {
        const std::string& key = item.key();
        // The key is captured by value because the builder runs after this loop has ended.
        registry.register_path(ROAD_BUFF_EFFECT_FOLDER + key, [key] {
            dl::SceneBuild build;
            build.root = std::make_unique<BaseRoadEffect>(key);
            return build;
        });
        ++n;
    }
    return n;
}
