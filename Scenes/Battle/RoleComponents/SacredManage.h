#pragma once
// A unit's card engine: the part named "SacredManage". For now it holds the
// two value stores the live card texts read and takes the hook calls; the
// card engine fills it with the cards and their hooks.

#include <string>
#include <string_view>

#include "engine/core/node.h"
#include "engine/core/record.h"

class SacredManage : public dl::Node {
public:
    explicit SacredManage(std::string name = "SacredManage") : dl::Node(std::move(name)) {}
    const char* class_name() const override { return "SacredManage"; }

    // Card id -> {key: value}: for this fight, and for the whole run.
    dl::Record priviteProps = dl::Record::object();
    dl::Record privitePerpetualProps = dl::Record::object();

    // A store by name, or null.
    const dl::Record* store(std::string_view name) const {
        if (name == "priviteProps") return &priviteProps;
        if (name == "privitePerpetualProps") return &privitePerpetualProps;
        return nullptr;
    }

    // Runs the cards' hook of that name ("fightEndHook" ...); none yet.
    virtual void to_execute_sacred_hook(const std::string& hookName,
                                        const dl::Record& params = dl::Record::object()) {
        (void)hookName;
        (void)params;
    }
    // Drops the hooks the cards set for this fight.
    virtual void clear_role_hook() {}
    // Sets up the cards' hooks at a fight's start; none yet.
    virtual void init_role_hook() {}
};
