/*
 * Reads typed values out of records with fallbacks instead of errors, updates records in place,
 * and turns them into JSON text and back. Text is read in two ways: LinearBuilder fills a Record
 * from the parser's events, while Scanner checks the grammar and yields just the outer
 * dictionary's keys with the byte spans of their values. The builder keeps a stack of open
 * containers; the scanner keeps one position, which each successful step leaves just past what it
 * checked.
 */
#include "engine/core/record.h"

#include "engine/core/record_compare.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <unordered_map>

namespace dl {

namespace {
// One lasting null, so that rec_get can return a reference even when there is nothing to refer to.
const Record& null_record() {
    static const Record n;
    return n;
}

// Tries the text as a whole number, then as a real cut toward zero: " +7 " gives 7, "3.9" gives 3
// and "-2.5" gives -2. Blank text gives nothing.
std::optional<int64_t> parse_int_text(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    if (s.empty()) return std::nullopt;
    // from_chars reads a minus sign but not a plus.
    if (s.front() == '+') s.remove_prefix(1);
    int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The number must reach the end of the text; "12abc" stops early and is refused.
    if (ec == std::errc() && p == s.data() + s.size()) return v;
    double d = 0;
    auto [p2, ec2] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (ec2 == std::errc() && p2 == s.data() + s.size() && std::isfinite(d))
        return static_cast<int64_t>(d);
    return std::nullopt;
}
} // namespace

// Reals are cut toward zero and text goes through parse_int_text. Null, booleans, lists and
// dictionaries give the fallback, as do non-finite reals.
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

// Text is stricter here than in rec_int: blanks are not trimmed and a leading plus is not
// accepted, so " 1.5" gives the fallback.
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

// A real keeps its mark as a real: the integer 3 gives "3" while 3.0 gives "3.0". Booleans, null
// and containers give the fallback.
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

// Nothing is converted: the number 1 or the text "true" gives the fallback.
bool rec_bool(const Record& r, std::string_view key, bool fallback) {
    if (!r.is_object()) return fallback;
    auto it = r.find(key);
    if (it == r.end() || !it->is_boolean()) return fallback;
    return it->get<bool>();
}

// The result refers into `r` or to the shared null, so it must not be used after `r` is changed or
// destroyed. A missing key and a member holding null look alike here; rec_has tells them apart.
const Record& rec_get(const Record& r, std::string_view key) {
    if (!r.is_object()) return null_record();
    auto it = r.find(key);
    return it == r.end() ? null_record() : *it;
}

bool rec_has(const Record& r, std::string_view key) {
    return r.is_object() && r.find(key) != r.end();
}

// Makes dst equal to src but writes only where they differ, so unchanged parts keep their storage.
// If one number in a large dictionary has changed, the walk goes down to that number and assigns
// it alone.
void rec_assign_changed(Record& dst, const Record& src) {
    // The containers are walked directly (the members of a dictionary are
    // the ordered map's list of pairs), without the iteration proxies: this
    // walk goes over the whole run at every fight's end.
    if (dst.type() == src.type()) {
        switch (src.type()) {
        case Record::value_t::object: {
            auto& md = static_cast<Record::object_t::Container&>(dst.get_ref<Record::object_t&>());
            const auto& ms = static_cast<const Record::object_t::Container&>(
                src.get_ref<const Record::object_t&>());
            // Leaves the switch, not the function, so the whole dictionary is then copied at the
            // end.
            if (md.size() != ms.size()) break;
            bool sameKeys = true;
            for (size_t i = 0; i < ms.size() && sameKeys; ++i)
                sameKeys = record_compare::same_text(md[i].first, ms[i].first);
            // Keys are compared place by place. The same keys in another order therefore count as
            // different, and the full copy takes over the order of src.
            if (!sameKeys) break;
            for (size_t i = 0; i < ms.size(); ++i)
                rec_assign_changed(md[i].second, ms[i].second);
            return;
        }
        case Record::value_t::array: {
            auto& ld = dst.get_ref<Record::array_t&>();
            const auto& ls = src.get_ref<const Record::array_t&>();
            if (ld.size() != ls.size()) break;
            for (size_t i = 0; i < ls.size(); ++i)
                rec_assign_changed(ld[i], ls[i]);
            return;
        }
        default:
            if (record_compare::same_scalar(dst, src)) return;
            break;
        }
    }
    // Reached when kinds, sizes, keys or scalars differ. An integer 1 and a real 1.0 are of
    // different kinds, so the value is replaced even though the numbers are equal.
    dst = src;
}

namespace {

// Builds a record from the parser's events. A dictionary's members are
// appended to its list directly; a repeated key is found by a short linear
// search while the dictionary is small and through an index of its keys
// once it has grown, so every key costs about the same.
class LinearBuilder {
public:
    using number_integer_t = Record::number_integer_t;
    using number_unsigned_t = Record::number_unsigned_t;
    using number_float_t = Record::number_float_t;
    using string_t = Record::string_t;
    using binary_t = Record::binary_t;

