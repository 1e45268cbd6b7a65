/*
 * Fills a fixed set of named cells with a unit's stats. set_render_num_len places the cells and
 * records whether the enemy layout is in force; parser_role_attr then writes captions and numbers,
 * while parser_role_up_level_attr writes bare numbers and shows only the cells that grow. Both
 * take their numbers from stats(), and the second also reads the growth steps of the unit table.
 * Cells are told apart by label name, so those names drive layout, captions and record lookups
 * alike.
 */
#include "Components/Role/RoleResistanceLabels.h"

#include "Components/Common/Theme.h"
#include "Components/Common/WidgetSupport.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/TableRows.h"
#include "Scripts/Global/Utils.h"
#include "engine/text/translation.h"

namespace {

// The caption key of each cell that has one beside its number.
const char* caption_key(const std::string& cell) {
    if (cell == "av") return "PublicComponent_RoleResistanceLabels_Av";
    if (cell == "armor") return "PublicComponent_RoleResistanceLabels_Armor";
    if (cell == "speed") return "PublicComponent_RoleResistanceLabels_Speed";
    // The key's ending can differ from the cell's name (displacement gives Move, sleep gives
    // Stun), so it cannot be built from the name.
    if (cell == "displacement") return "PublicComponent_RoleResistanceLabels_Resist_Move";
    if (cell == "slow") return "PublicComponent_RoleResistanceLabels_Resist_Slow";
    if (cell == "bleed") return "PublicComponent_RoleResistanceLabels_Resist_Bleed";
    if (cell == "tired") return "PublicComponent_RoleResistanceLabels_Resist_Tired";
    if (cell == "sleep") return "PublicComponent_RoleResistanceLabels_Resist_Stun";
    // hp, sp and empty1 have no caption key; callers must not ask for theirs and use the result as
    // text.
    return nullptr;
}

bool is_resistance(const std::string& cell) {
    // These five names are also the keys inside the "resistance" record, both in the stats and in
    // a growth step.
    return cell == "displacement" || cell == "slow" || cell == "bleed" || cell == "tired" ||
           cell == "sleep";
}

std::string num(const dl::Record& stats, const std::string& key) {
    return widget_support::number_text(dl::rec_get(stats, key));
}

std::string resist(const dl::Record& stats, const std::string& key) {
    return widget_support::number_text(dl::rec_get(dl::rec_get(stats, "resistance"), key)) + "%";
}

bool grows(const dl::Record& step, const std::string& key) {
    // A missing key reads as 0 and so counts as no growth, as does a falling stat.
    return dl::rec_real(step, key, 0) > 0;
}
} // namespace

const std::vector<std::string>& RoleResistanceLabels::cell_names() {
    static const std::vector<std::string> names = {"hp",    "sp",    "av",           "empty1",
                                                   "armor", "speed", "displacement", "slow",
                                                   "bleed", "tired", "sleep"};
    return names;
}

RoleResistanceLabels::RoleResistanceLabels(std::string name) : dl::Control(std::move(name)) {
    set_mouse_filter(dl::MouseFilter::Ignore);
    for (const std::string& n : cell_names()) {
        auto* label = make_child<dl::Label>(n);
        label->set_font_size(theme::FONT_SIZE);
        // The texts are put together here from translated captions and numbers, so the label must
        // not translate them again.
        label->set_auto_translate(false);
        // The arrow is a child of its label and therefore appears and vanishes with it.
        auto* arrow = label->make_child<dl::TextureRect>("Arrow");
        arrow->set_texture_path("Assets/Images/GUI/desc-item/arrow-up");
        arrow->set_expand(true);
        arrow->set_size({6, 6});
        arrow->set_mouse_filter(dl::MouseFilter::Ignore);
        arrow->hide();
        cells_.push_back(label);
        // cells_ and arrows_ are filled in step: the same index means the same cell, which arrow()
        // relies on.
        arrows_.push_back(arrow);
    }
}

dl::Label* RoleResistanceLabels::cell(const std::string& name) const {
    for (dl::Label* c : cells_)
        if (c->name() == name) return c;
    return nullptr;
}

dl::TextureRect* RoleResistanceLabels::arrow(const std::string& name) const {
    for (size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i]->name() == name) return arrows_[i];
    return nullptr;
}

bool RoleResistanceLabels::skipped_in_enemy_layout(const std::string& name) {
    return name == "sp" || name == "av" || name == "empty1";
}

