#include "engine/core/object.h"

#include "engine/core/log.h"
#include "engine/core/signal.h"

namespace dl {

namespace {
struct ObjectDB {
    std::unordered_map<ObjectId, Object*> live;
    ObjectId next = 1;
};
ObjectDB& db() {
    static ObjectDB d;
    return d;
}
} // namespace

Object* object_from_id(ObjectId id) {
    auto& live = db().live;
    auto it = live.find(id);
    return it == live.end() ? nullptr : it->second;
}

size_t live_object_count() {
    return db().live.size();
}

Object::Object() : id_(db().next++) {
    db().live.emplace(id_, this);
}

Object::~Object() {
    db().live.erase(id_);
}

Object::Extra& Object::extra() {
    if (!extra_) extra_ = std::make_unique<Extra>();
    return *extra_;
}

bool Object::get_property(std::string_view name, Value& out) const {
    if (!extra_) return false;
    auto it = extra_->props.find(std::string(name));
    if (it == extra_->props.end() || !it->second.first) return false;
    out = it->second.first();
    return true;
}

bool Object::set_property(std::string_view name, const Value& value) {
    if (!extra_) return false;
    auto it = extra_->props.find(std::string(name));
    if (it == extra_->props.end() || !it->second.second) return false;
    it->second.second(value);
    return true;
}

Value Object::get(std::string_view name) const {
    Value v;
    if (!get_property(name, v)) {
        std::string msg = str("[Object] ", class_name(), " has no property \"", name, "\"");
        if (log::once(msg)) log::error(msg);
    }
    return v;
}

bool Object::set(std::string_view name, const Value& value) {
    if (set_property(name, value)) return true;
    std::string msg = str("[Object] ", class_name(), " cannot set property \"", name, "\" to a ",
                          value_kind_name(value));
    if (log::once(msg)) log::error(msg);
    return false;
}

void Object::add_property(const std::string& name, Getter getter, Setter setter) {
    extra().props[name] = {std::move(getter), std::move(setter)};
}

void Object::register_op(const std::string& name, Operation op) {
    extra().ops[name] = std::move(op);
}

bool Object::has_op(std::string_view name) const {
    return extra_ && extra_->ops.count(std::string(name)) > 0;
}

Record Object::call_op(std::string_view name, const Record& args) {
    if (extra_) {
        auto it = extra_->ops.find(std::string(name));
        if (it != extra_->ops.end()) {
            Operation op = it->second; // the operation may replace itself
            return op(args);
        }
    }
    log::error(str("[Object] ", class_name(), " has no operation \"", name, "\""));
    return Record();
}

SignalBase* Object::find_signal(std::string_view name) const {
    for (SignalBase* s : signals_)
        if (s->name() == name) return s;
    return nullptr;
}

bool Object::emit_signal(std::string_view name, const Record& args) {
    SignalBase* s = find_signal(name);
    if (!s) {
        log::error(str("[Object] ", class_name(), " has no signal \"", name, "\""));
        return false;
    }
    return s->emit_dynamic(args);
}

void Object::register_signal_(SignalBase* s) {
    signals_.push_back(s);
}

} // namespace dl
