/*
 * Gathers shared helpers: window settings, bubble texts, lane positions, damage range arithmetic,
 * counter steps and look-ups of unit and battle data. The window methods act on "pc" alone, on the
 * window handed in through `set_window`. Damage ranges stay text between calls: an operation
 * splits the text at the hyphen, works on both bounds, and writes a new text or draws a number.
 * The look-ups read tables and services afresh at each call and store nothing, and they answer
 * unusable input with a fallback value instead of failing.
 */
#include "Scripts/Global/Utils.h"

#include <charconv>
#include <cmath>

#include "Scripts/Global/BattleManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/GameWindow.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TableRows.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/platform_info.h"

using dl::Record;

std::string Utils::os_kind(const std::string& name) {
    if (name == "Android" || name == "iOS") return "mobile";
    if (name == "HTML5") return "web";
    return "pc";
}

// A name given through `set_platform_name` goes before the build's own platform, so the "pc" tests
// of the window methods follow it too.
std::string Utils::get_current_os() const {
    return os_kind(platform_.empty() ? dl::platform_name() : platform_);
}

// Each branch first clears the mode it does not want, so fullscreen and borderless are not left on
// together when the player switches from one to the other.
void Utils::set_game_show_mod(int64_t val) {
    if (get_current_os() != "pc" || !window_) return;
    if (val == 1) {
        if (window_->is_borderless()) window_->set_borderless(false);
        window_->set_fullscreen(true);
    } else if (val == 2) {
        if (window_->is_fullscreen()) window_->set_fullscreen(false);
        window_->set_borderless(true);
    } else {
        if (window_->is_fullscreen()) window_->set_fullscreen(false);
        if (window_->is_borderless()) window_->set_borderless(false);
    }
}

// Splits at the one 'x': "1280x720" gives 1280 and 720, while "1280", "1x2x3" and "0x720" fail.
// `width` may already be written when `height` fails, so the outputs count only after a true
// answer.
bool Utils::parse_resolution(const std::string& val, int& width, int& height) {
    size_t x = val.find('x');
    if (x == std::string::npos || val.find('x', x + 1) != std::string::npos) return false;
    auto read = [](std::string_view s, int& out) {
        // Six digits at most keep the value, up to 999999, well inside an int.
        if (s.empty() || s.size() > 6) return false;
        for (char c : s)
            if (c < '0' || c > '9') return false;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size() && out > 0;
    };
    std::string_view sv(val);
    return read(sv.substr(0, x), width) && read(sv.substr(x + 1), height);
}

void Utils::set_game_resolution(const std::string& val) {
    if (get_current_os() != "pc") return;
    int w = 0, h = 0;
    if (!parse_resolution(val, w, h)) {
        dl::log::warn(dl::str("[Utils] set_game_resolution: not a window size: \"", val, "\""));
        return;
    }
    // Stands after the parse, so a malformed text is reported even when there is no window.
    if (!window_) return;
    dl::Vec2 size{static_cast<double>(w), static_cast<double>(h)};
    window_->set_size(size);
    dl::Vec2 screen = window_->screen_size();
    // Half of the space left over on each axis: a 1280x720 window on a 1920x1080 screen goes to
    // 320, 180.
    window_->set_position((screen - size) * 0.5);
}

// ---------------- talk of units ----------------

namespace {

Record talk_entry(int prob, std::initializer_list<const char*> content) {
    // Starts as an explicit array, so an entry without texts holds an empty list and not null.
    Record list = Record::array();
    for (const char* text : content)
        list.push_back(text);
    return Record{{"prob", prob}, {"content", std::move(list)}};
}

} // namespace

