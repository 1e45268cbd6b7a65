#include "Scenes/Battle/UnitBehaviour.h"

#include <map>

#include "Scenes/Battle/UnitBattle.h"
#include "Scenes/Battle/UnitClips.h"
#include "Scripts/Global/Utils.h"
#include "engine/animation/animation.h"
#include "engine/render/sprite.h"

namespace {

std::map<std::string, UnitBehaviourMaker>& behaviour_makers() {
    static std::map<std::string, UnitBehaviourMaker> makers;
    return makers;
}

// The look of a clip on the placeholder figure: a bob while standing or
// walking, a flash when hurt, a fade when dying.
void add_clip_look(dl::Animation& clip) {
    const std::string& name = clip.name();
    double len = clip.length();
    if (name == "Idle" || name == "Walk") {
        // Whole pixels: the canvas snaps positions.
        double lift = -1.0;
        clip.value_track("Sprite", "position", dl::Animation::Interp::Discrete)
            .key(0, dl::Vec2{0, 0})
            .key(len / 2, dl::Vec2{0, lift});
    } else if (name == "Injured") {
        clip.value_track("Sprite", "modulate")
            .key(0, dl::Color{1, 0.4, 0.4, 1})
            .key(len, dl::Color{1, 1, 1, 1});
    } else if (name == "Died") {
        clip.value_track("Sprite", "modulate")
            .key(0, dl::Color{1, 1, 1, 1})
            .key(len, dl::Color{1, 1, 1, 0});
    }
}

} // namespace

UnitBehaviour::UnitBehaviour(std::string name, const dl::Record& talkTemplate)
    : dl::Node2D(std::move(name)), talkDataList(talkTemplate) {
    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    sprite_ = make_child<dl::Sprite>("Sprite");
}

UnitBattle* UnitBehaviour::unit() const {
    return dynamic_cast<UnitBattle*>(parent());
}

void UnitBehaviour::build_clips(const std::vector<UnitClipSpec>& clips) {
    for (const UnitClipSpec& spec : clips) {
        auto clip = std::make_shared<dl::Animation>(spec.name, spec.length, spec.loop);
        add_clip_look(*clip);
        if (!spec.keys.empty()) {
            // Keys on the unit go through the player's root (this behaviour)
            // to its parent; keys on the behaviour stay here.
            dl::Animation::Track* unitTrack = nullptr;
            dl::Animation::Track* selfTrack = nullptr;
            for (const UnitClipKey& key : spec.keys) {
                dl::Animation::Track*& track =
                    key.target == ClipKeyTarget::Unit ? unitTrack : selfTrack;
                if (!track)
                    track = &clip->method_track(key.target == ClipKeyTarget::Unit ? ".." : ".");
                track->call(key.time, key.op);
            }
        }
        player_->add_animation(clip);
    }
}

bool UnitBehaviour::has_clip(const std::string& name) const {
    return player_->has_animation(name);
}

void UnitBehaviour::play(const std::string& name) {
    if (player_->is_playing() && player_->current_animation() == name) return;
    player_->play(name);
}

void UnitBehaviour::reset_action_fields() {
    posIdxMoveActiveId.clear();
    attackId.clear();
    attackLevel.clear();
    skillId.clear();
    skillLevel.clear();
    privateData = privateDataTemplate;
}

DefaultRoleBehaviour::DefaultRoleBehaviour()
    : UnitBehaviour("Role", Utils::ROLE_NORMAL_MESSAGE_TEMPLATE) {}

DefaultEnemyBehaviour::DefaultEnemyBehaviour()
    : UnitBehaviour("Enemy", Utils::ENEMY_NORMAL_MESSAGE_TEMPLATE) {}

std::unique_ptr<UnitBehaviour> make_unit_behaviour(const std::string& unitId, bool isEnemy) {
    auto& makers = behaviour_makers();
    auto it = makers.find(unitId);
    if (it != makers.end() && it->second) {
        if (auto b = it->second()) return b;
    }
    if (isEnemy) return std::make_unique<DefaultEnemyBehaviour>();
    return std::make_unique<DefaultRoleBehaviour>();
}

void register_unit_behaviour(const std::string& unitId, UnitBehaviourMaker maker) {
    behaviour_makers()[unitId] = std::move(maker);
}
