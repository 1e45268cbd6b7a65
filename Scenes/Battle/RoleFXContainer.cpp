/*
 * Plays named one-shot effects and counts those still running. The container looks a name up in
 * the scene registry, takes the object in as a child, and starts it; from then on the effect looks
 * after itself, and its finished signal leads to its removal. Nothing is pooled, so a play makes a
 * new object.
 */
#include "Scenes/Battle/RoleFXContainer.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/scene_registry.h"
#include "engine/render/sprite.h"

// ---------------- FXBase ----------------

FXBase::FXBase(std::string name) : dl::Node2D(std::move(name)) {}

dl::AnimatedSprite* FXBase::add_variant(const std::string& name) {
    auto* v = make_child<dl::AnimatedSprite>(name);
    variants_.push_back(v);
    return v;
}

bool FXBase::mirrored() const {
    return scale().x < 0;
}

// Meant for one call per object: a second call would negate the scale again and undo the
// mirroring.
void FXBase::play_effect(bool isToLeft) {
    if (variants_.empty()) {
        dl::log::error(dl::str("[", name(), "] 没有可播放的动画"));
        remove_and_queue_free();
        return;
    }
    if (isToLeft != baseIsToLeft) set_scale({-scale().x, scale().y});
    rmdIdx = dl::rng().pick_index(variants_.size());
    for (dl::AnimatedSprite* v : variants_)
        v->hide();
    dl::AnimatedSprite* shown = variants_[static_cast<size_t>(rmdIdx)];
    shown->animation_finished.connect(this, &FXBase::on_variant_finished);
    shown->show();
    shown->set_animation("default");
    shown->set_frame(0);
    shown->play("default");
}

void FXBase::on_variant_finished() {
    if (rmdIdx >= 0 && static_cast<size_t>(rmdIdx) < variants_.size()) {
        dl::AnimatedSprite* shown = variants_[static_cast<size_t>(rmdIdx)];
        // The check lets this run when the connection is already gone.
        if (shown->animation_finished.is_connected(this, &FXBase::on_variant_finished))
            shown->animation_finished.disconnect(this, &FXBase::on_variant_finished);
    }
    if (!is_queued_for_deletion()) remove_and_queue_free();
}

// ---------------- RoleFXContainer ----------------

RoleFXContainer::RoleFXContainer(std::string name) : dl::Node2D(std::move(name)) {}

void RoleFXContainer::play_fx_effect(const std::string& effectName, dl::Vec2 posi, bool isToLeft) {
    std::string path = FX_EFFECT_FOLDER + effectName;
    std::unique_ptr<dl::Node> node;
    if (dl::scene_registry().exists(path)) node = dl::scene_registry().instance(path);
    auto* fx = dynamic_cast<FXBase*>(node.get());
    if (!fx) {
        dl::log::error(dl::str("[RoleFXContainer] 未找到特效: ", effectName));
        return;
    }
    // The cast above succeeded, so ownership can pass to the narrower pointer; on the error path
    // `node` still owns the object and destroys it.
    std::unique_ptr<FXBase> owned(static_cast<FXBase*>(node.release()));
    owned->set_position(posi);
    FXBase* added = add(std::move(owned));
    added->play_effect(isToLeft);
}

size_t RoleFXContainer::effect_count() const {
    size_t n = 0;
    for (const auto& child : children()) {
        auto* e = dynamic_cast<FXBase*>(child.get());
        // An effect that has ended but still waits for deletion is not counted.
        n += e && !e->is_queued_for_deletion();
    }
    return n;
}

void register_fx_effect(dl::SceneRegistry& registry, const std::string& effectName,
                        std::function<std::unique_ptr<FXBase>()> make) {
    // `make` is captured by value because the registry calls it long after this function has
    // returned.
    registry.register_path(FX_EFFECT_FOLDER + effectName, [make] {
        dl::SceneBuild build;
        build.root = make();
        return build;
    });
}