const Record Utils::ROLE_NORMAL_MESSAGE_TEMPLATE = {
    {"gameStart", talk_entry(25, {"msgmoji:love", "msgmoji:restless", "msgmoji:sweat"})},
    {"fightStartRole", talk_entry(15, {"msgmoji:amaze"})},
    {"fightEndRole", talk_entry(20, {"msgmoji:music"})},
    {"hurtRole", talk_entry(10, {"msgmoji:music"})},
    {"injuredRole", talk_entry(100, {"msgmoji:anger"})},
    {"sleep", talk_entry(20, {"msgmoji:sleep"})},
};

// Has the same six events as the role template. The first three carry probability 0 and no texts,
// so a look-up by event still finds an entry.
const Record Utils::ENEMY_NORMAL_MESSAGE_TEMPLATE = {
    {"gameStart", talk_entry(0, {})},
    {"fightStartRole", talk_entry(0, {})},
    {"fightEndRole", talk_entry(0, {})},
    {"hurtRole", talk_entry(10, {"msgmoji:music"})},
    {"injuredRole", talk_entry(50, {"msgmoji:anger"})},
    {"sleep", talk_entry(25, {"msgmoji:sleep"})},
};

// ---------------- lane geometry ----------------

double Utils::get_phone_gap_width() const {
    double width = services().tree ? services().tree->canvas_size().x : DESIGN_WIDTH;
    // A canvas 320 wide gives 32; one narrower than the design gives a negative gap.
    return width - DESIGN_WIDTH;
}

// Slots count outwards from the centre, starting at 1. On a canvas 288 wide the centre is 144:
// slot 1 lies 31 away, at 175 for an enemy and 113 for a role, and slot 2 lies 53 away. A canvas
// 320 wide moves the centre to 160.
double Utils::get_fight_idx_real_posi(bool isEnemy, int64_t posIdx, double offsetX) const {
    // The slot is 22 wide; its centre stands half a slot (11, halved as a
    // whole number) beyond a gap of 20 from the lane's centre.
    constexpr int64_t kSlotWidth = 22;
    constexpr int64_t kCentreGap = 20;
    double centre = DESIGN_WIDTH / 2 + get_phone_gap_width() / 2;
    double dist = static_cast<double>(kCentreGap + kSlotWidth / 2 + (posIdx - 1) * kSlotWidth);
    return isEnemy ? offsetX + centre + dist : offsetX + centre - dist;
}

// ---------------- damage ranges ----------------

