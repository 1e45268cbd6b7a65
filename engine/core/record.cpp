#include "engine/core/record.h"

#include <charconv>
#include <cmath>

namespace dl {

namespace {
const Record& null_record() {
    static const Record n;
    return n;
}

std::optional<int64_t> parse_int_text(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    if (s.empty()) return std::nullopt;
    if (s.front() == '+') s.remove_prefix(1);
    int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc() && p == s.data() + s.size()) return v;
    double d = 0;
    auto [p2, ec2] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (ec2 == std::errc() && p2 == s.data() + s.size() && std::isfinite(d))
        return static_cast<int64_t>(d);
    return std::nullopt;
}
} // namespace

int64_t rec_int(const Record& r, int64_t fallback) {
    if (r.is_number_integer()) return r.get<int64_t>();
    if (r.is_number_float()) {
        double d = r.get<double>();
        return std::isfinite(d) ? static_cast<int64_t>(d) : fallback;
    }
    if (r.is_string()) {
        if (auto v = parse_int_text(r.get_ref<const std::string&>())) return *v;
    }
    return fallback;
}

int64_t rec_int(const Record& r, std::string_view key, int64_t fallback) {
    if (!r.is_object()) return fallback;
    auto it = r.find(key);
    if (it == r.end()) return fallback;
    return rec_int(*it, fallback);
}

double rec_real(const Record& r, double fallback) {
    if (r.is_number()) return r.get<double>();
    if (r.is_string()) {
        const auto& s = r.get_ref<const std::string&>();
        double d = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
        if (ec == std::errc() && p == s.data() + s.size()) return d;
    }
    return fallback;
}

double rec_real(const Record& r, std::string_view key, double fallback) {
    if (!r.is_object()) return fallback;
    auto it = r.find(key);
    if (it == r.end()) return fallback;
    return rec_real(*it, fallback);
}

std::string rec_str(const Record& r, std::string_view fallback) {
    if (r.is_string()) return r.get<std::string>();
    if (r.is_number_integer()) return std::to_string(r.get<int64_t>());
    if (r.is_number_float()) return r.dump();
    return std::string(fallback);
}

std::string rec_str(const Record& r, std::string_view key, std::string_view fallback) {
    if (!r.is_object()) return std::string(fallback);
    auto it = r.find(key);
    if (it == r.end()) return std::string(fallback);
    return rec_str(*it, fallback);
}

bool rec_bool(const Record& r, std::string_view key, bool fallback) {
    if (!r.is_object()) return fallback;
    auto it = r.find(key);
    if (it == r.end() || !it->is_boolean()) return fallback;
    return it->get<bool>();
}

const Record& rec_get(const Record& r, std::string_view key) {
    if (!r.is_object()) return null_record();
    auto it = r.find(key);
    return it == r.end() ? null_record() : *it;
}

bool rec_has(const Record& r, std::string_view key) {
    return r.is_object() && r.find(key) != r.end();
}

std::optional<Record> rec_parse(std::string_view text, std::string* error) {
    try {
        return Record::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string rec_dump(const Record& r, int indent) {
    return r.dump(indent, ' ', false, Record::error_handler_t::replace);
}

} // namespace dl
