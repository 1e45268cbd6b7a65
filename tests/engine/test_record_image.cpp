// Images of records: what they picture, what a new image shares with the
// previous one, and that their text is the record's own.

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/core/record_image.h"

using dl::Record;
using dl::RecordImage;
using dl::RecordImagePtr;

namespace {

// A scene of a run's map: a list of rooms, a leaf each.
Record long_scene(int scene) {
    Record rooms = Record::array();
    for (int room = 0; room < 3; ++room) {
        Record enemies = Record::array();
        for (int e = 1; e <= 5; ++e)
            enemies.push_back({{"id", std::to_string(8000 + e + room)}, {"idx", e}});
        rooms.push_back({{"mapId", scene * 100 + room},
                         {"closed", room < 5},
                         {"type", room % 3 ? "Mas" : "Sj"},
                         {"enemyList", enemies},
                         {"ctx", {"Wait", "PlayDialogue", "Fight", "OpenMap"}}});
    }
    return rooms;
}

// The sample, or with `long_members` also a map of many scenes and a
// dictionary of as many: long enough that the walks over them are shared
// between threads while a test lowers the size to share from.
Record sample(bool long_members = false) {
    Record r = Record::parse(
        R"({"type":"game","store":{"coin":12,"5001":3},"roles":[{"pid":1,"hp":10.5,)"
        R"("skill":{"101-01":{"level":"1","take":true}}},{"pid":2,"hp":-1,"skill":{}}],)"
        R"("map":[[{"mapId":1,"closed":false,"ctx":["Wait","Fight"]}],[]],)"
        R"("text":"\u00e9\u4e2d \"q\" \\ \n","empty":{},"none":null,"list":[]})");
    // The first role holds more values than a leaf takes, so it and its
    // skills are branches of their own; the second role is a leaf.
    for (int i = 10; i < 40; ++i)
        r["roles"][0]["skill"]["101-" + std::to_string(i)] = {{"level", "0"}, {"take", false}};
    if (long_members) {
        for (int scene = 2; scene < 10; ++scene) {
            r["map"].push_back(long_scene(scene));
            r["atlas"]["scene" + std::to_string(scene)] = long_scene(scene);
        }
    }
    return r;
}

// A room deep in the long map and one in the long dictionary, or in the
// short sample the first room of its map.
Record& deep_room(Record& r) {
    return r["map"].size() > 5 ? r["map"][7][2] : r["map"][0][0];
}
Record& deep_atlas_room(Record& r) {
    return r.contains("atlas") ? r["atlas"]["scene9"][1] : r["map"][0][0];
}

// While it lives, walks over parts of a few kilobytes are shared: the long
// sample's map and dictionary are, the rest of the sample is not.
struct ShortShares {
    static constexpr size_t kFrom = 2048;
    ShortShares() { RecordImage::set_share_from(kFrom); }
    ~ShortShares() { RecordImage::set_share_from(RecordImage::kShareFrom); }
};

// Whether the walks over the image's long members are shared.
bool shared_walk(const RecordImagePtr& image) {
    const RecordImagePtr map = image->part("map");
    const RecordImagePtr atlas = image->part("atlas");
    return map && atlas && map->coded_size() >= ShortShares::kFrom &&
           atlas->coded_size() >= ShortShares::kFrom &&
           map->part(7)->coded_size() * 4 < map->coded_size() &&
           image->part("roles")->coded_size() < ShortShares::kFrom;
}

} // namespace

TEST(RecordImage, PicturesTheRecordAndWritesItsText) {
    const Record r = sample();
    RecordImagePtr image = RecordImage::take(r);
    EXPECT_EQ(image->thaw(), r);
    EXPECT_EQ(image->dump(), dl::rec_dump(r));
    EXPECT_TRUE(image->equals(r));
    // A branch long enough keeps its text: the second dump is the same.
    Record big = Record::object();
    for (int i = 0; i < 400; ++i)
        big[std::to_string(i)] = Record{{"type", "spec"}, {"workshopState", i % 4}};
    RecordImagePtr b = RecordImage::take(big);
    EXPECT_EQ(b->dump(), dl::rec_dump(big));
    EXPECT_EQ(b->dump(), dl::rec_dump(big));
}