namespace {

// One bound: digits, optionally a point and more digits.
bool is_bound(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    // At least one digit, so a sign or a leading point is refused; at most 15, so `whole_bound`
    // cannot overflow an int64_t.
    if (i == 0 || i > 15) return false;
    if (i == s.size()) return true;
    if (s[i] != '.') return false;
    for (size_t j = i + 1; j < s.size(); ++j)
        if (s[j] < '0' || s[j] > '9') return false;
    return true;
}

bool split_range(std::string_view text, std::string_view& low, std::string_view& high) {
    // The first hyphen divides. "1-2-3" leaves "2-3" as the upper part, which is no bound, so the
    // text is refused.
    size_t hyphen = text.find('-');
    if (hyphen == std::string_view::npos) return false;
    low = text.substr(0, hyphen);
    high = text.substr(hyphen + 1);
    return is_bound(low) && is_bound(high);
}

// Cuts the fraction off: "12.9" gives 12. Expects a text that `is_bound` has accepted, as the
// characters are not tested here.
int64_t whole_bound(std::string_view s) {
    int64_t v = 0;
    for (char c : s) {
        if (c == '.') break;
        v = v * 10 + (c - '0');
    }
    return v;
}

double real_bound(std::string_view s) {
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// A number as the range writes it: whole values without a point.
std::string number_text(double v) {
    // Below 1e15 the cast is exact, so 18.0 is written "18". A value such as 12.5 takes the
    // shortest form that reads back as the same number.
    if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 1e15)
        return std::to_string(static_cast<int64_t>(v));
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

} // namespace

bool Utils::parse_damage_range(std::string_view damageStr, int64_t& low, int64_t& high) {
    std::string_view a, b;
    if (!split_range(damageStr, a, b)) return false;
    low = whole_bound(a);
    high = whole_bound(b);
    return true;
}

// From "12-14", "*" with 1.5 gives "18-21", a division by 4 gives 3 and 3.5 rounded up, so "3-4",
// and "-" with 12 gives 0 raised to 1 and 2, so "1-2".
std::string Utils::get_new_damage_str(const std::string& damageStr, std::string_view op,
                                      double num) const {
    std::string_view a, b;
    if (!split_range(damageStr, a, b)) {
        dl::log::warn(dl::str("[Utils] get_new_damage_str 伤害范围有误: ", damageStr));
        return damageStr;
    }
    double low = 0, high = 0;
    if (op == "+") {
        // Sums and differences start from the digits before the point, products and quotients from
        // the full value: "12.5-14.5" plus 1 is "13-15", times 2 it is "25-29".
        low = static_cast<double>(whole_bound(a)) + num;
        high = static_cast<double>(whole_bound(b)) + num;
    } else if (op == "-") {
        low = std::max(1.0, static_cast<double>(whole_bound(a)) - num);
        high = std::max(1.0, static_cast<double>(whole_bound(b)) - num);
    } else if (op == "*") {
        low = std::floor(real_bound(a) * num);
        high = std::floor(real_bound(b) * num);
    } else {
        if (num == 0) {
            dl::log::warn(dl::str("[Utils] get_new_damage_str 除数为0: ", damageStr));
            return damageStr;
        }
        low = std::ceil(real_bound(a) / num);
        high = std::ceil(real_bound(b) / num);
    }
    return number_text(low) + "-" + number_text(high);
}

int64_t Utils::get_random_number(const std::string& damageStr) const {
    if (damageStr == "0-0") return 0;
    int64_t low = 0, high = 0;
    if (!parse_damage_range(damageStr, low, high)) {
        dl::log::warn(dl::str("[Utils] get_random_number 伤害范围有误: ", damageStr));
        return 0;
    }
    return dl::rng().range_int(low, high);
}

// ---------------- rolling counters ----------------

void Utils::set_label_num_anim(dl::Object* nodeIns, std::string_view variable, int64_t maxNum,
                               int64_t realNum, int64_t animNum) const {
    // `animNum` is the value shown at present. Once it equals `realNum` the property is no longer
    // written, so repeated calls are harmless after the counter has arrived.
    if (!nodeIns || animNum == realNum) return;
    int64_t shown = maxNum;
    if (realNum <= maxNum) {
        // The step of 7 is taken from 31 apart upwards, so it cannot run past `realNum`: on the
        // way from 100 to 50 the counter shows 93, 86, 79, then 78, 77 and so on.
        int64_t step = (animNum - realNum > 30 || realNum - animNum > 30) ? 7 : 1;
        shown = animNum > realNum ? animNum - step : animNum + step;
    }
    nodeIns->set(variable, dl::Value(shown));
}

// ---------------- units ----------------

namespace {

// `base` plus `add`, whole while both are whole.
Record add_numbers(const Record& base, const Record& add) {
    // A missing base counts as 0. Adding integers as integers keeps whole stats whole in the
    // record; a real number on either side makes the sum real.
    if ((base.is_null() || base.is_number_integer()) && add.is_number_integer())
        return dl::rec_int(base, 0) + add.get<int64_t>();
    return dl::rec_real(base, 0.0) + dl::rec_real(add, 0.0);
}

} // namespace

Record Utils::get_role_real_data(const std::string& roleProfessionId,
                                 const std::string& roleLevel) const {
    const Record* row = find_table_row("ROLE_FIGHT_DIST_DATA", roleProfessionId);
    if (!row || !row->is_object()) return Record::object();
    // The row is copied into a record of its own, so the additions below do not alter the shared
    // table.
    Record data = Record::object();
    for (const auto& [key, value] : row->items())
        if (key != "upLevel") data[key] = value;

    const Record& steps = dl::rec_get(*row, "upLevel");
    auto level = id_number(roleLevel);
    if (!level) {
        dl::log::error(dl::str("[Utils] get_role_real_data 等级有误: ", roleLevel));
        return data;
    }
    int64_t count = *level - 1;
    // Level 1 needs no step, level 3 needs the first two. Too few steps give the plain base row,
    // not a partly raised one: with 4 steps, level 6 needs 5 and gets none of them.
    if (count <= 0 || !steps.is_array() || count > static_cast<int64_t>(steps.size())) return data;
    for (int64_t i = 0; i < count; ++i) {
        const Record& step = steps[static_cast<size_t>(i)];
        if (!step.is_object()) continue;
        for (const auto& [key, value] : step.items()) {
            if (key == "needProps" || key == "spec") continue;
            // Resistances are a nested record, so they are added key by key; the record is created
            // when the base row has none.
            if (key == "resistance") {
                if (!value.is_object()) continue;
                Record& res = data["resistance"];
                if (!res.is_object()) res = Record::object();
                for (const auto& [rk, rv] : value.items())
                    res[rk] = add_numbers(dl::rec_get(res, rk), rv);
                continue;
            }
            // Steps add up: a stat of 20 with steps of 5 and 6 reads 31 at level 3. A step value
            // that is not a number leaves the base value in place.
            if (!value.is_number()) continue;
            data[key] = add_numbers(dl::rec_get(data, key), value);
        }
    }
    return data;
}

// ---------------- the running task ----------------

std::string Utils::get_current_battle_task_id() const {
    const Services& s = services();
    if (!s.data || dl::rec_str(s.data->game_data, "scene", "") != "battle") return "";
    if (!s.battle) {
        dl::log::error("[Utils] get_current_battle_task_id: no battle-run service");
        return "";
    }
    const Record& run = s.battle->battle_data;
    std::string source = dl::rec_str(run, "taskSource", "");
    // A run without `taskIdx` reads as -1 and so ends in the range check below.
    int64_t idx = dl::rec_int(run, "taskIdx", -1);
    const Record& game = s.data->game_data;
    if (source == "4003" || source == "4004") {
        // The two lists differ in shape: the entries under "task" are the ids themselves, those
        // under "4004" are records with an `id` field. The return below reads them accordingly.
        const Record& list = dl::rec_get(game, source == "4003" ? "task" : "4004");
        if (!list.is_array() || idx < 0 || idx >= static_cast<int64_t>(list.size())) {
            dl::log::error(
                dl::str("[Utils] get_current_battle_task_id 任务索引有误: ", source, " ", idx));
            return "";
        }
        const Record& entry = list[static_cast<size_t>(idx)];
        return source == "4003" ? dl::rec_str(entry, "") : dl::rec_str(entry, "id", "");
    }
    // Runs from any other source, or with none, share this fixed id.
    return "1002";
}

// Goes from the task id to its TASK_DATA row and takes the `sceneType` entry at the current scene
// index. A run without an index uses entry 0, and each step that fails falls back to "1".
std::string Utils::get_current_battle_scene_type() const {
    const Services& s = services();
    if (!s.data || dl::rec_str(s.data->game_data, "scene", "") != "battle") return "1";
    std::string taskId = get_current_battle_task_id();
    if (taskId.empty()) return "1";
    const Record* task = find_table_row("TASK_DATA", taskId);
    if (!task) return "1";
    const Record& types = dl::rec_get(*task, "sceneType");
    int64_t idx = s.battle ? dl::rec_int(s.battle->battle_data, "currentBattleSceneIdx", 0) : 0;
    if (!types.is_array() || idx < 0 || idx >= static_cast<int64_t>(types.size())) {
        dl::log::error(
            dl::str("[Utils] get_current_battle_scene_type 场景索引有误: ", taskId, " ", idx));
        return "1";
    }
    return dl::rec_str(types[static_cast<size_t>(idx)], "1");
}
