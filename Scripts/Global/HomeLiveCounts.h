#pragma once
// The live counts of coin and the three materials that the camp's top bar
// holds while the camp is shown ("coin", "5001", "5002", "5003"). The camp
// spends and adds there first; the saves that follow a payment copy the
// counts into the game record. The camp screen registers its top bar in
// `services().home_counts` while it is shown.

#include <cstdint>
#include <string>

class HomeLiveCounts {
public:
    virtual ~HomeLiveCounts() = default;
    // The live count of a material key.
    virtual int64_t get_prop_num(const std::string& key) const = 0;
    // False (and no change) when the live count is below `amount`.
    virtual bool reduce_props(const std::string& key, int64_t amount) = 0;
    virtual void add_props(const std::string& key, int64_t amount) = 0;
};
