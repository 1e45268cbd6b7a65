#include "engine/core/record_image.h"

#include "engine/core/record_compare.h"
#include "engine/core/work_share.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace dl {

namespace {

// A branch keeps its text when it is at least this long (smaller texts are
// cheaper to write again than to keep) and at most that long: a long text
// belongs to a branch near the top, which a save replaces (it holds the
// change), and freeing it falls to the thread that drops the branch, which
// may be the frame's. Its parts keep their texts, so it is put together
// again by copies.
constexpr size_t kKeepTextFrom = 4096;
constexpr size_t kKeepTextUpTo = 64 * 1024;

void append_key(std::string& out, const std::string& key) {
    out += rec_dump(Record(key));
    out += ':';
}

// The members of a dictionary as the ordered map keeps them (a list of
// pairs), of a record that is a dictionary: walked directly, without the
// iteration proxies.
const Record::object_t::Container& members(const Record& r) {
    return *r.get_ptr<const Record::object_t*>();
}

// A leaf is held as a code of its value in one block of bytes, not as a
// record: a walk that compares a leaf reads the record's value and one short
// run of bytes in order, where a record's copy would be as many scattered
// allocations as the value has, and a new leaf is one allocation, or none
// for a small value. The code, in the machine's byte order: a tag, then
// for a number its 8 bytes, for a text or a byte string its length (4
// bytes, so a text of up to 4 GiB) and its bytes, for a list its length
// and its values, for a dictionary its length and each key (length,
// bytes) with its value.
namespace leaf_code {

enum Tag : unsigned char {
    Null,
    False,
    True,
    Whole,
    Unsigned,
    Real,
    Text,
    List,
    Dict,
    Bytes,
    Other
};

void put(std::string& out, const void* data, size_t n) {
    out.append(static_cast<const char*>(data), n);
}

void put_size(std::string& out, size_t n) {
    const auto v = static_cast<uint32_t>(n);
    put(out, &v, sizeof v);
}

template <class T> T take_raw(const char*& p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

uint32_t take_size(const char*& p) {
    return take_raw<uint32_t>(p);
}

void encode(const Record& r, std::string& out) {
    switch (r.type()) {
    case Record::value_t::null:
        out += char(Null);
        return;
    case Record::value_t::boolean:
        out += char(*r.get_ptr<const Record::boolean_t*>() ? True : False);
        return;
    case Record::value_t::number_integer:
        out += char(Whole);
        put(out, r.get_ptr<const Record::number_integer_t*>(), sizeof(Record::number_integer_t));
        return;
    case Record::value_t::number_unsigned:
        out += char(Unsigned);
        put(out, r.get_ptr<const Record::number_unsigned_t*>(), sizeof(Record::number_unsigned_t));
        return;
    case Record::value_t::number_float:
        out += char(Real);
        put(out, r.get_ptr<const Record::number_float_t*>(), sizeof(Record::number_float_t));
        return;
    case Record::value_t::string: {
        const std::string& text = *r.get_ptr<const Record::string_t*>();
        out += char(Text);
        put_size(out, text.size());
        out += text;
        return;
    }
    case Record::value_t::array: {
        const auto& items = r.get_ref<const Record::array_t&>();
        out += char(List);
        put_size(out, items.size());
        for (const Record& v : items)
            encode(v, out);
        return;
    }
    case Record::value_t::object: {
        const auto& m = members(r);
        out += char(Dict);
        put_size(out, m.size());
        for (const auto& [key, value] : m) {
            put_size(out, key.size());
            out += key;
            encode(value, out);
        }
        return;
    }
    case Record::value_t::binary: {
        const auto& bytes = *r.get_ptr<const Record::binary_t*>();
        out += char(Bytes);
        put_size(out, bytes.size());
        put(out, bytes.data(), bytes.size());
        out += char(bytes.has_subtype() ? 1 : 0);
        const uint64_t subtype = bytes.has_subtype() ? bytes.subtype() : 0;
        put(out, &subtype, sizeof subtype);
        return;
    }
    case Record::value_t::discarded:
        break;
    }
    out += char(Other); // a discarded value, never equal to anything
}

Record decode(const char*& p) {
    switch (Tag(*p++)) {
    case Null:
        return Record(nullptr);
    case False:
        return Record(false);
    case True:
        return Record(true);
    case Whole:
        return Record(take_raw<Record::number_integer_t>(p));
    case Unsigned:
        return Record(take_raw<Record::number_unsigned_t>(p));
    case Real:
        return Record(take_raw<Record::number_float_t>(p));
    case Text: {
        const uint32_t n = take_size(p);
        Record out(std::string(p, n));
        p += n;
        return out;
    }
    case List: {
        const uint32_t n = take_size(p);
        Record out = Record::array();
        auto& items = out.get_ref<Record::array_t&>();
        items.reserve(n);
        for (uint32_t i = 0; i < n; ++i)
            items.push_back(decode(p));
        return out;
    }
    case Dict: {
        const uint32_t n = take_size(p);
        Record out = Record::object();
        auto& m = static_cast<Record::object_t::Container&>(out.get_ref<Record::object_t&>());
        m.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t k = take_size(p);
            std::string key(p, k);
            p += k;
            m.emplace_back(std::move(key), decode(p));
        }
        return out;
    }
    case Bytes: {
        const uint32_t n = take_size(p);
        std::vector<std::uint8_t> bytes(p, p + n);
        p += n;
        const bool typed = *p++ != 0;
        const auto subtype = take_raw<uint64_t>(p);
        return typed ? Record::binary(std::move(bytes), static_cast<std::uint8_t>(subtype))
                     : Record::binary(std::move(bytes));
    }
    case Other:
        break;
    }
    return Record(Record::value_t::discarded);
}

bool matches_container(const char*& p, Tag tag, const Record& live);

// Whether `live` is the value coded at `p`: the same kinds and equal values
// (1 and 1.0 apart, as their texts are), as the record's own == says
// otherwise. When it is, `p` is moved past the value; when not, `p` is left
// somewhere inside it. The values that are no containers, most of a
// record, are compared here, inline in the loops over a container's
// members.
inline bool matches(const char*& p, const Record& live) {
    const Tag tag = Tag(*p++);
    switch (live.type()) {
    case Record::value_t::string: {
        const std::string& text = *live.get_ptr<const Record::string_t*>();
        if (tag != Text || take_size(p) != text.size()) return false;
        if (!record_compare::same_bytes(p, text.data(), text.size())) return false;
        p += text.size();
        return true;
    }
    case Record::value_t::number_integer:
        return tag == Whole && take_raw<Record::number_integer_t>(p) ==
                                   *live.get_ptr<const Record::number_integer_t*>();
    case Record::value_t::number_unsigned:
        return tag == Unsigned && take_raw<Record::number_unsigned_t>(p) ==
                                      *live.get_ptr<const Record::number_unsigned_t*>();
    case Record::value_t::number_float:
        return tag == Real && take_raw<Record::number_float_t>(p) ==
                                  *live.get_ptr<const Record::number_float_t*>();
    case Record::value_t::boolean:
        return tag == (*live.get_ptr<const Record::boolean_t*>() ? True : False);
    case Record::value_t::null:
        return tag == Null;
    case Record::value_t::discarded:
        return false;
    default:
        return matches_container(p, tag, live);
    }
}

bool matches_container(const char*& p, Tag tag, const Record& live) {
    switch (live.type()) {
    case Record::value_t::object: {
        const auto& m = members(live);
        if (tag != Dict || take_size(p) != m.size()) return false;
        for (const auto& [key, value] : m) {
            const uint32_t k = take_size(p);
            if (k != key.size() || !record_compare::same_bytes(p, key.data(), k)) return false;
            p += k;
            if (!matches(p, value)) return false;
        }
        return true;
    }
    case Record::value_t::array: {
        const auto& items = *live.get_ptr<const Record::array_t*>();
        if (tag != List || take_size(p) != items.size()) return false;
        for (const Record& v : items)
            if (!matches(p, v)) return false;
        return true;
    }
    case Record::value_t::binary: {
        if (tag != Bytes) return false;
        const char* at = p - 1;
        if (decode(at) != live) return false;
        p = at;
        return true;
    }
    default:
        return false;
    }
}

bool matches(const std::string& code, const Record& live) {
    const char* p = code.data();
    return matches(p, live);
}

} // namespace leaf_code

} // namespace

