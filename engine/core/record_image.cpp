#include "engine/core/record_image.h"

#include <string_view>
#include <unordered_map>

namespace dl {

namespace {

// A branch keeps its text from this size on; smaller texts are written again
// each time (cheaper than keeping them all).
constexpr size_t kKeepTextFrom = 4096;

void append_key(std::string& out, const std::string& key) {
    out += rec_dump(Record(key));
    out += ':';
}

// Equal values of the same kind: the record's own == says 1 equals 1.0, but
// the text of one is not the text of the other.
bool same_value(const Record& a, const Record& b) {
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        auto j = b.items().begin();
        for (const auto& [k, v] : a.items()) {
            if (k != j.key() || !same_value(v, j.value())) return false;
            ++j;
        }
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!same_value(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

} // namespace

bool RecordImage::is_leaf_value(const Record& r) {
    if (!r.is_structured()) return true;
    if (r.is_object()) {
        for (const auto& [k, v] : r.items())
            if (v.is_structured()) return false;
        return true;
    }
    for (const Record& v : r)
        if (v.is_structured()) return false;
    return true;
}

RecordImagePtr RecordImage::take(const Record& live, const RecordImagePtr& previous) {
    if (is_leaf_value(live)) {
        if (previous && previous->kind_ == Kind::Leaf && same_value(previous->leaf_, live))
            return previous;
        auto leaf = std::make_shared<RecordImage>(Kind::Leaf);
        leaf->leaf_ = live;
        return leaf;
    }
    return live.is_object() ? take_object(live, previous) : take_array(live, previous);
}

RecordImagePtr RecordImage::take_object(const Record& live, const RecordImagePtr& previous) {
    const RecordImage* prev =
        previous && previous->kind_ == Kind::Object ? previous.get() : nullptr;
    // The previous parts by key, made only when the keys are not where they
    // were (a member added or removed in the middle).
    std::unordered_map<std::string_view, size_t> byKey;
    auto previous_part = [&](size_t i, const std::string& key) -> RecordImagePtr {
        if (!prev) return nullptr;
        if (i < prev->keys_.size() && prev->keys_[i] == key) return prev->parts_[i];
        if (byKey.empty())
            for (size_t k = 0; k < prev->keys_.size(); ++k)
                byKey.emplace(prev->keys_[k], k);
        auto it = byKey.find(key);
        return it == byKey.end() ? nullptr : prev->parts_[it->second];
    };
    // Parts are gathered only from the first difference on: an unchanged
    // dictionary allocates nothing.
    std::shared_ptr<RecordImage> made;
    const bool sameSize = prev && prev->keys_.size() == live.size();
    size_t i = 0;
    for (const auto& [key, value] : live.items()) {
        RecordImagePtr before = previous_part(i, key);
        RecordImagePtr now = take(value, before);
        const bool same = sameSize && now == before && prev->keys_[i] == key;
        if (!made && !same) {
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
            made->parts_.push_back(std::move(now));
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
        RecordImagePtr before = prev && i < prev->parts_.size() ? prev->parts_[i] : nullptr;
        RecordImagePtr now = take(value, before);
        const bool same = sameSize && now == before;
        if (!made && !same) {
            made = std::make_shared<RecordImage>(Kind::Array);
            made->parts_.reserve(live.size());
            for (size_t k = 0; k < i; ++k)
                made->parts_.push_back(prev->parts_[k]);
        }
        if (made) made->parts_.push_back(std::move(now));
        ++i;
    }
    if (!made) {
        if (sameSize) return previous;
        made = std::make_shared<RecordImage>(Kind::Array);
    }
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
    if (out.size() - start >= kKeepTextFrom)
        text_ = std::make_shared<const std::string>(out, start, out.size() - start);
}

bool RecordImage::equals(const Record& live) const {
    switch (kind_) {
    case Kind::Leaf:
        return same_value(leaf_, live);
    case Kind::Object: {
        if (!live.is_object() || live.size() != parts_.size()) return false;
        size_t i = 0;
        for (const auto& [key, value] : live.items()) {
            if (keys_[i] != key || !parts_[i]->equals(value)) return false;
            ++i;
        }
        return true;
    }
    case Kind::Array: {
        if (!live.is_array() || live.size() != parts_.size()) return false;
        for (size_t i = 0; i < parts_.size(); ++i)
            if (!parts_[i]->equals(live[i])) return false;
        return true;
    }
    }
    return false;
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

} // namespace dl
