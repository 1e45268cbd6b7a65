#pragma once
// The global utility service, reached everywhere as UTILS_METHODS: the
// platform kind and the window settings, and the shared arithmetic of the
// lane, damage ranges and unit stats.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/record.h"

class GameWindow;
namespace dl {
class Object;
}

class Utils {
public:
    // "mobile" on Android and iOS, "web" in a browser, else "pc".
    std::string get_current_os() const;
    // The platform kind for a platform name ("Android", "HTML5", "Linux" ...).
    static std::string os_kind(const std::string& platformName);

    // Window mode: 1 fullscreen, 2 borderless, anything else an ordinary
    // window. Does nothing unless on "pc" with a window.
    void set_game_show_mod(int64_t val);
    // "<width>x<height>": sets the window size and centres it on the screen.
    // A text of another form logs a warning and leaves the window as it is.
    void set_game_resolution(const std::string& val);
    // Reads "<width>x<height>" with positive whole numbers.
    static bool parse_resolution(const std::string& val, int& width, int& height);

    // ---- talk of units ----
    // Talk event -> {prob (percent), content (bubble texts)}; each unit takes
    // a copy of its side's template.
    static const dl::Record ROLE_NORMAL_MESSAGE_TEMPLATE;
    static const dl::Record ENEMY_NORMAL_MESSAGE_TEMPLATE;

    // ---- lane geometry (laid out for a screen 288 wide) ----
    static constexpr double DESIGN_WIDTH = 288.0;
    // The visible width beyond the design width (0 on a 288 wide screen).
    double get_phone_gap_width() const;
    // The x of lane slot `posIdx` (1..5): right of the lane's centre for an
    // enemy, left for a role, plus `offsetX`.
    double get_fight_idx_real_posi(bool isEnemy, int64_t posIdx, double offsetX) const;

    // ---- damage ranges ("12-14", the least bound first) ----
    // Applies `op` ("+", "-" with a floor of 1, "*" rounding down, any other
    // text a division rounding up) with `num` to both bounds. A division by
    // zero or a text that is not a range is refused with a warning and the
    // range comes back unchanged.
    std::string get_new_damage_str(const std::string& damageStr, std::string_view op,
                                   double num) const;
    // A whole number drawn evenly from the range, bounds included; "0-0" is 0
    // without a draw.
    int64_t get_random_number(const std::string& damageStr) const;
    // The bounds of a range as whole numbers (digits before any point); false
    // when the text is not two numbers joined by "-".
    static bool parse_damage_range(std::string_view damageStr, int64_t& low, int64_t& high);

    // ---- rolling counters ----
    // Moves a shown counter one step towards `realNum` and writes it into the
    // property `variable` of `nodeIns`: at once to `maxNum` when the real
    // value is above it, else by 7 while more than 30 apart, then by 1.
    void set_label_num_anim(dl::Object* nodeIns, std::string_view variable, int64_t maxNum,
                            int64_t realNum, int64_t animNum) const;

    // ---- units ----
    // The unit's row of ROLE_FIGHT_DIST_DATA without `upLevel`, plus the
    // level-up steps that lead to `roleLevel`; the base row when the row has
    // fewer steps than the level needs. An empty record (and an error) for an
    // unknown unit.
    dl::Record get_role_real_data(const std::string& roleProfessionId,
                                  const std::string& roleLevel) const;

    // ---- the running task ----
    // The running run's task id: the empty text outside a battle (or, with an
    // error, when the run's task index is outside its list).
    std::string get_current_battle_task_id() const;
    // The scene type of the run's current scene; "1" outside a battle (or,
    // with an error, when the task or the scene index is not found).
    std::string get_current_battle_scene_type() const;

    // The window the settings act on (none when headless).
    void set_window(GameWindow* window) { window_ = window; }
    GameWindow* window() const { return window_; }
    // The platform name used for the kind; the build's platform by default.
    void set_platform_name(std::string name) { platform_ = std::move(name); }

private:
    GameWindow* window_ = nullptr;
    std::string platform_;
};
