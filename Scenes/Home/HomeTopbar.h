#pragma once
// The camp's top bar (`Home/GUI/Topbar`): it holds the live counts of coin
// and the three materials while the camp is shown, and shows each as a
// number that rolls toward the live count. Every spend and gain at the camp
// goes through it; the saves that follow a payment copy the counts into the
// record's `baseStoreProps` (FlowManager::_update_home_base_store_props).

#include <array>
#include <cstdint>
#include <string>

#include "Scripts/Global/HomeLiveCounts.h"
#include "Scripts/Global/ServiceSlot.h"
#include "engine/core/record.h"
#include "engine/ui/controls.h"

class HomeTopbar : public dl::Control, public HomeLiveCounts {
public:
    // The counter keys, in the order the bar rolls them.
    static constexpr std::array<const char*, 4> KEYS{"coin", "5001", "5002", "5003"};

    HomeTopbar();
    const char* class_name() const override { return "HomeTopbar"; }

    // Each live count takes the value of its key in the record's
    // `baseStoreProps`; a missing or negative amount is logged and taken as 0.
    void init_prop_num();

    int64_t get_prop_num(const std::string& key) const override;
    bool reduce_props(const std::string& key, int64_t amount) override;
    void add_props(const std::string& key, int64_t amount) override;

    // The shown value of a key (what the label's number rolls from).
    double shown(const std::string& key) const;
    // One frame of rolling for every key.
    void roll_once();
    // Whether any live count differs from `store` (a `baseStoreProps`).
    bool differs_from(const dl::Record& store) const;

    dl::Label* label(const std::string& key) const;

    void _process(double delta) override;

private:
    // The index of a key, or -1 with an error naming `op`.
    int index_of(const std::string& key, const char* op) const;
    void show(int i, double value);

    std::array<int64_t, 4> real_{};
    std::array<double, 4> label_{};
    std::array<dl::Label*, 4> labels_{};
    ServiceSlot<HomeLiveCounts> slot_{this, SLOT_HOME_COUNTS, this};
};
