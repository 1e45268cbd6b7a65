#pragma once
// Named signals. A signal is a member of its object, declared with the types
// of its arguments:
//
//     Signal<std::string> animation_finished{this, "animation_finished"};
//     player->animation_finished.connect(this, "_on_clip_finished",
//                                        [this](const std::string& name) { ... });
//
// A connection is identified by its receiver and method name; connecting the
// same pair twice is refused with a logged error. A connection whose receiver
// has been freed is dropped and never called. One-shot connections are
// removed before their first call; deferred ones run at the end of the frame.
//
// A member function of the receiver names itself, so the handler is written
// once and the compiler checks that it takes the signal's arguments:
//
//     tween_->tween_all_completed.connect(this, &DialogConatiner::on_tween_done);
//     button->pressed.disconnect(this, &DialogConatiner::on_tween_done);
//
// Such a connection is identified by its receiver and the member function.
//
// A signal's name is text that lives as long as the program (a literal, as
// above), and its connections are kept apart from it until the first one is
// made: objects hold many signals that are never connected, and small
// objects keep more of a tree in the cache.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/call_queue.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace dl {

enum ConnectFlags : unsigned {
    CONNECT_DEFAULT = 0,
    CONNECT_ONESHOT = 1,
    CONNECT_DEFERRED = 2,
};

class SignalBase {
public:
    SignalBase(Object* owner, const char* name) : owner_(owner), name_(name) {
        if (owner_) owner_->register_signal_(this);
    }
    virtual ~SignalBase() = default;
    SignalBase(const SignalBase&) = delete;
    SignalBase& operator=(const SignalBase&) = delete;

    const char* name() const { return name_; }
    Object* owner() const { return owner_; }

    virtual bool is_connected(const Object* receiver, std::string_view method) const = 0;
    virtual bool disconnect(const Object* receiver, std::string_view method) = 0;
    virtual void disconnect_all() = 0;
    virtual size_t connection_count() const = 0;
    virtual size_t arity() const = 0;
    // Emits with arguments given as a list of records; false (and a logged
    // error) when their number or kinds do not fit the signal.
    virtual bool emit_dynamic(const Record& args) = 0;

protected:
    Object* owner_;
    const char* name_;
};

// Conversion of dynamic (record) arguments to a signal's argument types.
template <class T> struct SignalArg {
    static bool from(const Record&, T&) { return false; }
};
template <> struct SignalArg<bool> {
    static bool from(const Record& r, bool& out) {
        if (!r.is_boolean()) return false;
        out = r.get<bool>();
        return true;
    }
};
template <> struct SignalArg<int> {
    static bool from(const Record& r, int& out) {
        if (!r.is_number_integer()) return false;
        out = r.get<int>();
        return true;
    }
};
template <> struct SignalArg<int64_t> {
    static bool from(const Record& r, int64_t& out) {
        if (!r.is_number_integer()) return false;
        out = r.get<int64_t>();
        return true;
    }
};
template <> struct SignalArg<double> {
    static bool from(const Record& r, double& out) {
        if (!r.is_number()) return false;
        out = r.get<double>();
        return true;
    }
};
template <> struct SignalArg<std::string> {
    static bool from(const Record& r, std::string& out) {
        if (!r.is_string()) return false;
        out = r.get<std::string>();
        return true;
    }
};
template <> struct SignalArg<Record> {
    static bool from(const Record& r, Record& out) {
        out = r;
        return true;
    }
};

