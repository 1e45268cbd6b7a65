// The translation files of the unit, skill, card, camp and prop tables: their
// form, a text in both languages for every key the tables name, and the tags
// of the card descriptions.

#include <gtest/gtest.h>

#include "tests/support/csv_rows.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/role_tables_fixture.h"

using dl::Record;

namespace {

const char* kFiles[] = {"data_roles.csv", "data_skills.csv", "data_sacred_cards.csv",
                        "data_camp_props.csv"};

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Text {
    std::string zh, en;
};

const std::map<std::string, Text>& texts() {
    static const std::map<std::string, Text> all = [] {
        std::map<std::string, Text> out;
        for (const char* name : kFiles) {
            std::string path = dl::str(DEWLANE_RESOURCE_DIR, "/Assets/Translations/", name);
            std::vector<std::vector<std::string>> records;
            EXPECT_TRUE(parse_csv(read_file(path), records)) << name;
            for (size_t i = 1; i < records.size(); ++i)
                if (records[i].size() == 3) out[records[i][0]] = {records[i][1], records[i][2]};
        }
        return out;
    }();
    return all;
}

// Every text of the tables that is a translation key.
void collect_keys(const Record& r, std::set<std::string>& keys) {
    if (r.is_string()) {
        const std::string& s = r.get_ref<const std::string&>();
        if (s.rfind("DataInfo_", 0) == 0 || s.rfind("NoticeInfo_", 0) == 0) keys.insert(s);
    }
    if (r.is_structured())
        for (const auto& v : r)
            collect_keys(v, keys);
}

// The texts between `open` and `close` tags, in order.
std::vector<std::string> tagged(const std::string& text, const std::string& open,
                                const std::string& close) {
    std::vector<std::string> out;
    size_t at = 0;
    while ((at = text.find(open, at)) != std::string::npos) {
        size_t end = text.find(close, at + open.size());
        if (end == std::string::npos) {
            out.push_back("<unclosed>");
            break;
        }
        out.push_back(text.substr(at + open.size(), end - at - open.size()));
        at = end + close.size();
    }
    return out;
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(TableTexts, FilesHaveTheHeaderAndThreeFilledFieldsPerLine) {
    std::set<std::string> seen;
    for (const char* name : kFiles) {
        SCOPED_TRACE(name);
        std::string text = read_file(dl::str(DEWLANE_RESOURCE_DIR, "/Assets/Translations/", name));
        EXPECT_EQ(text.substr(0, text.find('\n')), "key,zh,en");
        std::vector<std::vector<std::string>> records;
        ASSERT_TRUE(parse_csv(text, records));
        ASSERT_GT(records.size(), 1u);
        for (size_t i = 1; i < records.size(); ++i) {
            ASSERT_EQ(records[i].size(), 3u) << "record " << i;
            const auto& key = records[i][0];
            EXPECT_TRUE(seen.insert(key).second) << "key twice: " << key;
            EXPECT_FALSE(records[i][1].empty()) << key;
            EXPECT_FALSE(records[i][2].empty()) << key;
        }
    }
}

TEST(TableTexts, EveryKeyThatTheTablesNameHasBothTexts) {
    std::set<std::string> keys;
    for (const auto& spec : table_specs_roles_skills_cards_camp())
        collect_keys(role_table(spec.registryName), keys);
    EXPECT_GT(keys.size(), 500u);
    for (const auto& key : keys)
        EXPECT_TRUE(texts().count(key)) << key;
}

TEST(TableTexts, CardDescriptionsCarryTheirSkillAndLiveValueTags) {
    // The live values that cards keep for one fight (priviteProps) or for the
    // whole run (privitePerpetualProps); their descriptions show them.
    const std::map<std::string, std::vector<std::string>> live = {
        {"2210", {"priviteProps-isFristSleep"}},
        {"2212", {"priviteProps-attackNum"}},
        {"2219", {"priviteProps-isUsed"}},
        {"2220", {"privitePerpetualProps-killNum", "priviteProps-isUsed"}},
        {"2221", {"privitePerpetualProps-moveNum", "priviteProps-isUsed"}},
        {"2222", {"privitePerpetualProps-beHurtNum"}},
        {"2407", {"priviteProps-isAdd"}},
        {"2408", {"priviteProps-isAdd"}},
        {"2409", {"priviteProps-isAdd"}},
        {"2410", {"priviteProps-isFristSleep"}},
        {"2534", {"privitePerpetualProps-skillDmg"}},
        {"2539", {"privitePerpetualProps-speedNum"}},
        {"2601", {"priviteProps-isAdd"}},
        {"2615", {"priviteProps-isUsed"}},
        {"2636", {"privitePerpetualProps-time"}},
        {"2707", {"priviteProps-hurtNum"}},
        {"2723", {"priviteProps-armorNum", "priviteProps-damage"}},
        {"2736", {"priviteProps-isAdd"}},
        {"2737", {"priviteProps-hurtNum"}},
        {"2739", {"priviteProps-isAdd"}},
        {"2741", {"priviteProps-isAdd"}},
    };
    const Record& skills = role_table("ROLE_SKILL_DATA");
    for (const auto& [section, rows] : role_table("SACRED_CARD").items()) {
        for (const auto& [id, card] : rows.items()) {
            auto it = texts().find(card.at("desc").get<std::string>());
            ASSERT_NE(it, texts().end()) << id;
            std::string bound = card.contains("scParam")
                                    ? card.at("scParam").at("skillId").get<std::string>()
                                    : "normal";
            std::vector<std::string> values =
                live.count(id) ? live.at(id) : std::vector<std::string>{};
            for (const std::string* text : {&it->second.zh, &it->second.en}) {
                SCOPED_TRACE(dl::str(id, ": ", *text));
                auto names = tagged(*text, "[skillname]", "[/skillname]");
                for (const auto& s : names)
                    EXPECT_TRUE(skills.contains(s)) << s;
                if (bound != "normal") {
                    EXPECT_EQ(names, std::vector<std::string>(names.size(), bound));
                    EXPECT_FALSE(names.empty());
                }
                EXPECT_EQ(tagged(*text, "[battlenum]", "[/battlenum]"), values);
                // live values stand inside the one section that is hidden
                // where no unit is given
                size_t sections = values.empty() ? 0 : 1;
                EXPECT_EQ(count(*text, "[srb]"), sections);
                EXPECT_EQ(count(*text, "[/srb]"), sections);
                if (sections) {
                    EXPECT_LT(text->find("[srb]"), text->find("[battlenum]"));
                    EXPECT_GT(text->find("[/srb]"), text->rfind("[/battlenum]"));
                }
            }
        }
    }
}
