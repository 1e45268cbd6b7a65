#pragma once
// The entries of `services()` that a screen or a later service fills, and the
// two rules that go with them.
//
// Filling: the owner holds a `ServiceSlot` guard, usually as a member:
//
//     ServiceSlot<HomeLiveCounts> countsSlot_{this, SLOT_HOME_COUNTS, this};
//
// The guard sets the entry when its node enters the tree (at once when the
// node is inside the tree already) and clears it when the node leaves the
// tree or the guard is destroyed, so no pointer outlives its screen. The
// entry has one owner at a time: a second guard that enters while another
// one holds the entry is refused with a logged error and changes nothing;
// it does not take the entry over later by itself (it tries again at its
// next entering).
//
// Reading: `need_service(SLOT_TOASTS, "Origin")` gives the entry, or null
// when it is empty. An empty entry is an error, logged once per absence:
// the first read that finds it empty logs "[Origin] no <what>
// (services().<slot>)"; later reads stay quiet until the entry has been
// filled again. The caller then does what its rule says for a missing
// service (the cost is not met, the toast is dropped ...).

#include <string_view>

#include "Scripts/Global/Services.h"
#include "engine/core/node.h"

// An entry of `services()` with its name and what it stands for.
template <class T> struct ServiceSlotId {
    T* Services::*member;
    const char* name; // "home_counts"
    const char* what; // "camp top bar"
};

inline constexpr ServiceSlotId<HomeLiveCounts> SLOT_HOME_COUNTS{&Services::home_counts,
                                                                "home_counts", "camp top bar"};
inline constexpr ServiceSlotId<BattleRewardCounts> SLOT_BATTLE_REWARDS{
    &Services::battle_rewards, "battle_rewards", "battle rewards bar"};
inline constexpr ServiceSlotId<BattleUnitHolder> SLOT_BATTLE_UNITS{
    &Services::battle_units, "battle_units", "battle unit holder"};
inline constexpr ServiceSlotId<ToastQueue> SLOT_TOASTS{&Services::toasts, "toasts",
                                                       "toast service"};
inline constexpr ServiceSlotId<TutorialControl> SLOT_TUTORIALS{&Services::tutorials, "tutorials",
                                                               "tutorial service"};
inline constexpr ServiceSlotId<StoryAnimControl> SLOT_STORY{&Services::story_anim, "story_anim",
                                                            "story animation service"};
inline constexpr ServiceSlotId<SettingsControl> SLOT_SETTINGS{&Services::settings, "settings",
                                                              "settings service"};
inline constexpr ServiceSlotId<TestToolControl> SLOT_TEST_TOOL{&Services::test_tool, "test_tool",
                                                               "test tool"};

namespace service_slots {
// The bookkeeping of "logged once per absence", by slot name.
void report_missing(const char* slot, const char* what, std::string_view origin);
void mark_present(const char* slot);
// Forgets every reported absence (a fresh set of services: tests).
void forget_reports();
// The error of a second owner.
void report_taken(const char* slot, const dl::Node* refused);
} // namespace service_slots

template <class T> T* need_service(const ServiceSlotId<T>& slot, std::string_view origin) {
    T* p = services().*slot.member;
    if (p)
        service_slots::mark_present(slot.name);
    else
        service_slots::report_missing(slot.name, slot.what, origin);
    return p;
}

template <class T> class ServiceSlot {
public:
    ServiceSlot(dl::Node* owner, const ServiceSlotId<T>& slot, T* provider)
        : owner_(owner), slot_(slot), provider_(provider) {
        const std::string method = std::string("ServiceSlot:") + slot.name;
        owner->tree_entered.connect(owner, method, [this] { claim(); });
        owner->tree_exiting.connect(owner, method, [this] { release(); });
        if (owner->is_inside_tree()) claim();
    }
    ~ServiceSlot() {
        release();
        if (dl::Node* owner = owner_.get()) {
            const std::string method = std::string("ServiceSlot:") + slot_.name;
            owner->tree_entered.disconnect(owner, method);
            owner->tree_exiting.disconnect(owner, method);
        }
    }
    ServiceSlot(const ServiceSlot&) = delete;
    ServiceSlot& operator=(const ServiceSlot&) = delete;

    // Whether this guard holds the entry now.
    bool holds() const { return held_ && services().*slot_.member == provider_; }

private:
    void claim() {
        T*& entry = services().*slot_.member;
        if (entry && entry != provider_) {
            service_slots::report_taken(slot_.name, owner_.get());
            return;
        }
        entry = provider_;
        held_ = true;
        service_slots::mark_present(slot_.name);
    }
    void release() {
        T*& entry = services().*slot_.member;
        if (held_ && entry == provider_) entry = nullptr;
        held_ = false;
    }

    dl::Ref<dl::Node> owner_;
    ServiceSlotId<T> slot_;
    T* provider_;
    bool held_ = false;
};
