// The event table, page by page and button by button, written out in words
// and compared with the event descriptions of the game's design.

#include <gtest/gtest.h>

#include <map>

#include "tests/support/world_tables_fixture.h"

using world_test::get;

namespace {

// The events as the design describes them: a heading per event, then one line
// per button: page | image[, card held: page] | colour and key | condition |
// what a press does.
const char* const kEventLines[] = {
    "Event \"15001\": scene type \"2\", 2 pages.",
    "1 | \"15001-1\" | green own |  | page 2",
    "1 | \"15001-1\" | red own |  | end",
    "2 | \"15001-1\" | gold own |  | heal 20 to every living role, then end",
    "Event \"15002\": scene type \"1\", 5 pages.",
    "1 | \"15002-1\" | green own |  | draw: page 2 (50), page 4 (50)",
    "1 | \"15002-1\" | green own | costs 15 dew | page 3",
    "1 | \"15002-1\" | red own |  | end",
    "2 | \"15002-2\" | red own |  | damage 12 to the front living role, then end",
    "3 | \"15002-3\" | green own |  | heal 20 to every living role, then end",
    "3 | \"15002-3\" | red own |  | end",
    "4 | \"15002-4\", card held: page 5 | gold shared 1 |  | offer card \"2101\" to the role in "
    "slot 2, then end",
    "4 | \"15002-4\", card held: page 5 | gold shared 2 |  | offer card \"2101\" to the role in "
    "slot 3, then end",
    "4 | \"15002-4\", card held: page 5 | gold shared 3 |  | offer card \"2101\" to the role in "
    "slot 4, then end",
    "4 | \"15002-4\", card held: page 5 | red shared 4 |  | end",
    "5 | \"empty-sacred-rewards\" | red shared 4 |  | end",
    "Event \"15003\": scene type \"3\", 9 pages.",
    "1 | \"15003-1\" | green own |  | draw: page 2 (60), page 3 (40)",
    "1 | \"15003-1\" | red own |  | end",
    "2 | \"15003-3\" | green own |  | page 4",
    "3 | \"15003-3\" | green own |  | damage 6 to every living role, then page 4",
    "4 | \"15003-4\" | green own |  | page 5",
    "4 | \"15003-4\" | green own | costs 20 dew | draw: page 6 (10), page 7 (80), page 8 (10)",
    "4 | \"15003-4\" | green \"DataInfo_RoomEvent_15003_Evt_4_Btn_2\" | costs 40 dew | draw: page "
    "7 (20), page 8 (80)",
    "5 | \"15003-1\" | red shared 4 |  | damage 20 to every living role, then end",
    "6 | \"15003-2\" | red shared 4 |  | page 9",
    "7 | \"15003-7\", card held: page 6 | gold shared 1 |  | offer card \"2102\" to the role in "
    "slot 2, then page 9",
    "7 | \"15003-7\", card held: page 6 | gold shared 2 |  | offer card \"2102\" to the role in "
    "slot 3, then page 9",
    "7 | \"15003-7\", card held: page 6 | gold shared 3 |  | offer card \"2102\" to the role in "
    "slot 4, then page 9",
    "7 | \"15003-7\", card held: page 6 | red shared 4 |  | page 9",
    "8 | \"15003-8\", card held: page 6 | gold shared 1 |  | offer card \"2103\" to the role in "
    "slot 2, then page 9",
    "8 | \"15003-8\", card held: page 6 | gold shared 2 |  | offer card \"2103\" to the role in "
    "slot 3, then page 9",
    "8 | \"15003-8\", card held: page 6 | gold shared 3 |  | offer card \"2103\" to the role in "
    "slot 4, then page 9",
    "8 | \"15003-8\", card held: page 6 | red shared 4 |  | page 9",
    "9 | \"15003-2\" | red shared 4 |  | end",
    "Event \"15004\": scene type \"1\", 8 pages.",
    "1 | \"15004-1\" | green own |  | page 2",
    "2 | \"15004-2\" | green own |  | draw: page 3 (20), page 4 (80)",
    "2 | \"15004-2\" | red own |  | draw: page 3 (20), page 7 (80)",
    "3 | \"15004-3\" | red own |  | fight room \"10007\" (`Mas`), then page 5",
    "4 | \"15004-4\" | green own | costs 20 dew | draw: page 3 (20), page 6 (80)",
    "4 | \"15004-4\" | red own |  | draw: page 3 (50), page 6 (50)",
    "5 | \"15004-2\" | red own |  | end",
    "6 | \"15004-6\", card held: page 8 | gold shared 1 |  | offer card \"2104\" to the role in "
    "slot 2, then draw: page 3 (60), page 7 (40)",
    "6 | \"15004-6\", card held: page 8 | gold shared 2 |  | offer card \"2104\" to the role in "
    "slot 3, then draw: page 3 (60), page 7 (40)",
    "6 | \"15004-6\", card held: page 8 | gold shared 3 |  | offer card \"2104\" to the role in "
    "slot 4, then draw: page 3 (60), page 7 (40)",
    "6 | \"15004-6\", card held: page 8 | red shared 4 |  | draw: page 3 (25), page 7 (75)",
    "7 | \"15004-2\" | red own |  | end",
    "8 | \"empty-sacred-rewards\" | red shared 4 |  | draw: page 3 (60), page 7 (40)",
    "Event \"15005\": scene type \"2\", 3 pages.",
    "1 | \"15005-1\" | green own |  | gain 40 \"coin\", then end",
    "1 | \"15005-1\" | green own |  | gain 6 \"5002\", then end",
    "1 | \"15005-1\" | green own | only with profession \"102\" | gain 12 \"5001\", then end",
    "1 | \"15005-1\" | green own |  | draw: page 2 (50), page 3 (50)",
    "2 | \"15005-2\" | red shared 4 |  | damage 14 to every living role, then end",
    "3 | \"15005-3\" | red shared 4 |  | end",
    "Event \"15006\": scene type \"1\", 3 pages.",
    "1 | \"15006-1\" | green own |  | fight room \"14001\" (`TsMas`), then page 2",
    "2 | \"15006-2\" | green own |  | gain 12 \"dew\", 5 \"5001\", 5 \"5002\", then end",
    "3 | \"15006-3\" | red shared 4 |  | end",
    "Event \"15007\": scene type \"1\", 5 pages.",
    "1 | \"15007-1\" | green own |  | page 2",
    "1 | \"15007-1\" | red shared 4 |  | end",
    "2 | \"15007-2\" | red own |  | fight room \"14501\" (`TsMas`), then page 5",
    "2 | \"15007-2\" | green own |  | draw: page 3 (60), page 4 (40)",
    "2 | \"15007-2\" | green own | only with profession \"101\" | draw: page 3 (10), page 4 (90)",
    "3 | \"15007-3\" | red \"DataInfo_RoomEvent_15004_Evt_3_Btn_1\" |  | fight room \"14501\" "
    "(`TsMas`), then page 5",
    "4 | \"15007-4\" | green own |  | gain 30 \"coin\", 6 \"5001\", 6 \"5002\", then end",
    "5 | \"15007-4\" | green \"DataInfo_RoomEvent_15007_Evt_4_Btn_1\" |  | gain 30 \"coin\", 6 "
    "\"5001\", 6 \"5002\", then end",
    "Event \"15008\": scene type \"2\", 4 pages.",
    "1 | \"15008-1\" | green own |  | page 2",
    "1 | \"15008-1\" | green own | costs 25 dew | page 3",
    "1 | \"15008-1\" | red shared 4 |  | end",
    "2 | \"15008-2\" | green shared 4 |  | heal 15 to every living role, then end",
    "3 | \"15008-3\", card held: page 4 | gold shared 1 |  | offer card \"2105\" to the role in "
    "slot 2, then end",
    "3 | \"15008-3\", card held: page 4 | gold shared 2 |  | offer card \"2105\" to the role in "
    "slot 3, then end",
    "3 | \"15008-3\", card held: page 4 | gold shared 3 |  | offer card \"2105\" to the role in "
    "slot 4, then end",
    "3 | \"15008-3\", card held: page 4 | red shared 4 |  | end",
    "4 | \"empty-sacred-rewards\" | red shared 4 |  | end",
    "Event \"15009\": scene type \"2\", 5 pages.",
    "1 | \"15009-1\" | green own |  | draw: page 2 (50), page 3 (50)",
    "1 | \"15009-1\" | green own | only with profession \"101\" | draw: page 2 (100)",
    "1 | \"15009-1\" | red shared 4 |  | end",
    "2 | \"15009-2\" | red shared 4 |  | add a `Sw` room, then end",
    "3 | \"15009-1\" | green own |  | draw: page 4 (50), page 5 (50)",
    "3 | \"15009-1\" | green own | only with profession \"103\" | draw: page 4 (0), page 5 (100)",
    "3 | \"15009-1\" | red shared 4 |  | end",
    "4 | \"15009-3\" | red shared 4 |  | end",
    "5 | \"15009-2\" | red shared 4 |  | add a `Sw` room, then end",
    "Event \"15010\": scene type \"3\", 6 pages.",
    "1 | \"15010-1\" | green own |  | heal 10 to every living role, then draw: page 2 (90), page 4 "
    "(10)",
    "1 | \"15010-1\" | red own |  | end",
    "2 | \"15010-2\" | green \"DataInfo_RoomEvent_15010_Evt_1_Btn_1\" |  | heal 10 to every living "
    "role, then draw: page 3 (75), page 4 (25)",
    "2 | \"15010-2\" | red \"DataInfo_RoomEvent_15010_Evt_1_Btn_2\" |  | draw: page 4 (10), page 5 "
    "(90)",
    "3 | \"15010-3\" | green \"DataInfo_RoomEvent_15010_Evt_1_Btn_1\" |  | heal 10 to every living "
    "role, then draw: page 4 (30), page 5 (70)",
    "3 | \"15010-3\" | red \"DataInfo_RoomEvent_15010_Evt_1_Btn_2\" |  | draw: page 4 (25), page 5 "
    "(75)",
    "4 | \"15010-4\" | red \"DataInfo_RoomEvent_15004_Evt_3_Btn_1\" |  | fight room \"14502\" "
    "(`TsMas`), then page 6",
    "5 | \"15010-5\" | red shared 4 |  | end",
    "6 | \"15010-5\" | red shared 4 |  | end",
    "Event \"15011\": scene type \"3\", 3 pages.",
    "1 | \"15011-1\" | green own |  | draw: page 2 (60), page 3 (40)",
    "1 | \"15011-1\" | green own | only with profession \"103\" | draw: page 2 (100), page 3 (0)",
    "1 | \"15011-1\" | red shared 4 |  | end",
    "2 | \"15011-2\" | red own |  | add a `Sd` room, then end",
    "3 | \"15011-3\" | red shared 4 |  | end",
};

// Adds the quotes without escaping anything inside, which is enough for the ids and keys used
// here.
std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Turns a list of positions into words by comparing it with the two lists that the descriptions
// know. Another list, say [2,3], becomes "places [2,3]", which matches no expected line and so
// shows up as a difference.
std::string places(const Record& pos) {
    if (pos == Record::parse("[1,2,3,4,5]")) return "every living role";
    if (pos == Record::parse("[1]")) return "the front living role";
    return "places " + pos.dump();
}

// Puts one command of a button into words. `param` is the button's whole parameter object, in
// which a command finds its own value under its own name, so several commands can share it.
std::string say_command(const std::string& cmd, const Record& param) {
    // A button whose commands need no value stores the text "-1" instead of an object, hence the
    // is_object check before the lookup. p is then null, and "close" never reads it.
    const Record p = param.is_object() && param.contains(cmd) ? param[cmd] : Record();
    if (cmd == "close") return "end";
    if (cmd == "goNext") return "page " + p.get<std::string>();
    if (cmd == "rdmNext") {
        std::string s = "draw: ";
        bool first = true;
        // Pages come out in the order they are stored, which is therefore part of the comparison.
        // {"2":50,"4":50} becomes "draw: page 2 (50), page 4 (50)".
        for (const auto& [page, w] : p.items()) {
            s += (first ? "" : ", ") + std::string("page ") + page + " (" + w.dump() + ")";
            first = false;
        }
        return s;
    }
    // dump writes a number without quotes, so 20 reads "heal 20". Had the table stored it as text,
    // the quotes would appear and the line would differ.
    if (cmd == "addHp") return "heal " + p["num"].dump() + " to " + places(p["realPos"]);
    if (cmd == "damageHp") return "damage " + p["num"].dump() + " to " + places(p["realPos"]);
    // The position is printed just as stored, with no shift: the shared "1" button offers its card
    // to slot 2.
    if (cmd == "toRoleCard")
        return "offer card " + quoted(p["card"].get<std::string>()) + " to the role in slot " +
               p["posIdx"].dump();
    if (cmd == "getRewards") {
        std::string s = "gain ";
        bool first = true;
        // Each key is a reward and its value the amount, so {"coin":30,"5001":6} reads: gain 30
        // "coin", 6 "5001".
        for (const auto& [k, v] : p.items()) {
            s += (first ? "" : ", ") + v.dump() + " " + quoted(k);
            first = false;
        }
        return s;
    }
    if (cmd == "toFight")
        return "fight room " + quoted(p["specId"].get<std::string>()) + " (`" +
               p["type"].get<std::string>() + "`)";
    if (cmd == "addMapItem") return "add a `" + p["type"].get<std::string>() + "` room";
    // An unknown command doesn't stop the run. The leading "?" is in none of the expected lines,
    // so the comparison reports it. A new command needs a branch here and its wording in
    // kEventLines.
    return "?" + cmd;
}

// Classifies a button's text key as its own, shared or borrowed. `pos` is the button's place on
// the page counted from 1, as in the keys.
std::string say_key(const std::string& eventId, const std::string& pageId, size_t pos,
                    const std::string& key) {
    // Event, page and place must all agree. The key DataInfo_RoomEvent_15001_Evt_1_Btn_2 is "own"
    // just for the second button on page 1 of 15001.
    if (key == "DataInfo_RoomEvent_" + eventId + "_Evt_" + pageId + "_Btn_" + std::to_string(pos))
        return "own";
    const std::string shared = "DataInfo_RoomEvent_GetCard_Btn_";
    // rfind with start 0 can match at the very beginning only, so this is a prefix test. What
    // follows the prefix is kept, and DataInfo_RoomEvent_GetCard_Btn_4 becomes "shared 4".
    if (key.rfind(shared, 0) == 0) return "shared " + key.substr(shared.size());
    // Reached by a button that borrows the text of another page or event, such as page 5 of 15007
    // using a key of page 4. The full key is shown so that the expected line names its source.
    return quoted(key);
}

// Covers the conditions that the events use: none, one profession, or a price in dew. The order of
// the checks matters, as the later ones assume that the earlier ones didn't apply.
std::string say_condition(const Record& d) {
    // With the switch off the other fields are ignored, and the column between the bars stays
    // empty.
    if (!d["on"].get<bool>()) return "";
    // All four parts are needed so that the short wording hides nothing: a profession combined
    // with a price or a card, or a choice of several professions, falls through to the raw dump at
    // the end.
    if (!d["roleProfession"].empty() && d["dew"] == 0 && d["cards"].empty() &&
        d["roleProfession"].size() == 1)
        return "only with profession " + quoted(d["roleProfession"][0].get<std::string>());
    // Neither a profession nor a card is asked for, so the price is all that is left to state.
    if (d["roleProfession"].empty() && d["cards"].empty())
        return "costs " + d["dew"].dump() + " dew";
    // A mixture that has no wording yet is printed raw, so that it fails the comparison visibly
    // instead of being described in part.
    return d.dump();
}

// Produces the same lines as kEventLines, in table order: a heading for an event, then a line per
// button, page by page. A page without buttons adds no line and shows only in the heading's page
// count.
std::vector<std::string> say_events(const Record& events) {
    std::vector<std::string> out;
    for (const auto& [id, ev] : events.items()) {
        const Record& pages = ev["evt"];
        // Names the first scene type only. PoolsPerSceneType checks that an event has exactly one.
        out.push_back("Event " + quoted(id) + ": scene type " +
                      quoted(ev["sceneType"][0].get<std::string>()) + ", " +
                      std::to_string(pages.size()) + " pages.");
        for (const auto& [pid, page] : pages.items()) {
            // Shared by all buttons of the page, so the page number and image are repeated at the
            // start of each of its lines.
            std::string head = pid + " | " + quoted(page["img"].get<std::string>());
            // `emptyEvtId` is optional and must be tested for before it is read. It names the page
            // described as "card held", such as page 5 for page 4 of 15002.
            if (page.contains("emptyEvtId"))
                head += ", card held: page " + page["emptyEvtId"].get<std::string>();
            // Runs by index because the button's place is needed for its text key. It is passed on
            // as i + 1, since the keys count from 1.
            for (size_t i = 0; i < page["opr"].size(); ++i) {
                const Record& o = page["opr"][i];
                std::string press;
                // Commands are joined in stored order, so the order of effects is checked too. A
                // "damageHp" followed by "goNext" reads "damage 6 to every living role, then page
                // 4".
                for (const auto& c : o["cmd"])
                    press += (press.empty() ? "" : ", then ") + say_command(c, o["param"]);
                out.push_back(head + " | " + o["color"].get<std::string>() + " " +
                              say_key(id, pid, i + 1, o["title"].get<std::string>()) + " | " +
                              say_condition(o["disabled"]) + " | " + press);
            }
        }
    }
    return out;
}

} // namespace

