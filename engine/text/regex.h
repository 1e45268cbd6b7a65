#pragma once
// Regular expressions (PCRE2 syntax), compiled once and used many times:
// search, search all with groups, and replace through a callback.
//
//     static const Regex tag(R"(\[prop\](.*?)\[/prop\])");
//     std::string out = tag.replace(text, [](const RegexMatch& m) {
//         return "[img=6]Assets/Images/Props/" + std::string(m.group(1)) + "[/img]";
//     });
//
// Patterns are UTF-8 and, by default, matched by code point (UTF mode); a
// subject that is not valid UTF-8 is logged once and matches nothing. With
// Regex::BYTES the pattern works on bytes, which is all that ASCII-only
// patterns (tags, numbers) need and takes no validation. A pattern that
// does not compile is logged with its error and position and matches
// nothing. Compiled patterns are just-in-time compiled where the library can.
//
// One Regex keeps one match buffer: use it from one thread.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

// One match: byte offsets into the subject for the whole match (group 0)
// and each capture group; a group that took no part is unset.
struct RegexMatch {
    static constexpr size_t UNSET = static_cast<size_t>(-1);
    std::string_view subject;
    std::vector<std::pair<size_t, size_t>> groups; // [start, end) per group

    size_t start(size_t group = 0) const { return groups[group].first; }
    size_t end(size_t group = 0) const { return groups[group].second; }
    size_t group_count() const { return groups.size(); } // including group 0
    bool has(size_t group) const { return group < groups.size() && groups[group].first != UNSET; }
    // The text of a group; empty when it is unset or out of range.
    std::string_view group(size_t group = 0) const;
};

class Regex {
public:
    enum Flags : unsigned {
        NONE = 0,
        CASELESS = 1,
        MULTILINE = 2, // ^ and $ at every line
        DOTALL = 4,    // . also matches line breaks
        BYTES = 8,     // no UTF mode: the pattern and subject are bytes
    };

    Regex() = default;
    explicit Regex(std::string_view pattern, unsigned flags = NONE);
    ~Regex();
    Regex(Regex&& other) noexcept;
    Regex& operator=(Regex&& other) noexcept;
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // Compiles (again); false and a logged error for a bad pattern.
    bool compile(std::string_view pattern, unsigned flags = NONE);
    bool valid() const { return code_ != nullptr; }
    const std::string& pattern() const { return pattern_; }
    // The compile error ("" when the pattern compiled).
    const std::string& error() const { return error_; }
    // Capture groups in the pattern (group 0 not counted).
    size_t capture_count() const;
    // The number of a named group, or -1.
    int group_index(std::string_view name) const;

    // The first match at or after byte `offset`.
    bool search(std::string_view subject, RegexMatch& out, size_t offset = 0) const;
    // Every match from `offset` on, left to right, never overlapping; an
    // empty match moves on by one character.
    std::vector<RegexMatch> search_all(std::string_view subject, size_t offset = 0) const;
    // Whether the whole subject matches.
    bool full_match(std::string_view subject) const;
    // Replaces every match by what `fn` gives for it.
    using Replacer = std::function<std::string(const RegexMatch&)>;
    std::string replace(std::string_view subject, const Replacer& fn) const;
    // Replaces the first match only.
    std::string replace_first(std::string_view subject, const Replacer& fn) const;

private:
    // Calls `each` for matches from `offset` until it returns false.
    template <class F> void scan(std::string_view subject, size_t offset, F&& each) const;
    // Logs a failed match (once per pattern and kind); false.
    bool report(int rc) const;
    int match_at(std::string_view subject, size_t offset, unsigned options) const;
    void fill(std::string_view subject, RegexMatch& out) const;
    void release();

    void* code_ = nullptr;       // pcre2_code_8*
    void* match_data_ = nullptr; // pcre2_match_data_8*
    std::string pattern_;
    std::string error_;
    unsigned flags_ = NONE;
};

} // namespace dl