template <class... A> class Signal final : public SignalBase {
public:
    using Fn = std::function<void(const A&...)>;

    Signal(Object* owner, const char* name) : SignalBase(owner, name) {}

    // `receiver` may be null for a connection tied to no object (it then
    // lives until disconnected by method name with a null receiver).
    bool connect(const Object* receiver, std::string method, Fn fn,
                 unsigned flags = CONNECT_DEFAULT) {
        if (!fn) return false;
        if (!method.empty() && find(receiver, method) >= 0) {
            log::error(str("[Signal] ", owner_ ? owner_->class_name() : "?", ".", name_,
                           " is already connected to ",
                           is_member_key(method) ? str("this member function of ",
                                                       receiver ? receiver->class_name() : "?")
                                                 : method));
            return false;
        }
        if (!conns_) conns_ = std::make_unique<Conns>();
        conns_->list.push_back(
            Conn{receiver ? receiver->id() : 0, std::move(method), std::move(fn), flags, false});
        return true;
    }
    // Connects a function with no identity; it cannot be refused as a
    // duplicate, and lives as long as the receiver.
    bool connect(const Object* receiver, Fn fn, unsigned flags = CONNECT_DEFAULT) {
        return connect(receiver, std::string(), std::move(fn), flags);
    }

    // Connects a member function of `receiver` (of its class or a base).
    template <class R, class M>
    requires std::is_member_function_pointer_v<M> && std::is_base_of_v<Object, R>
    bool connect(R* receiver, M method, unsigned flags = CONNECT_DEFAULT) {
        static_assert(std::is_invocable_v<M, R*, const A&...>,
                      "the member function must take the signal's arguments");
        if (!receiver) {
            log::error(str("[Signal] ", name_, ": a member function needs its receiver"));
            return false;
        }
        return connect(
            receiver, member_key(method),
            [receiver, method](const A&... args) { (receiver->*method)(args...); }, flags);
    }
    template <class M>
    requires std::is_member_function_pointer_v<M>
    bool is_connected(const Object* receiver, M method) const {
        return find(receiver, member_key(method)) >= 0;
    }
    template <class M>
    requires std::is_member_function_pointer_v<M>
    bool disconnect(const Object* receiver, M method) {
        return disconnect(receiver, std::string_view(member_key(method)));
    }

    bool is_connected(const Object* receiver, std::string_view method) const override {
        return find(receiver, method) >= 0;
    }

    bool disconnect(const Object* receiver, std::string_view method) override {
        int i = find(receiver, method);
        if (i < 0) return false;
        remove_at(static_cast<size_t>(i));
        return true;
    }

    void disconnect_all() override {
        if (!conns_) return;
        for (size_t i = 0; i < conns_->list.size(); ++i)
            remove_at(i);
    }

    size_t connection_count() const override {
        size_t n = 0;
        if (conns_)
            for (const auto& c : conns_->list)
                if (!c.removed && (c.receiver == 0 || is_instance_valid(c.receiver))) ++n;
        return n;
    }

    size_t arity() const override { return sizeof...(A); }

    void emit(const A&... args) {
        if (!conns_) return;
        // The block stays while the signal lives, also when a call
        // disconnects everything.
        Conns& block = *conns_;
        auto& conns = block.list;
        const ObjectId owner_id = owner_ ? owner_->id() : 0;
        ++block.emitting;
        const size_t count = conns.size();
        for (size_t i = 0; i < count && i < conns.size(); ++i) {
            if (conns[i].removed) continue;
            if (conns[i].receiver != 0 && !is_instance_valid(conns[i].receiver)) {
                conns[i].removed = true;
                continue;
            }
            if (conns[i].flags & CONNECT_ONESHOT) conns[i].removed = true;
            if (conns[i].flags & CONNECT_DEFERRED) {
                ObjectId receiver = conns[i].receiver;
                Fn fn = conns[i].fn;
                std::tuple<A...> copy(args...);
                call_deferred([receiver, fn, copy]() {
                    if (receiver != 0 && !is_instance_valid(receiver)) return;
                    std::apply(fn, copy);
                });
            } else {
                Fn fn = conns[i].fn; // the call may disconnect or free this signal's entry
                fn(args...);
                // The call may also have freed the owner, and this signal with it:
                // then nothing of the signal is touched any more.
                if (owner_id != 0 && !is_instance_valid(owner_id)) return;
            }
        }
        if (--block.emitting == 0) compact();
    }

    bool emit_dynamic(const Record& args) override {
        if (!args.is_array() || args.size() != sizeof...(A)) {
            log::error(str("[Signal] ", name_, " expects ", sizeof...(A), " arguments, got ",
                           args.is_array() ? args.size() : 1));
            return false;
        }
        return emit_from(args, std::index_sequence_for<A...>{});
    }

private:
    struct Conn {
        ObjectId receiver;
        std::string method;
        Fn fn;
        unsigned flags;
        bool removed;
    };

    // The identity of a member function: its type and its bytes, after a
    // first byte no method name has.
    template <class M> static std::string member_key(M method) {
        std::string key("\x01");
        key += typeid(M).name();
        key += ':';
        key.append(reinterpret_cast<const char*>(&method), sizeof(method));
        return key;
    }
    static bool is_member_key(std::string_view method) {
        return !method.empty() && method.front() == '\x01';
    }

    int find(const Object* receiver, std::string_view method) const {
        if (!conns_) return -1;
        const auto& conns = conns_->list;
        ObjectId rid = receiver ? receiver->id() : 0;
        for (size_t i = 0; i < conns.size(); ++i)
            if (!conns[i].removed && conns[i].receiver == rid && !conns[i].method.empty() &&
                conns[i].method == method)
                return static_cast<int>(i);
        return -1;
    }

    void remove_at(size_t i) {
        conns_->list[i].removed = true;
        if (conns_->emitting == 0) compact();
    }

    void compact() {
        std::erase_if(conns_->list, [](const Conn& c) { return c.removed; });
    }

    template <size_t... I> bool emit_from(const Record& args, std::index_sequence<I...>) {
        std::tuple<std::decay_t<A>...> values;
        bool ok = true;
        ((ok = ok && SignalArg<std::decay_t<A>>::from(args[I], std::get<I>(values))), ...);
        if (!ok) {
            log::error(str("[Signal] ", name_, ": arguments of the wrong kind: ", rec_dump(args)));
            return false;
        }
        std::apply([this](const auto&... v) { emit(v...); }, values);
        return true;
    }

    struct Conns {
        std::vector<Conn> list;
        int emitting = 0;
    };
    std::unique_ptr<Conns> conns_;
};

} // namespace dl
