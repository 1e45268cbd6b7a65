/*
 * Checks the CSV parser by itself, then a translation table filled from CSV text or from a folder,
 * and then the global lookup that goes by the current locale. The parser tests compare rows, start
 * lines and error texts; the table tests look at which texts a table holds after good and refused
 * input. The service tests share one global table, one current locale and one set of listeners, so
 * their fixture undoes all three after each test and the next can count on zh and an empty table.
 */
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/text/translation.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// Keeps the cell texts alone, so that a whole parse can be compared with a literal; the start
// lines have a test of their own.
Rows fields_of(const std::vector<dl::CsvRow>& rows) {
    Rows out;
    for (const auto& r : rows)
        out.push_back(r.fields);
    return out;
}

// Binary mode writes the bytes as given. A text-mode stream may change line endings on some
// platforms, and the tables written here mix LF and CRLF on purpose. The stream closes on return,
// so the file is complete before a folder is read.
void write_file(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Restores the zh locale and drops the listeners a test added.
class TranslationService : public ::testing::Test {
protected:
    void TearDown() override {
        for (int id : ids)
            dl::remove_locale_listener(id);
        // Comes after the listeners are gone: their lambdas hold references to locals of the
        // finished test body, and a switch from en back to zh would call them.
        dl::set_locale("zh");
        dl::translations().clear();
    }
    // Listeners to remove at teardown. An id may have been removed by the test already, so a
    // second removal has to be harmless.
    std::vector<int> ids;
    // As a member it records from before the test body until after TearDown, so counts cover the
    // whole test.
    LogCapture log;
};

} // namespace

// Each kind of line break inside quotes becomes one \n: in a\r\rb\r\r\n the four breaks are \r,
// \r, \r and \r\n, which gives a\n\nb\n\n. A field written as four quotes is an outer pair around
// one doubled quote, so it reads as a single quote. A blank line gives no row, while a line with
// just an empty quoted field gives a row with one empty cell.
TEST(Csv, SplitsQuotedFieldsWithCommasQuotesAndLineBreaks) {
    struct Case {
        const char* name;
        std::string text;
        Rows rows;
    } cases[] = {
        {"plain", "key,zh,en\na,甲,A\n", {{"key", "zh", "en"}, {"a", "甲", "A"}}},
        {"no final line break", "a,b", {{"a", "b"}}},
        {"comma in quotes", "k,\"x, y\",z", {{"k", "x, y", "z"}}},
        {"doubled quote", "k,\"say \"\"hi\"\"\",\"\"\"\"", {{"k", "say \"hi\"", "\""}}},
        {"line break in quotes",
         "k,\"one\ntwo\",e\nk2,a,b",
         {{"k", "one\ntwo", "e"}, {"k2", "a", "b"}}},
        {"CRLF rows and CRLF inside quotes",
         "k,\"a\r\nb\",c\r\nk2,d,e\r\n",
         {{"k", "a\nb", "c"}, {"k2", "d", "e"}}},
        {"CR rows and CR inside quotes",
         "k,\"a\r\rb\r\r\n\",c\rk2",
         {{"k", "a\n\nb\n\n", "c"}, {"k2"}}},
        {"byte order mark", "\xEF\xBB\xBFkey,zh,en", {{"key", "zh", "en"}}},
        {"empty fields", ",,\n\"\",x,", {{"", "", ""}, {"", "x", ""}}},
        {"blank lines skipped", "a\n\n\r\nb\n\n", {{"a"}, {"b"}}},
        {"quoted empty line kept", "\"\"\n", {{""}}},
        {"quote inside unquoted field", "k,5\" screen,x", {{"k", "5\" screen", "x"}}},
        {"empty text", "", {}},
    };
    for (const auto& c : cases) {
        std::vector<dl::CsvRow> rows;
        std::string error;
        ASSERT_TRUE(dl::parse_csv(c.text, rows, &error)) << c.name << ": " << error;
        EXPECT_EQ(fields_of(rows), c.rows) << c.name;
    }
}

TEST(Csv, RowsKnowTheLineTheyStartOn) {
    std::vector<dl::CsvRow> rows;
    ASSERT_TRUE(dl::parse_csv("a\n\"b\nc\"\n\nd", rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].line, 1);
    EXPECT_EQ(rows[1].line, 2);
    EXPECT_EQ(rows[2].line, 5);
}

