#include "Scripts/Method/TransStaticDataMth.h"

#include <cmath>
#include <optional>

#include "Scripts/Global/StaticTables.h"
#include "Scripts/Method/BattleSacredCardMth.h"
#include "engine/core/log.h"
#include "engine/text/translation.h"

using dl::Record;

namespace {

constexpr const char* ORIGIN = "[TransStaticDataMth] ";
constexpr std::string_view SKILL_OPEN = "[skillname]";
constexpr std::string_view SKILL_CLOSE = "[/skillname]";
constexpr std::string_view SECTION_OPEN = "[srb]";
constexpr std::string_view SECTION_CLOSE = "[/srb]";
constexpr std::string_view NUM_OPEN = "[battlenum]";
constexpr std::string_view NUM_CLOSE = "[/battlenum]";

// The first `open` at or after `from` and the first `close` after it: the
// shortest pair that starts first.
struct TagPair {
    size_t begin; // of the opening tag
    size_t inner; // first character between the tags
    size_t close; // of the closing tag
    size_t end;   // just after the closing tag
};

std::optional<TagPair> find_pair(const std::string& text, std::string_view open,
                                 std::string_view close, size_t from = 0) {
    size_t b = text.find(open, from);
    if (b == std::string::npos) return std::nullopt;
    size_t c = text.find(close, b + open.size());
    if (c == std::string::npos) return std::nullopt;
    return TagPair{b, b + open.size(), c, c + close.size()};
}

// Replaces the first opening tag of a live-value section, "[srb]" or "[srb"
// with attributes ("[srb c=...]"), by `tag`.
void set_section_tag(std::string& text, std::string_view tag) {
    size_t from = 0;
    while (true) {
        size_t b = text.find("[srb", from);
        if (b == std::string::npos) return;
        size_t after = b + 4;
        if (after < text.size() && (text[after] == ']' || text[after] == ' ')) {
            size_t e = text.find(']', after);
            if (e == std::string::npos) return;
            text.replace(b, e + 1 - b, tag);
            return;
        }
        from = after;
    }
}

// A number as shown: whole values without a fraction.
std::string number_text(const Record& v) {
    if (v.is_number_integer()) return dl::rec_str(v);
    double d = v.get<double>();
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return std::to_string(static_cast<int64_t>(d));
    return dl::rec_str(v);
}

// "[name]" for every skill pair, from the translated title of the skill.
void resolve_skill_names(std::string& text, const Record& skills, std::string_view cId) {
    size_t from = 0;
    while (auto p = find_pair(text, SKILL_OPEN, SKILL_CLOSE, from)) {
        std::string id = text.substr(p->inner, p->close - p->inner);
        std::string name;
        const Record& row = dl::rec_get(skills, id);
        if (row.is_object() && dl::rec_get(row, "title").is_string()) {
            name = dl::tr(row["title"].get<std::string>());
        } else {
            dl::log::error(dl::str(ORIGIN, "trans_sacred_desc: no skill \"", id,
                                   "\" in ROLE_SKILL_DATA (card ", cId, "); its id is shown"));
            name = id;
        }
        std::string shown = dl::str("[", name, "]");
        text.replace(p->begin, p->end - p->begin, shown);
        // Go on after the name, so that a name holding a tag cannot loop.
        from = p->begin + shown.size();
    }
}

// Fills in every live value of card `cId` on `unit`.
void resolve_live_values(std::string& text, std::string_view cId, const SacredTextUnit& unit) {
    const std::string card(cId);
    size_t from = 0;
    while (auto p = find_pair(text, NUM_OPEN, NUM_CLOSE, from)) {
        std::string inner = text.substr(p->inner, p->close - p->inner);
        size_t dash = inner.find('-');
        std::string store = inner.substr(0, dash);
        std::string key = dash == std::string::npos ? "" : inner.substr(dash + 1);

        const Record* values = nullptr;
        // Between fights the card engine's run-long values are in the run record.
        if (store == "privitePerpetualProps" && !unit.time_line_playing())
            values = unit.run_perpetual_store();
        if (!values) values = unit.sacred_store(store);

        std::string shown = "0";
        const Record* value = nullptr;
        if (values && values->is_object()) {
            const Record& forCard = dl::rec_get(*values, card);
            if (forCard.is_object() && forCard.contains(key)) value = &forCard[key];
        }
        if (!value) {
            dl::log::error(dl::str(ORIGIN, "_replace_sacred_desc_with_battle_num 翻译的 ", card,
                                   " 数据有误：", text));
        } else if (value->is_boolean()) {
            bool on = value->get<bool>();
            shown = dl::tr(on ? "Normal_Activated" : "Normal_Inactive");
            set_section_tag(text, on ? TransStaticDataMth::ACTIVE_SECTION_TAG
                                     : TransStaticDataMth::INACTIVE_SECTION_TAG);
            // The section tag may stand before the value and change its length.
            p = find_pair(text, NUM_OPEN, NUM_CLOSE, from);
            if (!p) return;
        } else if (value->is_number()) {
            shown = number_text(*value);
        } else {
            dl::log::error(
                dl::str(ORIGIN, "_replace_sacred_desc_with_battle_num 翻译的类型有误：", card));
        }
        text.replace(p->begin, p->end - p->begin, shown);
        from = p->begin + shown.size();
    }
}

} // namespace

