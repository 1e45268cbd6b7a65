// Card faces and their borders, the card tip with stored and live texts,
// and skill cards: cost lines, damage and the lane slots their targets light.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Components/Card/CardDescTip.h"
#include "Components/Card/SacredCardSprite.h"
#include "Components/Card/SkillDescItem.h"
#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StaticTables.h"
#include "Scripts/Method/TransStaticDataMth.h"
#include "engine/animation/animation.h"
#include "engine/render/sprite.h"
#include "engine/text/translation.h"
#include "engine/ui/rich_text.h"
#include "tests/support/headless.h"
#include "tests/support/log_capture.h"
#include "tests/support/role_tables_fixture.h"

using dl::Record;

namespace {

// A role's unit in a fight, as the live card texts read it.
struct Unit : SacredTextUnit {
    // These stand in for the role's stores, keyed by card id. They begin as empty objects so that
    // a test can write unit.fight["2210"] straight away.
    Record fight = Record::object(), run = Record::object();
    int64_t get_pid() const override { return 7; }
    bool time_line_playing() const override { return true; }
    // The returned pointer leads into this unit, so a reader may use it no longer than the unit
    // lives. A name other than the two below gives null, which stands for a store that does not
    // exist.
    const Record* sacred_store(std::string_view name) const override {
        if (name == "priviteProps") return &fight;
        if (name == "privitePerpetualProps") return &run;
        return nullptr;
    }
};

// Puts its own tables and battle manager into the global services for the length of one test. The
// services hold plain pointers to members of the fixture, so TearDown must take both out again
// before the fixture is destroyed.
struct CardWidgets : ::testing::Test {
    testing_support::Headless h;
    StaticTables tables = role_tables(); // shares the loaded tables
    BattleManager battle;
    StaticTables* before = nullptr;

    void SetUp() override {
        // Saved before the ASSERT below. GoogleTest runs TearDown even when SetUp fails, and
        // TearDown would then write a null pointer over the tables that were set before.
        before = services().tables;
        ASSERT_TRUE(dl::load_translations());
        // A working card table of our own, with the English texts.
        tables.set("SACRED_CARD_DATA", tables.get("SACRED_CARD"));
        services().tables = &tables;
        services().battle = &battle;
        // Comes after the set of SACRED_CARD_DATA, because the English texts are meant for that
        // working table. The tests below compare English names such as "Short Nap".
        TransStaticDataMth().init_trans_data(tables, "en");
    }
    void TearDown() override {
        // The locale is global and outlasts the fixture, so it goes back to "zh" for tests that
        // run later in the same process.
        dl::set_locale("zh");
        services().tables = before;
        services().battle = nullptr;
    }
};

} // namespace