namespace {

// Counts `r` and the values nested in it against `budget`; false once the
// budget is spent (the count stops there).
bool fits(const Record& r, int& budget) {
    if (--budget < 0) return false;
    if (!r.is_structured()) return true;
    if (r.is_object()) {
        for (const auto& member : members(r))
            if (!fits(member.second, budget)) return false;
        return true;
    }
    for (const Record& v : r.get_ref<const Record::array_t&>())
        if (!fits(v, budget)) return false;
    return true;
}

} // namespace

bool RecordImage::is_leaf_value(const Record& r) {
    int budget = kLeafValues;
    return fits(r, budget);
}

RecordImagePtr RecordImage::take(const Record& live, const RecordImagePtr& previous) {
    if (previous && previous->kind_ != Kind::Leaf && live.is_structured() &&
        (previous->kind_ == Kind::Object) == live.is_object())
        return live.is_object() ? take_object(live, previous) : take_array(live, previous);
    if (is_leaf_value(live)) {
        if (previous && previous->kind_ == Kind::Leaf && leaf_code::matches(previous->code_, live))
            return previous;
        auto leaf = std::make_shared<RecordImage>(Kind::Leaf);
        leaf_code::encode(live, leaf->code_);
        leaf->coded_ = leaf->code_.size();
        return leaf;
    }
    return live.is_object() ? take_object(live, previous) : take_array(live, previous);
}

