#pragma once
// The base of every engine object: a unique id that is never reused, named
// properties that tweens and clips can drive, operations callable by name,
// and a registry of the object's signals.
//
// Handles (`Ref<T>`) hold the id, never a pointer, so asking a handle whether
// its object still exists never touches freed memory. Ids grow with
// creation; looking one up is an array access (the id holds the object's
// slot beside a creation count).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/record.h"
#include "engine/core/value.h"

namespace dl {

using ObjectId = uint64_t;

class Object;
class SignalBase;

// The object with this id, or null once it has been destroyed.
Object* object_from_id(ObjectId id);
// A cache hint: brings in the id table's entry for this id, so that a
// lookup of it soon after does not wait on memory. Changes nothing.
void prefetch_object_id(ObjectId id);
inline bool is_instance_valid(ObjectId id) {
    return object_from_id(id) != nullptr;
}
size_t live_object_count();

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    virtual const char* class_name() const { return "Object"; }

    // Objects are made in the object arena (object_arena.h).
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    // ---- properties ----
    // Reads or writes a named property. Classes override these, handle their
    // own names and pass the rest to their base. Custom properties registered
    // with add_property are handled here.
    virtual bool get_property(std::string_view name, Value& out) const;
    virtual bool set_property(std::string_view name, const Value& value);
    // Like get/set_property, but an unknown name or a value of the wrong kind
    // is logged once per class and name.
    Value get(std::string_view name) const;
    bool set(std::string_view name, const Value& value);

    // Where the value of a property lives inside the object, as a hint for
    // bringing it into the cache ahead of a write; null when unknown. Only
    // an address: it is never read or written through.
    virtual const void* engine_property_address(std::string_view /*name*/) const { return nullptr; }

    using Getter = std::function<Value()>;
    using Setter = std::function<void(const Value&)>;
    void add_property(const std::string& name, Getter getter, Setter setter);

    // ---- operations by name ----
    using Operation = std::function<Record(const Record& args)>;
    void register_op(const std::string& name, Operation op);
    bool has_op(std::string_view name) const;
    // Calls a registered operation; an unknown name is logged and gives null.
    Record call_op(std::string_view name, const Record& args = Record::array());

    // ---- signals ----
    SignalBase* find_signal(std::string_view name) const;
    bool has_signal(std::string_view name) const { return find_signal(name) != nullptr; }
    // Emits a signal by name with its arguments as a list of records; wrong
    // arguments or an unknown signal are logged and the emission is skipped.
    bool emit_signal(std::string_view name, const Record& args = Record::array());

    // Called by signals when they are constructed as members.
    void register_signal_(SignalBase* s);

private:
    struct Extra {
        std::unordered_map<std::string, std::pair<Getter, Setter>> props;
        std::unordered_map<std::string, Operation> ops;
    };
    Extra& extra();

    ObjectId id_;
    std::vector<SignalBase*> signals_;
    std::unique_ptr<Extra> extra_;
};

// A handle that says "gone" once its object is destroyed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(T* obj) : id_(obj ? obj->id() : 0) {}
    T* get() const {
        // Ids are never reused, so the object found under the id is the one
        // the handle was made from, and of type T.
        return id_ ? static_cast<T*>(object_from_id(id_)) : nullptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool gone() const { return get() == nullptr; }
    ObjectId id() const { return id_; }
    void reset() { id_ = 0; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }

private:
    ObjectId id_ = 0;
};

} // namespace dl
