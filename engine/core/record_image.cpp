#include "engine/core/record_image.h"

#include "engine/core/record_compare.h"

#include <cstdint>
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

// Equal values of the same kind: the record's own == says 1 equals 1.0, but
// the text of one is not the text of the other.
// The members of a dictionary as the ordered map keeps them (a list of
// pairs): walked directly, without the iteration proxies.
const Record::object_t::Container& members(const Record& r) {
    return r.get_ref<const Record::object_t&>();
}

bool same_value(const Record& a, const Record& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case Record::value_t::object: {
        const auto& ma = members(a);
        const auto& mb = members(b);
        if (ma.size() != mb.size()) return false;
        for (size_t i = 0; i < ma.size(); ++i)
            if (!record_compare::same_text(ma[i].first, mb[i].first) ||
                !same_value(ma[i].second, mb[i].second))
                return false;
        return true;
    }
    case Record::value_t::array: {
        const auto& la = a.get_ref<const Record::array_t&>();
        const auto& lb = b.get_ref<const Record::array_t&>();
        if (la.size() != lb.size()) return false;
        for (size_t i = 0; i < la.size(); ++i)
            if (!same_value(la[i], lb[i])) return false;
        return true;
    }
    default:
        return record_compare::same_scalar(a, b);
    }
}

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
        if (previous && previous->kind_ == Kind::Leaf && same_value(previous->leaf_, live))
            return previous;
        auto leaf = std::make_shared<RecordImage>(Kind::Leaf);
        leaf->leaf_ = live;
        return leaf;
    }
    return live.is_object() ? take_object(live, previous) : take_array(live, previous);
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
    std::shared_ptr<RecordImage> made;
    const bool sameSize = prev && prev->keys_.size() == live.size();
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
    return made;
}

RecordImagePtr RecordImage::take_array(const Record& live, const RecordImagePtr& previous) {
    const RecordImage* prev = previous && previous->kind_ == Kind::Array ? previous.get() : nullptr;
    std::shared_ptr<RecordImage> made;
    const bool sameSize = prev && prev->parts_.size() == live.size();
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
    return made;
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
// whether `src` is the same value as `prev` (same_value), in one walk over
// the three: the loads of the three records go out together instead of in
// two walks one after the other.
bool assign_and_compare(Record& dst, const Record& src, const Record& prev) {
    const auto type = src.type();
    if (dst.type() != type) {
        dst = src;
        return same_value(prev, src);
    }
    if (prev.type() != type) {
        rec_assign_changed(dst, src);
        return false;
    }
    switch (type) {
    case Record::value_t::object: {
        auto& md = static_cast<Record::object_t::Container&>(dst.get_ref<Record::object_t&>());
        const auto& ms = members(src);
        const auto& mp = members(prev);
        bool dstKeys = md.size() == ms.size();
        bool prevKeys = mp.size() == ms.size();
        for (size_t i = 0; i < ms.size() && (dstKeys || prevKeys); ++i) {
            dstKeys = dstKeys && record_compare::same_text(md[i].first, ms[i].first);
            prevKeys = prevKeys && record_compare::same_text(mp[i].first, ms[i].first);
        }
        if (!dstKeys) {
            const bool same = prevKeys && same_value(prev, src);
            dst = src;
            return same;
        }
        if (!prevKeys) {
            rec_assign_changed(dst, src);
            return false;
        }
        bool same = true;
        for (size_t i = 0; i < ms.size(); ++i)
            same = assign_and_compare(md[i].second, ms[i].second, mp[i].second) && same;
        return same;
    }
    case Record::value_t::array: {
        auto& ld = dst.get_ref<Record::array_t&>();
        const auto& ls = src.get_ref<const Record::array_t&>();
        const auto& lp = prev.get_ref<const Record::array_t&>();
        if (ld.size() != ls.size()) {
            const bool same = same_value(prev, src);
            dst = src;
            return same;
        }
        if (lp.size() != ls.size()) {
            rec_assign_changed(dst, src);
            return false;
        }
        bool same = true;
        for (size_t i = 0; i < ls.size(); ++i)
            same = assign_and_compare(ld[i], ls[i], lp[i]) && same;
        return same;
    }
    default: {
        const bool same = record_compare::same_scalar(prev, src);
        if (!record_compare::same_scalar(dst, src)) dst = src;
        return same;
    }
    }
}

} // namespace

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
            if (aligned) {
                std::shared_ptr<RecordImage> made;
                for (size_t i = 0; i < ms.size(); ++i) {
                    RecordImagePtr part =
                        assign_and_take(md[i].second, ms[i].second, previous->parts_[i]);
                    if (!made && part != previous->parts_[i]) {
                        made = std::make_shared<RecordImage>(Kind::Object);
                        made->keys_ = previous->keys_;
                        made->parts_.reserve(ms.size());
                        made->parts_.assign(previous->parts_.begin(),
                                            previous->parts_.begin() + static_cast<long>(i));
                    }
                    if (made) made->parts_.push_back(std::move(part));
                }
                return made ? made : previous;
            }
        }
    } else if (branch) {
        auto& ld = dst.get_ref<Record::array_t&>();
        const auto& ls = src.get_ref<const Record::array_t&>();
        if (ld.size() == ls.size() && previous->parts_.size() == ls.size()) {
            std::shared_ptr<RecordImage> made;
            for (size_t i = 0; i < ls.size(); ++i) {
                RecordImagePtr part = assign_and_take(ld[i], ls[i], previous->parts_[i]);
                if (!made && part != previous->parts_[i]) {
                    made = std::make_shared<RecordImage>(Kind::Array);
                    made->parts_.reserve(ls.size());
                    made->parts_.assign(previous->parts_.begin(),
                                        previous->parts_.begin() + static_cast<long>(i));
                }
                if (made) made->parts_.push_back(std::move(part));
            }
            return made ? made : previous;
        }
    }
    // A leaf that did not change is the previous leaf itself (a value equal
    // to a leaf's is as small as it).
    if (previous && previous->kind_ == Kind::Leaf && assign_and_compare(dst, src, previous->leaf_))
        return previous;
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
    return made;
}

Record RecordImage::thaw() const {
    switch (kind_) {
    case Kind::Leaf:
        return leaf_;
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
        out += rec_dump(leaf_);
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

bool RecordImage::equals(const Record& live) const {
    switch (kind_) {
    case Kind::Leaf:
        return same_value(leaf_, live);
    case Kind::Object: {
        if (!live.is_object()) return false;
        const auto& m = members(live);
        if (m.size() != parts_.size()) return false;
        for (size_t i = 0; i < m.size(); ++i)
            if (!record_compare::same_text(keys_[i], m[i].first) || !parts_[i]->equals(m[i].second))
                return false;
        return true;
    }
    case Kind::Array: {
        if (!live.is_array()) return false;
        const auto& items = live.get_ref<const Record::array_t&>();
        if (items.size() != parts_.size()) return false;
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
        if (!same_value(leaf_, live)) live = leaf_;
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
