#pragma once
// The repair dialog (`GUI/Dialog/RepairDialog`, content at `Bg/Content`):
// asks whether to repair a building and lists its costs, the non-zero
// amounts of its `upLevel` (coin, "5001", "5002", "5003", in table order),
// two to a row. OK is enabled only while the top bar holds every amount; OK
// closes the dialog and starts the repair at the bottom bar, Cancel only
// closes. The panel is 70 px high for one or two costs and 18 px higher for
// each further row.

#include <cstdint>
#include <string>

#include "engine/ui/controls.h"

class BaseButton;
class Bottombar;
class DialogConatiner;

class RepairDialogContent : public dl::Control {
public:
    static constexpr double WIDTH = 120;
    static constexpr double BASE_HEIGHT = 70;
    static constexpr double ROW_STEP = 18;
    static constexpr double COLUMN_STEP = 38;

    RepairDialogContent();
    const char* class_name() const override { return "RepairDialogContent"; }

    void attach(DialogConatiner* dialog, Bottombar* bar);

    std::string repairId = "-1";
    bool canRepair() const { return canRepair_; }
    // Changes the OK button only when the value changes.
    void set_canRepair(bool can);

    void open_repair_dialog(const std::string& rId);
    void render();
    void _on_OkButton_pressed();
    void _on_CancelButton_pressed();

    // The panel's height for a number of listed costs.
    static double panel_height(int64_t costs);

    BaseButton* ok_button() const { return ok_; }
    dl::Control* cost_list() const { return costs_; }
    dl::Label* desc_label() const { return desc_; }

private:
    DialogConatiner* dialog_ = nullptr;
    Bottombar* bar_ = nullptr;
    bool canRepair_ = false;
    dl::Label* desc_;
    dl::Control* costs_;
    BaseButton* ok_;
    BaseButton* cancel_;
};