    // The root is filled in place through this reference, so it must outlive the builder.
    explicit LinearBuilder(Record& root) : root_(root) {}

    // The handlers return true to let the parser go on; false would stop it.
    bool null() { return put(Record(nullptr)); }
    bool boolean(bool v) { return put(Record(v)); }
    bool number_integer(number_integer_t v) { return put(Record(v)); }
    bool number_unsigned(number_unsigned_t v) { return put(Record(v)); }
    bool number_float(number_float_t v, const string_t&) { return put(Record(v)); }
    bool string(string_t& v) { return put(Record(std::move(v))); }
    bool binary(binary_t& v) { return put(Record(std::move(v))); }
    bool start_object(std::size_t) {
        // The empty container is put into its parent first and its address is then stacked, so the
        // events that follow fill it where it stands.
        open_.push_back({put_place(Record::object()), nullptr});
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        open_.push_back({put_place(Record::array()), nullptr});
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    // A repeated key reuses its member: the first position stays and the last value wins.
    // {"a":1,"b":2,"a":3} becomes a = 3, b = 2.
    bool key(string_t& k) {
        Open& o = open_.back();
        auto& members = static_cast<Members&>(o.record->get_ref<Record::object_t&>());
        size_t at = find(o, members, k);
        if (at == members.size()) {
            // Must come before the next line, which moves the key's text away.
            if (o.index) o.index->emplace(k, at);
            members.emplace_back(std::move(k), nullptr);
            // Adding the 16th member builds the index from all members so far; later keys are
            // added to it one at a time.
            if (!o.index && members.size() >= kIndexFrom) index_keys(o, members);
        }
        // One pointer is enough for all levels. A nested dictionary overwrites it, but by then
        // that dictionary is already in its place, and the outer one sets the pointer again at its
        // next key.
        member_ = &members[at].second;
        return true;
    }
    // Keeps the parser's message for rec_parse and ends the parse.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error_ = e.what();
        return false;
    }
    const std::string& error() const { return error_; }

private:
    using Members = Record::object_t::Container;
    // A dictionary is searched key by key below this size and through an
    // index of its keys from it on.
    static constexpr size_t kIndexFrom = 16;
    // A container that is not yet closed. The record belongs to its parent or is the root; the
    // index stays null for lists and small dictionaries.
    struct Open {
        Record* record;
        // Holds positions rather than addresses, because the member list moves in memory as it
        // grows.
        std::unique_ptr<std::unordered_map<std::string, size_t>> index;
    };

    // The member count stands for "not found", which is also the position a new member will get.
    static size_t find(const Open& o, const Members& members, const std::string& k) {
        if (o.index) {
            auto it = o.index->find(k);
            return it == o.index->end() ? members.size() : it->second;
        }
        for (size_t i = 0; i < members.size(); ++i)
            if (members[i].first == k) return i;
        return members.size();
    }
    static void index_keys(Open& o, const Members& members) {
        o.index = std::make_unique<std::unordered_map<std::string, size_t>>();
        o.index->reserve(members.size() * 2);
        for (size_t i = 0; i < members.size(); ++i)
            o.index->emplace(members[i].first, i);
    }

