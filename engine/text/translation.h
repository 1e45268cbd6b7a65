#pragma once
// Translation of shown texts by key, with a current locale.
//
// The tables are CSV files under <resource>/Assets/Translations/, so that a
// translator can edit them in a spreadsheet. Each file is UTF-8 (a leading
// byte order mark is skipped) with the header row exactly `key,zh,en`.
// Fields follow RFC 4180: a quoted field may hold commas, line breaks and
// doubled quotes (""). Rows end with LF, CRLF or CR; any of these inside a
// quoted field becomes LF. Blank rows are skipped. A later row with a key seen before
// replaces the earlier text, with a warning naming both files.
//
// A missing key, or an empty cell, gives the key itself (logged once).

#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/locale_listeners.h"

namespace dl {

struct CsvRow {
    int line = 0; // line of the text on which the row starts, from 1
    std::vector<std::string> fields;
};

// Splits RFC 4180 text into rows of fields. Reports malformed input (an
// unterminated quote, text after a closing quote, invalid UTF-8, a NUL
// character) in `error` with its line number and returns false.
bool parse_csv(std::string_view text, std::vector<CsvRow>& rows, std::string* error = nullptr);

// The languages of the tables, in the order of their columns.
inline constexpr std::string_view translation_locales[] = {"zh", "en"};

class TranslationTable {
public:
    // Adds the rows of one CSV text; `source` names it in messages. Malformed
    // text (see parse_csv, a wrong header, a row with the wrong number of
    // columns, a row with texts but no key) adds nothing, logs the reason and
    // returns false with it in `error`.
    bool add_csv(std::string_view text, std::string_view source, std::string* error = nullptr);

    // Adds every `*.csv` file of `dir` in file-name order. Returns false when
    // the folder cannot be read or any file was refused (the others are kept).
    bool add_folder(const std::string& dir);

    // The text of `key` in `locale`, or null when there is none.
    const std::string* find(std::string_view key, std::string_view locale) const;

    size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        std::string texts[std::size(translation_locales)];
        std::string source;
    };
    std::unordered_map<std::string, Entry> entries_;
};

// ---- the game's translation service ----

// The tables in use.
TranslationTable& translations();

// Replaces the tables by those under <resource>/Assets/Translations/.
bool load_translations();

// The current locale ("zh" until changed).
const std::string& locale();

// Makes `loc` the current locale and tells the listeners when it changes.
// An unknown locale is refused with a logged error.
bool set_locale(std::string_view loc);

// The text of `key` in the current locale; the key itself when missing.
std::string tr(std::string_view key);

} // namespace dl