RecordImagePtr RecordImage::finished(std::shared_ptr<RecordImage> made) {
    for (const RecordImagePtr& part : made->parts_)
        made->coded_ += part->coded_;
    return made;
}

namespace {
std::atomic<size_t> gShareFrom{RecordImage::kShareFrom};
} // namespace

size_t RecordImage::share_from() {
    return gShareFrom.load(std::memory_order_relaxed);
}

void RecordImage::set_share_from(size_t bytes) {
    gShareFrom.store(bytes, std::memory_order_relaxed);
}

bool RecordImage::shares(size_t count) const {
    if (kind_ == Kind::Leaf || coded_ < share_from() || count < 4 || parts_.size() < count)
        return false;
    // A part that holds half of the branch or more is better shared inside
    // itself: a share here would leave it to one thread.
    for (const RecordImagePtr& part : parts_)
        if (part->coded_ * 2 >= coded_) return false;
    return true;
}

std::vector<RecordImagePtr>
RecordImage::shared_parts(size_t count, const std::function<RecordImagePtr(size_t)>& part) {
    std::vector<RecordImagePtr> parts(count);
    share_work(count, [&](size_t i) { parts[i] = part(i); });
    return parts;
}

// The walk over a record whose parts mostly did not change: each part is
// compared with the previous image's (`equals`, which builds nothing and
// copies no pointer) and taken again only where it differs; only then is a
// new branch made, holding the previous parts it keeps.
RecordImagePtr RecordImage::take_object(const Record& live, const RecordImagePtr& previous) {
    const RecordImage* prev =
        previous && previous->kind_ == Kind::Object ? previous.get() : nullptr;
    // The previous parts by key, made only when the keys are not where they
    // were (a member added or removed in the middle).
    std::unordered_map<std::string_view, size_t> byKey;
    auto previous_index = [&](size_t i, const std::string& key) -> size_t {
        if (!prev) return SIZE_MAX;
        if (i < prev->keys_.size() && prev->keys_[i] == key) return i;
        if (byKey.empty())
            for (size_t k = 0; k < prev->keys_.size(); ++k)
                byKey.emplace(prev->keys_[k], k);
        auto it = byKey.find(key);
        return it == byKey.end() ? SIZE_MAX : it->second;
    };
    const bool sameSize = prev && prev->keys_.size() == live.size();
    if (prev && prev->shares(live.size())) {
        // The previous parts are looked up first (the lookup is not
        // shared); then each part is taken as below, on any thread.
        const auto& m = members(live);
        std::vector<size_t> at(m.size());
        for (size_t k = 0; k < m.size(); ++k)
            at[k] = previous_index(k, m[k].first);
        std::vector<RecordImagePtr> parts = shared_parts(m.size(), [&](size_t k) {
            if (at[k] == SIZE_MAX) return take(m[k].second);
            const RecordImagePtr& before = prev->parts_[at[k]];
            return before->equals(m[k].second) ? before : take(m[k].second, before);
        });
        bool same = sameSize;
        for (size_t k = 0; same && k < m.size(); ++k)
            same = at[k] == k && parts[k] == prev->parts_[k];
        if (same) return previous;
        auto made = std::make_shared<RecordImage>(Kind::Object);
        made->keys_.reserve(m.size());
        for (const auto& member : m)
            made->keys_.push_back(member.first);
        made->parts_ = std::move(parts);
        return finished(std::move(made));
    }
    std::shared_ptr<RecordImage> made;
    size_t i = 0;
    for (const auto& [key, value] : members(live)) {
        const size_t at = previous_index(i, key);
        const bool kept = at != SIZE_MAX && prev->parts_[at]->equals(value);
        if (!made && !(kept && at == i && sameSize)) {
            made = std::make_shared<RecordImage>(Kind::Object);
            made->keys_.reserve(live.size());
            made->parts_.reserve(live.size());
            for (size_t k = 0; k < i; ++k) {
                made->keys_.push_back(prev->keys_[k]);
                made->parts_.push_back(prev->parts_[k]);
            }
        }
        if (made) {
            made->keys_.push_back(key);
            made->parts_.push_back(kept ? prev->parts_[at]
                                        : take(value, at == SIZE_MAX ? nullptr : prev->parts_[at]));
        }
        ++i;
    }
    if (!made) {
        if (sameSize) return previous;
        made = std::make_shared<RecordImage>(Kind::Object); // an empty dictionary
    }
    return finished(std::move(made));
}

