#pragma once
// The bodies of the fuzz targets. The libFuzzer programs in this folder call
// them, and the normal test run replays every saved input (fuzz/corpus/ and
// fuzz/crashers/) through them, so a fault found once stays fixed.
//
// Each target checks properties that must hold for any input and aborts
// when one fails, so the fuzzer reports more than crashes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/secure_file.h"
#include "engine/text/translation.h"

namespace dl::fuzz {

// Password of the enciphered files of the seed corpus.
inline constexpr std::string_view password = "fuzz@dewlane";

// Size caps: the archive is a few hundred kilobytes, a translation table a
// few tens.
inline constexpr size_t container_cap = 1u << 20;
inline constexpr size_t record_cap = 1u << 20;
inline constexpr size_t csv_cap = 256u << 10;

inline void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz property broken: %s\n", what);
        std::abort();
    }
}

inline std::string_view as_text(const uint8_t* data, size_t size) {
    return size == 0 ? std::string_view()
                     : std::string_view(reinterpret_cast<const char*>(data), size);
}

// The enciphered container: header checks, key derivation, deciphering and
// the parse of what comes out.
inline int secure_container(const uint8_t* data, size_t size) {
    if (size > container_cap) return 0;
    log::set_quiet(true);
    ReadResult r = open_sealed(as_text(data, size), password);
    check(r.status != ReadStatus::NoFile, "bytes are never 'no file'");
    if (r.status == ReadStatus::Ok) {
        check(r.reason.empty(), "a readable file has no reason");
        // What was read writes and reads back the same.
        auto sealed = seal_record(r.record, password);
        check(sealed.has_value(), "a record read can be written");
        ReadResult again = open_sealed(*sealed, password);
        check(again.status == ReadStatus::Ok && again.record == r.record, "sealed round trip");
    } else {
        check(!r.reason.empty(), "an unreadable file has a reason");
        check(r.record.is_null(), "nothing of an unreadable file is returned");
    }
    return 0;
}

// The deciphered text of a record.
inline int record_text(const uint8_t* data, size_t size) {
    if (size > record_cap) return 0;
    log::set_quiet(true);
    std::string why;
    auto rec = parse_record_text(as_text(data, size), &why);
    if (!rec) {
        check(!why.empty(), "a refused text has a reason");
        return 0;
    }
    const std::string text = rec_dump(*rec);
    auto back = parse_record_text(text, &why);
    check(back.has_value(), "a dumped record parses");
    check(rec_dump(*back) == text, "dump, parse and dump again gives the same text");
    check(*back == *rec, "the record survives its own text");
    return 0;
}

// The translation CSV reader.
inline int translation_csv(const uint8_t* data, size_t size) {
    if (size > csv_cap) return 0;
    log::set_quiet(true);
    const std::string_view text = as_text(data, size);
    std::vector<CsvRow> rows;
    std::string why;
    const bool parsed = parse_csv(text, rows, &why);
    check(parsed == why.empty(), "a reason exactly when refused");
    TranslationTable table;
    const bool added = table.add_csv(text, "fuzz.csv");
    check(parsed || !added, "a table is never built from malformed text");
    if (!added) check(table.size() == 0, "a refused file adds nothing");
    if (!parsed) return 0;
    // Writing the rows back with every field quoted gives the same rows.
    std::string out;
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.fields.size(); ++i) {
            if (i) out += ',';
            out += '"';
            for (char c : row.fields[i]) {
                if (c == '"') out += '"';
                out += c;
            }
            out += '"';
        }
        out += "\r\n";
    }
    std::vector<CsvRow> again;
    check(parse_csv(out, again, &why), "written rows parse");
    check(again.size() == rows.size(), "same number of rows");
    for (size_t r = 0; r < rows.size(); ++r)
        check(again[r].fields == rows[r].fields, "same fields");
    return 0;
}

} // namespace dl::fuzz