TEST(Events, EveryPageAndButtonAsDescribed) {
    std::vector<std::string> said = say_events(get("ROOM_EVENT_DATA"));
    // A long line split into two string literals is joined by the compiler and counts as one entry
    // here.
    std::vector<std::string> expected(std::begin(kEventLines), std::end(kEventLines));
    // Stops the test if the counts differ, because the loop indexes both lists together. One
    // button too many or too few therefore gives a single size failure and no line by line
    // differences.
    ASSERT_EQ(said.size(), expected.size());
    for (size_t i = 0; i < said.size(); ++i)
        EXPECT_EQ(said[i], expected[i]) << "line " << i;
}

TEST(Events, PoolsPerSceneType) {
    // The map sorts the scene types, while the ids inside a pool keep the order of the table.
    // Moving an event within the table can therefore change the expected lists below.
    std::map<std::string, std::vector<std::string>> pools;
    for (const auto& [id, ev] : get("ROOM_EVENT_DATA").items()) {
        // Must end the test on failure: the next line reads element 0, which an empty list doesn't
        // have.
        ASSERT_EQ(ev["sceneType"].size(), 1u) << id;
        pools[ev["sceneType"][0].get<std::string>()].push_back(id);
    }
    // The pools hold four, four and three events, eleven in all, and a new event has to be entered
    // in one of them.
    EXPECT_EQ(pools, (std::map<std::string, std::vector<std::string>>{
                         {"1", {"15002", "15004", "15006", "15007"}},
                         {"2", {"15001", "15005", "15008", "15009"}},
                         {"3", {"15003", "15010", "15011"}}}));
}