RecordImagePtr RecordImage::take_array(const Record& live, const RecordImagePtr& previous) {
    const RecordImage* prev = previous && previous->kind_ == Kind::Array ? previous.get() : nullptr;
    const bool sameSize = prev && prev->parts_.size() == live.size();
    if (prev && prev->shares(std::min(live.size(), prev->parts_.size()))) {
        const auto& items = live.get_ref<const Record::array_t&>();
        std::vector<RecordImagePtr> parts = shared_parts(items.size(), [&](size_t k) {
            if (k >= prev->parts_.size()) return take(items[k]);
            const RecordImagePtr& before = prev->parts_[k];
            return before->equals(items[k]) ? before : take(items[k], before);
        });
        bool same = sameSize;
        for (size_t k = 0; same && k < items.size(); ++k)
            same = parts[k] == prev->parts_[k];
        if (same) return previous;
        auto made = std::make_shared<RecordImage>(Kind::Array);
        made->parts_ = std::move(parts);
        return finished(std::move(made));
    }
    std::shared_ptr<RecordImage> made;
    size_t i = 0;
    for (const Record& value : live) {
        const RecordImage* before =
            prev && i < prev->parts_.size() ? prev->parts_[i].get() : nullptr;
        const bool kept = before && before->equals(value);
        if (!made && !(kept && sameSize)) {
            made = std::make_shared<RecordImage>(Kind::Array);
            made->parts_.reserve(live.size());
            for (size_t k = 0; k < i; ++k)
                made->parts_.push_back(prev->parts_[k]);
        }
        if (made)
            made->parts_.push_back(kept ? prev->parts_[i]
                                        : take(value, before ? prev->parts_[i] : nullptr));
        ++i;
    }
    if (!made) {
        if (sameSize) return previous;
        made = std::make_shared<RecordImage>(Kind::Array);
    }
    return finished(std::move(made));
}