TEST(RecordImage, ATakeAfterAChangeSharesEverythingElse) {
    Record r = sample();
    RecordImagePtr first = RecordImage::take(r);
    EXPECT_EQ(RecordImage::take(r, first), first) << "nothing changed: the same image";
    // The parts compared below: a role of many values is a branch, a small
    // one a leaf.
    ASSERT_NE(first->part("roles")->part(0)->part("skill"), nullptr);
    EXPECT_EQ(first->part("roles")->part(1)->kind(), RecordImage::Kind::Leaf);

    r["roles"][0]["hp"] = 9.5;
    RecordImagePtr second = RecordImage::take(r, first);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->thaw(), r);
    EXPECT_EQ(second->part("store"), first->part("store"));
    EXPECT_EQ(second->part("map"), first->part("map"));
    EXPECT_NE(second->part("roles"), first->part("roles"));
    EXPECT_EQ(second->part("roles")->part(1), first->part("roles")->part(1));
    EXPECT_EQ(second->part("roles")->part(0)->part("skill"),
              first->part("roles")->part(0)->part("skill"));
    EXPECT_FALSE(first->equals(r));
    EXPECT_EQ(first->thaw(), sample()) << "the first image still pictures the old record";
}

TEST(RecordImage, SeesEveryKindOfChange) {
    struct Case {
        const char* what;
        std::function<void(Record&)> change;
    } cases[] = {
        {"a whole number becomes a real of the same value",
         [](Record& r) { r["store"]["coin"] = 12.0; }},
        {"a text becomes a number",
         [](Record& r) { r["roles"][0]["skill"]["101-01"]["level"] = 1; }},
        {"a member added in the middle",
         [](Record& r) {
             Record copy = Record::object();
             for (auto& [k, v] : r.items()) {
                 copy[k] = v;
                 if (k == "store") copy["added"] = Record::array({1});
             }
             r = copy;
         }},
        {"a member removed", [](Record& r) { r.erase("store"); }},
        {"two members swap places",
         [](Record& r) {
             Record copy = Record::object();
             copy["store"] = r["store"];
             for (auto& [k, v] : r.items())
                 if (k != "store") copy[k] = v;
             r = copy;
         }},
        {"a list grows",
         [](Record& r) {
             r["map"][1].push_back(Record{{"mapId", 2}});
         }},
        {"a branch becomes a leaf", [](Record& r) { r["map"] = 5; }},
        {"a leaf becomes a branch",
         [](Record& r) { r["list"] = Record::array({Record::array()}); }},
        {"the whole record becomes a list",
         [](Record& r) {
             r = Record::array({1, 2});
         }},
        {"a room deep in a long map", [](Record& r) { deep_room(r)["type"] = "Shop"; }},
        {"a room deep in a long dictionary",
         [](Record& r) { deep_atlas_room(r)["type"] = "Shop"; }},
        {"a scene of a long dictionary removed",
         [](Record& r) {
             if (r.contains("atlas"))
                 r["atlas"].erase("scene5");
             else
                 r["map"].erase(0);
         }},
    };
    const ShortShares shares;
    for (bool long_members : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (long_members ? ", in the long sample" : ""));
            Record r = sample(long_members);
            if (long_members) {
                ASSERT_TRUE(shared_walk(RecordImage::take(r)));
            }
            RecordImagePtr before = RecordImage::take(r);
            c.change(r);
            RecordImagePtr after = RecordImage::take(r, before);
            EXPECT_NE(after, before);
            EXPECT_EQ(dl::rec_dump(after->thaw()), dl::rec_dump(r));
            EXPECT_EQ(after->dump(), dl::rec_dump(r));
            EXPECT_TRUE(after->equals(r));
            EXPECT_FALSE(before->equals(r));
        }
}

