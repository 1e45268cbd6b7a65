#pragma once
// The notice dialog of the main menu: every entry of NOTICE_INFO_DATA in the
// table's order, each a title line, its date key aligned right in grey
// (8b897f), one line per content item (the item's `info` for a "text"
// item, "Not Support This Content Type!" for any other type), with a
// separator between two notices. Built once per main menu.

#include "Components/Dialog/DialogConatiner.h"
#include "engine/core/record.h"

namespace dl {
class ScrollContainer;
class VBoxContainer;
} // namespace dl

class NoticeDialog : public DialogConatiner {
public:
    static constexpr dl::Vec2 SIZE{220, 136};
    static constexpr const char* UNSUPPORTED = "Not Support This Content Type!";

    NoticeDialog();
    const char* class_name() const override { return "NoticeDialog"; }

    // Rebuilds the list from a notice table.
    void render_notice_list(const dl::Record& notices);

    dl::VBoxContainer* List() const { return list_; }

private:
    dl::ScrollContainer* scroll_;
    dl::VBoxContainer* list_;
};
