/*
 * Checks how records are sealed into password-protected files under a user folder, read back, and
 * refused when the content, path or size is wrong. Most tests share a fixture that points the
 * library at a temporary folder and turns syncing off through process-wide hooks, then undoes
 * both. A test usually writes through the library, alters the raw bytes or installs a failing
 * hook, and reads again to compare status, reason and record. Several checks rest on the file
 * layout: a 52-byte header (magic and format in 12 bytes, salt in 16, nonce in 24), the enciphered
 * text and a 16-byte tag. The tests that need no files cover text parsing and the escaping of text
 * for messages.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/core/paths.h"
#include "engine/io/secure_file.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using dl::ReadStatus;
using dl::Record;

namespace {

constexpr const char* kPassword = "kelpo@trimsy";

// Reads the raw bytes without deciphering them, so tests can compare and cut files by offset.
// Binary mode matters: line-end translation would shift those offsets.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts bytes in place behind the library's back, with neither sealing nor a temporary file. The
// old content is dropped first, so a shorter file keeps no tail of a longer one.
void write_bytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each value here can go wrong in its own way on a round trip. Keys are out of alphabetical order,
// so a sorting container shows up; 1.0 and 2.0 must not turn into integers; empty arrays and
// objects must not turn into null.
Record sample_record() {
    Record r = Record::object();
    r["version"] = "0.5.2";
    r["zeta"] = 1;
    r["alpha"] = 1.0;
    r["sound"] = 8;
    r["battlegamespeed"] = 2.0;
    r["flags"] = {true, false, nullptr};
    r["text"] = "存档 \"quoted\", commas\nand a line break";
    r["game"] = Record::array({{{"type", "empty"}}, {{"type", "game"}, {"scene", "home"}}});
    r["nested"] = {{"b", {{"y", {1, 2.5, "3"}}, {"x", Record::object()}}}, {"a", Record::array()}};
    // This is 2^53 + 1, which a double cannot hold: a detour through floating point would give
    // 9007199254740992.
    r["big"] = 9007199254740993LL;
    r["negative"] = -42;
    r["tiny"] = 1e-300;
    return r;
}

class SecureFileTest : public ::testing::Test {
protected:
    // The folder must be set before make_dirs, because library paths are relative to it. Tests
    // write straight into "game", so a failure here ends the test before its body runs.
    void SetUp() override {
        dl::set_user_data_dir(dir.path());
        dl::FileSystemHooks hooks;
        hooks.sync = false; // durability is not under test; keeps the tests fast
        dl::set_file_system_hooks(hooks);
        ASSERT_TRUE(dl::make_dirs("game"));
    }
    // Hooks and user folder outlive the fixture object, so they are reset here. Some hooks also
    // capture locals of a test by reference and must not be left installed.
    void TearDown() override {
        dl::set_file_system_hooks({});
        dl::set_user_data_dir("");
    }
    std::string full(const std::string& rel) const { return dir / rel; }

    TempFolder dir;
    LogCapture log;
};

} // namespace

TEST_F(SecureFileTest, RoundTripKeepsTypesKeyOrderAndNesting) {
    const Record r = sample_record();
    std::string error;
    ASSERT_TRUE(dl::write_record("game/game_data.dat", r, kPassword, &error)) << error;
    dl::ReadResult back = dl::read_record("game/game_data.dat", kPassword);
    ASSERT_EQ(back.status, ReadStatus::Ok) << back.reason;
    // Equal text covers values and order together; the type checks that follow give a clearer
    // message when a number changes kind.
    EXPECT_EQ(dl::rec_dump(back.record), dl::rec_dump(r));
    EXPECT_TRUE(back.record["zeta"].is_number_integer());
    EXPECT_TRUE(back.record["alpha"].is_number_float());
    EXPECT_TRUE(back.record["nested"]["b"]["y"][1].is_number_float());
    EXPECT_TRUE(back.record["flags"][0].is_boolean());
    EXPECT_EQ(back.record["big"].get<int64_t>(), 9007199254740993LL);
    std::vector<std::string> keys;
    for (const auto& [k, v] : back.record["nested"]["b"].items())
        keys.push_back(k);
    // "y" was inserted before "x", so a sorted map would give the reverse.
    EXPECT_EQ(keys, (std::vector<std::string>{"y", "x"}));
    EXPECT_EQ(back.record.begin().key(), "version");
}

TEST_F(SecureFileTest, RoundTripOfValuesThatAreNotDictionaries) {
    const Record values[] = {Record(1),        Record(1.0),     Record("text"), Record::array(),
                             Record::object(), Record(nullptr), Record(false)};
    for (const auto& v : values) {
        ASSERT_TRUE(dl::write_record("game/value.dat", v, kPassword));
        auto back = dl::read_record("game/value.dat", kPassword);
        ASSERT_EQ(back.status, ReadStatus::Ok) << v.dump();
        EXPECT_EQ(dl::rec_dump(back.record), dl::rec_dump(v));
        // Whole numbers may come back signed or unsigned; they stay whole.
        EXPECT_EQ(back.record.is_number_integer(), v.is_number_integer()) << v.dump();
        EXPECT_EQ(back.record.is_number_float(), v.is_number_float()) << v.dump();
        // Numbers are left out because a positive integer may change between the signed and
        // unsigned type, as with Record(1).
        if (!v.is_number()) {
            EXPECT_EQ(back.record.type(), v.type()) << v.dump();
        }
    }
}

TEST_F(SecureFileTest, MissingFileOrFolderIsNoFile) {
    EXPECT_EQ(dl::read_record("game/game_data.dat", kPassword).status, ReadStatus::NoFile);
    EXPECT_EQ(dl::read_record("nowhere/game_data.dat", kPassword).status, ReadStatus::NoFile);
    EXPECT_FALSE(dl::exists("game/game_data.dat"));
}

TEST_F(SecureFileTest, WrongPasswordIsUnreadable) {
    ASSERT_TRUE(dl::write_record("game/game_data.dat", sample_record(), kPassword));
    // The first differs only in the case of the last letter and the last only by a trailing space,
    // so the password must be used exactly as given, neither trimmed nor case-folded.
    for (const char* wrong : {"kelpo@trimsY", "", "kelpo@trimsy "}) {
        auto r = dl::read_record("game/game_data.dat", wrong);
        EXPECT_EQ(r.status, ReadStatus::Unreadable) << wrong;
        EXPECT_TRUE(r.record.is_null());
        EXPECT_FALSE(r.reason.empty());
    }
    // The failed attempts must not have changed the file or spoiled what is remembered about its
    // key.
    EXPECT_EQ(dl::read_record("game/game_data.dat", kPassword).status, ReadStatus::Ok);
}

// Covers header, enciphered text and tag alike. The text {"a":1,"b":"x"} has 15 bytes, so the file
// has 52 + 15 + 16 = 83 bytes and the loops make 83 * 3 = 249 damaged versions.
TEST_F(SecureFileTest, AnyChangedByteMakesTheFileUnreadable) {
    ASSERT_TRUE(dl::write_record("game/small.dat", Record{{"a", 1}, {"b", "x"}}, kPassword));
    const std::string good = read_bytes(full("game/small.dat"));
    ASSERT_GT(good.size(), 52u);
    for (size_t at = 0; at < good.size(); ++at) {
        // Flips the lowest bit, the highest bit and then the whole byte. No mask is zero, so the
        // byte really changes each time.
        for (unsigned char mask : {0x01, 0x80, 0xFF}) {
            std::string bad = good;
            bad[at] = static_cast<char>(bad[at] ^ mask);
            write_bytes(full("game/small.dat"), bad);
            auto r = dl::read_record("game/small.dat", kPassword);
            // The unary plus prints the mask as a number; an unsigned char would be printed as a
            // character.
            ASSERT_EQ(r.status, ReadStatus::Unreadable) << "offset " << at << " mask " << +mask;
            EXPECT_TRUE(r.record.is_null());
        }
    }
}

TEST_F(SecureFileTest, TruncatedOrExtendedFileIsUnreadable) {
    ASSERT_TRUE(dl::write_record("game/small.dat", Record{{"a", 1}}, kPassword));
    const std::string good = read_bytes(full("game/small.dat"));
    // Length 0 is included: an empty file that exists is Unreadable, not NoFile, so a caller can
    // tell lost content from a first start.
    for (size_t len = 0; len < good.size(); ++len) {
        write_bytes(full("game/small.dat"), good.substr(0, len));
        auto r = dl::read_record("game/small.dat", kPassword);
        ASSERT_EQ(r.status, ReadStatus::Unreadable) << "length " << len;
        EXPECT_FALSE(r.reason.empty());
    }
    // One byte too many must fail as well, even though the whole valid file stands before it.
    write_bytes(full("game/small.dat"), good + '\0');
    EXPECT_EQ(dl::read_record("game/small.dat", kPassword).status, ReadStatus::Unreadable);
}

TEST_F(SecureFileTest, FilesThatAreNotOursAreUnreadableWithAReason) {
    std::string sealed = *dl::seal_record(Record{{"a", 1}}, kPassword);
    std::string newer_format = sealed;
    // Offset 8 lies in the format number, right after the magic. The expected reason names the
    // format, so this must be noticed before the content is reported as damaged.
    newer_format[8] = 2;
    // The 60-byte case has the full 52-byte header but only 8 bytes after it, fewer than the 16 of
    // the tag, hence "truncated".
    struct Case {
        std::string bytes;
        const char* reason_part;
    } cases[] = {
        {R"({"version":"0.5.2"})", "not a dewlane record file"},
        {std::string(200, '\x5a'), "not a dewlane record file"},
        {newer_format, "unknown file format 2"},
        {sealed.substr(0, 60), "truncated"},
    };
    for (const auto& c : cases) {
        write_bytes(full("game/other.dat"), c.bytes);
        auto r = dl::read_record("game/other.dat", kPassword);
        EXPECT_EQ(r.status, ReadStatus::Unreadable);
        EXPECT_NE(r.reason.find(c.reason_part), std::string::npos) << r.reason;
    }
    // A folder under the file's name counts as bad content, not as a missing file.
    fs::create_directories(full("game/a_folder"));
    EXPECT_EQ(dl::read_record("game/a_folder", kPassword).status, ReadStatus::Unreadable);
}

// With the same password and salt the key stays the same between writes, so the nonce has to
// differ each time even when the record does not.
TEST_F(SecureFileTest, EveryWriteHasAFreshNonceAndKeepsTheSaltOfTheRun) {
    const Record r = sample_record();
    ASSERT_TRUE(dl::write_record("game/a.dat", r, kPassword));
    const std::string first = read_bytes(full("game/a.dat"));
    ASSERT_TRUE(dl::write_record("game/a.dat", r, kPassword));
    const std::string second = read_bytes(full("game/a.dat"));
    EXPECT_EQ(first.substr(0, 28), second.substr(0, 28));   // magic, format, salt
    EXPECT_NE(first.substr(28, 24), second.substr(28, 24)); // nonce

    // A new run that reads the file goes on writing with the file's salt.
    dl::clear_key_cache();
    // The read has to come before the write: with the cache cleared, the file is where the old
    // salt can be found. Without clearing, the remembered salt would let this pass without testing
    // the read.
    ASSERT_EQ(dl::read_record("game/a.dat", kPassword).status, ReadStatus::Ok);
    ASSERT_TRUE(dl::write_record("game/a.dat", r, kPassword));
    EXPECT_EQ(read_bytes(full("game/a.dat")).substr(12, 16), first.substr(12, 16));
}

// Makes one step of a write fail at a time. Up to and including the rename, the old record must
// survive. A failed folder sync comes after the rename, when the new record is already in place,
// so that write counts as a success.
TEST_F(SecureFileTest, FailedWriteLeavesTheOldFileReadable) {
    const Record old_record{{"version", "0.5.2"}, {"sound", 3}};
    const Record new_record{{"version", "0.5.2"}, {"sound", 9}};
    struct Case {
        dl::FileStep step;
        bool sync;
        bool write_succeeds;
    } cases[] = {
        {dl::FileStep::OpenTemp, false, false}, {dl::FileStep::Write, false, false},
        {dl::FileStep::SyncFile, true, false},  {dl::FileStep::Rename, false, false},
        {dl::FileStep::SyncFolder, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        // Removes the failing hook of the previous round, which would otherwise break the write of
        // the old record and refers to a counter that is gone.
        dl::set_file_system_hooks({});
        ASSERT_TRUE(dl::write_record("game/game_data.dat", old_record, kPassword));
        int asked = 0;
        dl::FileSystemHooks hooks;
        // The two sync steps are reached only with syncing on, so their cases ask for it.
        hooks.sync = c.sync;
        hooks.fail = [&](dl::FileStep step, const std::string&) {
            if (step != c.step) return false;
            ++asked;
            return true;
        };
        dl::set_file_system_hooks(hooks);
        std::string error;
        EXPECT_EQ(dl::write_record("game/game_data.dat", new_record, kPassword, &error),
                  c.write_succeeds);
        // Shows that the step was really reached, and was not retried after failing. Without this,
        // a step that is never asked for would pass unnoticed in the success case.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(error.empty(), c.write_succeeds) << error;
        auto back = dl::read_record("game/game_data.dat", kPassword);
        ASSERT_EQ(back.status, ReadStatus::Ok);
        EXPECT_EQ(back.record, c.write_succeeds ? new_record : old_record);
        // No temporary file is left behind.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(full("game")))
            names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"game_data.dat"});
    }
}

// Writing does not create folders; the caller has to use make_dirs first.
TEST_F(SecureFileTest, WriteIntoAMissingFolderFailsWithAReason) {
    std::string error;
    EXPECT_FALSE(dl::write_record("missing/game_data.dat", Record{{"a", 1}}, kPassword, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(log.count(dl::LogLevel::Error, "[SecureFile] cannot write missing/game_data.dat"), 1);
}

TEST_F(SecureFileTest, PathsOutsideTheUserFolderAreRefused) {
    const std::string outside = fs::path(dir.path()).parent_path().string();
    // Built from the temporary folder's own name, so the file looked for in the shared parent
    // folder is unlikely to belong to something else.
    const std::string escape_name = fs::path(dir.path()).filename().string() + "-escape.dat";
    // Three ways out: a leading "..", an absolute path, and a path that starts inside. In the
    // last, the first ".." only returns to the user folder and the second leaves it.
    const std::string refused[] = {"../" + escape_name, outside + "/" + escape_name,
                                   "game/../../" + escape_name};
    // The source must exist, or the copy and rename below would fail for that reason and prove
    // nothing about the target path.
    ASSERT_TRUE(dl::write_record("game/in.dat", Record{{"a", 1}}, kPassword));
    for (const auto& p : refused) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(dl::write_record(p, Record{{"a", 1}}, kPassword));
        EXPECT_EQ(dl::read_record(p, kPassword).status, ReadStatus::Unreadable);
        EXPECT_FALSE(dl::make_dirs(p));
        EXPECT_FALSE(dl::exists(p));
        EXPECT_FALSE(dl::copy_file("game/in.dat", p));
        EXPECT_FALSE(dl::rename_aside("game/in.dat", p));
        EXPECT_FALSE(fs::exists(outside + "/" + escape_name));
    }
    EXPECT_TRUE(dl::exists("game/in.dat"));
    // Six library calls for each of three paths should each log a refusal, so at least 18 lines.
    EXPECT_GE(log.count(dl::LogLevel::Error, "refused path"), 6 * 3);
}

TEST_F(SecureFileTest, MakeDirsCreatesParentsAndFailsWhereAFileStands) {
    EXPECT_TRUE(dl::make_dirs("a/b/c"));
    EXPECT_TRUE(fs::is_directory(full("a/b/c")));
    EXPECT_TRUE(dl::make_dirs("a/b")); // already there
    write_bytes(full("a/file"), "x");
    EXPECT_FALSE(dl::make_dirs("a/file"));
    // A parent that is a file blocks the path just as a file at its end does.
    EXPECT_FALSE(dl::make_dirs("a/file/sub"));

    // The user folder itself is created too.
    TempFolder other;
    // Replaces the fixture's folder for the rest of this test; TearDown clears it.
    dl::set_user_data_dir(other / "not/yet/there");
    EXPECT_TRUE(dl::make_dirs("game"));
    EXPECT_TRUE(fs::is_directory(other / "not/yet/there/game"));
}

// The two calls treat an existing target in opposite ways: copy_file replaces it, while
// rename_aside refuses, so a file set aside earlier is not lost.
TEST_F(SecureFileTest, RenameAsideNeverReplacesAFileAndCopyReplacesAtomically) {
    ASSERT_TRUE(dl::write_record("game/game_data.dat", Record{{"n", 1}}, kPassword));
    ASSERT_TRUE(dl::copy_file("game/game_data.dat", "game/game_data.dat.prev"));
    ASSERT_TRUE(dl::write_record("game/game_data.dat", Record{{"n", 2}}, kPassword));
    // The target already holds n = 1 from the first copy, so reading n = 2 proves it was replaced.
    ASSERT_TRUE(dl::copy_file("game/game_data.dat", "game/game_data.dat.prev"));
    EXPECT_EQ(dl::read_record("game/game_data.dat.prev", kPassword).record, (Record{{"n", 2}}));

    ASSERT_TRUE(dl::rename_aside("game/game_data.dat", "game/game_data.dat.unreadable-1"));
    EXPECT_FALSE(dl::exists("game/game_data.dat"));
    EXPECT_EQ(dl::read_record("game/game_data.dat.unreadable-1", kPassword).record,
              (Record{{"n", 2}}));

    // A second file moved to the same name would destroy the first.
    EXPECT_FALSE(dl::rename_aside("game/game_data.dat.prev", "game/game_data.dat.unreadable-1"));
    EXPECT_TRUE(dl::exists("game/game_data.dat.prev"));
    EXPECT_FALSE(dl::rename_aside("game/none.dat", "game/none2.dat"));
    EXPECT_FALSE(dl::copy_file("game/none.dat", "game/none2.dat"));
    EXPECT_FALSE(dl::exists("game/none2.dat"));

    // A copy that fails midway leaves the old target as it was.
    dl::FileSystemHooks hooks;
    hooks.sync = false;
    // The copy goes through the same Write step as write_record, so the same hook can stop it.
    hooks.fail = [](dl::FileStep step, const std::string&) { return step == dl::FileStep::Write; };
    dl::set_file_system_hooks(hooks);
    EXPECT_FALSE(dl::copy_file("game/game_data.dat.unreadable-1", "game/game_data.dat.prev"));
    EXPECT_EQ(dl::read_record("game/game_data.dat.prev", kPassword).record, (Record{{"n", 2}}));
}

TEST(RecordText, NestingDeeperThanTheLimitIsRefused) {
    // Repeats the opening text depth times, then the closing text as often: depth 2 with "[" and
    // "]" gives "[[]]".
    auto nested = [](int depth, const char* open, const char* close) {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += open;
        for (int i = 0; i < depth; ++i)
            s += close;
        return s;
    };
    const int limit = dl::max_record_depth;
    // Each {"k":[ opens two levels, so limit repeats reach twice the limit and are refused, while
    // limit / 2 repeats stay within it. The 100000 brackets must be refused without exhausting the
    // stack. A repeated key is accepted; empty text, a trailing comma and invalid UTF-8 are not.
    struct Case {
        std::string text;
        bool ok;
    } cases[] = {
        {nested(limit, "[", "]"), true},
        {nested(limit + 1, "[", "]"), false},
        {nested(limit, "{\"k\":[", "]}"), false},
        {nested(limit / 2, "{\"k\":[", "]}"), true},
        {"[" + std::string(100000, '[') + "]", false},
        // Brackets inside texts, also after escaped quotes, do not count.
        {"[\"" + std::string(1000, '[') + "\"]", true},
        {"[\"\\\"" + std::string(1000, '[') + "\"]", true},
        {"{\"a\":1,\"a\":2}", true},
        {"", false},
        {"[1,]", false},
        {"\"\xff\"", false},
    };
    for (const auto& c : cases) {
        std::string why;
        auto r = dl::parse_record_text(c.text, &why);
        EXPECT_EQ(r.has_value(), c.ok) << c.text.substr(0, 40);
        // A reason is given exactly when parsing fails.
        EXPECT_EQ(why.empty(), c.ok) << why;
    }
}

// Losing one character is better than losing the whole save. Only the type is compared, since the
// parser refuses a raw 0xff and the text therefore cannot come back byte for byte.
TEST_F(SecureFileTest, RecordWithInvalidUtf8TextIsStillWritten) {
    Record r{{"name", std::string("bad \xff byte")}};
    std::string error;
    ASSERT_TRUE(dl::write_record("game/u.dat", r, kPassword, &error)) << error;
    auto back = dl::read_record("game/u.dat", kPassword);
    ASSERT_EQ(back.status, ReadStatus::Ok);
    EXPECT_TRUE(back.record["name"].is_string());
}

TEST_F(SecureFileTest, ARecordTooLargeToReadBackIsNeverWritten) {
    // The limit lowered from 64 MiB keeps the test small; the rule is the same.
    dl::FileSystemHooks hooks;
    hooks.sync = false;
    hooks.max_bytes = 4096;
    dl::set_file_system_hooks(hooks);
    // {"a":"..."} sealed: header, the text and the tag.
    const size_t overhead = 52 + std::string(R"({"a":""})").size() + 16;
    const Record fits{{"a", std::string(hooks.max_bytes - overhead, 'x')}};
    std::string error;
    ASSERT_TRUE(dl::write_record("game/big.dat", fits, kPassword, &error)) << error;
    // A file of exactly the limit is still allowed, for writing and reading.
    EXPECT_EQ(fs::file_size(full("game/big.dat")), hooks.max_bytes);
    EXPECT_EQ(dl::read_record("game/big.dat", kPassword).record, fits);

    // One byte more would be refused by the reader: the writer refuses it,
    // reports why and leaves the old file as it was.
    const Record too_big{{"a", std::string(hooks.max_bytes - overhead + 1, 'x')}};
    EXPECT_FALSE(dl::write_record("game/big.dat", too_big, kPassword, &error));
    EXPECT_NE(error.find("too large to be read back"), std::string::npos) << error;
    EXPECT_EQ(log.count(dl::LogLevel::Error, "cannot write game/big.dat"), 1);
    EXPECT_EQ(dl::read_record("game/big.dat", kPassword).record, fits);
    // The default limit is 67108864 bytes; the hook lowers it for the test without changing this
    // constant.
    EXPECT_EQ(dl::max_file_bytes, size_t{64} << 20);
}

// Inaccessible means the content was never seen, so it says nothing about damage. A caller that
// treated it as Unreadable could set a good file aside.
TEST_F(SecureFileTest, AFileTheSystemWillNotGiveIsInaccessibleNotUnreadable) {
    ASSERT_TRUE(dl::write_record("game/a.dat", Record{{"n", 1}}, kPassword));
    dl::FileSystemHooks hooks;
    hooks.sync = false;
    hooks.fail = [](dl::FileStep step, const std::string&) { return step == dl::FileStep::Read; };
    dl::set_file_system_hooks(hooks);
    auto r = dl::read_record("game/a.dat", kPassword);
    EXPECT_EQ(r.status, ReadStatus::Inaccessible);
    EXPECT_NE(r.reason.find("cannot read"), std::string::npos) << r.reason;
    EXPECT_EQ(log.count(dl::LogLevel::Warning, "game/a.dat cannot be read"), 1);
    // A missing file stays missing; a folder in its place is bad content.
    EXPECT_EQ(dl::read_record("game/none.dat", kPassword).status, ReadStatus::NoFile);
    // Once reading works again the same file is fine, so the failed attempt did not alter it.
    dl::set_file_system_hooks({});
    EXPECT_EQ(dl::read_record("game/a.dat", kPassword).status, ReadStatus::Ok);
}

// Writes must neither trip over old entries nor clean them up; removal is a separate call. Here it
// takes the file and the link with six characters after ".tmp-". It leaves the folders, the
// seven-character ending and names without that dash.
TEST_F(SecureFileTest, StaleEntriesNeverBlockAWriteAndLeftOverTempsAreRemoved) {
    // Entries of every kind under the names a write might use.
    fs::create_directories(full("game/game_data.dat.tmp"));
    write_bytes(full("game/game_data.dat.tmp-abc123"), "half a file");
    // The link points nowhere, so a check that follows links would report it as absent. The link
    // itself has to be removed.
    fs::create_symlink("/nonexistent/target", full("game/game_data.dat.tmp-link00"));
    fs::create_directories(full("game/game_data.dat.tmp-folder"));
    write_bytes(full("game/notes.tmpx"), "not ours");
    write_bytes(full("game/keep.tmp-toolong"), "not ours either");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(dl::write_record("game/game_data.dat", Record{{"n", i}}, kPassword));
    EXPECT_EQ(dl::read_record("game/game_data.dat", kPassword).record, (Record{{"n", 2}}));
    // Three writes later the left-over is untouched, so a write does not reuse or delete such a
    // name.
    EXPECT_EQ(read_bytes(full("game/game_data.dat.tmp-abc123")), "half a file");

    EXPECT_EQ(dl::remove_stale_temps("game"), 2);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(full("game")))
        names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"game_data.dat", "game_data.dat.tmp",
                                               "game_data.dat.tmp-folder", "keep.tmp-toolong",
                                               "notes.tmpx"}));
    EXPECT_EQ(log.count(dl::LogLevel::Warning, "left over from a write that was interrupted"), 2);
    EXPECT_EQ(dl::remove_stale_temps("missing"), 0);
}

TEST(PrintableText, EscapesControlsAndBrokenUtf8AndKeepsLetters) {
    // The broken sequences are a character cut after two of its three bytes, a two-byte form of
    // "/", and the surrogate U+D800. U+009B is valid UTF-8 but a control character, so it is
    // escaped too. The NUL case passes its length of 9, because a plain literal would end at the
    // NUL.
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain text, 1.0", "plain text, 1.0"},
        {"\x1b[2J\r\n\t", "\\x1b[2J\\x0d\\x0a\\x09"},
        {"\x7f", "\\x7f"},
        {"存档 é", "存档 é"},
        {"bad \xff byte", "bad \\xff byte"},
        {"cut \xe5\xad", "cut \\xe5\\xad"},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        {"C1 \xc2\x9b", "C1 \\xc2\\x9b"},
        {std::string("nul \0 end", 9), "nul \\x00 end"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dl::printable_text(c.in), c.out) << c.in;
}

// The bytes are sealed properly, so deciphering succeeds and only the parsing fails. The parser's
// message may quote the text, and raw escape codes in it could act on a terminal that shows the
// log.
TEST_F(SecureFileTest, AReasonQuotingDecipheredBytesIsPrintable) {
    write_bytes(full("game/t.dat"), *dl::seal_text("\x1b]0;owned\x07\xff", kPassword));
    auto r = dl::read_record("game/t.dat", kPassword);
    ASSERT_EQ(r.status, ReadStatus::Unreadable);
    EXPECT_NE(r.reason.find("not a record"), std::string::npos) << r.reason;
    // Only 0x20 to 0x7e pass. Bytes from 0x80 up fail whether char is signed or not: as negative
    // values they miss the lower bound, otherwise the upper one.
    for (char ch : r.reason)
        EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "raw byte " << int(ch) << " in " << r.reason;
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back().text.find('\x1b'), std::string::npos);
}