// The copy that pictures: the record copied into ends equal to the source,
// as rec_assign_changed leaves it, and the image is the source's, sharing
// what the source did not change, whatever the record copied into held
// (the source's old value, a change of its own, or the source's new value).
TEST(RecordImage, ACopyThatPicturesTheSource) {
    using Change = std::function<void(Record&)>;
    const struct {
        const char* what;
        Change change;
    } sources[] = {
        {"nothing changed", [](Record&) {}},
        {"a number in a leaf", [](Record& r) { r["roles"][1]["hp"] = 3; }},
        {"a number in a branch",
         [](Record& r) { r["roles"][0]["skill"]["101-15"]["take"] = true; }},
        {"a whole number becomes a real", [](Record& r) { r["store"]["coin"] = 12.0; }},
        {"a member removed", [](Record& r) { r["roles"][0].erase("hp"); }},
        {"a list grows",
         [](Record& r) {
             r["map"][1].push_back(Record{{"mapId", 2}});
         }},
        {"a branch becomes a leaf", [](Record& r) { r["roles"][0] = 5; }},
        {"a room deep in a long map", [](Record& r) { deep_room(r)["mapId"] = -5; }},
        {"rooms deep in a long dictionary and map",
         [](Record& r) {
             deep_atlas_room(r)["closed"] = true;
             deep_room(r)["ctx"].push_back("Complate");
         }},
    };
    const struct {
        const char* what;
        Change change;
    } copiedInto[] = {
        {"as pictured", [](Record&) {}},
        {"changed in a leaf", [](Record& r) { r["roles"][1]["pid"] = 9; }},
        {"changed in a branch", [](Record& r) { r["roles"][0]["skill"]["101-20"]["level"] = "9"; }},
        {"a real where a whole number was", [](Record& r) { r["store"]["5001"] = 3.0; }},
        {"a member added", [](Record& r) { r["roles"][0]["extra"] = 1; }},
        {"members in another order",
         [](Record& r) {
             Record role = Record::object();
             role["skill"] = r["roles"][0]["skill"];
             for (auto& [k, v] : r["roles"][0].items())
                 if (k != "skill") role[k] = v;
             r["roles"][0] = role;
         }},
        {"a list shorter", [](Record& r) { r["map"].erase(1); }},
        {"another kind", [](Record& r) { r["roles"] = "none"; }},
        {"changed deep in a long map", [](Record& r) { deep_room(r)["type"] = "Boss"; }},
    };
    const ShortShares shares;
    for (bool long_members : {false, true}) {
        const Record original = sample(long_members);
        const RecordImagePtr before = RecordImage::take(original);
        const std::string originalText = dl::rec_dump(original);
        for (const auto& source : sources) {
            for (const auto& into : copiedInto) {
                SCOPED_TRACE(std::string(source.what) + ", copied into a record " + into.what +
                             (long_members ? ", in the long sample" : ""));
                Record src = original;
                source.change(src);
                const std::string srcText = dl::rec_dump(src);
                for (bool alreadyNew : {false, true}) {
                    Record dst = original;
                    into.change(dst);
                    if (alreadyNew) dst = src;
                    const RecordImagePtr image = RecordImage::assign_and_take(dst, src, before);
                    EXPECT_EQ(dl::rec_dump(dst), srcText);
                    EXPECT_EQ(image->dump(), srcText);
                    EXPECT_TRUE(image->equals(src));
                    if (srcText == originalText)
                        EXPECT_EQ(image, before) << "the source did not change";
                    else
                        EXPECT_NE(image, before);
                    for (const char* key : {"store", "map", "atlas"})
                        if (original.contains(key)) {
                            EXPECT_EQ(image->part(key) == before->part(key),
                                      dl::rec_dump(src.at(key)) == dl::rec_dump(original.at(key)))
                                << key;
                        }
                }
            }
        }
    }
}

