/*
 * Checks the functions around Record: rec_dump and rec_parse must carry a record there and back,
 * rec_int reads numbers leniently, and rec_assign_changed turns one record into another in place.
 * Where kind matters, records are compared by their dumped text, because == takes 1 and 1.0 as
 * equal. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "engine/core/record.h"

using dl::Record;

TEST(Record, WholeNumbersAndRealsStayApartThroughDumpAndParse) {
    // The outer braces make a dictionary because each element is a pair led by a text; the three
    // values under "c" are no such pairs, so they make a list.
    Record r = {{"a", 1}, {"b", 1.0}, {"c", {1, 2.0, "3"}}};
    auto back = dl::rec_parse(dl::rec_dump(r));
    ASSERT_TRUE(back);
    EXPECT_TRUE((*back)["a"].is_number_integer());
    EXPECT_TRUE((*back)["b"].is_number_float());
    EXPECT_TRUE((*back)["c"][1].is_number_float());
    EXPECT_EQ(dl::rec_dump(*back), dl::rec_dump(r));
}

TEST(Record, KeepsInsertionOrder) {
    Record r = Record::object();
    r["zeta"] = 1;
    r["alpha"] = 2;
    r["mid"] = 3;
    EXPECT_EQ(dl::rec_dump(r), R"({"zeta":1,"alpha":2,"mid":3})");
}

TEST(Record, ReadsWholeNumbersStoredAsText) {
    struct Case {
        Record value;
        int64_t expected;
    } cases[] = {
        {Record(12), 12},  {Record("12"), 12},    {Record(" 7 "), 7}, {Record(3.9), 3},
        {Record("x"), -1}, {Record(nullptr), -1}, {Record("2.5"), 2}, {Record(true), -1},
    };
    // -1 is the fallback, returned where no number can be read: "x", null and true. A fraction is
    // cut off, not rounded, so 3.9 gives 3 and the text "2.5" gives 2.
    for (const auto& c : cases)
        EXPECT_EQ(dl::rec_int(c.value, -1), c.expected) << c.value.dump();
}

TEST(Record, CopiesAreDeep) {
    Record a = {{"list", {1, 2}}};
    Record b = a;
    b["list"].push_back(3);
    EXPECT_EQ(a["list"].size(), 2u);
}

TEST(Record, ParseFailureIsReportedNotThrown) {
    std::string why;
    EXPECT_FALSE(dl::rec_parse("{bad", &why));
    EXPECT_FALSE(why.empty());
}

TEST(Record, ARepeatedKeyKeepsItsFirstPlaceAndItsLastValue) {
    // Small dictionaries are searched key by key, large ones through an
    // index: both keep the ordered map's rule.
    for (int size : {3, 40}) {
        SCOPED_TRACE(size);
        std::string text = "{";
        for (int i = 0; i < size; ++i)
            text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        text += "\"k1\":\"again\",\"last\":true}";
        auto r = dl::rec_parse(text);
        ASSERT_TRUE(r);
        // With size 3 the text names k0, k1, k2, k1 and last: five names but four members, as the
        // second k1 only replaces the value 1.
        EXPECT_EQ(r->size(), static_cast<size_t>(size) + 1);
        EXPECT_EQ((*r)["k1"], "again");
        EXPECT_EQ(std::next(r->begin()).key(), "k1");
        EXPECT_EQ(std::prev(r->end()).key(), "last");
    }
}

TEST(Record, ParsesWhatTheLibraryParsesAndNothingElse) {
    const char* texts[] = {
        R"({"a":[1,2.0,-3,1e3,"x\u00e9\n",true,false,null,{}],"b":{"c":[[],{}]}})",
        R"([18446744073709551615,-9223372036854775808,123456789012345678901234567890])",
        R"("\ud83d\ude00")",
        "  {\"x\" : 1 }  ",
        "{\"a\":1,}",
        "[1 2]",
        "{'a':1}",
        "\"\\ud800\"",
        "1e400",
        "",
    };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        auto ours = dl::rec_parse(t);
        const bool theirs = Record::accept(t);
        // Also guards the dereference below: past this line, ours holds a value whenever theirs is
        // true. Record::parse throws on text it refuses, so accept is asked first.
        ASSERT_EQ(ours.has_value(), theirs);
        if (theirs) {
            EXPECT_EQ(dl::rec_dump(*ours), dl::rec_dump(Record::parse(t)));
        }
    }
}

TEST(Record, ALargeDictionaryParsesInItsOrder) {
    std::string text = "{";
    // Keys count down while values count up: i = 0 writes "50000":0 and i = 49999 writes
    // "1":49999. A container that sorted its keys would begin with "1".
    for (int i = 0; i < 50000; ++i)
        text += (i ? ",\"" : "\"") + std::to_string(50000 - i) + "\":" + std::to_string(i);
    text += "}";
    auto r = dl::rec_parse(text);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 50000u);
    EXPECT_EQ(r->begin().key(), "50000");
    EXPECT_EQ((*r)["1"], 49999);
}

TEST(Record, AnUpdateCopiesOnlyWhatChangedAndEndsEqual) {
    const Record src =
        Record::parse(R"({"a":{"x":1,"y":[1,2,{"z":"t"}]},"b":[1.0,2],"c":"text","d":{"k":1}})");
    struct Case {
        const char* what;
        Record dst;
    } cases[] = {
        {"equal", src},
        {"a leaf differs", Record::parse(R"({"a":{"x":2,"y":[1,2,{"z":"t"}]},"b":[1.0,2],)"
                                         R"("c":"text","d":{"k":1}})")},
        {"a whole number for a real", Record::parse(R"({"a":{"x":1,"y":[1,2,{"z":"t"}]},)"
                                                    R"("b":[1,2],"c":"text","d":{"k":1}})")},
        {"a longer list", Record::parse(R"({"a":{"x":1,"y":[1,2,{"z":"t"},4]},"b":[1.0,2],)"
                                        R"("c":"text","d":{"k":1}})")},
        {"a text differs", Record::parse(R"({"a":{"x":1,"y":[1,2,{"z":"u"}]},"b":[1.0,2],)"
                                         R"("c":"txet","d":{"k":1}})")},
        {"a member fewer", Record::parse(R"({"a":{"x":1,"y":[1,2,{"z":"t"}]},"b":[1.0,2],)"
                                         R"("c":"text","d":{}})")},
        {"null for a value", Record::parse(R"({"a":{"x":null,"y":[1,2,{"z":null}]},)"
                                           R"("b":[null,2],"c":null,"d":{"k":1}})")},
        {"keys in another order", Record::parse(R"({"d":{"k":1},"a":1,"b":[],"c":"text"})")},
        {"another kind", Record::array({1})},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only dictionaries are asked for "a", since indexing a list by key throws. The address is
        // taken before the update, to show afterwards whether the member stayed in place.
        const Record* untouched = c.dst.is_object() ? &c.dst["a"] : nullptr;
        // False for the list and for the case that begins with "d", whose members must be
        // reordered, so no fixed address is expected there.
        const bool sameShape = c.dst.is_object() && c.dst.begin().key() == "a";
        dl::rec_assign_changed(c.dst, src);
        // Compared as text, since == would accept a 1 left in "b" where the source has 1.0.
        EXPECT_EQ(dl::rec_dump(c.dst), dl::rec_dump(src));
        if (sameShape) {
            EXPECT_EQ(&c.dst["a"], untouched) << "updated in place";
        }
    }
}
