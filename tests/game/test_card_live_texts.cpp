// The shown texts of sacred card descriptions: skill names, live-value
// sections and live values of one unit, in both languages, and the rewrite
// of the working card table at each change of language.

#include <gtest/gtest.h>

#include <string>

#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/RecordShapes.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/StaticTables.h"
#include "Scripts/Method/TransStaticDataMth.h"
#include "engine/text/translation.h"
#include "tests/support/log_capture.h"
#include "tests/support/no_services.h"
#include "tests/support/temp_folder.h"

using dl::Record;

namespace {

// Small CSV table that stands in for the game's translations: a key, then its Chinese and English
// text. The T_Kills fields are quoted because the English text has a comma of its own, which would
// otherwise split it into another column. Skill 999-11 is named here but has no row in
// ROLE_SKILL_DATA, which gives the tests their missing-skill case.
constexpr const char* kTexts = R"(key,zh,en
T_Skill,[skillname]101-11[/skillname]的伤害+10。,[skillname]101-11[/skillname] deals 10 more damage.
T_TwoSkills,[skillname]101-11[/skillname]和[skillname]101-12[/skillname],[skillname]101-11[/skillname] and [skillname]101-12[/skillname]
T_NoSkill,[skillname]999-11[/skillname]无效,[skillname]999-11[/skillname] is gone
T_Kills,"击倒8个。[srb]击倒：[battlenum]privitePerpetualProps-killNum[/battlenum]，本场：[battlenum]priviteProps-isUsed[/battlenum][/srb]","After 8 kills. [srb]Kills: [battlenum]privitePerpetualProps-killNum[/battlenum], active: [battlenum]priviteProps-isUsed[/battlenum][/srb]"
T_Hits,[srb c=123456]受伤：[battlenum]priviteProps-hurtNum[/battlenum][/srb],[srb c=123456]Hurt: [battlenum]priviteProps-hurtNum[/battlenum][/srb]
T_Sections,甲[srb]一[/srb]乙[srb]二[/srb],A[srb]one[/srb]B[srb]two[/srb]
T_Skill_Title,重击,Heavy Strike
T_Skill2_Title,投掷,Throw
Normal_Activated,已激活,Activated
Normal_Inactive,未激活,Inactive
)";

// The desc is a translation key from kTexts, not shown text. T_Name has no row there, so these
// cards are only good for checking descriptions.
Record card(const char* desc) {
    return Record{{"name", "T_Name"}, {"desc", desc}, {"rarity", "rare"}};
}

// Builds the tables the card texts read. A skill name takes two lookups: id 101-11 gives the title
// key T_Skill_Title in ROLE_SKILL_DATA, and that key gives "Heavy Strike" in English.
StaticTables card_tables() {
    StaticTables t;
    Record cards = {{"spec", {{"2101", card("T_Sections")}}},
                    {"sacred",
                     {{"2901", card("T_Kills")},
                      {"2902", card("T_Skill")},
                      {"2903", card("T_TwoSkills")},
                      {"2904", card("T_NoSkill")},
                      {"2905", card("T_Hits")}}}};
    t.set("SACRED_CARD", cards);
    // Both tables start with the same rows. SACRED_CARD_DATA is the one whose descriptions get
    // rewritten, while SACRED_CARD must go on holding the keys.
    t.set("SACRED_CARD_DATA", cards);
    t.set("ROLE_SKILL_DATA", Record{{"101-11", {{"title", "T_Skill_Title"}}},
                                    {"101-12", {{"title", "T_Skill2_Title"}}}});
    return t;
}

// A battle unit as the card text sees it.
struct FakeUnit : SacredTextUnit {
    // Matches the "7" entries in the runByPid column of WithAUnit; the case that files its values
    // under "8" therefore finds nothing for this unit.
    int64_t pid = 7;
    bool playing = true;
    Record fight = Record::object(), run = Record::object();
    int64_t get_pid() const override { return pid; }
    bool time_line_playing() const override { return playing; }
    // The names are the part before the hyphen in a battlenum tag. Each store is keyed by card id
    // and then by value name, so priviteProps-isUsed on card 2901 reads fight["2901"]["isUsed"].
    // Other names have no store and give null.
    const Record* sacred_store(std::string_view name) const override {
        if (name == "priviteProps") return &fight;
        if (name == "privitePerpetualProps") return &run;
        return nullptr;
    }
    // As the battle's units do: the run record's entry for the pid.
    const Record* runRecord = nullptr;
    // Null means that the run record holds nothing for this pid, either because no record was set
    // or because the pid has no entry. The text then falls back on the unit's own run values.
    const Record* run_perpetual_store() const override {
        if (!runRecord) return nullptr;
        const Record& entry =
            dl::rec_get(dl::rec_get(*runRecord, "battleSacredPerpetualData"), std::to_string(pid));
        return entry.is_null() ? nullptr : &entry;
    }
};