// Each case opens the same tip from its closed state and looks at it twice: at once, when the
// texts are in but the marks are not, and 0.3 s later, when the clip has brought the marks.
TEST_F(CardWidgets, TheTipShowsStoredOrLiveTextsAndTheMarksOfBoundCards) {
    auto* tip = h.root()->make_child<CardDescTip>();
    Unit unit;
    // These three entries give the live line its words. isFristSleep true reads as "Activated",
    // killNum 3 as "Kills: 3", and isUsed false as "Inactive". The kills come from the run's
    // store, the other two from the fight's.
    unit.fight["2210"] = {{"isFristSleep", true}};
    unit.run["2220"] = {{"killNum", 3}};
    unit.fight["2220"] = {{"isUsed", false}};
    const std::string nap = "Sleep for 1 s at the start of a fight; on waking, skill damage +2. ";
    const std::string hunter = "After 8 kills in this run, skill damage +4 in every fight. ";
    // A null name or an empty desc means that the text is not checked for this case. Card 2531,
    // for instance, is here for its marks and border alone.
    const struct {
        const char* id;
        const char* type;
        bool withUnit;
        const char* name;
        std::string desc;
        bool head, skill; // marks shown once the tip is open
        const char* border;
    } cases[] = {
        {"2210", "sacred", false, "Short Nap", nap, false, false, "normal-common"},
        {"2210", "sacred", true, "Short Nap", nap + "[srb c=99b17c]Nap pending: Activated[/srb]",
         false, false, "normal-common"},
        {"2220", "sacred", false, "Hunter", hunter, false, false, "normal-rare"},
        {"2220", "sacred", true, "Hunter",
         hunter + "[srb c=868374]Kills: 3, active this fight: Inactive[/srb]", false, false,
         "normal-rare"},
        {"2502", "sacred", false, "Thousand Cuts",
         "Speed +22, but each hit of [Twin Slash] deals only 1 damage.", true, true, "role-epic"},
        {"2531", "sacred", true, nullptr, "", true, false, "role-common"},
        {"2101", "spec", false, "Blood Pact", "", false, false, "normal-epic"},
        {"2051", "speconce", true, "Dew of Life", "Heals one role 60 hp at once.", false, false,
         "role-legendary"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(dl::str(c.id, c.withUnit ? " with a unit" : " alone"));
        // Closes the tip left open by the case before and waits the clip out. A show on a tip
        // still open would not start from hidden marks, and the first check of role_head below
        // would fail.
        tip->hide_card_desc_tip();
        h.seconds(0.3);
        ASSERT_FALSE(tip->visible());
        // Without a unit the tip shows the stored text alone. With one, cards 2210 and 2220 get a
        // coloured live line added behind the same stored text.
        tip->show_card_desc_tip(c.id, c.type, c.withUnit ? &unit : nullptr);
        EXPECT_TRUE(tip->visible());
        if (c.name) {
            EXPECT_EQ(tip->name_label()->shown_text(), c.name);
        }
        if (!c.desc.empty()) {
            EXPECT_EQ(tip->desc()->text(), c.desc);
        }
        EXPECT_FALSE(tip->role_head()->visible()) << "the marks come with the clip";
        h.seconds(0.3);
        EXPECT_EQ(tip->role_head()->visible(), c.head);
        EXPECT_EQ(tip->skill_mark()->visible(), c.skill);
        if (c.head) {
            EXPECT_EQ(tip->role_head()->texture()->name(), "Assets/Images/Role/101/head");
        }
        if (c.skill) {
            EXPECT_EQ(tip->skill_mark()->texture()->name(), "Assets/Images/GUI/Skill/101-01");
        }
        // The flag goes with the role head, not with the skill mark: 2531 has the head and counts
        // as private although it shows no skill.
        EXPECT_EQ(tip->isPrivateCard, c.head);
        // The border's name is made of kind and rarity. Card 2051 of type "speconce" gets
        // "role-legendary", while 2101 of type "spec" stays with "normal-epic".
        EXPECT_EQ(tip->card()->back_border()->animation(), c.border);
        EXPECT_TRUE(tip->card()->light_border()->visible()) << "the tip's card has its border on";
    }
}

TEST_F(CardWidgets, TheTipOpensClosesAndRefreshesByItsClips) {
    auto* tip = h.root()->make_child<CardDescTip>();
    auto* clips = tip->animation_player();
    tip->show_card_desc_tip("2502", "sacred");
    // Half of the 0.3 s the other tests give the clip: late enough for the marks to be in, early
    // enough for "open" to be still running at the next show.
    h.seconds(0.15);
    ASSERT_TRUE(tip->role_head()->visible());
    // A show while "open" runs changes the texts in place, the clip goes on,
    // and the marks follow the new card.
    const double at = clips->current_position();
    // No frame passes between reading the position and this call, so the two positions must agree
    // to within 1e-9. A clip started anew would be back at its beginning.
    tip->show_card_desc_tip("2210", "sacred");
    EXPECT_EQ(clips->current_animation(), "open");
    EXPECT_NEAR(clips->current_position(), at, 1e-9);
    EXPECT_EQ(tip->name_label()->shown_text(), "Short Nap");
    EXPECT_FALSE(tip->role_head()->visible());
    // Together with the 0.15 s above this makes 0.35 s, enough for "open" to end, so the hide that
    // follows begins from a fully open tip.
    h.seconds(0.2);

    tip->hide_card_desc_tip();
    // A few frames bring "close" under way without ending it, which both the second hide and the
    // show after it depend on.
    h.frames(3);
    tip->hide_card_desc_tip(); // while "close" runs: nothing
    EXPECT_EQ(clips->current_animation(), "close");
    // A show while "close" runs opens again.
    tip->show_card_desc_tip("2220", "sacred");
    EXPECT_EQ(clips->current_animation(), "open");
    h.seconds(0.3);
    EXPECT_TRUE(tip->visible());

    // "-1" and a card without a row leave the tip as it was; the bad id is
    // reported once.
    LogCapture log;
    // The "-1" is passed over without a report, and 2999 is reported at its first use only. The
    // three calls therefore leave a single error in the log, and the name is still that of card
    // 2220.
    tip->show_card_desc_tip("-1", "sacred");
    tip->show_card_desc_tip("2999", "sacred");
    tip->show_card_desc_tip("2999", "sacred");
    EXPECT_EQ(tip->name_label()->shown_text(), "Hunter");
    EXPECT_EQ(log.count(dl::LogLevel::Error), 1);
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "2999"));
    tip->hide_card_desc_tip();
    h.seconds(0.3);
    EXPECT_FALSE(tip->visible());
}

