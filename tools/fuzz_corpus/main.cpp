// Writes real input files for the fuzz targets into <fuzz folder>/corpus/:
// enciphered record files, the JSON texts of records, and translation tables
// (the game's own and some with every quoting rule in them).
//
//   dewlane_fuzz_corpus fuzz

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/record.h"
#include "engine/io/secure_file.h"
#include "fuzz/fuzz_targets.h"

namespace fs = std::filesystem;
using dl::Record;

namespace {

// A failed open leaves the stream failed and the write does nothing, so a missing folder also
// gives false. The folders must therefore exist before the first call.
bool write_file(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The slot number varies the content: slot 0 gives scene "home" and levels "1" to "4", slot 1
// gives "battle" and levels "2" to "5". Levels are strings while pid is a number, so both kinds
// occur side by side. Role 4 is the one with fightIdx -1.
Record game_record(int slot) {
    Record roles = Record::array();
    for (int pid = 1; pid <= 4; ++pid) {
        roles.push_back({{"pid", pid},
                         {"level", std::to_string(pid + slot)},
                         {"professionId", std::to_string(100 + pid)},
                         {"fightIdx", pid <= 3 ? pid : -1},
                         {"skill", {{"101-01", {{"level", "1"}, {"take", true}}}}},
                         {"roleSacredEquipment",
                          {{"eq1", {{"sacredId", "-1"}, {"sacredType", ""}}},
                           {"eq2", {{"sacredId", "2101"}, {"sacredType", "spec"}}}}}});
    }
    return {{"type", "game"},
            {"scene", slot % 2 ? "battle" : "home"},
            {"currectStoryKey", "1001"},
            {"roleList", roles},
            {"baseStoreProps", {{"coin", 120}, {"5001", 3}, {"5002", 0}, {"5003", 7}}},
            {"battleData",
             {{"dew", 12}, {"speed", 1.0}, {"mapData", {{{{"mapId", 1}, {"type", "Ts"}}}}}}}};
}

// Slots 0 to 2 hold full games and slot 3 only an "empty" marker, so both shapes of a slot are in
// the sample. The handbook gets an entry for every slot, the empty one included, which keeps both
// arrays at four entries with matching indexes.
Record archive_root() {
    Record games = Record::array(), books = Record::array();
    for (int slot = 0; slot < 4; ++slot) {
        games.push_back(slot == 3 ? Record{{"type", "empty"}} : game_record(slot));
        books.push_back({{"tutorial", {{"home", {{"now", 1}, {"max", 1}}}}},
                         {"enemy", Record::object()},
                         {"sacred", Record::object()}});
    }
    return {{"version", "0.5.2"},     {"notice", "1970.01.01"},
            {"battlegamespeed", 1.0}, {"sound", 8},
            {"showMod", 3},           {"resolution", "800x450"},
            {"trans", "zh"},          {"latestCurrentGameIdx", 0},
            {"game", games},          {"handbook", books}};
}

// Each name becomes the stem of three files in main, so names must be unique and valid in file
// names.
std::vector<std::pair<std::string, Record>> sample_records() {
    Record deep = 1;
    // Each round wraps the value in an array inside an object: first {"d":[1,0]}, then
    // {"d":[{"d":[1,0]},1]}. Sixty rounds give 120 nested containers.
    for (int i = 0; i < 60; ++i)
        deep = Record{{"d", Record::array({deep, i})}};
    // The numbers sit at the edges of their types: 1 beside 1.0, the largest unsigned 64-bit
    // integer, the smallest positive double and a negative zero. The texts cover multi-byte
    // characters and those that JSON must escape.
    return {
        {"archive", archive_root()},
        {"empty_object", Record::object()},
        {"numbers",
         {{"int", 1},
          {"real", 1.0},
          {"neg", -3},
          {"big", 18446744073709551615ULL},
          {"exp", 1e300},
          {"small", 5e-324},
          {"negzero", -0.0}}},
        {"texts",
         {{"zh", "存档加载失败"},
          {"escapes", "tab\t quote\" slash\\ nl\n \u0001"},
          {"emoji", "\xF0\x9F\x8C\xBF"}}},
        {"deep", deep},
        {"list", Record::array({true, false, nullptr, "x", 2, 2.5})},
    };
}

// Pairs of file name and content. The quoted table has CRLF line ends, line breaks inside quotes
// and doubled quotes, where "He said, ""Go!""" stands for He said, "Go!". The last three break the
// format: an unclosed quote, a row of two fields under three columns, and swapped language
// columns. The contents are C strings, so a table with a zero byte would be cut off there.
const char* sample_tables[][2] = {
    {"plain.csv", "key,zh,en\nToastInfo_addArchiveSuccess,新建存档成功,Save created\n"},
    {"quoted.csv", "key,zh,en\r\n\"Quote_key\",\"他说：\"\"走！\"\"\",\"He said, \"\"Go!\"\"\"\r\n"
                   "Multi,\"第一行\r\n第二行\",\"first line\nsecond line\"\r\n"},
    {"bom_blank_lines.csv", "\xEF\xBB\xBFkey,zh,en\n\nA,甲,A\n,,\nB,乙,\n\n"},
    {"malformed_quote.csv", "key,zh,en\nA,\"never closed,x\n"},
    {"wrong_columns.csv", "key,zh,en\nA,only one\n"},
    {"wrong_header.csv", "key,en,zh\nA,a,甲\n"},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <fuzz folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = fs::path(argv[1]) / "corpus";
    // Creates the missing parents as well and accepts folders that already exist, so the tool can
    // run again over an old corpus.
    for (const char* d : {"secure_container", "record_text", "translation_csv"})
        fs::create_directories(root / d);

    // Gathers the result of every write. As &= always evaluates its right side, one failed file
    // does not keep the later ones from being written; the failure is reported at the end.
    bool ok = true;
    for (const auto& [name, rec] : sample_records()) {
        // Sealed under the password from the fuzz targets' header, unlike the other_password
        // sample below.
        auto sealed = dl::seal_record(rec, dl::fuzz::password);
        if (!sealed) return 1;
        ok &= write_file(root / "secure_container" / (name + ".dat"), *sealed);
        ok &= write_file(root / "record_text" / (name + ".json"), dl::rec_dump(rec));
        ok &= write_file(root / "record_text" / (name + "_indented.json"), dl::rec_dump(rec, 2));
    }
    // Files the reader must refuse: another password, a cut header, not ours.
    dl::clear_key_cache();
    auto other = dl::seal_record(Record{{"a", 1}}, "another password");
    // If sealing failed, other is empty: the && then skips the dereference and makes ok false.
    ok &= other && write_file(root / "secure_container" / "other_password.dat", *other);
    ok &= other && write_file(root / "secure_container" / "cut_header.dat", other->substr(0, 30));
    ok &= write_file(root / "secure_container" / "plain_json.dat", R"({"version":"0.5.2"})");

    for (const auto& [name, text] : sample_tables)
        ok &= write_file(root / "translation_csv" / name, text);
    const fs::path tables = fs::path(dl::resource_dir()) / "Assets" / "Translations";
    std::error_code ec;
    // Passing ec makes a tables folder that cannot be opened yield no entries instead of throwing,
    // so the corpus is then written without the game's own tables and ok stays as it was.
    for (const auto& entry : fs::directory_iterator(tables, ec)) {
        if (entry.path().extension() != ".csv") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The prefix keeps a game table from overwriting a sample of the same name: plain.csv
        // would become game_plain.csv.
        ok &= write_file(root / "translation_csv" / ("game_" + entry.path().filename().string()),
                         text);
    }
    if (!ok) {
        std::fprintf(stderr, "could not write the corpus\n");
        return 1;
    }
    std::printf("corpus written to %s\n", root.string().c_str());
    return 0;
}