// An image that takes some members as already pictured: those are used as
// they are, the rest is walked as by take.
TEST(RecordImage, MembersAlreadyPicturedAreNotWalked) {
    Record r = Record{{"run", sample()}, {"camp", {{"coin", 5}}}, {"scene", "battle"}};
    const RecordImagePtr first = RecordImage::take(r);
    const RecordImage::Pictured same{
        "run", nullptr, {{"map", first->part("run")->part("map"), {}}}};
    EXPECT_EQ(RecordImage::take(r, first, {same}), first) << "nothing changed";

    r["run"]["map"][0][0]["closed"] = true;
    r["run"]["store"]["coin"] = 13;
    r["camp"]["coin"] = 6;
    const RecordImagePtr map = RecordImage::take(r["run"]["map"]);
    const RecordImagePtr image =
        RecordImage::take(r, first, {{"run", nullptr, {{"map", map, {}}}}});
    EXPECT_EQ(image->part("run")->part("map"), map);
    EXPECT_EQ(image->dump(), dl::rec_dump(r));
    EXPECT_EQ(image->part("scene"), first->part("scene"));
    EXPECT_EQ(image->part("run")->part("roles"), first->part("run")->part("roles"));
}

// A leaf holds its value as a code of bytes: every kind of value comes back
// as it was, and every change of one value, down to a kind, a key of the
// same length or the last byte of a text, is seen by each walk that
// compares a leaf (a take, the copy that pictures, equals, put_back).
TEST(RecordImage, ALeafSeesEveryChangeOfItsValues) {
    Record leaf = Record::object();
    leaf["null"] = nullptr;
    leaf["yes"] = true;
    leaf["no"] = false;
    leaf["whole"] = std::numeric_limits<int64_t>::min();
    leaf["unsigned"] = std::numeric_limits<uint64_t>::max();
    leaf["real"] = 2.0;
    leaf["text"] = std::string("a text longer than a word\0with a zero byte", 42);
    leaf["short"] = "ab";
    leaf["list"] = Record::array({1, "2", Record::array(), Record::object()});
    leaf["dict"] = Record{{"ab", 1}, {"cd", Record{{"e", nullptr}}}};
    leaf["bytes"] = Record::binary({1, 2, 3}, 7);
    // Beside a list too long for a leaf, so the whole is a branch.
    Record whole = Record{{"leaf", leaf}, {"other", Record::array()}};
    for (int i = 0; i < 2 * RecordImage::kLeafValues; ++i)
        whole["other"].push_back(i);
    using Change = std::function<void(Record&)>;
    const struct {
        const char* what;
        Change change;
    } changes[] = {
        {"null becomes false", [](Record& r) { r["null"] = false; }},
        {"true becomes false", [](Record& r) { r["yes"] = false; }},
        {"a whole number becomes unsigned", [](Record& r) { r["list"][0] = uint64_t(1); }},
        {"a whole number changes", [](Record& r) { r["whole"] = 5; }},
        {"unsigned changes", [](Record& r) { r["unsigned"] = uint64_t(3); }},
        {"a real becomes a whole number of the same value", [](Record& r) { r["real"] = 2; }},
        {"a real changes", [](Record& r) { r["real"] = 2.5; }},
        {"the last byte of a long text",
         [](Record& r) { r["text"].get_ref<std::string&>().back() = 'y'; }},
        {"a text becomes longer", [](Record& r) { r["short"] = "abc"; }},
        {"a key of the same length",
         [](Record& r) {
             r["dict"] = Record{{"ab", 1}, {"cx", Record{{"e", nullptr}}}};
         }},
        {"two keys swap places",
         [](Record& r) {
             r["dict"] = Record{{"cd", Record{{"e", nullptr}}}, {"ab", 1}};
         }},
        {"an empty list becomes an empty dictionary",
         [](Record& r) { r["list"][2] = Record::object(); }},
        {"a list grows", [](Record& r) { r["list"].push_back(nullptr); }},
        {"a member removed", [](Record& r) { r.erase("no"); }},
        {"bytes change",
         [](Record& r) {
             r["bytes"] = Record::binary({1, 2, 4}, 7);
         }},
        {"the bytes' subtype changes",
         [](Record& r) {
             r["bytes"] = Record::binary({1, 2, 3}, 8);
         }},
    };
    const RecordImagePtr before = RecordImage::take(whole);
    ASSERT_EQ(before->part("leaf")->kind(), RecordImage::Kind::Leaf);
    EXPECT_EQ(before->thaw(), whole);
    EXPECT_EQ(before->dump(), dl::rec_dump(whole));
    EXPECT_TRUE(before->equals(whole));
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        Record changed = whole;
        c.change(changed["leaf"]);
        EXPECT_FALSE(before->equals(changed));
        const RecordImagePtr after = RecordImage::take(changed, before);
        EXPECT_NE(after->part("leaf"), before->part("leaf"));
        EXPECT_EQ(after->part("other"), before->part("other"));
        EXPECT_EQ(after->dump(), dl::rec_dump(changed));
        for (const Record& into : {whole, changed}) {
            Record dst = into;
            const RecordImagePtr copied = RecordImage::assign_and_take(dst, changed, before);
            EXPECT_EQ(dl::rec_dump(dst), dl::rec_dump(changed));
            EXPECT_EQ(copied->dump(), dl::rec_dump(changed));
        }
        Record back = changed;
        before->put_back(back);
        EXPECT_EQ(dl::rec_dump(back), dl::rec_dump(whole));
    }
}

