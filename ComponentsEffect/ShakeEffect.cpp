#include "ComponentsEffect/ShakeEffect.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"

ShakeEffect::ShakeEffect(std::string name) : dl::Node(std::move(name)) {
    noise_.period = 2;
    noise_.octaves = 3;
    set_process(true);
}

void ShakeEffect::_enter_tree() {
    noise_.seed = dl::rng().range_int(0, 0x7fffffff);
}

void ShakeEffect::shake_effect(dl::Object* node, double time, double strength) {
    if (running_) {
        dl::log::print("[shakeEffect] 抖动未完成");
        return;
    }
    if (!node) return;
    shakeNode_ = node;
    shakeStrengthCache = strength;
    shakeTime = time > 0 ? time : 1.0;
    shakeStrength = strength;
    running_ = true;
    dl::Value v;
    if (node->get_property("offset", v) && std::holds_alternative<dl::Vec2>(v)) {
        shakeType = "offset";
    } else {
        shakeType = "position";
        node->get_property("position", v);
        if (auto* p = std::get_if<dl::Vec2>(&v)) initPosi = *p;
    }
}

void ShakeEffect::step(double dt) {
    dl::Object* node = shakeNode_.get();
    if (!running_) return;
    // Below 0.1 the shake ends, whatever brought it there (a strength given
    // as 0 or less included), and a position shake puts its object back.
    if (shakeStrength < 0.1) {
        if (shakeType == "position" && node) node->set("position", initPosi);
        shakeStrength = 0;
        running_ = false;
        shakeNode_.reset();
        return;
    }
    // A short shake or a long frame would take the strength past zero: the
    // weight of one frame is at most the whole way.
    double weight = std::min((shakeStrengthCache / shakeTime) * dt, 1.0);
    shakeStrength = dl::lerp(shakeStrength, 0.0, weight);
    noiseI += 50 * dt;
    dl::Vec2 d{noise_.sample(1, noiseI) * shakeStrength,
               noise_.sample(100, noiseI) * shakeStrength};
    if (!node) return;
    if (shakeType == "offset")
        node->set("offset", d);
    else
        node->set("position", initPosi + d);
}
