// The game's rule for the placeholders of its missing pictures: its
// folders and unit ids.

#include <gtest/gtest.h>

#include "Scripts/Global/PlaceholderRule.h"
#include "engine/render/texture.h"

namespace assets = dl::assets;
using dl::Image;

// Installs the game's rule and asks about one asset path at a time, checking the kind, label and
// size of the placeholder it gets. Kind and label come from placeholder_info, the size from the
// picture make_placeholder builds, and the last checks read the enemy flag of a unit.
TEST(GamePlaceholders, SizeAndKindFollowTheGamesFolders) {
    // Both functions below take nothing but a path, so the rule has to be in place before the
    // first call.
    install_game_placeholder_rule();
    // The label is the id for a unit's folder and otherwise the last part of the path; -1 is not
    // taken as an id, so that path is labelled head. The name overhead gives a unit picture, not a
    // head, and SacredProps gives a card under Battle but a prop under GUI/bag.
    const struct {
        const char* path;
        assets::ImageKind kind;
        int w, h;
        const char* label;
    } cases[] = {
        {"Assets/Images/Role/101/head", assets::ImageKind::Head, 16, 16, "101"},
        {"Assets/Images/Battle/Enemy/8001/time-head", assets::ImageKind::Head, 16, 16, "8001"},
        {"Assets/Images/Role/102/overhead", assets::ImageKind::Unit, 24, 32, "102"},
        {"Assets/Images/Role/103/103.png", assets::ImageKind::Unit, 24, 32, "103"},
        {"Assets/Images/Enemy/8005/idle", assets::ImageKind::Unit, 24, 32, "8005"},
        {"Assets/Images/Enemy/8901/8901", assets::ImageKind::Boss, 40, 48, "8901"},
        {"Assets/Images/Enemy/9003/9003", assets::ImageKind::LaneProp, 20, 20, "9003"},
        {"Assets/Images/GUI/Skill/101-11", assets::ImageKind::Icon, 16, 16, "101-11"},
        {"Assets/Particles/leaf-3", assets::ImageKind::Particle, 6, 6, "leaf-3"},
        {"Assets/Images/Battle/SacredProps/2101", assets::ImageKind::Card, 24, 32, "2101"},
        {"Assets/Images/GUI/bag/SacredProps/smallHealBottle", assets::ImageKind::Prop, 16, 16,
         "smallHealBottle"},
        {"Assets/Images/Props/5001", assets::ImageKind::Prop, 16, 16, "5001"},
        {"Assets/Images/Battle/Background/3", assets::ImageKind::Background, 288, 162, "3"},
        {"Assets/Images/GUI/DialogPanel", assets::ImageKind::Panel, 48, 32, "DialogPanel"},
        {"Assets/Images/GUI/okButton", assets::ImageKind::Button, 40, 16, "okButton"},
        {"Assets/Images/Effect/spark", assets::ImageKind::Picture, 24, 24, "spark"},
        // A unit under a role folder with an enemy's id looks left.
        {"Assets/Images/Role/8002/idle", assets::ImageKind::Unit, 24, 32, "8002"},
        {"Assets/Images/Battle/Enemy/-1/head", assets::ImageKind::Head, 16, 16, "head"},
    };
    for (const auto& c : cases) {
        auto s = assets::placeholder_info(c.path);
        EXPECT_EQ(s.kind, c.kind) << c.path;
        EXPECT_EQ(s.label, c.label) << c.path;
        Image img = assets::make_placeholder(c.path);
        EXPECT_EQ(img.width, c.w) << c.path;
        EXPECT_EQ(img.height, c.h) << c.path;
    }
    // Either sign is enough for an enemy: an id such as 8002 in the Role folder, or the Enemy
    // folder around an id such as 102.
    EXPECT_FALSE(assets::placeholder_info("Assets/Images/Role/101/idle").enemy);
    EXPECT_TRUE(assets::placeholder_info("Assets/Images/Role/8002/idle").enemy);
    EXPECT_TRUE(assets::placeholder_info("Assets/Images/Enemy/102/idle").enemy);
}
