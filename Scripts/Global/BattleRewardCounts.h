#pragma once
// The run's gathered coins and materials that the battle's rewards bar holds
// ("Battle/GUI/Topbar/BattleRewards": its fields "realNum" + key). Choices of
// a dialogue that cost something in a battle are paid from here, not from
// the camp's store. The battle screen registers its rewards bar in
// `services().battle_rewards` while it is shown.

#include <cstdint>
#include <string>

class BattleRewardCounts {
public:
    virtual ~BattleRewardCounts() = default;
    // The gathered amount of a material key ("coin", "5001", "5002", "5003").
    virtual int64_t real_num(const std::string& key) const = 0;
    // False (and no change) when the gathered amount is below `amount`.
    virtual bool reduce_rewards(const std::string& key, int64_t amount) = 0;
    // Puts back what a choice took (a choice whose end did not come), with
    // no gain shown.
    virtual void give_back_rewards(const std::string& key, int64_t amount) = 0;
};