    // Puts a value where the text has it and returns where it is. The place
    // stays valid while the value is being filled: its parent does not grow
    // until the value is complete.
    Record* put_place(Record&& v) {
        // With no container open, this is the outermost value.
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Record& parent = *open_.back().record;
        if (parent.is_array()) {
            auto& items = parent.get_ref<Record::array_t&>();
            // Growing the list may move its items, but every earlier item is complete by now, so
            // no open container points into them.
            items.push_back(std::move(v));
            return &items.back();
        }
        *member_ = std::move(v);
        return member_;
    }
    bool put(Record&& v) {
        put_place(std::move(v));
        return true;
    }

    Record& root_;
    std::vector<Open> open_;
    Record* member_ = nullptr;
    std::string error_;
};

} // namespace

// A record is returned only if the whole text parsed; a partly filled one is dropped. `error` is
// written only on failure and may be null.
std::optional<Record> rec_parse(std::string_view text, std::string* error) {
    Record out;
    LinearBuilder builder(out);
    bool ok = false;
    try {
        ok = Record::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
    if (!ok) {
        if (error) *error = builder.error().empty() ? "not a record" : builder.error();
        return std::nullopt;
    }
    return out;
}

namespace {

// A check of JSON text that builds nothing; what it accepts is what the
// parser accepts (see rec_scan_object).
class Scanner {
public:
    // The text is viewed, not copied, so it must outlive the scanner.
    Scanner(std::string_view text, int max_depth) : t_(text), max_depth_(max_depth) {}

    std::optional<std::vector<ScannedMember>> top_object() {
        // A byte order mark before the text is passed over, as the parser does.
        if (t_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
        skip_space();
        if (i_ >= t_.size() || t_[i_] != '{') return fail("the text is not a dictionary");
        std::vector<ScannedMember> members;
        // The outer dictionary is depth 1. With a max_depth of 1 its values may be scalars only,
        // and even an empty list inside it is refused.
        if (!object(1, &members)) return std::nullopt;
        skip_space();
        if (i_ != t_.size()) return fail("text after the end of the dictionary");
        return members;
    }
    const std::string& error() const { return error_; }

private:
    // The first message is kept. Its byte position counts from 0 and includes a byte order mark.
    std::nullopt_t fail(const char* what) {
        if (error_.empty()) error_ = std::string(what) + " at byte " + std::to_string(i_);
        return std::nullopt;
    }
    bool failed(const char* what) {
        fail(what);
        return false;
    }
    void skip_space() {
        while (i_ < t_.size() &&
               (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r'))
            ++i_;
    }
    // Reading past the end gives 0, which matches no token, so the other methods can look ahead
    // without a bounds check. A real NUL byte looks the same, which matters in string().
    unsigned char at(size_t k) const {
        return k < t_.size() ? static_cast<unsigned char>(t_[k]) : 0;
    }

    // `depth` is that of the surrounding container; only a nested container adds one to it.
    bool value(int depth) {
        switch (at(i_)) {
        case '{':
            return object(depth + 1, nullptr);
        case '[':
            return array(depth + 1, nullptr);
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    bool object(int depth, std::vector<ScannedMember>* out) {
        // Values, dictionaries and lists call each other, so this limit also bounds the use of the
        // stack.
        if (depth > max_depth_) return failed("nested too deep");
        ++i_; // '{'
        skip_space();
        if (at(i_) == '}') {
            ++i_;
            return true;
        }
        for (;;) {
            // The empty dictionary was dealt with above, so a key is required here even after a
            // comma: {"a":1,} is refused.
            if (at(i_) != '"') return failed("a key was expected");
            const size_t key_begin = i_;
            if (!string()) return false;
            const size_t key_end = i_;
            skip_space();
            if (at(i_) != ':') return failed("':' was expected");
            ++i_;
            skip_space();
            // Only the outer dictionary passes a list to fill; nested ones are checked and their
            // keys are not decoded.
            if (out) {
                ScannedMember m;
                std::string why;
                auto key = rec_parse(t_.substr(key_begin, key_end - key_begin), &why);
                if (!key || !key->is_string()) return failed("a key could not be read");
                m.key = key->get<std::string>();
                // Spans run from a value's first byte to just past its last. In {"a": [1, 22]} the
                // value is 6 to 13, and its items are 7 to 8 and 10 to 12.
                m.value.begin = i_;
                // A list directly in the outer dictionary also gets the spans of its items. The
                // depth passed is the one value() would pass.
                if (at(i_) == '[') {
                    if (!array(depth + 1, &m.items)) return false;
                } else if (!value(depth)) {
                    return false;
                }
                m.value.end = i_;
                // A repeated key is listed each time it occurs, in text order, whereas rec_parse
                // merges the repeats into one member.
                out->push_back(std::move(m));
            } else if (!value(depth)) {
                return false;
            }
            skip_space();
            if (at(i_) == ',') {
                ++i_;
                skip_space();
                continue;
            }
            if (at(i_) == '}') {
                ++i_;
                return true;
            }
            return failed("',' or '}' was expected");
        }
    }

    bool array(int depth, std::vector<TextSpan>* items) {
        if (depth > max_depth_) return failed("nested too deep");
        ++i_; // '['
        skip_space();
        if (at(i_) == ']') {
            ++i_;
            return true;
        }
        for (;;) {
            const size_t begin = i_;
            if (!value(depth)) return false;
            // Lists deeper down come with a null `items` and are only checked.
            if (items) items->push_back({begin, i_});
            skip_space();
            if (at(i_) == ',') {
                ++i_;
                skip_space();
                continue;
            }
            if (at(i_) == ']') {
                ++i_;
                return true;
            }
            return failed("',' or ']' was expected");
        }
    }

    // Compares just the word's own length, so "truex" passes here and is refused by the container,
    // which finds neither a comma nor a closing bracket.
    bool literal(std::string_view word) {
        if (t_.substr(i_, word.size()) != word) return failed("not a value");
        i_ += word.size();
        return true;
    }

    static bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

    // The number grammar of RFC 8259; a number whose value as a real is
    // infinite is refused, as the parser refuses it.
    bool number() {
        const size_t begin = i_;
        if (at(i_) == '-') ++i_;
        // A leading zero ends the whole part. "012" stops after the 0, and whatever called for the
        // value refuses the 1.
        if (at(i_) == '0') {
            ++i_;
        } else if (at(i_) >= '1' && at(i_) <= '9') {
            while (is_digit(at(i_)))
                ++i_;
        } else {
            return failed("not a value");
        }
        // Counts a minus sign as well, which can only make the range check below happen one digit
        // sooner.
        const size_t whole_digits = i_ - begin;
        if (at(i_) == '.') {
            ++i_;
            if (!is_digit(at(i_))) return failed("a digit was expected");
            while (is_digit(at(i_)))
                ++i_;
        }
        bool exponent = false;
        if (at(i_) == 'e' || at(i_) == 'E') {
            exponent = true;
            ++i_;
            if (at(i_) == '+' || at(i_) == '-') ++i_;
            if (!is_digit(at(i_))) return failed("a digit was expected");
            while (is_digit(at(i_)))
                ++i_;
        }
        // Without an exponent, fewer than 300 digits before the point are
        // always within range; only the rest is converted to find out.
        if (exponent || whole_digits >= 300) {
            // strtod needs a terminated string, which a view into the text is not. 1e400 comes
            // back infinite and is refused; 1e-400 comes back finite and is accepted.
            const std::string digits(t_.substr(begin, i_ - begin));
            if (!std::isfinite(std::strtod(digits.c_str(), nullptr)))
                return failed("a number out of range");
        }
        return true;
    }

    static bool in(unsigned char c, unsigned char lo, unsigned char hi) {
        return c >= lo && c <= hi;
    }

    // The value of four hex digits, or -1 if one is not a hex digit or lies past the end. "00e9"
    // gives 14 * 16 + 9 = 233.
    int hex4(size_t k) const {
        int v = 0;
        for (size_t n = 0; n < 4; ++n) {
            unsigned char c = at(k + n);
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) return -1;
            v = v * 16 + d;
        }
        return v;
    }

    // A string: escapes as the grammar allows them (a surrogate only in a
    // pair), no control characters, valid UTF-8.
    bool string() {
        ++i_; // '"'
        for (;;) {
            unsigned char c = at(i_);
            // Tested before the control characters, since the 0 read past the end would otherwise
            // be reported as one.
            if (i_ >= t_.size()) return failed("a string is not closed");
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c < 0x20) return failed("a control character in a string");
            if (c == '\\') {
                unsigned char e = at(i_ + 1);
                if (e == 'u') {
                    int cp = hex4(i_ + 2);
                    if (cp < 0) return failed("a bad escape");
                    // Passes the backslash, the u and the four digits.
                    i_ += 6;
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return failed("a lone surrogate");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (at(i_) != '\\' || at(i_ + 1) != 'u') return failed("a lone surrogate");
                        int low = hex4(i_ + 2);
                        // The -1 that hex4 gives for bad digits is below the range, so it is
                        // refused here too.
                        if (low < 0xDC00 || low > 0xDFFF) return failed("a lone surrogate");
                        i_ += 6;
                    }
                    continue;
                }
                if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' ||
                    e == 'r' || e == 't') {
                    i_ += 2;
                    continue;
                }
                return failed("a bad escape");
            }
            if (c < 0x80) {
                ++i_;
                continue;
            }
            // The byte ranges of RFC 3629.
            size_t len = 0;
            bool ok = false;
            // Bytes past the end read as 0, which is no continuation byte, so a sequence cut off
            // by the end of the text fails.
            const unsigned char c1 = at(i_ + 1), c2 = at(i_ + 2), c3 = at(i_ + 3);
            auto cont = [&](unsigned char x) { return in(x, 0x80, 0xBF); };
            // Lead bytes that no branch takes, such as 0x80, 0xC0 or 0xF5, leave `ok` false.
            if (in(c, 0xC2, 0xDF)) {
                len = 2, ok = cont(c1);
            } else if (c == 0xE0) {
                // A second byte below 0xA0 would spell in three bytes a character that fits in
                // two.
                len = 3, ok = in(c1, 0xA0, 0xBF) && cont(c2);
            } else if (in(c, 0xE1, 0xEC) || c == 0xEE || c == 0xEF) {
                len = 3, ok = cont(c1) && cont(c2);
            } else if (c == 0xED) {
                // A second byte above 0x9F would encode a surrogate.
                len = 3, ok = in(c1, 0x80, 0x9F) && cont(c2);
            } else if (c == 0xF0) {
                len = 4, ok = in(c1, 0x90, 0xBF) && cont(c2) && cont(c3);
            } else if (in(c, 0xF1, 0xF3)) {
                len = 4, ok = cont(c1) && cont(c2) && cont(c3);
            } else if (c == 0xF4) {
                // A second byte above 0x8F would go beyond the last code point, U+10FFFF.
                len = 4, ok = in(c1, 0x80, 0x8F) && cont(c2) && cont(c3);
            }
            if (!ok || i_ + len > t_.size()) return failed("invalid UTF-8 in a string");
            i_ += len;
        }
    }

    std::string_view t_;
    int max_depth_;
    size_t i_ = 0;
    std::string error_;
};

} // namespace

// The spans in the result are offsets into `text`, so they mean something only together with that
// same text. `error` may be null and is left alone on success.
std::optional<std::vector<ScannedMember>> rec_scan_object(std::string_view text, int max_depth,
                                                          std::string* error) {
    Scanner s(text, max_depth);
    auto members = s.top_object();
    if (!members && error) *error = s.error();
    return members;
}

std::string rec_dump(const Record& r, int indent) {
    // Bytes that are not valid UTF-8 come out as the replacement character instead of raising an
    // exception. Other non-ASCII text is written as it is, and a negative indent puts everything
    // on one line.
    return r.dump(indent, ' ', false, Record::error_handler_t::replace);
}

} // namespace dl