TEST(Csv, MalformedTextIsReportedWithItsLine) {
    struct Case {
        std::string text;
        const char* error_part;
    } cases[] = {
        {"key,zh,en\na,\"never closed,x\n", "line 2: quote is never closed"},
        {"key,zh,en\na,\"closed\"junk,x\n", "line 2: text after a closing quote"},
        {"key,zh,en\n\na,\"x\" ,y", "line 3: text after a closing quote"},
        {"key,zh,en\na,\xC3\x28,x", "line 2: text is not valid UTF-8"},
        {"key,zh,en\na,\xED\xA0\x80,x", "line 2: text is not valid UTF-8"}, // surrogate
        {"key,zh,en\na,\xC0\xAF,x", "line 2: text is not valid UTF-8"},     // overlong
        {"key,zh,en\na,\xF0\x9F\x98", "line 2: text is not valid UTF-8"},   // cut short
        {std::string("key,zh,en\na,\0,x", 15), "line 2: text holds a NUL"},
    };
    for (const auto& c : cases) {
        std::vector<dl::CsvRow> rows;
        std::string error;
        EXPECT_FALSE(dl::parse_csv(c.text, rows, &error)) << c.text;
        EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
        // The good header row before the fault is not handed out either: a failed parse leaves no
        // partial result.
        EXPECT_TRUE(rows.empty());
    }
}

TEST(TranslationTable, RefusesMalformedFilesWholeAndKeepsWhatWasThere) {
    struct Case {
        const char* text;
        const char* error_part;
    } cases[] = {
        {"", "no header row"},
        {"key,en,zh\na,b,c", "header row must be exactly key,zh,en"},
        {"Key,zh,en\na,b,c", "header row"},
        {"key,zh\na,b", "header row"},
        {"key,zh,en,fr\na,b,c,d", "header row"},
        {"key,zh,en\nnew,x,y\na,b\n", "line 3: 2 columns where 3 are expected"},
        {"key,zh,en\nnew,x,y\na,b,c,d\n", "line 3: 4 columns"},
        {"key,zh,en\nnew,x,y\n,b,c\n", "line 3: texts without a key"},
        {"key,zh,en\nnew,\"x,y\n", "quote is never closed"},
    };
    // One table serves all the cases, so a row that slipped in from any refused file would show in
    // the size or the lookup of a later one too.
    dl::TranslationTable table;
    ASSERT_TRUE(table.add_csv("key,zh,en\nold,旧,old\n", "base.csv"));
    for (const auto& c : cases) {
        // A new capture for each case, so that the count of 1 below belongs to this file alone.
        LogCapture log;
        std::string error;
        EXPECT_FALSE(table.add_csv(c.text, "bad.csv", &error)) << c.text;
        EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
        EXPECT_EQ(log.count(dl::LogLevel::Error, "[Translation] bad.csv refused"), 1);
        EXPECT_EQ(table.size(), 1u);
        // Several cases put a good row for "new" ahead of the bad line. Adding rows while checking
        // them would leave that row behind; it must not be found.
        EXPECT_EQ(table.find("new", "zh"), nullptr);
    }
    ASSERT_NE(table.find("old", "en"), nullptr);
    EXPECT_EQ(*table.find("old", "en"), "old");
}

TEST(TranslationTable, ReadsFolderInNameOrderAndLaterKeysWinWithAWarning) {
    TempFolder dir;
    // Written before a_early.csv, so that the order of creation differs from the order of names
    // that the reading must follow.
    write_file(dir / "b_late.csv", "key,zh,en\nshared,后,late\nonly_b,乙,B\n");
    write_file(dir / "a_early.csv", "\xEF\xBB\xBFkey,zh,en\r\nshared,先,early\r\nonly_a,甲,A\r\n");
    write_file(dir / "notes.txt", "not,a,table\n");
    write_file(dir / "c_broken.csv", "key,zh,en\nx,\"open\n");
    dl::TranslationTable table;
    LogCapture log;
    // One refused file makes the answer false, yet the tables of the other files stay: shared,
    // only_a and only_b make the three keys below.
    EXPECT_FALSE(table.add_folder(dir.path())); // the broken file is reported
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(*table.find("shared", "en"), "late");
    EXPECT_EQ(*table.find("shared", "zh"), "后");
    EXPECT_EQ(*table.find("only_a", "en"), "A");
    EXPECT_EQ(table.find("only_a", "fr"), nullptr);
    EXPECT_EQ(log.count(dl::LogLevel::Warning, "\"shared\" of a_early.csv is given again in "
                                               "b_late.csv"),
              1);
    EXPECT_EQ(log.count(dl::LogLevel::Error, "c_broken.csv"), 1);

    EXPECT_FALSE(dl::TranslationTable().add_folder(dir / "missing"));
}