// Keys follow the event and page; the title of 15007 is plain text.
TEST(Events, TextKeysFollowEventAndPage) {
    for (const auto& [id, ev] : get("ROOM_EVENT_DATA").items()) {
        EXPECT_EQ(ev["title"],
                  id == "15007" ? "哥布林的营地" : "DataInfo_RoomEvent_" + id + "_Title");
        for (const auto& [pid, page] : ev["evt"].items()) {
            EXPECT_EQ(page["desc"], "DataInfo_RoomEvent_" + id + "_Evt_" + pid + "_Desc");
            for (const auto& o : page["opr"]) {
                // Collects the field names in stored order with a space after each, so a missing,
                // additional or moved field changes the text. The space at the end of the expected
                // text is needed.
                std::string fields;
                for (const auto& [k, v] : o.items())
                    fields += k + " ";
                EXPECT_EQ(fields, "color title disabled cmd param ") << id << "/" << pid;
                // Only commands that need one carry a parameter.
                bool needs = false;
                // One command other than "close" or "custom" is enough to make the button need a
                // parameter object.
                for (const auto& c : o["cmd"])
                    needs = needs || (c != "close" && c != "custom");
                if (!needs) {
                    // The text "-1" stands for no parameter. say_command and the draw test rely on
                    // this by checking is_object first.
                    EXPECT_EQ(o["param"], "-1") << id << "/" << pid;
                } else {
                    EXPECT_TRUE(o["param"].is_object()) << id << "/" << pid;
                    // The object has one entry for each command apart from "close", which takes no
                    // value. On page 2 of 15001 the commands are a heal and a close: 2 - 1 leaves
                    // one entry. Page 3 of 15003 has a damage and a page change, so two. An entry
                    // left over from a removed command would fail here.
                    EXPECT_EQ(o["param"].size(),
                              o["cmd"].size() -
                                  std::count(o["cmd"].begin(), o["cmd"].end(), "close"))
                        << id << "/" << pid;
                }
            }
        }
    }
}

