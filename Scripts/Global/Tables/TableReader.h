#pragma once
// The one reader of table rows that every table check uses. A fault is
// reported where it lies, as a row and a path inside it built as the check
// walks down ("rooms[2].enemy[0].idx"): `At` carries that place, and each
// read below names the member it looks at, reports its own fault there and
// gives null (or nothing) when the member is missing or of the wrong kind,
// so a check goes on and one start-up names every broken cell.
//
// Messages, the same for every table: "is missing", "must be text", "must
// not be empty", "must be a list", "must be a dictionary", "must be a whole
// number", "must lie within LO..HI, is N", "must be a number", "must be true
// or false", "unknown value \"V\"".

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "Scripts/Global/StaticTables.h"

namespace table_read {

using Names = std::set<std::string, std::less<>>;

// Names from a fixed list of the game (GameIds.h).
template <class List> Names names_of(const List& list) {
    Names out;
    for (std::string_view n : list)
        out.emplace(n);
    return out;
}

// Where a fault lies: the row and a field path inside it.
class At {
public:
    At(TableCheck& check, std::string row, std::string path = "")
        : check_(check), row_(std::move(row)), path_(std::move(path)) {}

    At operator/(std::string_view field) const {
        return At(check_, row_,
                  path_.empty() ? std::string(field) : path_ + "." + std::string(field));
    }
    At operator[](size_t i) const {
        return At(check_, row_, path_ + "[" + std::to_string(i) + "]");
    }

    void fail(std::string_view text) const { check_.fail(row_, path_, text); }
    void warn_absent(std::string_view text) const { check_.warn_absent(row_, path_, text); }

    TableCheck& check() const { return check_; }
    const std::string& row() const { return row_; }

private:
    TableCheck& check_;
    std::string row_;
    std::string path_;
};

// Whether a member may be left out. An optional member that is absent is
// no fault; one that is there is read like a required one.
enum class Presence { Required, Optional };
inline constexpr Presence REQUIRED = Presence::Required;
inline constexpr Presence OPTIONAL = Presence::Optional;

// The member `key` of the dictionary `rec` (a `rec` that is no dictionary
// is a fault at `at`).
const Record* need(const At& at, const Record& rec, std::string_view key,
                   Presence presence = REQUIRED);
const Record* need_text(const At& at, const Record& rec, std::string_view key, bool nonEmpty = true,
                        Presence presence = REQUIRED);
const Record* need_list(const At& at, const Record& rec, std::string_view key,
                        bool nonEmpty = false, Presence presence = REQUIRED);
const Record* need_dict(const At& at, const Record& rec, std::string_view key,
                        Presence presence = REQUIRED);
// A whole number within [lo, hi]; `fallback` after a fault or when an
// optional member is absent.
int64_t need_int(const At& at, const Record& rec, std::string_view key, int64_t lo, int64_t hi,
                 int64_t fallback = -1, Presence presence = REQUIRED);
// The value itself (a list entry, a dictionary value) as a whole number
// within [lo, hi], its faults reported at `at`.
std::optional<int64_t> whole_value(const At& at, const Record& value, int64_t lo, int64_t hi);
bool need_number(const At& at, const Record& rec, std::string_view key, double* out = nullptr);
bool need_bool(const At& at, const Record& rec, std::string_view key, bool* out = nullptr);
// A text that is one of `allowed`; null after a fault.
const std::string* need_one_of(const At& at, const Record& rec, std::string_view key,
                               const Names& allowed, Presence presence = REQUIRED);

// Whether the table is a dictionary of rows (a fault of the table if not).
bool table_is_dict(const Record& table, TableCheck& check);
// Every key of `keys` is a row of the table ("missing <what> row").
void need_keys(const Record& table, const Names& keys, TableCheck& check, std::string_view what);

// Digits only (exactly `len` of them when `len` is given).
bool is_digits(std::string_view s, size_t len = 0);
// A row of the table registered under `name`, or null when the table or the
// row is absent (references into tables that are not loaded, in a partial
// load of a tool or test, are not checked).
const Record* row_of(const StaticTables& tables, std::string_view name, std::string_view key);
// A value as messages quote it: text as it stands, anything else as JSON.
std::string text_of(const Record& r);

} // namespace table_read
