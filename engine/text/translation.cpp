/*
 * Turns CSV text into a key-to-texts table and answers lookups in the current locale. Text flows
 * from add_folder through add_csv, which has parse_csv split it and then checks the header and
 * rows before they reach the table. The table and the locale sit together in one process-wide
 * Service. load_translations replaces its table, set_locale changes its locale and tells the
 * listeners, and tr reads both. Until load_translations has run the table is empty, and tr gives
 * back the keys themselves.
 */
#include "engine/text/translation.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace dl {

namespace fs = std::filesystem;

namespace {

// Counts the text columns only; a row has one more for the key, so two locales mean three columns.
// The messages in add_csv spell out key,zh,en by hand and have to follow when a locale is added.
constexpr size_t kLocaleCount = std::size(translation_locales);

// Offset of the first byte that breaks UTF-8 (overlong forms, surrogates and
// code points above U+10FFFF included), or npos.
size_t first_invalid_utf8(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t len = 0;
        // Only the second byte has a range that depends on the lead byte. For example ED A0 80
        // would decode to the surrogate U+D800: ED lowers hi to 9F, A0 lies above it, and the
        // offset of ED is returned.
        unsigned lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            return i;
        }
        // A sequence cut off by the end of the text is refused here, before the loop below could
        // read past the end.
        if (i + len > n) return i;
        for (size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            const unsigned min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
            if (c < min || c > max) return i;
        }
        i += len;
    }
    return std::string_view::npos;
}

int line_at(std::string_view s, size_t offset) {
    return 1 + static_cast<int>(std::count(s.begin(), s.begin() + offset, '\n'));
}

} // namespace

bool parse_csv(std::string_view text, std::vector<CsvRow>& rows, std::string* error) {
    rows.clear();
    auto fail = [&](int line, const std::string& why) {
        if (error) *error = str("line ", line, ": ", why);
        rows.clear();
        return false;
    };
    // The mark has to go before parsing, or it would become part of the first field and the header
    // would not equal "key".
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (size_t bad = first_invalid_utf8(text); bad != std::string_view::npos)
        return fail(line_at(text, bad), "text is not valid UTF-8");
    if (size_t nul = text.find('\0'); nul != std::string_view::npos)
        return fail(line_at(text, nul), "text holds a NUL character");

    const size_t n = text.size();
    size_t i = 0;
    int line = 1;
    CsvRow row;
    row.line = 1;
    // Stores the finished row and starts the next one. It captures `line` by reference, so the
    // caller must advance `line` first for the new row to carry the right number. A line holding
    // only "" counts as a row with one empty field, because last_quoted is then true.
    auto finish_row = [&](bool last_quoted) {
        // A line with nothing on it is a blank row, not a row of one field.
        bool blank = row.fields.size() == 1 && row.fields[0].empty() && !last_quoted;
        if (!blank) rows.push_back(std::move(row));
        row = CsvRow{};
        row.line = line;
    };
    // Each pass reads one field and then the separator after it. The line a,"x ""y""", gives three
    // fields: a, then x "y", then an empty one, since the comma at the end is followed by one more
    // pass at i == n.
    for (;;) {
        std::string field;
        bool quoted = false;
        if (i < n && text[i] == '"') {
            quoted = true;
            // Kept because `line` moves on inside a quoted field; an unclosed quote is reported
            // where it opened, not at the end of the text.
            const int opened = line;
            ++i;
            for (;;) {
                if (i >= n) return fail(opened, "quote is never closed");
                const char c = text[i];
                if (c == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (c == '\r' || c == '\n') {
                    // Every line break in a text becomes LF, so a field
                    // never holds CR and reads the same when written back.
                    i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
                    field += '\n';
                    ++line;
                    continue;
                }
                field += c;
                ++i;
            }
        } else {
            // A quote counts as quoting only as the first character of a field. In ab"c it is
            // ordinary text, and with a space before the quote a comma inside it still splits the
            // field.
            const size_t end = text.find_first_of(",\r\n", i);
            const size_t stop = end == std::string_view::npos ? n : end;
            field.assign(text.substr(i, stop - i));
            i = stop;
        }
        row.fields.push_back(std::move(field));
        if (i >= n) {
            finish_row(quoted);
            break;
        }
        const char c = text[i];
        if (c == ',') {
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
            ++line;
            finish_row(quoted);
            // A line break at the very end closes the last row and opens no further one.
            if (i >= n) break;
            continue;
        }
        return fail(line, "text after a closing quote (a quote inside a quoted field is "
                          "written twice)");
    }
    return true;
}

// Works in two passes: all rows are checked and staged first, then merged, so a refusal on the
// last row leaves entries_ as it was.
bool TranslationTable::add_csv(std::string_view text, std::string_view source, std::string* error) {
    auto fail = [&](const std::string& why) {
        log::error(str("[Translation] ", source, " refused: ", why));
        if (error) *error = why;
        return false;
    };
    std::vector<CsvRow> rows;
    std::string why;
    if (!parse_csv(text, rows, &why)) return fail(why);
    if (rows.empty()) return fail("no header row (key,zh,en)");
    const auto& header = rows.front().fields;
    bool header_ok = header.size() == kLocaleCount + 1 && header[0] == "key";
    for (size_t k = 0; header_ok && k < kLocaleCount; ++k)
        header_ok = header[k + 1] == translation_locales[k];
    if (!header_ok) return fail("the header row must be exactly key,zh,en");

    std::vector<std::pair<std::string, Entry>> staged;
    staged.reserve(rows.size() - 1);
    for (size_t r = 1; r < rows.size(); ++r) {
        auto& fields = rows[r].fields;
        if (fields.size() != kLocaleCount + 1)
            return fail(str("line ", rows[r].line, ": ", fields.size(), " columns where ",
                            kLocaleCount + 1, " are expected"));
        // The column count is checked before this, so a spreadsheet row of ",," is skipped while a
        // row with a single "" is refused.
        bool all_empty =
            std::all_of(fields.begin(), fields.end(), [](const auto& f) { return f.empty(); });
        if (all_empty) continue;
        if (fields[0].empty()) return fail(str("line ", rows[r].line, ": texts without a key"));
        Entry e;
        for (size_t k = 0; k < kLocaleCount; ++k)
            e.texts[k] = std::move(fields[k + 1]);
        e.source = std::string(source);
        staged.emplace_back(std::move(fields[0]), std::move(e));
    }
    for (auto& [key, entry] : staged) {
        // A key repeated within one text is found here too, as its first row has already been
        // merged; the warning then names the same source twice.
        auto it = entries_.find(key);
        if (it != entries_.end()) {
            log::warn(str("[Translation] key \"", key, "\" of ", it->second.source,
                          " is given again in ", source, "; the later text is used"));
            it->second = std::move(entry);
        } else {
            entries_.emplace(std::move(key), std::move(entry));
        }
    }
    return true;
}

bool TranslationTable::add_folder(const std::string& dir) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".csv" && it->is_regular_file(ec)) files.push_back(*it);
    }
    if (ec) {
        log::error(str("[Translation] cannot read folder ", dir, ": ", ec.message()));
        return false;
    }
    // Directory order is unspecified, and the last file with a key wins. Sorting makes that
    // repeatable: with the same key in a.csv and b.csv, the text of b.csv is used.
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    bool all_ok = true;
    for (const auto& f : files) {
        // Binary mode hands the line breaks to parse_csv unchanged.
        std::ifstream in(f, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in) {
            log::error(str("[Translation] cannot read ", f.string()));
            all_ok = false;
            continue;
        }
        // add_csv stands on the left of && so that it still runs after an earlier file has failed.
        all_ok = add_csv(text.str(), f.filename().string()) && all_ok;
    }
    return all_ok;
}