// Every draw sums to 100 and every page a button can reach exists; the pages
// that only a fight's outcome reaches (15006 page 3) are still there.
TEST(Events, DrawsSumTo100AndReachPresentPages) {
    int draws = 0;
    for (const auto& [id, ev] : get("ROOM_EVENT_DATA").items()) {
        const Record& pages = ev["evt"];
        for (const auto& [pid, page] : pages.items()) {
            // The page shown when the card is already held isn't reached through a button's
            // command, so it is checked apart from the buttons.
            if (page.contains("emptyEvtId")) {
                EXPECT_TRUE(pages.contains(page["emptyEvtId"].get<std::string>()));
            }
            for (const auto& o : page["opr"]) {
                // Skips buttons whose parameter is the text "-1", as they can neither draw nor
                // name a page.
                if (!o["param"].is_object()) continue;
                if (o["param"].contains("rdmNext")) {
                    ++draws;
                    int sum = 0;
                    // A target is looked up even when its weight is 0. Page 3 of 15009 draws page
                    // 4 with 0 and page 5 with 100, and both must exist.
                    for (const auto& [target, w] : o["param"]["rdmNext"].items()) {
                        sum += w.get<int>();
                        EXPECT_TRUE(pages.contains(target)) << id << "/" << pid << " -> " << target;
                    }
                    // Checked per button, not per page: the two draws on page 2 of 15004, 20 + 80
                    // each, are summed separately.
                    EXPECT_EQ(sum, 100) << id << "/" << pid;
                }
                // A separate test rather than an else, so that a button carrying both kinds of
                // command would have both checked.
                if (o["param"].contains("goNext")) {
                    EXPECT_TRUE(pages.contains(o["param"]["goNext"].get<std::string>()))
                        << id << "/" << pid;
                }
            }
        }
    }
    // Shows that the loop really met the draws, since the sum check would pass unnoticed if
    // "rdmNext" were never found. Buttons are counted, not pages: 15004 alone gives 9, from two on
    // page 2, two on page 4, four on page 6 and one on page 8.
    EXPECT_EQ(draws, 27);
    EXPECT_TRUE(get("ROOM_EVENT_DATA")["15006"]["evt"].contains("3"));
}