void RoleResistanceLabels::set_render_num_len(bool isEnemy, double width, double height,
                                              int columns) {
    isEnemyResistance = isEnemy;
    // Guards the division and the remainder below against a column count of zero.
    if (columns < 1) columns = 1;
    // Counts placed cells only, so a skipped one leaves no gap. In the enemy layout with 2 columns
    // of 40 by 10, hp lands at (0, 1), armor at (40, 1) and speed at (0, 11).
    int counter = 0;
    for (dl::Label* c : cells_) {
        if (isEnemy && skipped_in_enemy_layout(c->name())) {
            c->hide();
            continue;
        }
        c->show();
        c->set_position({width * (counter % columns), 1 + height * (counter / columns)});
        ++counter;
    }
}

dl::Record RoleResistanceLabels::stats(const std::string& id, const std::string& level) const {
    // Without the shared service a temporary Utils does the lookup, so the labels also work on
    // their own.
    if (Utils* u = services().utils) return u->get_role_real_data(id, level);
    return Utils().get_role_real_data(id, level);
}

void RoleResistanceLabels::parser_role_attr(const std::string& id, const std::string& level) {
    for (dl::TextureRect* a : arrows_)
        a->hide();
    // Brings back the cells that the level-up form may have hidden, again leaving out those the
    // enemy layout skips.
    for (dl::Label* c : cells_)
        c->set_visible(!(isEnemyResistance && skipped_in_enemy_layout(c->name())));
    const dl::Record s = stats(id, level);
    if (!s.is_object() || s.empty()) {
        // An unknown unit (reported by the stats) shows blank cells.
        for (dl::Label* c : cells_)
            c->set_text("");
        return;
    }
    for (dl::Label* c : cells_) {
        const std::string& n = c->name();
        if (n == "hp") {
            c->set_text("HP: " + num(s, "hp"));
        } else if (n == "sp") {
            // Start value first, then the full one: initSp 2 and sp 10 read "SP: 2/10".
            c->set_text(dl::str("SP: ", num(s, "initSp"), "/", num(s, "sp")));
        } else if (n == "av") {
            if (c->visible() && dl::rec_has(s, "av"))
                c->set_text(
                    dl::str(dl::tr(caption_key(n)), ": ", num(s, "initAv"), "/", num(s, "av")));
        } else if (n == "armor" || n == "speed") {
            c->set_text(dl::str(dl::tr(caption_key(n)), ": ", num(s, n)));
        } else if (is_resistance(n)) {
            c->set_text(dl::str(dl::tr(caption_key(n)), ": ", resist(s, n)));
        }
    }
}

void RoleResistanceLabels::parser_role_up_level_attr(const std::string& id,
                                                     const std::string& nextLevel,
                                                     dl::Vec2 arrowPos) {
    // All arrows are switched on at once; whether one is seen depends on its label alone.
    for (dl::TextureRect* a : arrows_) {
        a->show();
        a->set_position(arrowPos);
    }
    // Hidden first, so each early return below leaves no cell showing. Only the final loop brings
    // cells back.
    for (dl::Label* c : cells_)
        c->hide();
    const dl::Record s = stats(id, nextLevel);
    if (!s.is_object() || s.empty()) return;
    for (dl::Label* c : cells_) {
        const std::string& n = c->name();
        if (n == "hp" || n == "armor" || n == "speed") {
            c->set_text(num(s, n));
        } else if (n == "sp") {
            c->set_text(dl::str(num(s, "initSp"), "/", num(s, "sp")));
        } else if (n == "av") {
            if (dl::rec_has(s, "av")) c->set_text(dl::str(num(s, "initAv"), "/", num(s, "av")));
        } else if (is_resistance(n)) {
            c->set_text(resist(s, n));
        }
    }
    // The step into the next level: entry (next level - 2) of upLevel.
    auto next = id_number(nextLevel);
    const dl::Record* row = widget_support::table_row("ROLE_FIGHT_DIST_DATA", id);
    // No step leads into level 1, and a level below 2 would make the index negative.
    if (!next || *next < 2 || !row) return;
    const dl::Record& steps = dl::rec_get(*row, "upLevel");
    // Level 3 uses entry 1, so the array must hold at least 2 entries; a shorter one means there
    // is no such step.
    if (!steps.is_array() || static_cast<int64_t>(steps.size()) < *next - 1) return;
    const dl::Record& step = steps[static_cast<size_t>(*next - 2)];
    const dl::Record& resistStep = dl::rec_get(step, "resistance");
    for (dl::Label* c : cells_) {
        const std::string& n = c->name();
        // Stays false for empty1, which matches no branch. The paired stats, sp and av, show when
        // either their full or their start value grows.
        bool show = false;
        if (n == "hp" || n == "armor" || n == "speed")
            show = grows(step, n);
        else if (n == "sp")
            show = grows(step, "sp") || grows(step, "initSp");
        else if (n == "av")
            show = grows(step, "av") || grows(step, "initAv");
        else if (is_resistance(n))
            show = grows(resistStep, n);
        c->set_visible(show);
    }
}