TEST(TranslationTable, TheGamesOwnTablesAreWellFormed) {
    const std::string dir = std::string(DEWLANE_TEST_SOURCE_DIR) + "/../Assets/Translations";
    // Checked first, so that a wrong path fails here and is not taken for a fault in the tables.
    ASSERT_TRUE(fs::is_directory(dir));
    LogCapture log;
    dl::TranslationTable table;
    EXPECT_TRUE(table.add_folder(dir));
    EXPECT_EQ(log.count(dl::LogLevel::Error), 0);
    EXPECT_EQ(log.count(dl::LogLevel::Warning), 0); // no key is given twice
}

TEST_F(TranslationService, LooksUpTheCurrentLocaleAndSwitches) {
    ASSERT_TRUE(dl::translations().add_csv(
        "key,zh,en\nToastInfo_addArchiveSuccess,新建存档成功,\"Save created, good luck!\"\n"
        "OnlyZh,只有中文,\n",
        "t.csv"));
    EXPECT_EQ(dl::locale(), "zh");
    EXPECT_EQ(dl::tr("ToastInfo_addArchiveSuccess"), "新建存档成功");
    EXPECT_TRUE(dl::set_locale("en"));
    EXPECT_EQ(dl::tr("ToastInfo_addArchiveSuccess"), "Save created, good luck!");
    // An empty cell counts as missing in that language only.
    EXPECT_EQ(dl::tr("OnlyZh"), "OnlyZh");
    EXPECT_FALSE(dl::set_locale("fr"));
    // A refused locale leaves the current one in force.
    EXPECT_EQ(dl::locale(), "en");
    EXPECT_EQ(log.count(dl::LogLevel::Error, "unknown locale \"fr\""), 1);
    EXPECT_TRUE(dl::set_locale("zh"));
    EXPECT_EQ(dl::tr("OnlyZh"), "只有中文");
}

TEST_F(TranslationService, MissingKeyGivesTheKeyAndIsLoggedOncePerLocale) {
    const std::string key = "HomeScene_noSuchKey_" + std::to_string(::getpid());
    EXPECT_EQ(dl::tr(key), key);
    EXPECT_EQ(dl::tr(key), key);
    EXPECT_EQ(log.count(dl::LogLevel::Warning, key), 1);
    dl::set_locale("en");
    EXPECT_EQ(dl::tr(key), key);
    // Two lookups in zh gave one warning and the first in en gives another, so what has been
    // reported is remembered per locale and key.
    EXPECT_EQ(log.count(dl::LogLevel::Warning, key), 2);
    // A blank text is no key: it stays blank and is not reported.
    EXPECT_EQ(dl::tr(""), "");
    // Counts warnings with any text, so the blank key must have added none to the two above.
    EXPECT_EQ(log.count(dl::LogLevel::Warning), 2);
}

TEST_F(TranslationService, ListenersHearEachChangeAndMayRemoveListenersWhileCalled) {
    std::vector<std::string> heard;
    int second = 0;
    ids.push_back(dl::add_locale_listener([&](const std::string& loc) {
        heard.push_back("first:" + loc);
        // Captured by reference, so the id is read when the listener is called, after the line
        // below has set it. Copied here it would still be 0.
        dl::remove_locale_listener(second); // removes the next one before it is called
    }));
    second = dl::add_locale_listener([&](const std::string& loc) { heard.push_back("2:" + loc); });
    int self = 0;
    // The listener's own id is known only once it has been added, hence the variable declared
    // first and captured by reference.
    self = dl::add_locale_listener([&](const std::string& loc) {
        heard.push_back("self:" + loc);
        dl::remove_locale_listener(self);
    });
    ids.push_back(second);

    EXPECT_TRUE(dl::set_locale("zh")); // no change, no call
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(dl::set_locale("en"));
    // The second listener is gone before its turn, and its removal in the middle of the round must
    // not make the round skip the third.
    EXPECT_EQ(heard, (std::vector<std::string>{"first:en", "self:en"}));
    heard.clear();
    dl::set_locale("fr"); // refused, no call
    EXPECT_TRUE(dl::set_locale("zh"));
    // The third removed itself in the last round, so the first is alone. It asks again to remove
    // the second, which changes nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{"first:zh"}));
}
