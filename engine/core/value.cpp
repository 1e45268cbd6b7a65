/*
 * Blends and inspects property values by the kind they hold. Equal kinds are blended in their own
 * type, and unlike kinds go through value_as_real first.
 */
#include "engine/core/value.h"

#include <cmath>

namespace dl {

Value interpolate_value(const Value& from, const Value& to, double t) {
    if (from.index() == to.index()) {
        if (auto* f = std::get_if<double>(&from)) return lerp(*f, std::get<double>(to), t);
        if (auto* f = std::get_if<Vec2>(&from)) return f->lerp(std::get<Vec2>(to), t);
        if (auto* f = std::get_if<Color>(&from)) return f->lerp(std::get<Color>(to), t);
        if (auto* f = std::get_if<int64_t>(&from)) {
            // From 1 to 4 at t 0.5 gives 2.5, which llround takes to 3; halves round away from
            // zero.
            double v = lerp(static_cast<double>(*f), static_cast<double>(std::get<int64_t>(to)), t);
            return static_cast<int64_t>(std::llround(v));
        }
        // Reached by booleans, text and the empty value, which have no in-between.
        return t >= 1.0 ? to : from;
    }
    double a = 0, b = 0;
    // A whole number and a real do blend, and the result is a real: 2 to 3.0 at 0.25 gives 2.25.
    if (value_as_real(from, a) && value_as_real(to, b)) return lerp(a, b, t);
    return t >= 1.0 ? to : from;
}

const char* value_kind_name(const Value& v) {
    // The cases are positions in the Value variant, so the two must change together.
    switch (v.index()) {
    case 0:
        return "nothing";
    case 1:
        return "bool";
    case 2:
        return "int";
    case 3:
        return "real";
    case 4:
        return "vector";
    case 5:
        return "colour";
    case 6:
        return "text";
    }
    return "?";
}

bool value_as_real(const Value& v, double& out) {
    if (auto* d = std::get_if<double>(&v)) {
        out = *d;
        return true;
    }
    if (auto* i = std::get_if<int64_t>(&v)) {
        out = static_cast<double>(*i);
        return true;
    }
    // A boolean does not count as numeric; `out` keeps its old value.
    return false;
}

} // namespace dl
