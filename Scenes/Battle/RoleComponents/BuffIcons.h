#pragma once
// The visible side of a unit's buffs: a small grid of icons over the unit,
// each with a count, and a pop-up tip for each buff gained or resisted. All
// of it hangs below the unit's BuffManage (the grid is its child
// "BuffListContainer", each tip a `DebuffTip` child of the BuffManage), so
// it follows the unit. It reads the buff state and changes nothing in it,
// except that a tip tells the BuffManage when the next tip may start.
//
// Grid (`BuffListContainer`, the BuffManage's BuffDisplay):
//  - adding a key already shown does nothing; otherwise the key is appended
//    to `buffTypeList` and a new icon becomes the last child;
//  - removing drops the key; the first n children (n keys left) are given
//    the keys in order (an icon whose key changes reloads and replays
//    "init"), and one child past the keys leaves at once and is freed at
//    the end of the frame;
//  - clearing empties the list and frees every icon;
//  - each frame child i stands at ((i mod 3) x 10, floor(i / 3) x -10):
//    three to a row, further rows stacked upward.
//
// Icon (`DebuffIcon`): the picture "Assets/Images/Battle/BuffIcon/<key>";
// the value shown is the sum of the amounts for the list kinds and the
// key's time for the others. Each frame, for every kind but "phy" (sleep,
// slow: timed buffs show no number) and "once", a changed value replays
// "changeNum"; the count "NumLabel" shows the value's whole part when it is
// above 1 or below 0 and is hidden otherwise.
//
// Tip (`DebuffTip`): the key's picture and a text line: the resisted text
// for a resisted buff, else the key's `text` in the buff table, else the
// unknown-buff text (all translation keys). Its clip "play" releases the
// next tip part-way (`change_tips_playing` on the BuffManage, at
// TIP_RELEASE_TIME) and frees the tip at its end; it rises and goes
// without a fade. Tips and icons run in real time.

#include <optional>
#include <string>
#include <vector>

#include "Scenes/Battle/RoleComponents/BuffManage.h"
#include "engine/render/canvas_item.h"

namespace dl {
class AnimationPlayer;
class Label;
class Sprite;
} // namespace dl

inline constexpr const char* BUFF_ICON_FOLDER = "Assets/Images/Battle/BuffIcon/";
inline constexpr const char* BUFF_TIP_RESISTANCE =
    "BattleScene_RoleComponent_BuffManage_BuffTip_Resistance";
inline constexpr const char* BUFF_TIP_UNKNOWN =
    "BattleScene_RoleComponent_BuffManage_BuffTip_Unknow";

// The value an icon shows of a key: the amounts' sum (list kinds), else
// its time.
double buff_icon_value(const BuffRecord& rec);
// The count an icon shows for a key of `kind` at `value`: the whole part
// when above 1 or below 0; nothing for "phy" and "once" kinds or a value in
// 0..1.
std::optional<std::string> buff_icon_count(BuffKind kind, double value);
// The place of the grid's child i.
dl::Vec2 buff_icon_place(size_t i);
// The translation key of a tip's text.
std::string buff_tip_text(const std::string& buffType, bool isResistance);

class DebuffIcon : public dl::Node2D {
public:
    static constexpr double ICON_SCALE = 0.5; // the 16 px picture at 8 px
    static constexpr double INIT_TIME = 0.2;
    static constexpr double CHANGE_TIME = 0.25;

    explicit DebuffIcon(const BuffManage& buffs, std::string name = "DebuffIcon");
    const char* class_name() const override { return "DebuffIcon"; }

    std::string buffKey;
    double currentBuffTime = 0;

    // Shows a key (nothing when it is the key shown already).
    void set_buff_type(const std::string& bKey);

    dl::Label* num_label() const { return numLabel_; }
    dl::Sprite* icon() const { return icon_; }
    dl::AnimationPlayer* player() const { return player_; }

    void _process(double delta) override;

private:
    void show_count(double value);

    const BuffManage& buffs_;
    dl::Sprite* icon_;
    dl::Label* numLabel_;
    dl::AnimationPlayer* player_;
};

class DebuffTip : public dl::Node2D {
public:
    static constexpr double TIP_TIME = 1.2;
    static constexpr double TIP_RELEASE_TIME = 0.5;
    static constexpr double RISE = 10; // px over the clip

    explicit DebuffTip(BuffManage& owner, std::string name = "DebuffTip");
    const char* class_name() const override { return "DebuffTip"; }

    void play_buff_tip(const std::string& buffType, bool isResistance);
    // Keys of the clip "play".
    void change_tips_playing();
    void play_end();

    dl::Label* label() const { return label_; }
    dl::Sprite* icon() const { return icon_; }
    dl::AnimationPlayer* player() const { return player_; }

private:
    BuffManage& owner_;
    dl::Node2D* body_;
    dl::Label* label_;
    dl::Sprite* icon_;
    dl::AnimationPlayer* player_;
};

class BuffListContainer : public dl::Node2D, public BuffDisplay {
public:
    static constexpr int PER_ROW = 3;
    static constexpr double STEP = 10; // px between icons

    // `owner`: the BuffManage whose buffs are shown; the grid is made its
    // child by the caller.
    explicit BuffListContainer(BuffManage& owner, std::string name = "BuffListContainer");
    const char* class_name() const override { return "BuffListContainer"; }

    std::vector<std::string> buffTypeList;

    void add_buff_icon(const std::string& buffType) override;
    void remove_buff_icon(const std::string& buffType) override;
    void clear_buff_icons() override;
    // A tip over the unit: a new DebuffTip under the BuffManage.
    void play_buff_tip(const std::string& buffType, bool isResistance) override;

    // The icons in grid order.
    std::vector<DebuffIcon*> icons() const;

    void _process(double delta) override;

private:
    BuffManage& owner_;
};