const Record& TransStaticDataMth::SACRED_BASE_DATA(const StaticTables& tables) {
    return tables.get("SACRED_CARD");
}

std::string TransStaticDataMth::trans_sacred_desc(const StaticTables& tables, std::string_view cId,
                                                  std::string_view cType,
                                                  const SacredTextUnit* roleNode) const {
    std::string type =
        cType.empty() ? BattleSacredCardMth().get_sacred_card_type(cId) : std::string(cType);
    const Record& section = dl::rec_get(SACRED_BASE_DATA(tables), type);
    const Record& row = dl::rec_get(section, cId);
    if (!row.is_object() || !dl::rec_get(row, "desc").is_string()) {
        dl::log::error(dl::str(ORIGIN, "trans_sacred_desc: no card ", type, " ", cId,
                               " with a description in the card table"));
        return "";
    }

    // 1. The description in the current language.
    std::string text = dl::tr(row["desc"].get<std::string>());
    // 2. Skill names.
    resolve_skill_names(text, tables.get("ROLE_SKILL_DATA"), cId);
    // 3. Without a unit the first live-value section goes.
    if (!roleNode) {
        if (auto p = find_pair(text, SECTION_OPEN, SECTION_CLOSE))
            text.erase(p->begin, p->end - p->begin);
        return text;
    }
    // 4. With a unit the section shows, active unless a flag in it is false.
    set_section_tag(text, ACTIVE_SECTION_TAG);
    // 5. Its live values.
    resolve_live_values(text, cId, *roleNode);
    return text;
}

void TransStaticDataMth::rewrite_working_table(StaticTables& tables) const {
    Record* working = tables.get_mutable("SACRED_CARD_DATA");
    if (!working || !working->is_object()) {
        dl::log::error(dl::str(ORIGIN, "init_trans_data: no working card table SACRED_CARD_DATA"));
        return;
    }
    for (auto& [type, section] : working->items()) {
        if (!section.is_object()) continue;
        for (auto& [id, card] : section.items())
            if (card.is_object()) card["desc"] = trans_sacred_desc(tables, id, type, nullptr);
    }
}

void TransStaticDataMth::init_trans_data(StaticTables& tables, std::string_view transVal) {
    // The locale listener of the data service would rewrite the table as
    // well; it is done once, below.
    settingLocale_ = true;
    dl::set_locale(transVal);
    settingLocale_ = false;
    rewrite_working_table(tables);
}

void TransStaticDataMth::on_locale_changed(StaticTables& tables) {
    if (!settingLocale_) rewrite_working_table(tables);
}
