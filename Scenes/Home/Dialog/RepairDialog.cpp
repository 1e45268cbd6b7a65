/*
 * Fills the repair dialog for one building and hands the confirmed repair on. `open_repair_dialog`
 * stores the id, and `render` looks up its row in the table, writes the question, lays out the
 * costs and fits the panel to them, all before the dialog opens. The costs are compared with the
 * live counts here but not taken. On OK the stored `repairId` goes to the bottom bar, so it has to
 * stay unchanged while the dialog is open.
 */
#include "Scenes/Home/Dialog/RepairDialog.h"

#include "Components/Bag/PropItem.h"
#include "Components/Common/BaseButton.h"
#include "Components/Common/Build.h"
#include "Components/Common/MenuParts.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/Home/HomeBottombar.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/HomeLiveCounts.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/Services.h"
#include "engine/core/log.h"
#include "engine/text/translation.h"

using dl::Record;

namespace {

constexpr double CANVAS_W = 288;
constexpr double CANVAS_H = 162;
constexpr dl::Vec2 COSTS_AT{22, 24};
constexpr double BUTTON_H = 14;

} // namespace

RepairDialogContent::RepairDialogContent() : dl::Control("Content") {
    set_mouse_filter(dl::MouseFilter::Ignore);
    desc_ = build::plain_label(this, "Desc", "", {6, 5});
    desc_->set_size({WIDTH - 12, 18});
    desc_->set_autowrap(true);
    desc_->set_align(dl::Label::Align::Center);
    costs_ = build::pass_through(this, "PropList", {COSTS_AT, {2 * COLUMN_STEP, 2 * ROW_STEP}});
    ok_ = menu_parts::button(this, "OkButton", "GlobalInfo_Ok", {{10, 0}, {44, BUTTON_H}});
    cancel_ =
        menu_parts::button(this, "CancelButton", "GlobalInfo_Cancel", {{66, 0}, {44, BUTTON_H}});
    ok_->pressed.connect(this, &RepairDialogContent::_on_OkButton_pressed);
    cancel_->pressed.connect(this, &RepairDialogContent::_on_CancelButton_pressed);
    // `canRepair_` starts false and `set_canRepair` returns early on an equal value, so the
    // disabled look has to be set by hand here.
    ok_->set_disabled(true);
    ok_->set_modulate({1, 1, 1, 0.3});
}

void RepairDialogContent::attach(DialogConatiner* dialog, Bottombar* bar) {
    dialog_ = dialog;
    bar_ = bar;
}

void RepairDialogContent::set_canRepair(bool can) {
    if (can == canRepair_) return;
    canRepair_ = can;
    ok_->set_disabled(!can);
    ok_->set_modulate({1, 1, 1, can ? 1.0 : 0.3});
}

double RepairDialogContent::panel_height(int64_t costs) {
    // The division cuts toward zero: no cost at all is one row, like one.
    return BASE_HEIGHT + static_cast<double>((costs - 1) / 2) * ROW_STEP;
}

void RepairDialogContent::open_repair_dialog(const std::string& rId) {
    repairId = rId;
    render();
    if (AudioManager* audio = services().audio) audio->play_once_repeat_effect("PageTurn");
    if (dialog_) dialog_->open_dialog("center", {0, 0});
}

void RepairDialogContent::render() {
    // Starts from true and is only ever lowered in the loop, so one missing material is enough to
    // block OK, and a building without costs can be repaired.
    set_canRepair(true);
    const Record& row = dl::rec_get(table("HOME_BOTTOM_DIST_DATA"), repairId);
    std::string text = dl::tr("HomeScene_RepaierDialog_Desc");
    const std::string mark = "{repairName}";
    if (auto at = text.find(mark); at != std::string::npos)
        text.replace(at, mark.size(), dl::tr(dl::rec_str(row, "name", "")));
    desc_->set_text(text);

    costs_->remove_and_queue_free_children();
    HomeLiveCounts* counts = need_service(SLOT_HOME_COUNTS, "RepairDialog");
    int64_t n = 0;
    const Record& cost = dl::rec_get(row, "upLevel");
    if (cost.is_object())
        for (const auto& [key, value] : cost.items()) {
            const int64_t amount = dl::rec_int(value, 0);
            // Skipped before `n` counts it, so a zero amount leaves no gap in the grid and adds no
            // height.
            if (amount == 0) continue;
            auto* item = costs_->add(std::make_unique<PropItem>());
            item->set_name(dl::str("PropItem", n));
            item->init_prop_item(key, amount, 2);
            item->set_position({static_cast<double>(n % 2) * COLUMN_STEP,
                                1 + static_cast<double>(n / 2) * ROW_STEP});
            item->set_icon_scale(0.9);
            // Without the live counts nothing can be compared, so any listed cost then blocks OK.
            if (!counts || counts->get_prop_num(key) < amount) set_canRepair(false);
            ++n;
        }

    const double h = panel_height(n);
    ok_->set_position({ok_->position().x, h - BUTTON_H - 4});
    cancel_->set_position({cancel_->position().x, h - BUTTON_H - 4});
    set_size({WIDTH, h});
    if (!dialog_) return;
    // Centres the panel for its new height: at 70 its top is at (162 - 70) / 2 = 46, at 88 it is
    // at 37.
    dialog_->set_panel_rect({{(CANVAS_W - WIDTH) / 2, (CANVAS_H - h) / 2}, {WIDTH, h}});
    if (auto* frame = dynamic_cast<dl::Control*>(dialog_->Bg()->get_node("Panel")))
        frame->set_size({WIDTH, h});
}

void RepairDialogContent::_on_OkButton_pressed() {
    if (dialog_) dialog_->close_dialog();
    if (bar_) bar_->repair_new_item(repairId);
}

void RepairDialogContent::_on_CancelButton_pressed() {
    if (dialog_) dialog_->close_dialog();
}