TEST(RecordImage, PutBackBuildsOnlyWhatDiffers) {
    Record r = sample();
    RecordImagePtr image = RecordImage::take(r);
    r["roles"][0]["hp"] = 1.0;
    r["roles"][1]["skill"]["x"] = 1;
    r["map"][0][0]["ctx"].push_back("Fight");
    const Record* store = &r["store"];
    const Record* role0 = &r["roles"][0];
    image->put_back(r);
    EXPECT_EQ(r, sample());
    EXPECT_EQ(&r["store"], store) << "an unchanged member stays where it is";
    EXPECT_EQ(&r["roles"][0], role0);
    // A record of another shape is built again whole.
    r = Record::array({1, 2});
    image->put_back(r);
    EXPECT_EQ(r, sample());
}

// The images of the members named, taken sharing with an image of the whole.
template <class... Keys> auto named(Keys... keys) {
    return [=](const Record& r, const RecordImagePtr& whole) {
        return dl::MemberImages::take(r, {keys...}, whole);
    };
}

TEST(MemberImages, PutTheNamedMembersBackAsTheyWere) {
    struct Case {
        const char* what;
        std::function<dl::MemberImages(const Record&, const RecordImagePtr&)> take;
        std::function<void(Record&)> change;
    } cases[] = {
        {"a deep value of a named member", named("roles"),
         [](Record& r) { r["roles"][0]["skill"]["101-01"]["take"] = false; }},
        {"two named members, one named twice", named("store", "map", "store"),
         [](Record& r) {
             r["store"]["coin"] = 0;
             r["map"].push_back(Record::array());
         }},
        {"a named member that was missing is added", named("added"),
         [](Record& r) {
             r["added"] = Record{{"a", 1}};
         }},
        {"a named member is removed", named("store"), [](Record& r) { r.erase("store"); }},
        {"a named member removed and added again, at the end", named("roles"),
         [](Record& r) {
             Record roles = r["roles"];
             r.erase("roles");
             r["roles"] = roles;
             r["roles"].push_back(3);
         }},
        {"a named member becomes another kind", named("text", "none"),
         [](Record& r) {
             r["text"] = Record::array({1});
             r["none"] = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record r = sample();
        dl::MemberImages before = c.take(r, RecordImage::take(r));
        c.change(r);
        before.put_back(r);
        EXPECT_EQ(dl::rec_dump(r), dl::rec_dump(sample()));
    }
}

TEST(MemberImages, LeaveTheMembersNotNamedAsTheyAre) {
    // What a change did to a member it did not name stays: the members named
    // are the whole of what is put back.
    Record r = sample();
    dl::MemberImages before = dl::MemberImages::take(r, {"store"});
    r["store"]["coin"] = 1;
    r["list"].push_back(7);
    before.put_back(r);
    Record expected = sample();
    expected["list"].push_back(7);
    EXPECT_EQ(r, expected);

    // A record that is no dictionary is pictured whole.
    Record list = Record::array({1, 2});
    dl::MemberImages all = dl::MemberImages::take(list, {"x"});
    list.push_back(3);
    all.put_back(list);
    EXPECT_EQ(list, Record::array({1, 2}));
}
