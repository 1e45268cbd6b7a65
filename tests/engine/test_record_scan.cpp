// The check of JSON text that builds nothing (rec_scan_object): it accepts
// exactly what the parser accepts, and its spans hold the members' values.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "engine/core/record.h"

using dl::Record;

namespace {

// What the scanner must answer: a dictionary the parser accepts, no deeper
// than the limit.
bool parser_takes_dictionary(const std::string& text, int depth) {
    auto r = dl::rec_parse(text);
    if (!r || !r->is_object()) return false;
    int deepest = 0;
    // Held in a std::function because the lambda calls itself by name. Only dictionaries and lists
    // count as levels, empty ones too: {"a":[[1]]} is 3 deep, with the dictionary at 1, the outer
    // list at 2 and the inner at 3.
    std::function<void(const Record&, int)> walk = [&](const Record& v, int d) {
        if (!v.is_structured()) return;
        deepest = std::max(deepest, d);
        for (const Record& c : v)
            walk(c, d + 1);
    };
    walk(*r, 1);
    return deepest <= depth;
}

// Mixes escapes, a surrogate pair, raw multi-byte text, reals and nested values, so that the
// damage done below lands on many kinds of syntax. It nests 5 levels deep, far under the limit of
// 200.
const char* kSeed =
    R"({"version":"0.5.2","notice":"2024.05.01","sound":8,"speed":2.0,"game":[{"type":"game",)"
    R"("roles":[{"pid":1,"name":"\u00e9\u4e2d\ud83d\ude00","hp":-1.5e2}],"ok":true},)"
    R"({"type":"empty"},null,[1,2,[3]]],"handbook":[{},{"t":{"a":{"now":0,"max":1}}}],)"
    R"("text":"tab\t \"quoted\" back\\slash \/ é"})";

} // namespace

TEST(RecordScan, SpansHoldTheMembersAndTheListElements) {
    std::string error;
    auto members = dl::rec_scan_object(kSeed, 200, &error);
    ASSERT_TRUE(members) << error;
    const Record whole = Record::parse(kSeed);
    // Stops the test on a wrong count, as the loop below indexes members by position and could run
    // past the end. Pairing by position also requires the members to come in the order of the
    // text.
    ASSERT_EQ(members->size(), whole.size());
    size_t i = 0;
    for (const auto& [key, value] : whole.items()) {
        const dl::ScannedMember& m = (*members)[i++];
        EXPECT_EQ(m.key, key);
        auto parsed = dl::rec_parse(m.value.of(kSeed));
        ASSERT_TRUE(parsed) << key;
        EXPECT_EQ(*parsed, value) << key;
        if (value.is_array()) {
            ASSERT_EQ(m.items.size(), value.size()) << key;
            for (size_t k = 0; k < value.size(); ++k)
                EXPECT_EQ(*dl::rec_parse(m.items[k].of(kSeed)), value[k]) << key << k;
        } else {
            EXPECT_TRUE(m.items.empty()) << key;
        }
    }
}

TEST(RecordScan, RefusesWhatIsNoDictionaryOrTooDeep) {
    struct Case {
        std::string text;
        int depth;
        bool accepted;
    } cases[] = {
        {"{}", 1, true},
        {"\xEF\xBB\xBF{\"a\":1}", 1, true},
        {"[1]", 5, false},
        {"\"text\"", 5, false},
        {"{\"a\":[[1]]}", 3, true},
        {"{\"a\":[[1]]}", 2, false},
        {"{\"a\":1} x", 5, false},
        {"{\"a\":1e999}", 5, false},
        {"{\"a\":1e-999}", 5, true},
        {"{\"a\":" + std::string(400, '9') + "}", 5, false},
        {"{\"a\":\"\x01\"}", 5, false},
        {"{\"a\":\"\xC0\x80\"}", 5, false},
        {"{\"a\":\"\xED\xA0\x80\"}", 5, false},
        {"{\"a\":\"\\udc00\"}", 5, false},
        {"{\"a\":01}", 5, false},
        {"{\"a\":-}", 5, false},
        {"{\"a\":1.}", 5, false},
        {"{\"a\":tru}", 5, false},
        {"{\"a\" 1}", 5, false},
        {"", 5, false},
    };
    // Some rows differ only at an edge: 1e-999 is accepted, as it merely shrinks to zero, while
    // 1e999 and 400 nines exceed a double and are refused. The same nested list passes at depth 3
    // and fails at 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto members = dl::rec_scan_object(c.text, c.depth, &error);
        EXPECT_EQ(members.has_value(), c.accepted) << error;
        // Holds the table itself to the parser, so a wrong row shows up too.
        EXPECT_EQ(members.has_value(), parser_takes_dictionary(c.text, c.depth));
        if (!members) {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(RecordScan, AgreesWithTheParserOnDamagedTexts) {
    // Seeded damage to a valid text: bytes changed, dropped and doubled.
    std::mt19937 random(20240501);
    const std::string seed = kSeed;
    const char alphabet[] = "{}[]\",:.-+eE0123456789 \\u\xC3\xA9\xED\xF0\x80\x01tfn";
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string text = seed;
        const int edits = 1 + int(random() % 3);
        for (int e = 0; e < edits; ++e) {
            // The size can't be zero here: a round makes at most three edits, and the seed is
            // hundreds of bytes long.
            const size_t at = random() % text.size();
            switch (random() % 3) {
            case 0:
                // sizeof counts the literal's closing zero, so 1 is taken off to pick from the
                // written characters only. The pick may equal the byte it replaces, leaving the
                // text valid.
                text[at] = alphabet[random() % (sizeof alphabet - 1)];
                break;
            case 1:
                text.erase(at, 1);
                break;
            default:
                text.insert(at, 1, text[at]);
            }
        }
        const bool ours = dl::rec_scan_object(text, 200).has_value();
        // Stops at the first disagreement and prints the damaged text, which the fixed random seed
        // makes repeatable.
        ASSERT_EQ(ours, parser_takes_dictionary(text, 200)) << text;
        accepted += ours;
    }
    // Both answers occur, so the comparison means something.
    EXPECT_GT(accepted, 100);
    EXPECT_LT(accepted, 3900);
}
