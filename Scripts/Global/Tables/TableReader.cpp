/*
 * Reads members of table rows and reports each fault at the place where it lies, so that a check
 * can go on after a bad cell. The typed readers go through need() for presence and then test the
 * kind of the value, so a missing member gives one message and not two. The pointers they return
 * point into the caller's record and hold as long as it is neither changed nor destroyed. The
 * remaining helpers test whole tables, look up rows across tables and format values for messages.
 */
#include "Scripts/Global/Tables/TableReader.h"

#include <algorithm>

#include "engine/core/log.h"

namespace table_read {

const Record* need(const At& at, const Record& rec, std::string_view key, Presence presence) {
    if (!rec.is_object()) {
        at.fail("must be a dictionary");
        return nullptr;
    }
    // A member that is present with a null value is found here, so it is faulted by the kind test
    // of the caller and not as missing, even when it is optional.
    auto it = rec.find(key);
    if (it == rec.end()) {
        if (presence == REQUIRED) (at / key).fail("is missing");
        return nullptr;
    }
    return &*it;
}

const Record* need_text(const At& at, const Record& rec, std::string_view key, bool nonEmpty,
                        Presence presence) {
    const Record* v = need(at, rec, key, presence);
    if (!v) return nullptr;
    // Callers rely on this test: after a non-null result they take the string out with get_ref,
    // which throws on another kind.
    if (!v->is_string()) {
        (at / key).fail("must be text");
        return nullptr;
    }
    if (nonEmpty && v->get_ref<const std::string&>().empty()) {
        (at / key).fail("must not be empty");
        return nullptr;
    }
    return v;
}

const Record* need_list(const At& at, const Record& rec, std::string_view key, bool nonEmpty,
                        Presence presence) {
    const Record* v = need(at, rec, key, presence);
    if (!v) return nullptr;
    if (!v->is_array()) {
        (at / key).fail("must be a list");
        return nullptr;
    }
    if (nonEmpty && v->empty()) {
        (at / key).fail("must not be empty");
        return nullptr;
    }
    return v;
}

const Record* need_dict(const At& at, const Record& rec, std::string_view key, Presence presence) {
    const Record* v = need(at, rec, key, presence);
    if (!v) return nullptr;
    if (!v->is_object()) {
        (at / key).fail("must be a dictionary");
        return nullptr;
    }
    return v;
}

std::optional<int64_t> whole_value(const At& at, const Record& v, int64_t lo, int64_t hi) {
    // Goes by how the value is stored, not by its size: 3 passes, while 3.0 is a floating-point
    // value and is refused.
    if (!v.is_number_integer()) {
        at.fail("must be a whole number");
        return std::nullopt;
    }
    int64_t n = v.get<int64_t>();
    if (n < lo || n > hi) {
        at.fail(dl::str("must lie within ", lo, "..", hi, ", is ", n));
        return std::nullopt;
    }
    return n;
}

// The result alone does not tell a fault from an absent optional member, so choose a fallback
// outside lo..hi where that matters. With 1..5 and the default, a 7 is reported and gives -1.
int64_t need_int(const At& at, const Record& rec, std::string_view key, int64_t lo, int64_t hi,
                 int64_t fallback, Presence presence) {
    const Record* v = need(at, rec, key, presence);
    if (!v) return fallback;
    return whole_value(at / key, *v, lo, hi).value_or(fallback);
}

// Whole numbers pass as well and are converted to double. After a fault, out keeps its former
// value.
bool need_number(const At& at, const Record& rec, std::string_view key, double* out) {
    const Record* v = need(at, rec, key);
    if (!v) return false;
    if (!v->is_number()) {
        (at / key).fail("must be a number");
        return false;
    }
    if (out) *out = v->get<double>();
    return true;
}

// The result says whether the read worked, not what was read: a member holding false returns true
// and puts false in out. The numbers 0 and 1 are refused.
bool need_bool(const At& at, const Record& rec, std::string_view key, bool* out) {
    const Record* v = need(at, rec, key);
    if (!v) return false;
    if (!v->is_boolean()) {
        (at / key).fail("must be true or false");
        return false;
    }
    if (out) *out = v->get<bool>();
    return true;
}

const std::string* need_one_of(const At& at, const Record& rec, std::string_view key,
                               const Names& allowed, Presence presence) {
    const Record* v = need_text(at, rec, key, true, presence);
    if (!v) return nullptr;
    // The reference, and so the returned pointer, is to the text in the row and not to the entry
    // in allowed.
    const std::string& s = v->get_ref<const std::string&>();
    if (allowed.count(s)) return &s;
    (at / key).fail(dl::str("unknown value \"", s, "\""));
    return nullptr;
}

bool table_is_dict(const Record& table, TableCheck& check) {
    if (table.is_object()) return true;
    check.fail("", "", "the table must be a dictionary of rows");
    return false;
}

// On a table that is no dictionary, contains() is false for every key and each would be reported,
// so call table_is_dict first.
void need_keys(const Record& table, const Names& keys, TableCheck& check, std::string_view what) {
    for (const auto& k : keys)
        if (!table.contains(k)) check.fail(k, "", dl::str("missing ", what, " row"));
}

bool is_digits(std::string_view s, size_t len) {
    // A len of 0 means any length, but empty text still fails. With len 5, "00012" passes and "12"
    // does not.
    if (s.empty() || (len && s.size() != len)) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Null has two meanings here, so a caller that faults a missing row must test tables.has(name)
// first, as the room checks do.
const Record* row_of(const StaticTables& tables, std::string_view name, std::string_view key) {
    if (!tables.has(name)) return nullptr;
    const Record& t = tables.get(name);
    if (!t.is_object()) return nullptr;
    auto it = t.find(key);
    return it == t.end() ? nullptr : &*it;
}

std::string text_of(const Record& r) {
    return r.is_string() ? r.get<std::string>() : r.dump();
}

} // namespace table_read
