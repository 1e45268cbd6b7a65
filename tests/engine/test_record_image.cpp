// Images of records: what they picture, what a new image shares with the
// previous one, and that their text is the record's own.

#include <gtest/gtest.h>

#include "engine/core/record_image.h"

using dl::Record;
using dl::RecordImage;
using dl::RecordImagePtr;

namespace {

Record sample() {
    return Record::parse(
        R"({"type":"game","store":{"coin":12,"5001":3},"roles":[{"pid":1,"hp":10.5,)"
        R"("skill":{"101-01":{"level":"1","take":true}}},{"pid":2,"hp":-1,"skill":{}}],)"
        R"("map":[[{"mapId":1,"closed":false,"ctx":["Wait","Fight"]}],[]],)"
        R"("text":"\u00e9\u4e2d \"q\" \\ \n","empty":{},"none":null,"list":[]})");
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record r = sample();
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