TEST_F(CardWidgets, CardBordersFollowTheEffectTypeKindAndRarity) {
    const struct {
        const char* id;
        const char* type;
        SacredCardSprite::EffectType effect;
        bool on;
        const char* anim;
        const char* light; // texture of the still border
    } cases[] = {
        {"2210", "sacred", SacredCardSprite::EffectType::NORMAL_BORDER, true, "normal-common",
         "light-border-common"},
        {"2210", "sacred", SacredCardSprite::EffectType::EFFECT_BORDER, true, "normal-common",
         "light-border-common"},
        {"2502", "sacred", SacredCardSprite::EffectType::EFFECT_BORDER, false, "role-epic",
         "light-border-epic"},
        // A card of type "speconce" has the borders of kind "role" although
        // its row says "normal".
        {"2052", "speconce", SacredCardSprite::EffectType::EFFECT_BORDER, true, "role-legendary",
         "light-border-legendary"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(dl::str(c.id, c.effect == SacredCardSprite::EffectType::NORMAL_BORDER
                                       ? " still"
                                       : " animated"));
        auto* card = h.root()->make_child<SacredCardSprite>("Card", c.effect);
        card->render_card_item(c.id, c.type, c.on);
        // At most one of the two border forms is visible. With c.on false both are hidden, yet the
        // clip name and the textures are set all the same, which is why the checks below them run
        // for every case.
        const bool still = c.on && c.effect == SacredCardSprite::EffectType::NORMAL_BORDER;
        const bool animated = c.on && c.effect == SacredCardSprite::EffectType::EFFECT_BORDER;
        EXPECT_EQ(card->light_border()->visible(), still);
        EXPECT_EQ(card->back_border()->visible(), animated);
        EXPECT_EQ(card->front_border()->visible(), animated);
        EXPECT_EQ(card->back_border()->animation(), c.anim);
        EXPECT_EQ(card->front_border()->animation(), c.anim);
        // The back border plays even while it is hidden, so visibility is no sign of whether the
        // animation runs.
        EXPECT_TRUE(card->back_border()->is_playing());
        EXPECT_EQ(card->light_border()->texture()->name(),
                  std::string("Assets/Images/Battle/SacredProps/") + c.light);
        EXPECT_EQ(card->face()->texture()->name(),
                  std::string("Assets/Images/Battle/SacredProps/") + c.id);
        // The deletion is queued, so one frame must pass for the card to go before the next case
        // adds another child of the same name.
        card->queue_free();
        h.frames(1);
    }

    // The card choice burns a card away with its borders off and restores it
    // with 1.1 and the borders on; holders tilt it.
    auto* card = h.root()->make_child<SacredCardSprite>("Card");
    // No effect type is given here. The light_border checks that follow show that such a card uses
    // the still border.
    card->render_card_item("2210", "sacred", true);
    // The last argument hides the borders while the effect runs, and false brings them back. The
    // value arrives as a double in the face's effect parameters; std::get throws if another type
    // is stored there.
    card->set_sacred_shader("dissolve_value", 0.4, true);
    EXPECT_FALSE(card->light_border()->visible());
    EXPECT_EQ(std::get<double>(card->face()->effect_param("dissolve_value")), 0.4);
    card->set_sacred_shader("dissolve_value", 1.1, false);
    EXPECT_TRUE(card->light_border()->visible());
    card->set_sacred_x_rot(-12);
    card->set_sacred_y_rot(20);
    // The two rotations are set separately and read back as one vector, x first: -12 and 20 give
    // {-12, 20}.
    EXPECT_EQ(card->get_sacred_fot(), (dl::Vec2{-12, 20}));

    LogCapture log;
    // Borders are asked for, but a card without a row has no rarity to draw them by, so the still
    // border stays hidden. The face still asks for the texture named after the id.
    card->render_card_item("2999", "sacred", true);
    EXPECT_FALSE(card->light_border()->visible());
    EXPECT_EQ(card->face()->texture()->name(), "Assets/Images/Battle/SacredProps/2999");
    EXPECT_EQ(log.count(dl::LogLevel::Error), 1);
}

namespace {

// Puts the level record under the key "1", which is the level the tests pass to open_skill_desc.
// Every row borrows the title and text of 101-11, so a test can use any id without needing texts
// for it.
Record skill_row(Record level) {
    return Record{{"title", "DataInfo_RoleSkills_101_11_Title"},
                  {"desc", "DataInfo_RoleSkills_101_11_Desc"},
                  {"1", std::move(level)}};
}

// The lit cells as "R<slot>" for the roles' side and "E<slot>" for enemies.
std::vector<std::string> lit(const SkillDescItem& card) {
    std::vector<std::string> out;
    for (SkillPosItem* c : card.pos_items())
        if (c->isLight()) out.push_back(dl::str(c->isEnemy ? "E" : "R", c->posIdx));
    // Sorted so that the result does not depend on the order of the cells. The expected lists must
    // be written in the same order, with "E" before "R" and then by slot.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST_F(CardWidgets, SkillTargetsLightTheirLaneSlots) {
    // Front counts from slot 1 and back from slot 5, so back-role-2 is 5 - 2 + 1 = 4. Relative
    // targets start at 3 and stop at the ends of the lane: self-role-front-3 would be 0 and lights
    // 1, self-role-back-4 would be 7 and lights 5.
    const struct {
        std::vector<std::string> list;
        std::vector<std::string> lit;
    } cases[] = {
        {{"front-enemy-1", "back-enemy-1"}, {"E1", "E5"}},
        {{"front-enemy-2", "front-enemy-3"}, {"E2", "E3"}},
        {{"back-role-2"}, {"R4"}},
        {{"front-role-1", "front-role-5"}, {"R1", "R5"}},
        {{"road-role-2"}, {"R2"}},
        {{"road-enemy-4"}, {"E4"}},
        // Relative targets, drawn as if the user stood in the middle slot 3.
        {{"self-role-front-1"}, {"R2"}},
        {{"self-role-front-3"}, {"R1"}},
        {{"self-road-back-1"}, {"R4"}},
        {{"self-role-back-4"}, {"R5"}},
        {{"self"}, {}},
        {{"self", "front-enemy-2"}, {"E2"}},
        {{}, {}},
    };
    Record skills = Record::object();
    auto* card = h.root()->make_child<SkillDescItem>();
    for (const auto& c : cases) {
        std::string what;
        for (const auto& t : c.list)
            what += t + " ";
        SCOPED_TRACE(what);
        Record list = Record::array();
        for (const auto& t : c.list)
            list.push_back(t);
        skills["101-11"] = skill_row(
            {{"type", "click"}, {"hp", "1-2"}, {"num", 1}, {"cutSp", 10}, {"list", list}});
        // The table is set again in each pass, before the card opens, so that the card reads the
        // list of this case and not the one before.
        tables.set("ROLE_SKILL_DATA", skills);
        // One card serves all cases, so opening it must also put out the cells of the case before.
        // The empty list and the lone "self", which both expect no light, would show a cell left
        // over.
        card->open_skill_desc("101-11", "1", "click");
        EXPECT_EQ(lit(*card), c.lit);
    }
    // A descriptor off the grammar is reported and lights nothing.
    LogCapture log;
    skills["101-11"] = skill_row({{"type", "click"}, {"list", {"aside-enemy-1"}}});
    tables.set("ROLE_SKILL_DATA", skills);
    card->open_skill_desc("101-11", "1", "click");
    EXPECT_TRUE(lit(*card).empty());
    EXPECT_TRUE(log.has(dl::LogLevel::Error, "aside-enemy-1"));
}

TEST_F(CardWidgets, SkillCostLinesByKind) {
    // The number after the dash picks the form: 101-01 gains SP, 101-11 spends it, and 101-41
    // shows AV without any damage. A range with equal ends shrinks to one number, so "21-21" once
    // reads "21HP * 1".
    const struct {
        const char* id;
        Record level;
        const char* line;
    } cases[] = {
        {"101-01",
         {{"addSp", 10}, {"num", 2}, {"hp", "3-5"}},
         "[color=#c3d5e0]+ 10SP * 2[/color]    DMG: [color=#dea8a4]3-5HP * 2[/color]"},
        {"101-11",
         {{"cutSp", 28}, {"num", 1}, {"hp", "21-21"}},
         "[color=#c3d5e0]- 28SP[/color]    DMG: [color=#dea8a4]21HP * 1[/color]"},
        {"101-12",
         {{"cutSp", 5}, {"num", 3}, {"hp", "7"}},
         "[color=#c3d5e0]- 5SP[/color]    DMG: [color=#dea8a4]7HP * 3[/color]"},
        {"101-13",
         {{"cutSp", 0}, {"num", 1}, {"hp", "0-0"}},
         "[color=#c3d5e0]- 0SP[/color]    DMG: [color=#dea8a4]0HP * 1[/color]"},
        {"101-41", {{"cutAv", 2}, {"cutSp", 9}, {"hp", "1-1"}}, "[color=#e6e3ae]- 2 AV[/color]"},
        // A number that gives no kind shows the skill form.
        {"101-31",
         {{"cutSp", 4}, {"num", 1}, {"hp", "2-3"}},
         "[color=#c3d5e0]- 4SP[/color]    DMG: [color=#dea8a4]2-3HP * 1[/color]"},
        // Values a card rewrote during a fight may be reals.
        {"101-14",
         {{"cutSp", 12.0}, {"num", 1}, {"hp", "4-4"}},
         "[color=#c3d5e0]- 12SP[/color]    DMG: [color=#dea8a4]4HP * 1[/color]"},
    };
    auto* card = h.root()->make_child<SkillDescItem>();
    Record skills = Record::object();
    for (const auto& c : cases) {
        // A copy, because the cases are const. It gains the type and target list that every row
        // needs and the cases leave out.
        Record level = c.level;
        level["type"] = "normal";
        level["list"] = {"front-enemy-1"};
        skills[c.id] = skill_row(level);
    }
    tables.set("ROLE_SKILL_DATA", skills);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // All cards are opened as "normal", even those that spend SP or AV, which shows that the
        // form of the line follows the id and not this argument.
        card->open_skill_desc(c.id, "1", "normal");
        EXPECT_EQ(card->cost_label()->text(), c.line);
        EXPECT_EQ(card->icon()->texture()->name(), std::string("Assets/Images/GUI/Skill/") + c.id);
    }
    EXPECT_EQ(SkillDescItem::damage_text("7-9"), "7-9");
    EXPECT_EQ(SkillDescItem::damage_text("7-7"), "7");
    EXPECT_EQ(SkillDescItem::damage_text("7"), "7");
}

TEST_F(CardWidgets, SkillCardsFacesClipsAndBadIds) {
    auto* card = h.root()->make_child<SkillDescItem>();
    auto* clips = card->animation_player();
    card->open_skill_desc("101-11", "1", "click");
    // The kind comes from the id while the third argument picks the frame. So 101-11 is a "skill"
    // in the "click" frame, and 101-41 further down is a "move" in the "passive" one.
    EXPECT_EQ(card->skillType, "skill");
    EXPECT_EQ(card->icon_frame()->texture()->name(), "Assets/Images/GUI/Skill/skill-border-click");
    EXPECT_EQ(clips->current_animation(), "open");
    // Kept to prove that a locked card leaves its texts alone. The ASSERT matters, since two empty
    // strings would also compare equal.
    const std::string filled = card->cost_label()->text();
    ASSERT_FALSE(filled.empty());

    // A locked card changes only its id, level, kind and frame.
    card->set_isLock(true);
    EXPECT_TRUE(card->lock_face()->visible());
    EXPECT_FALSE(card->skill_face()->visible());
    card->open_skill_desc("101-41", "1", "passive");
    EXPECT_EQ(card->skillId, "101-41");
    EXPECT_EQ(card->skillType, "move");
    EXPECT_EQ(card->icon_frame()->texture()->name(),
              "Assets/Images/GUI/Skill/skill-border-passive");
    EXPECT_EQ(card->cost_label()->text(), filled);
    card->set_isLock(false);
    // The lock has to come off first, so that the hidden skill face can be put down to isNull
    // alone.
    card->set_isNull(true);
    EXPECT_TRUE(card->null_face()->visible());
    EXPECT_FALSE(card->skill_face()->visible());
    card->set_isNull(false);
    EXPECT_TRUE(card->skill_face()->visible());

    // The camp's role panel: every opening plays "open-juice".
    card->hasAddJuice = true;
    card->open_skill_desc("101-01", "1", "normal");
    EXPECT_EQ(clips->current_animation(), "open-juice");
    // The value is false already. Setting it again must not swap the running "open-juice" clip for
    // the plain "open".
    card->set_isNull(false);
    EXPECT_EQ(clips->current_animation(), "open-juice");

    int ended = 0;
    card->close_skill_desc_anim_end.connect(nullptr, [&] { ++ended; });
    card->close_skill_desc();
    // Closing plays a clip, so the card is still visible right after the call. It disappears when
    // the clip ends, and the signal is then sent once.
    EXPECT_TRUE(card->visible());
    h.seconds(0.3);
    EXPECT_FALSE(card->visible());
    EXPECT_EQ(ended, 1);

    LogCapture log;
    card->open_skill_desc("101-99", "1", "normal");
    card->open_skill_desc("101-99", "1", "normal");
    // The card was filled by the openings above, so empty labels mean that an unknown id clears
    // the old texts. Two openings of that id log one error under the card's own tag.
    EXPECT_EQ(card->cost_label()->text(), "");
    EXPECT_EQ(card->name_label()->text(), "");
    EXPECT_EQ(log.count(dl::LogLevel::Error, "[SkillDescItem]"), 1);
}