namespace {

// Whether the keys of a dictionary's image are the keys of `live`, in order.
bool same_keys(const std::vector<std::string>& keys, const Record::object_t::Container& live) {
    if (keys.size() != live.size()) return false;
    for (size_t i = 0; i < keys.size(); ++i)
        if (!record_compare::same_text(keys[i], live[i].first)) return false;
    return true;
}

// Makes `dst` equal to `src` as rec_assign_changed does, and answers
// whether `src` is the value coded at `p` (leaf_code::matches), in one walk
// over the three: the loads of the three go out together instead of in two
// walks one after the other. Once `src` is found to differ, the rest is
// copied without reading the code.
bool assign_and_match_container(Record& dst, const Record& src, const char*& p);

// The values that are no containers, most of a record, are handled here,
// inline in the loops over a container's members: one look at the kind
// serves the copy and the comparison with the code.
inline bool assign_and_match(Record& dst, const Record& src, const char*& p) {
    using leaf_code::Tag;
    const bool sameKind = dst.type() == src.type();
    switch (src.type()) {
    case Record::value_t::string: {
        const std::string& text = *src.get_ptr<const Record::string_t*>();
        if (!sameKind || !record_compare::same_text(*dst.get_ptr<const Record::string_t*>(), text))
            dst = src;
        if (Tag(*p++) != leaf_code::Text || leaf_code::take_size(p) != text.size() ||
            !record_compare::same_bytes(p, text.data(), text.size()))
            return false;
        p += text.size();
        return true;
    }
    case Record::value_t::number_integer: {
        const auto v = *src.get_ptr<const Record::number_integer_t*>();
        if (!sameKind || *dst.get_ptr<const Record::number_integer_t*>() != v) dst = src;
        return Tag(*p++) == leaf_code::Whole &&
               leaf_code::take_raw<Record::number_integer_t>(p) == v;
    }
    case Record::value_t::boolean: {
        const bool v = *src.get_ptr<const Record::boolean_t*>();
        if (!sameKind || *dst.get_ptr<const Record::boolean_t*>() != v) dst = src;
        return Tag(*p++) == (v ? leaf_code::True : leaf_code::False);
    }
    case Record::value_t::object:
    case Record::value_t::array:
        if (sameKind) return assign_and_match_container(dst, src, p);
        dst = src;
        return leaf_code::matches(p, src);
    default:
        if (!sameKind || !record_compare::same_scalar(dst, src)) dst = src;
        return leaf_code::matches(p, src);
    }
}

bool assign_and_match_container(Record& dst, const Record& src, const char*& p) {
    const char* const start = p;
    if (src.is_object()) {
        auto& md = const_cast<Record::object_t::Container&>(members(dst));
        const auto& ms = members(src);
        // The members are copied one by one while the keys of `dst` are
        // those of `src`; a dictionary whose keys differ is copied whole.
        bool keys = md.size() == ms.size();
        bool same = leaf_code::Tag(*p++) == leaf_code::Dict && leaf_code::take_size(p) == ms.size();
        for (size_t i = 0; keys && i < ms.size(); ++i) {
            const std::string& key = ms[i].first;
            keys = record_compare::same_text(md[i].first, key);
            if (!keys) break;
            if (same) {
                const uint32_t k = leaf_code::take_size(p);
                same = k == key.size() && record_compare::same_bytes(p, key.data(), k);
                p += k;
            }
            if (same)
                same = assign_and_match(md[i].second, ms[i].second, p);
            else
                rec_assign_changed(md[i].second, ms[i].second);
        }
        if (keys) return same;
        dst = src;
        p = start;
        return leaf_code::matches(p, src);
    }
    auto& ld = *dst.get_ptr<Record::array_t*>();
    const auto& ls = *src.get_ptr<const Record::array_t*>();
    if (ld.size() != ls.size()) {
        dst = src;
        return leaf_code::matches(p, src);
    }
    bool same = leaf_code::Tag(*p++) == leaf_code::List && leaf_code::take_size(p) == ls.size();
    for (size_t i = 0; i < ls.size(); ++i) {
        if (same)
            same = assign_and_match(ld[i], ls[i], p);
        else
            rec_assign_changed(ld[i], ls[i]);
    }
    return same;
}

} // namespace

bool RecordImage::kept_leaf(Record& dst, const Record& src) const {
    const char* p = code_.data();
    return assign_and_match(dst, src, p);
}

// One part of a branch whose members are lined up in all three, as the
// loops of assign_and_take below go through them.
RecordImagePtr RecordImage::assign_and_take_part(Record& dst, const Record& src,
                                                 const RecordImagePtr& before) {
    if (before->kind_ != Kind::Leaf) return assign_and_take(dst, src, before);
    return before->kept_leaf(dst, src) ? before : take(src);
}

