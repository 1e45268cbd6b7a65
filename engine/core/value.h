#pragma once
// Property values: what a tween or an animation clip reads and writes on an
// object through its named properties.

#include <cstdint>
#include <string>
#include <variant>

#include "engine/core/math.h"

namespace dl {

using Value = std::variant<std::monostate, bool, int64_t, double, Vec2, Color, std::string>;

// Interpolates between two values of the same kind; whole numbers round,
// booleans and text switch at the end. Values of different kinds give `to`
// at t >= 1 and `from` before.
Value interpolate_value(const Value& from, const Value& to, double t);

// Adds `delta` (scaled) to `base` for relative clip keys; same-kind only.
const char* value_kind_name(const Value& v);

inline Value make_value(double v) {
    return Value(v);
}
inline Value make_value(int v) {
    return Value(static_cast<int64_t>(v));
}
inline Value make_value(Vec2 v) {
    return Value(v);
}
inline Value make_value(Color v) {
    return Value(v);
}

// Reads a value as a real (whole numbers widen); false if not numeric.
bool value_as_real(const Value& v, double& out);

// Reads a value of one kind into `out`; false (and `out` unchanged) for a
// value of another kind. Reals take whole numbers too.
template <class T> bool value_get(const Value& v, T& out) {
    if (auto* p = std::get_if<T>(&v)) {
        out = *p;
        return true;
    }
    return false;
}
template <> inline bool value_get<double>(const Value& v, double& out) {
    return value_as_real(v, out);
}

} // namespace dl
