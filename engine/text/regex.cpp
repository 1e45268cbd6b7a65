/*
 * Wraps PCRE2 so that a pattern is compiled once and then used to search, test whole subjects or
 * replace text. Searching and replacing go through one scanning loop, which copies each result out
 * of the shared match buffer and passes it to a callback that decides whether to go on. Full
 * matching calls the matcher directly. A pattern that failed to compile leaves the object without
 * code, and each matching method then behaves as if nothing matched.
 */
#include "engine/text/regex.h"

#include <pcre2.h>

#include "engine/core/log.h"

namespace dl {

namespace {
pcre2_code* as_code(void* p) {
    return static_cast<pcre2_code*>(p);
}
pcre2_match_data* as_data(void* p) {
    return static_cast<pcre2_match_data*>(p);
}
// Gives a pointer without a terminator, so the length has to travel separately.
PCRE2_SPTR as_sptr(std::string_view s) {
    return reinterpret_cast<PCRE2_SPTR>(s.data());
}
// PCRE2 returns a negative count when it has no text for the code; the bare number is shown then.
std::string error_text(int code) {
    PCRE2_UCHAR buf[256];
    int n = pcre2_get_error_message(code, buf, sizeof buf);
    if (n < 0) return str("error ", code);
    return std::string(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}
} // namespace

// The result is a view into the subject, so the subject's bytes must outlive it. An unset group
// and one that matched nothing both give an empty view; has() tells them apart.
std::string_view RegexMatch::group(size_t g) const {
    if (!has(g)) return {};
    return subject.substr(groups[g].first, groups[g].second - groups[g].first);
}

Regex::Regex(std::string_view pattern, unsigned flags) {
    compile(pattern, flags);
}

Regex::~Regex() {
    release();
}

Regex::Regex(Regex&& o) noexcept
    : code_(o.code_), match_data_(o.match_data_), pattern_(std::move(o.pattern_)),
      error_(std::move(o.error_)), flags_(o.flags_) {
    // Both objects would otherwise free the same handles. The source is left invalid and matches
    // nothing.
    o.code_ = nullptr;
    o.match_data_ = nullptr;
}

Regex& Regex::operator=(Regex&& o) noexcept {
    // Without this test a self-assignment would free the handles and then keep them.
    if (this != &o) {
        release();
        code_ = o.code_;
        match_data_ = o.match_data_;
        pattern_ = std::move(o.pattern_);
        error_ = std::move(o.error_);
        flags_ = o.flags_;
        o.code_ = nullptr;
        o.match_data_ = nullptr;
    }
    return *this;
}

// Clearing the pointers makes a second call harmless, which compile() relies on when it releases
// an object that holds nothing yet.
void Regex::release() {
    if (match_data_) pcre2_match_data_free(as_data(match_data_));
    if (code_) pcre2_code_free(as_code(code_));
    match_data_ = nullptr;
    code_ = nullptr;
}

bool Regex::compile(std::string_view pattern, unsigned flags) {
    // The old pattern goes first, so a failed compile leaves an invalid object and not the
    // previous pattern still at work.
    release();
    pattern_ = std::string(pattern);
    flags_ = flags;
    error_.clear();
    uint32_t options = 0;
    // UCP makes classes such as \w and \d follow Unicode properties, not just ASCII.
    if (!(flags & BYTES)) options |= PCRE2_UTF | PCRE2_UCP;
    if (flags & CASELESS) options |= PCRE2_CASELESS;
    if (flags & MULTILINE) options |= PCRE2_MULTILINE;
    if (flags & DOTALL) options |= PCRE2_DOTALL;
    int err = 0;
    PCRE2_SIZE where = 0;
    pcre2_code* code =
        pcre2_compile(as_sptr(pattern), pattern.size(), options, &err, &where, nullptr);
    if (!code) {
        error_ = str(error_text(err), " at offset ", where);
        log::error(str("[Regex] cannot compile \"", pattern_, "\": ", error_));
        return false;
    }
    // The interpreter serves when just-in-time compiling is not available.
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    code_ = code;
    // Sized from the pattern, so there is an offset pair for every group, which fill() counts on.
    match_data_ = pcre2_match_data_create_from_pattern(code, nullptr);
    if (!match_data_) {
        error_ = "out of memory";
        log::error(str("[Regex] cannot allocate the match data of \"", pattern_, "\""));
        release();
        return false;
    }
    return true;
}

size_t Regex::capture_count() const {
    if (!code_) return 0;
    uint32_t n = 0;
    pcre2_pattern_info(as_code(code_), PCRE2_INFO_CAPTURECOUNT, &n);
    return n;
}

int Regex::group_index(std::string_view name) const {
    if (!code_) return -1;
    // The lookup takes a terminated string, which a view does not promise.
    std::string n(name);
    int i = pcre2_substring_number_from_name(as_code(code_), as_sptr(n));
    return i < 0 ? -1 : i;
}

// Callers check code_ first. Every call overwrites the one match buffer, even though the method is
// const.
int Regex::match_at(std::string_view subject, size_t offset, unsigned options) const {
    return pcre2_match(as_code(code_), as_sptr(subject), subject.size(), offset, options,
                       as_data(match_data_), nullptr);
}

bool Regex::report(int rc) const {
    // The error codes are negative and ERR1 is the highest of the UTF-8 range, so the comparison
    // runs downwards.
    if (rc <= PCRE2_ERROR_UTF8_ERR1 && rc >= PCRE2_ERROR_UTF8_ERR21) {
        if (log::once(str("regex-utf:", pattern_)))
            log::warn(str("[Regex] text that is not UTF-8 given to \"", pattern_,
                          "\": ", error_text(rc), "; it matches nothing"));
    } else if (log::once(str("regex-fail:", pattern_, ":", rc))) {
        log::error(str("[Regex] matching \"", pattern_, "\" failed: ", error_text(rc)));
    }
    return false;
}

// For (a)|(b) on "b", group 1 is unset and group 2 is [0, 1).
void Regex::fill(std::string_view subject, RegexMatch& out) const {
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(as_data(match_data_));
    uint32_t pairs = static_cast<uint32_t>(capture_count()) + 1;
    out.subject = subject;
    out.groups.resize(pairs);
    for (uint32_t i = 0; i < pairs; ++i) {
        if (ov[2 * i] == PCRE2_UNSET)
            out.groups[i] = {RegexMatch::UNSET, RegexMatch::UNSET};
        else
            out.groups[i] = {ov[2 * i], ov[2 * i + 1]};
    }
}

// With a* on "baa" this reports [0, 0), finds nothing non-empty at 0, steps to 1, reports [1, 3)
// and finally the empty match [3, 3).
template <class F> void Regex::scan(std::string_view subject, size_t offset, F&& each) const {
    if (!code_ || offset > subject.size()) return;
    // The first call checks that the subject is UTF-8 (a pass over all of
    // it); the calls that follow skip the check.
    const uint32_t fast = (flags_ & BYTES) ? 0 : PCRE2_NO_UTF_CHECK;
    uint32_t check = 0;
    size_t at = offset;
    bool after_empty = false;
    RegexMatch m;
    // The end itself is a valid position, so a pattern such as $ can still match there.
    while (at <= subject.size()) {
        uint32_t options = check;
        check = fast;
        // After an empty match, first look for a non-empty one at the same
        // place; failing that, move on by one character.
        if (after_empty) options |= PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED;
        int rc = match_at(subject, at, options);
        if (rc == PCRE2_ERROR_NOMATCH) {
            if (!after_empty) return;
            after_empty = false;
            if (at >= subject.size()) return;
            ++at;
            // Skips continuation bytes so the next attempt starts on a whole character; with the
            // UTF check off, PCRE2 requires that of the offset.
            if (!(flags_ & BYTES))
                while (at < subject.size() &&
                       (static_cast<unsigned char>(subject[at]) & 0xC0) == 0x80)
                    ++at;
            continue;
        }
        if (rc < 0) {
            report(rc);
            return;
        }
        // From here on only the copy in m is used, so the callback may run this same Regex without
        // upsetting the scan.
        fill(subject, m);
        if (!each(m)) return;
        after_empty = m.start() == m.end();
        at = m.end();
    }
}

bool Regex::search(std::string_view subject, RegexMatch& out, size_t offset) const {
    bool found = false;
    scan(subject, offset, [&](const RegexMatch& m) {
        out = m;
        found = true;
        // Returning false ends the scan after the first match. When there is none, out keeps its
        // old contents.
        return false;
    });
    return found;
}

std::vector<RegexMatch> Regex::search_all(std::string_view subject, size_t offset) const {
    std::vector<RegexMatch> out;
    scan(subject, offset, [&](const RegexMatch& m) {
        out.push_back(m);
        return true;
    });
    return out;
}

bool Regex::full_match(std::string_view subject) const {
    if (!code_) return false;
    // Anchoring the end makes the matcher try other alternatives: a|ab accepts all of "ab" instead
    // of stopping at "a".
    int rc = match_at(subject, 0, PCRE2_ANCHORED | PCRE2_ENDANCHORED);
    if (rc >= 0) return true;
    if (rc != PCRE2_ERROR_NOMATCH) report(rc);
    return false;
}

// Copies the text between matches and puts the callback's result in place of each one. Replacing
// \d by "#" in "a1b2" appends "a", "#", "b", "#". Replacements are not searched again.
std::string Regex::replace(std::string_view subject, const Replacer& fn) const {
    std::string out;
    size_t copied = 0;
    scan(subject, 0, [&](const RegexMatch& m) {
        out.append(subject.substr(copied, m.start() - copied));
        out += fn(m);
        copied = m.end();
        return true;
    });
    // The tail after the last match; with no match at all this is the whole subject.
    out.append(subject.substr(copied));
    return out;
}

std::string Regex::replace_first(std::string_view subject, const Replacer& fn) const {
    RegexMatch m;
    if (!search(subject, m)) return std::string(subject);
    std::string out(subject.substr(0, m.start()));
    out += fn(m);
    out.append(subject.substr(m.end()));
    return out;
}

} // namespace dl
