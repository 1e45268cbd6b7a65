#pragma once
// Intent arrows (`GUI/SkillTipArrowPanel`): before an enemy's delayed skill
// strikes, or a weather effect falls, the slots it will hit show an arrow
// with the icon of the coming action and a bar that runs down on battle
// time until it happens.
//
// The panel holds ten holders (`SkillTipArrowItem`, "SM-Enemy-1" ..
// "SM-Role-5"), one over each lane slot; a holder stacks the arrows
// (`ArrowSprite`) of every action aimed at its slot in `ArrowContainer`.
// Each add gets a delay id (1, 2, 3 ... in a fight; back to 0 when every
// arrow is cleared); arrows are removed by that id, by their unit and kind
// of action (the oldest add of that kind), or all of a unit's at once, and
// a removal answers how long the removed arrows had been running (per
// holder, the last one removed there, only when above 0), so that a
// re-aimed action goes on from where its bar stood (`alTime`).
//
// An arrow's bar has the maximum durationTime x 100 and the value maximum -
// 100 x max(0, battle time - startTime): it stands still whenever battle
// time does. A removed arrow leaves at the end of the frame and is still
// found by every lookup until then. Unknown ids remove nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/record.h"
#include "engine/render/canvas_item.h"

class TimeLineSchedule;
namespace dl {
class AnimationPlayer;
class ProgressBar;
class Sprite;
} // namespace dl

class ArrowSprite : public dl::Node2D {
public:
    explicit ArrowSprite(const TimeLineSchedule* schedule);
    const char* class_name() const override { return "ArrowSprite"; }

    std::string delayType;
    int64_t delayId = -1;
    int64_t currentPid = -1;
    bool currentIsEnemy = false;
    double startTime = 0.0;
    double durationTime = 0.0;

    void init_arrow_sprite(const std::string& type, int64_t id, int64_t pid, bool isEnemy,
                           double duration, double alTime);
    // Leaves at the end of the frame; true the first time.
    bool delete_arrow();
    bool deleted() const { return deleted_; }
    // Battle seconds since the countdown started.
    double running_time() const;

    dl::ProgressBar* bar() const { return bar_; }
    void _process(double delta) override;

private:
    void update_bar();

    const TimeLineSchedule* schedule_;
    dl::Sprite* icon_;
    dl::ProgressBar* bar_;
    bool deleted_ = false;
};

class SkillTipArrowItem : public dl::Node2D {
public:
    static constexpr double ARROW_STEP = 12; // px between stacked arrows

    SkillTipArrowItem(bool isEnemy, int64_t posIdx);
    void set_schedule(const TimeLineSchedule* schedule) { schedule_ = schedule; }
    const char* class_name() const override { return "SkillTipArrowItem"; }

    const bool isEnemy;
    const int64_t posIdx;

    // "red" or "green"; dropped while a blink plays.
    void blink_tips(const std::string& blinkColor = "red");
    void add_arrow_item(const std::string& delayType, int64_t delayId, int64_t pid, bool isEnemy,
                        double durationTime, double alTime);
    std::vector<ArrowSprite*> get_arrow_by_delay_id(int64_t delayId) const;
    std::vector<ArrowSprite*> get_arrow_by_delay_type(const std::string& delayType, int64_t pid,
                                                      bool isEnemy) const;
    // The running time of the last arrow removed, -1.0 when none matched.
    double delete_one_arrow(int64_t pid, bool isEnemy);
    double delete_one_arrow_by_delay_id(int64_t delayId);
    void clear_all_arrow();

    std::vector<ArrowSprite*> arrows() const;
    dl::Node2D* arrow_container() const { return container_; }
    dl::AnimationPlayer* player() const { return player_; }

private:
    double remove_where(const std::function<bool(const ArrowSprite&)>& match);

    const TimeLineSchedule* schedule_ = nullptr;
    dl::Node2D* container_;
    dl::AnimationPlayer* player_;
};

class SkillTipArrowPanel : public dl::CanvasLayer {
public:
    // Where the holders stand: over the units' heads.
    static constexpr double HOLDER_Y = 80;

    explicit SkillTipArrowPanel(int layer);
    const char* class_name() const override { return "SkillTipArrowPanel"; }

    void set_schedule(const TimeLineSchedule* schedule);
    void set_view_offset_source(std::function<double()> source) { viewOffset_ = std::move(source); }

    int64_t delayId = 0;

    // One arrow per target descriptor's slot (self forms are refused with a
    // warning); the new delay id.
    int64_t add_skill_arrow(const std::string& delayType, int64_t pid, bool isEnemy,
                            double durationTime, const dl::Record& posIdxArr, double alTime = 0.0);
    std::vector<double> delete_one_arrow_by_delay_id(int64_t id);
    std::vector<double> delete_one_arrow_by_delay_type(const std::string& delayType, int64_t pid,
                                                       bool isEnemy);
    std::vector<double> delete_one_skill_arrow(int64_t pid, bool isEnemy);
    void clear_all_skill_arrow();
    void to_blink_tips_by_id(int64_t id, const std::string& blinkColor);
    SkillTipArrowItem* get_one_arrow_panel(int64_t posIdx, bool isEnemy) const;
    const std::vector<SkillTipArrowItem*>& holders() const { return holders_; }

    void _enter_tree() override;

private:
    void place_holders();

    const TimeLineSchedule* schedule_ = nullptr;
    std::function<double()> viewOffset_;
    std::vector<SkillTipArrowItem*> holders_;
};
