#include <gtest/gtest.h>

#include "engine/core/record.h"

using dl::Record;

TEST(Record, WholeNumbersAndRealsStayApartThroughDumpAndParse) {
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
