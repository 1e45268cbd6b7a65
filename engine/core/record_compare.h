#pragma once
// Equality of the values inside records, inline, for the walks that compare
// whole records member by member (rec_assign_changed, the record images).
// Those walks compare a key or a short text at almost every step; the
// standard comparison calls memcmp for each, which costs more than the
// comparison itself.

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/record.h"

namespace dl::record_compare {

// The `n` bytes at `p` and at `q` are the same.
inline bool same_bytes(const char* p, const char* q, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x = 0, y = 0;
        std::memcpy(&x, p + i, 8);
        std::memcpy(&y, q + i, 8);
        if (x != y) return false;
    }
    for (; i < n; ++i)
        if (p[i] != q[i]) return false;
    return true;
}

inline bool same_text(const std::string& a, const std::string& b) {
    return a.size() == b.size() && same_bytes(a.data(), b.data(), a.size());
}

// Two values of the same kind that are not containers: equal as the
// record's own == says (a real compared as a real).
inline bool same_scalar(const Record& a, const Record& b) {
    switch (a.type()) {
    case Record::value_t::string:
        return same_text(*a.get_ptr<const Record::string_t*>(),
                         *b.get_ptr<const Record::string_t*>());
    case Record::value_t::number_integer:
        return *a.get_ptr<const Record::number_integer_t*>() ==
               *b.get_ptr<const Record::number_integer_t*>();
    case Record::value_t::number_unsigned:
        return *a.get_ptr<const Record::number_unsigned_t*>() ==
               *b.get_ptr<const Record::number_unsigned_t*>();
    case Record::value_t::boolean:
        return *a.get_ptr<const Record::boolean_t*>() == *b.get_ptr<const Record::boolean_t*>();
    case Record::value_t::number_float:
        return *a.get_ptr<const Record::number_float_t*>() ==
               *b.get_ptr<const Record::number_float_t*>();
    case Record::value_t::null:
        return true;
    default:
        return a == b;
    }
}

} // namespace dl::record_compare