// A branch of `previous`'s kind and keys, with the parts given, or
// `previous` itself when every part is its own.
RecordImagePtr RecordImage::gathered(const RecordImagePtr& previous,
                                     std::vector<RecordImagePtr> parts) {
    bool same = parts.size() == previous->parts_.size();
    for (size_t i = 0; same && i < parts.size(); ++i)
        same = parts[i] == previous->parts_[i];
    if (same) return previous;
    auto made = std::make_shared<RecordImage>(previous->kind_);
    made->keys_ = previous->keys_;
    made->parts_ = std::move(parts);
    return finished(std::move(made));
}

RecordImagePtr RecordImage::assign_and_take(Record& dst, const Record& src,
                                            const RecordImagePtr& previous) {
    // Gone into member by member only where take would go into a branch of
    // `previous` and rec_assign_changed into `dst`, with the members lined
    // up in all three; anywhere else the two are done one after the other
    // (a leaf of a few dozen values, or a part whose shape changed).
    const bool branch = previous && previous->kind_ != Kind::Leaf && src.is_structured() &&
                        (previous->kind_ == Kind::Object) == src.is_object() &&
                        dst.type() == src.type();
    if (branch && src.is_object()) {
        auto& md = static_cast<Record::object_t::Container&>(dst.get_ref<Record::object_t&>());
        const auto& ms = members(src);
        if (same_keys(previous->keys_, ms) && md.size() == ms.size()) {
            bool aligned = true;
            for (size_t i = 0; aligned && i < ms.size(); ++i)
                aligned = record_compare::same_text(md[i].first, ms[i].first);
            if (aligned && previous->shares(ms.size())) {
                std::vector<RecordImagePtr> parts = shared_parts(ms.size(), [&](size_t i) {
                    return assign_and_take_part(md[i].second, ms[i].second, previous->parts_[i]);
                });
                return gathered(previous, std::move(parts));
            }
            if (aligned) {
                std::shared_ptr<RecordImage> made;
                for (size_t i = 0; i < ms.size(); ++i) {
                    const RecordImagePtr& before = previous->parts_[i];
                    RecordImagePtr part;
                    if (before->kind_ == Kind::Leaf) {
                        // A leaf is compared here, without a copy of its pointer.
                        if (before->kept_leaf(md[i].second, ms[i].second)) {
                            if (made) made->parts_.push_back(before);
                            continue;
                        }
                        part = take(ms[i].second);
                    } else {
                        part = assign_and_take(md[i].second, ms[i].second, before);
                    }
                    if (!made && part != before) {
                        made = std::make_shared<RecordImage>(Kind::Object);
                        made->keys_ = previous->keys_;
                        made->parts_.reserve(ms.size());
                        made->parts_.assign(previous->parts_.begin(),
                                            previous->parts_.begin() + static_cast<long>(i));
                    }
                    if (made) made->parts_.push_back(std::move(part));
                }
                return made ? finished(std::move(made)) : previous;
            }
        }
    } else if (branch) {
        auto& ld = dst.get_ref<Record::array_t&>();
        const auto& ls = src.get_ref<const Record::array_t&>();
        if (ld.size() == ls.size() && previous->parts_.size() == ls.size() &&
            previous->shares(ls.size())) {
            std::vector<RecordImagePtr> parts = shared_parts(ls.size(), [&](size_t i) {
                return assign_and_take_part(ld[i], ls[i], previous->parts_[i]);
            });
            return gathered(previous, std::move(parts));
        }
        if (ld.size() == ls.size() && previous->parts_.size() == ls.size()) {
            std::shared_ptr<RecordImage> made;
            for (size_t i = 0; i < ls.size(); ++i) {
                const RecordImagePtr& before = previous->parts_[i];
                RecordImagePtr part;
                if (before->kind_ == Kind::Leaf) {
                    if (before->kept_leaf(ld[i], ls[i])) {
                        if (made) made->parts_.push_back(before);
                        continue;
                    }
                    part = take(ls[i]);
                } else {
                    part = assign_and_take(ld[i], ls[i], before);
                }
                if (!made && part != before) {
                    made = std::make_shared<RecordImage>(Kind::Array);
                    made->parts_.reserve(ls.size());
                    made->parts_.assign(previous->parts_.begin(),
                                        previous->parts_.begin() + static_cast<long>(i));
                }
                if (made) made->parts_.push_back(std::move(part));
            }
            return made ? finished(std::move(made)) : previous;
        }
    }
    // A leaf that did not change is the previous leaf itself (a value equal
    // to a leaf's is as small as it).
    if (previous && previous->kind_ == Kind::Leaf) {
        const char* p = previous->code_.data();
        if (assign_and_match(dst, src, p)) return previous;
    }
    if (!previous || previous->kind_ != Kind::Leaf) rec_assign_changed(dst, src);
    return take(src, previous);
}