// The card texts are handed their tables and the unit; no service is set.
struct CardLiveTexts : ::testing::Test {
    NoServices none;
    StaticTables tables = card_tables();
    TransStaticDataMth mth;
    Record runRecord = base_battle_data();
    void SetUp() override {
        // The translations are shared by the whole process, so rows left by another test have to
        // go before these are added.
        dl::translations().clear();
        ASSERT_TRUE(dl::translations().add_csv(kTexts, "card texts"));
        runRecord["battleSacredPerpetualData"] = Record::object();
    }
    void TearDown() override {
        // The locale outlives the test as well. Resetting it here, not at the end of each test
        // body, also covers a body that stopped early on a failed assertion.
        dl::set_locale("zh");
        dl::translations().clear();
    }
};

} // namespace

// With no unit there are no live values to show, so the live section is cut out and only skill
// names are filled in, in square brackets. An unknown skill keeps its id as the name, and an
// unknown card gives an empty text; both log an error.
TEST_F(CardLiveTexts, WithoutAUnit) {
    struct Case {
        const char* id;
        const char* lang;
        const char* shown;
        const char* error;
    } cases[] = {
        {"2902", "en", "[Heavy Strike] deals 10 more damage.", ""},
        {"2902", "zh", "[重击]的伤害+10。", ""},
        {"2903", "en", "[Heavy Strike] and [Throw]", ""},
        {"2904", "en", "[999-11] is gone", "no skill \"999-11\""},
        {"2901", "en", "After 8 kills. ", ""},
        {"2901", "zh", "击倒8个。", ""},
        // Only the first section goes, and only one opened exactly "[srb]".
        {"2101", "en", "AB[srb]two[/srb]", ""},
        {"2905", "en", "[srb c=123456]Hurt: [battlenum]priviteProps-hurtNum[/battlenum][/srb]", ""},
        {"2999", "en", "", "no card sacred 2999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.lang);
        dl::set_locale(c.lang);
        // A fresh capture for each case, opened after the locale is set, so an error logged by one
        // case can't satisfy or spoil the next.
        LogCapture logs;
        EXPECT_EQ(mth.trans_sacred_desc(tables, c.id, "", nullptr), c.shown);
        if (*c.error) {
            EXPECT_TRUE(logs.has(dl::LogLevel::Error, c.error));
        } else {
            // Cases that name no error must log nothing at all, so a right text with a stray
            // message still fails.
            EXPECT_TRUE(logs.quiet_so_far());
        }
    }
}

// With a unit the first section stays and its opening tag is rewritten with a colour: 868374 when
// a flag in it is false, 99b17c otherwise, even when a value is missing. Flags become the
// Activated or Inactive word. The playing state decides where run values come from: with 5 in the
// unit's store and 6 in the run record, a fight shows 5 and the time between fights shows 6.
TEST_F(CardLiveTexts, WithAUnit) {
    struct Case {
        const char* what;
        const char* id;
        const char* lang;
        bool playing;
        Record fight;    // the unit's values for this fight
        Record run;      // the unit's values for this run
        // Keyed by pid as a string, then card id, then value name: one level deeper than the fight
        // and run columns, which belong to a single unit.
        Record runByPid; // battleSacredPerpetualData of the run record
        const char* shown;
        const char* error;
    } cases[] = {
        {"in a fight, from the card engine",
         "2901",
         "en",
         true,
         {{"2901", {{"isUsed", true}}}},
         {{"2901", {{"killNum", 5}}}},
         {{"7", {{"2901", {{"killNum", 6}}}}}},
         "After 8 kills. [srb c=99b17c]Kills: 5, active: Activated[/srb]",
         ""},
        {"between fights, run values from the run record",
         "2901",
         "en",
         false,
         {{"2901", {{"isUsed", true}}}},
         {{"2901", {{"killNum", 5}}}},
         {{"7", {{"2901", {{"killNum", 6}}}}}},
         "After 8 kills. [srb c=99b17c]Kills: 6, active: Activated[/srb]",
         ""},
        {"between fights without an entry for the pid",
         "2901",
         "en",
         false,
         {{"2901", {{"isUsed", true}}}},
         {{"2901", {{"killNum", 5}}}},
         {{"8", {{"2901", {{"killNum", 6}}}}}},
         "After 8 kills. [srb c=99b17c]Kills: 5, active: Activated[/srb]",
         ""},
        {"a false flag colours the section inactive",
         "2901",
         "en",
         true,
         {{"2901", {{"isUsed", false}}}},
         {{"2901", {{"killNum", 2}}}},
         Record::object(),
         "After 8 kills. [srb c=868374]Kills: 2, active: Inactive[/srb]",
         ""},
        {"in Chinese",
         "2901",
         "zh",
         true,
         {{"2901", {{"isUsed", false}}}},
         {{"2901", {{"killNum", 2}}}},
         Record::object(),
         "击倒8个。[srb c=868374]击倒：2，本场：未激活[/srb]",
         ""},
        {"a value the store lacks shows 0",
         "2901",
         "en",
         true,
         {{"2901", {{"isUsed", true}}}},
         Record::object(),
         Record::object(),
         "After 8 kills. [srb c=99b17c]Kills: 0, active: Activated[/srb]",
         "_replace_sacred_desc_with_battle_num 翻译的 2901 数据有误："},
        {"a value of another type shows 0",
         "2901",
         "en",
         true,
         {{"2901", {{"isUsed", "yes"}}}},
         {{"2901", {{"killNum", 1}}}},
         Record::object(),
         "After 8 kills. [srb c=99b17c]Kills: 1, active: 0[/srb]",
         "_replace_sacred_desc_with_battle_num 翻译的类型有误：2901"},
        {"attributes of the section are replaced; whole reals without a fraction",
         "2905",
         "en",
         true,
         {{"2905", {{"hurtNum", 3.0}}}},
         Record::object(),
         Record::object(),
         "[srb c=99b17c]Hurt: 3[/srb]",
         ""},
        {"a real with a fraction",
         "2905",
         "en",
         true,
         {{"2905", {{"hurtNum", 2.5}}}},
         Record::object(),
         Record::object(),
         "[srb c=99b17c]Hurt: 2.5[/srb]",
         ""},
        {"skill names in a battle", "2902", "zh", true, Record::object(), Record::object(),
         Record::object(), "[重击]的伤害+10。", ""},
        {"every section stays with a unit", "2101", "en", true, Record::object(), Record::object(),
         Record::object(), "A[srb c=99b17c]one[/srb]B[srb]two[/srb]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dl::set_locale(c.lang);
        FakeUnit unit;
        unit.runRecord = &runRecord;
        unit.playing = c.playing;
        unit.fight = c.fight;
        unit.run = c.run;
        // Replaces the whole map, so that no pid entry from the case before is left to be found.
        runRecord["battleSacredPerpetualData"] = c.runByPid;
        LogCapture logs;
        EXPECT_EQ(mth.trans_sacred_desc(tables, c.id, "", &unit), c.shown);
        if (*c.error) {
            EXPECT_TRUE(logs.has(dl::LogLevel::Error, c.error));
        } else {
            EXPECT_TRUE(logs.quiet_so_far());
        }
    }
}

// Switches from English to Chinese on the same tables. After the first pass the working row reads
// "[Heavy Strike] deals 10 more damage." and no longer holds the key or the skill id, so a second
// pass over that text could not yield the Chinese one.
TEST_F(CardLiveTexts, TheWorkingTableFollowsTheLanguage) {
    mth.init_trans_data(tables, "en");
    EXPECT_EQ(dl::locale(), "en");
    // Taken once and read again after later calls, so the rewrite has to happen inside this
    // record.
    const Record& working = tables.get("SACRED_CARD_DATA");
    EXPECT_EQ(working["sacred"]["2902"]["desc"], "[Heavy Strike] deals 10 more damage.");
    EXPECT_EQ(working["sacred"]["2901"]["desc"], "After 8 kills. ");
    mth.init_trans_data(tables, "zh");
    EXPECT_EQ(working["sacred"]["2902"]["desc"], "[重击]的伤害+10。");
    EXPECT_EQ(working["spec"]["2101"]["desc"], "甲乙[srb]二[/srb]");
    // The pristine table keeps its keys.
    EXPECT_EQ(tables.get("SACRED_CARD")["sacred"]["2902"]["desc"], "T_Skill");
    // An unknown language is refused; the texts stay in the language in force.
    LogCapture logs;
    mth.init_trans_data(tables, "fr");
    EXPECT_EQ(dl::locale(), "zh");
    EXPECT_EQ(working["sacred"]["2902"]["desc"], "[重击]的伤害+10。");
    EXPECT_TRUE(logs.has(dl::LogLevel::Error, "unknown locale"));
}

// The game's own cards and texts: after start-up and after every change of
// language, no description in the working table is a key or holds a tag.
TEST(CardLiveTextsOfTheGame, EveryDescriptionIsRewrittenAtEachChangeOfLanguage) {
    // Gives the manager a fresh archive to start from. It is declared outside the inner block so
    // that it outlives the manager.
    UserDataFolder dir;
    dl::translations().clear();
    ASSERT_TRUE(
        dl::translations().add_folder(std::string(DEWLANE_RESOURCE_DIR) + "/Assets/Translations"));
    {
        // The manager lives only in this block; the locale changes after it depend on its being
        // destroyed by then.
        DataManager dm;
        std::string why;
        ASSERT_TRUE(dm.load_tables(DEWLANE_RESOURCE_DIR, &why)) << why;
        services().tables = &dm.tables();
        // One capture spans start-up and every rewrite below, so an error from any card in either
        // language fails the final check.
        LogCapture logs;
        dm.start(); // the language of a fresh archive: zh
        // Checks the table as it stands; lang only labels failures, so the language must be
        // changed before the call. The sample is looked for in card 2503 and shows that the text
        // is in the expected language, which the tag checks alone would not.
        auto check = [&](const char* lang, const char* sample) {
            SCOPED_TRACE(lang);
            int cards = 0;
            for (const auto& [type, section] : dm.tables().get("SACRED_CARD_DATA").items())
                for (const auto& [id, row] : section.items()) {
                    std::string desc = row["desc"];
                    ++cards;
                    EXPECT_EQ(desc.find("DataInfo_"), std::string::npos) << id;
                    EXPECT_EQ(desc.find("[skillname]"), std::string::npos) << id;
                    // The bracket is left open on purpose, so that sections with a colour
                    // attribute are found as well as plain ones.
                    EXPECT_EQ(desc.find("[srb"), std::string::npos) << id;
                    EXPECT_EQ(desc.find("[battlenum]"), std::string::npos) << id;
                }
            // Without a lower bound, an empty table would pass all the checks in the loop.
            EXPECT_GT(cards, 100);
            EXPECT_NE(dm.tables()
                          .get("SACRED_CARD_DATA")["sacred"]["2503"]["desc"]
                          .get<std::string>()
                          .find(sample),
                      std::string::npos);
        };
        check("zh", "每次[");
        // No rewrite is asked for here: the manager has to notice the change of locale by itself.
        // The next switch goes through init_trans_data instead, so both routes are covered.
        dl::set_locale("en"); // a change of language by any caller
        check("en", "Recover 1 AV after each [");
        dm.TRANS_STATIC_DATA_METHODS.init_trans_data(dm.tables(), "zh");
        check("zh", "每次[");
        // These words replace flags only when a unit is given, so the descriptions checked above
        // never use them and a missing row would go unnoticed.
        for (const char* lang : {"zh", "en"})
            for (const char* key : {"Normal_Activated", "Normal_Inactive"})
                EXPECT_NE(dl::translations().find(key, lang), nullptr) << key << " " << lang;
        EXPECT_TRUE(logs.quiet_so_far()) << (logs.lines.empty() ? "" : logs.lines.back().text);
    }
    // Once the data service is gone, a change of language does not reach it.
    dl::set_locale("en");
    // Two real changes, since the locale was zh when the block ended, and the last one restores zh
    // for later tests. Nothing is expected explicitly: a manager still listening would be called
    // after its destruction.
    dl::set_locale("zh");
    dl::translations().clear();
    // The pointer led to the finished manager's tables, and later tests must not find it.
    services().tables = nullptr;
}