// An empty cell gives a pointer to an empty string, not null, so callers that want a fallback must
// test for both. The pointer leads into the table: it must not be kept across clear or a reload,
// and a later row with the same key changes the text behind it.
const std::string* TranslationTable::find(std::string_view key, std::string_view loc) const {
    auto it = entries_.find(std::string(key));
    if (it == entries_.end()) return nullptr;
    for (size_t k = 0; k < kLocaleCount; ++k)
        if (translation_locales[k] == loc) return &it->second.texts[k];
    return nullptr;
}

// ---- the game's translation service ----

namespace {

struct Service {
    TranslationTable table;
    std::string locale = "zh";
};

// A local static is built on first use, so the service also works when called during the start-up
// of other static objects.
Service& service() {
    static Service s;
    return s;
}

} // namespace

TranslationTable& translations() {
    return service().table;
}

bool load_translations() {
    const std::string dir = (fs::path(resource_dir()) / "Assets" / "Translations").string();
    // The tables are filled aside and moved in when complete. The move happens even when `ok` is
    // false: refused files are then simply absent, and an unreadable folder leaves an empty table.
    TranslationTable fresh;
    bool ok = fresh.add_folder(dir);
    log::print(str("[Translation] ", fresh.size(), " keys loaded from ", dir));
    service().table = std::move(fresh);
    return ok;
}

const std::string& locale() {
    return service().locale;
}

bool set_locale(std::string_view loc) {
    auto& s = service();
    if (std::find(std::begin(translation_locales), std::end(translation_locales), loc) ==
        std::end(translation_locales)) {
        log::error(str("[Translation] unknown locale \"", loc, "\"; staying with ", s.locale));
        return false;
    }
    // Choosing the current locale again succeeds without telling the listeners.
    if (s.locale == loc) return true;
    // Stored before the listeners are told, so that a tr call made by one of them already reads
    // the new locale.
    s.locale = std::string(loc);
    tell_locale_listeners(std::string(s.locale)); // a listener may set another locale
    return true;
}

std::string tr(std::string_view key) {
    // A blank text (an emptied label) is no key to look up.
    if (key.empty()) return {};
    const auto& s = service();
    const std::string* text = s.table.find(key, s.locale);
    if (text && !text->empty()) return *text;
    // The locale is part of the once-key, so a key without text in both zh and en is logged once
    // for each.
    if (log::once(str("[Translation]", s.locale, "|", key)))
        log::warn(str("[Translation] no ", s.locale, " text for key \"", key, "\""));
    return std::string(key);
}

} // namespace dl