RecordImagePtr RecordImage::take(const Record& live, const RecordImagePtr& previous,
                                 const std::vector<Pictured>& pictured) {
    if (pictured.empty() || !live.is_object()) return take(live, previous);
    const RecordImage* prev =
        previous && previous->kind_ == Kind::Object ? previous.get() : nullptr;
    const auto& m = members(live);
    auto made = std::make_shared<RecordImage>(Kind::Object);
    made->keys_.reserve(m.size());
    made->parts_.reserve(m.size());
    const bool aligned = prev && same_keys(prev->keys_, m);
    bool same = aligned;
    for (size_t i = 0; i < m.size(); ++i) {
        const std::string& key = m[i].first;
        RecordImagePtr before = aligned ? prev->parts_[i] : (prev ? prev->part(key) : nullptr);
        const Pictured* given = nullptr;
        for (const Pictured& p : pictured)
            if (p.key == key) given = &p;
        RecordImagePtr part = !given         ? take(m[i].second, before)
                              : given->image ? given->image
                                             : take(m[i].second, before, given->members);
        same = same && part == before;
        made->keys_.push_back(key);
        made->parts_.push_back(std::move(part));
    }
    // Nothing changed: the previous image itself, with the text it keeps.
    if (same) return previous;
    return finished(std::move(made));
}

Record RecordImage::thaw() const {
    switch (kind_) {
    case Kind::Leaf: {
        const char* p = code_.data();
        return leaf_code::decode(p);
    }
    case Kind::Object: {
        Record out = Record::object();
        auto& members = static_cast<Record::object_t::Container&>(out.get_ref<Record::object_t&>());
        members.reserve(parts_.size());
        for (size_t i = 0; i < parts_.size(); ++i)
            members.emplace_back(keys_[i], parts_[i]->thaw());
        return out;
    }
    case Kind::Array: {
        Record out = Record::array();
        auto& items = out.get_ref<Record::array_t&>();
        items.reserve(parts_.size());
        for (const RecordImagePtr& p : parts_)
            items.push_back(p->thaw());
        return out;
    }
    }
    return Record();
}

void RecordImage::dump(std::string& out) const {
    if (kind_ == Kind::Leaf) {
        out += rec_dump(thaw());
        return;
    }
    if (text_) {
        out += *text_;
        return;
    }
    const size_t start = out.size();
    out += kind_ == Kind::Object ? '{' : '[';
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (i) out += ',';
        if (kind_ == Kind::Object) append_key(out, keys_[i]);
        parts_[i]->dump(out);
    }
    out += kind_ == Kind::Object ? '}' : ']';
    if (out.size() - start >= kKeepTextFrom && out.size() - start <= kKeepTextUpTo)
        text_ = std::make_shared<const std::string>(out, start, out.size() - start);
}

namespace {

// Whether test(i) holds for every i below `count`, shared between threads;
// the parts not yet looked at are skipped once one fails.
bool shared_all(size_t count, const std::function<bool(size_t)>& test) {
    std::atomic<bool> failed{false};
    share_work(count, [&](size_t i) {
        if (!failed.load(std::memory_order_relaxed) && !test(i))
            failed.store(true, std::memory_order_relaxed);
    });
    return !failed.load();
}

} // namespace

