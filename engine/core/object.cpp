/*
 * Gives each object an id that can be checked for liveness, and lets code reach its properties,
 * operations and signals by name. Construction enters the object in a slot table and destruction
 * clears it, so a stale id finds null instead of a dead object. The by-name tables sit in a
 * separate block created at the first registration, and lookups treat a missing block as nothing
 * registered.
 */
#include "engine/core/object.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/object_arena.h"
#include "engine/core/signal.h"

namespace dl {

namespace {
// Live objects by id. An id holds the object's slot in its low bits and a
// creation count above them: ids grow with creation and are never reused,
// and a lookup is one array access and one comparison. A freed slot is
// taken again by a later object, whose id differs in the count.
struct ObjectDB {
    // Room for 16777216 slots. Count 5 in slot 3 gives 5 * 16777216 + 3 = 83886083, and masking
    // the low 24 bits returns slot 3.
    static constexpr int SLOT_BITS = 24;
    static constexpr ObjectId SLOT_MASK = (ObjectId(1) << SLOT_BITS) - 1;
    struct Slot {
        ObjectId id = 0;
        Object* object = nullptr;
    };
    std::vector<Slot> slots;
    std::vector<uint32_t> free_slots;
    // Starts at 1 so that no object gets id 0, which marks an empty slot and means no object in
    // object_from_id().
    ObjectId next_count = 1;
    size_t live = 0;

    ObjectId add(Object* o) {
        uint32_t slot;
        if (!free_slots.empty()) {
            slot = free_slots.back();
            free_slots.pop_back();
        } else {
            // At this size the next index would need a 25th bit and spill into the count.
            if (slots.size() > SLOT_MASK) {
                log::error("[Object] more live objects than ids can tell apart");
                std::abort();
            }
            slot = static_cast<uint32_t>(slots.size());
            slots.emplace_back();
        }
        ObjectId id = (next_count++ << SLOT_BITS) | slot;
        slots[slot] = Slot{id, o};
        ++live;
        return id;
    }
    void remove(ObjectId id) {
        const size_t slot = id & SLOT_MASK;
        // An id that no longer matches its slot is ignored, so a second removal cannot evict the
        // slot's new owner or list the slot as free twice.
        if (slot >= slots.size() || slots[slot].id != id) return;
        slots[slot] = Slot{};
        free_slots.push_back(static_cast<uint32_t>(slot));
        --live;
    }
    // Only a hint to the processor: the slot is not read, so an outdated id does no harm.
    void prefetch(ObjectId id) const {
        const size_t slot = id & SLOT_MASK;
        if (slot < slots.size()) __builtin_prefetch(&slots[slot]);
    }
    Object* find(ObjectId id) const {
        const size_t slot = id & SLOT_MASK;
        return slot < slots.size() && slots[slot].id == id ? slots[slot].object : nullptr;
    }
};
ObjectDB& db() {
    // Built at first use, so objects created during static initialisation find it ready.
    static ObjectDB d;
    return d;
}
} // namespace

Object* object_from_id(ObjectId id) {
    return id ? db().find(id) : nullptr;
}

void prefetch_object_id(ObjectId id) {
    db().prefetch(id);
}

size_t live_object_count() {
    return db().live;
}

// The sanitizer build keeps objects on the ordinary heap, where a use after
// free is caught.
#if defined(__SANITIZE_ADDRESS__)
#define DL_OBJECTS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested because a preprocessor without __has_feature could not parse the call in a combined
// condition.
#define DL_OBJECTS_ON_HEAP 1
#endif
#endif

void* Object::operator new(size_t size) {
#ifdef DL_OBJECTS_ON_HEAP
    return ::operator new(size);
#else
    return object_arena().allocate(size);
#endif
}

// Must make the same heap or arena choice as operator new. The destructor is virtual, so size is
// that of the complete object, even when deleted through a base pointer.
void Object::operator delete(void* block, size_t size) {
#ifdef DL_OBJECTS_ON_HEAP
    (void)size;
    ::operator delete(block);
#else
    object_arena().deallocate(block, size);
#endif
}

// The id is valid from here on, before the constructors of derived classes have run.
Object::Object() : id_(db().add(this)) {}

Object::~Object() {
    // Runs after the derived destructors, so until then the id still finds the partly destroyed
    // object.
    db().remove(id_);
}

Object::Extra& Object::extra() {
    if (!extra_) extra_ = std::make_unique<Extra>();
    return *extra_;
}

bool Object::get_property(std::string_view name, Value& out) const {
    if (!extra_) return false;
    auto it = extra_->props.find(std::string(name));
    // A property registered without a getter counts as not readable; set_property() treats a
    // missing setter likewise.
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

// A missing property yields a default Value, and the same message is logged only once, so a read
// repeated each frame does not flood the log.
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
    // Registering a name again replaces both its getter and its setter.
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

// Searches in order of registration, so the first of two signals with the same name is found.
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