bool RecordImage::equals(const Record& live) const {
    switch (kind_) {
    case Kind::Leaf:
        return leaf_code::matches(code_, live);
    case Kind::Object: {
        if (!live.is_object()) return false;
        const auto& m = members(live);
        if (m.size() != parts_.size()) return false;
        if (shares(m.size()))
            return shared_all(m.size(), [&](size_t i) {
                return record_compare::same_text(keys_[i], m[i].first) &&
                       parts_[i]->equals(m[i].second);
            });
        for (size_t i = 0; i < m.size(); ++i)
            if (!record_compare::same_text(keys_[i], m[i].first) || !parts_[i]->equals(m[i].second))
                return false;
        return true;
    }
    case Kind::Array: {
        if (!live.is_array()) return false;
        const auto& items = live.get_ref<const Record::array_t&>();
        if (items.size() != parts_.size()) return false;
        if (shares(items.size()))
            return shared_all(items.size(), [&](size_t i) { return parts_[i]->equals(items[i]); });
        for (size_t i = 0; i < items.size(); ++i)
            if (!parts_[i]->equals(items[i])) return false;
        return true;
    }
    }
    return false;
}

void RecordImage::put_back(Record& live) const {
    switch (kind_) {
    case Kind::Leaf:
        if (!leaf_code::matches(code_, live)) live = thaw();
        return;
    case Kind::Object:
        if (live.is_object()) {
            auto& m = static_cast<Record::object_t::Container&>(live.get_ref<Record::object_t&>());
            bool sameKeys = m.size() == keys_.size();
            for (size_t i = 0; sameKeys && i < m.size(); ++i)
                sameKeys = m[i].first == keys_[i];
            if (sameKeys) {
                for (size_t i = 0; i < m.size(); ++i)
                    parts_[i]->put_back(m[i].second);
                return;
            }
        }
        live = thaw();
        return;
    case Kind::Array:
        if (live.is_array() && live.size() == parts_.size()) {
            auto& items = live.get_ref<Record::array_t&>();
            for (size_t i = 0; i < items.size(); ++i)
                parts_[i]->put_back(items[i]);
            return;
        }
        live = thaw();
        return;
    }
}

RecordImagePtr RecordImage::part(const std::string& key) const {
    if (kind_ != Kind::Object) return nullptr;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) return parts_[i];
    return nullptr;
}

RecordImagePtr RecordImage::part(size_t index) const {
    if (kind_ == Kind::Leaf || index >= parts_.size()) return nullptr;
    return parts_[index];
}

MemberImages MemberImages::take(const Record& live, std::initializer_list<const char*> keys,
                                const RecordImagePtr& previous) {
    MemberImages out;
    if (!live.is_object()) {
        out.whole_ = RecordImage::take(live, previous);
        return out;
    }
    const auto& m = members(live);
    out.order_.reserve(m.size());
    for (const auto& member : m)
        out.order_.push_back(member.first);
    out.members_.reserve(keys.size());
    for (const char* key : keys) {
        bool named = false; // a member named twice is pictured once
        for (const auto& member : out.members_)
            named = named || member.first == key;
        if (named) continue;
        RecordImagePtr image;
        auto it = live.find(key);
        if (it != live.end())
            image = RecordImage::take(*it, previous ? previous->part(key) : nullptr);
        out.members_.emplace_back(key, std::move(image));
    }
    return out;
}

void MemberImages::put_back(Record& live) const {
    if (whole_) {
        whole_->put_back(live);
        return;
    }
    if (!live.is_object()) live = Record::object();
    for (const auto& [key, image] : members_) {
        auto it = live.find(key);
        if (!image) {
            if (it != live.end()) live.erase(key);
        } else if (it == live.end()) {
            live[key] = image->thaw();
        } else {
            image->put_back(*it);
        }
    }
    // A member removed and added again stands at the end: the keys go back
    // to their order.
    auto& m = static_cast<Record::object_t::Container&>(live.get_ref<Record::object_t&>());
    bool inOrder = m.size() == order_.size();
    for (size_t i = 0; inOrder && i < m.size(); ++i)
        inOrder = m[i].first == order_[i];
    if (inOrder) return;
    auto known = [this](const std::string& key) {
        for (const std::string& k : order_)
            if (k == key) return true;
        return false;
    };
    Record ordered = Record::object();
    auto& out = static_cast<Record::object_t::Container&>(ordered.get_ref<Record::object_t&>());
    out.reserve(m.size());
    for (const std::string& key : order_)
        for (auto& member : m)
            if (member.first == key) {
                out.emplace_back(key, std::move(member.second));
                break;
            }
    for (auto& member : m)
        if (!known(member.first)) out.emplace_back(member.first, std::move(member.second));
    live = std::move(ordered);
}

} // namespace dl
