#pragma once
// The live texts of sacred cards. A card's description is a translation key
// whose text carries tags:
//   [skillname]101-11[/skillname]   the translated title of a skill, shown
//                                    in square brackets;
//   [srb] ... [/srb]                 a section of live values: removed when
//                                    no unit is given, coloured when one is;
//   [battlenum]store-key[/battlenum] a live value of the card on a unit.
// `init_trans_data` rewrites every description of the working card table
// SACRED_CARD_DATA for the current language (without live values);
// `trans_sacred_desc` builds the text of one card, with the live values of
// one unit when a unit is given (the tip of a card slot in a battle).
//
// The pristine card table SACRED_BASE_DATA is the untouched asset (registered
// as "SACRED_CARD"): descriptions are always rebuilt from its keys.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/record.h"

class StaticTables;

// What a live card text reads of a battle unit; the battle's generic unit
// provides it.
class SacredTextUnit {
public:
    virtual ~SacredTextUnit() = default;
    // The role's pid (the key of its run-long values in the run record).
    virtual int64_t get_pid() const = 0;
    // Whether the fight's timeline is playing (timeLinePlayState).
    virtual bool time_line_playing() const = 0;
    // A value store of the unit's card engine, "priviteProps" (this fight)
    // or "privitePerpetualProps" (this run): card id to {key: value}. Null
    // when the unit has no store of that name.
    virtual const dl::Record* sacred_store(std::string_view name) const = 0;
    // The unit's run-long values as the run record keeps them between
    // fights (card id to {key: value}); null when the run record holds none
    // for it. A live text reads these while the timeline is not playing.
    virtual const dl::Record* run_perpetual_store() const { return nullptr; }
};

class TransStaticDataMth {
public:
    // Colours of a live-value section: active, and inactive (a false flag).
    static constexpr std::string_view ACTIVE_SECTION_TAG = "[srb c=99b17c]";
    static constexpr std::string_view INACTIVE_SECTION_TAG = "[srb c=868374]";

    // Makes `transVal` the current language and rewrites every description
    // of the working card table of `tables` for it. An unknown language is
    // refused by the translation service (logged); the descriptions are then
    // rewritten for the language in force.
    void init_trans_data(StaticTables& tables, std::string_view transVal);

    // Rewrites the working card table for the current language; used when
    // the language was changed by other means than init_trans_data.
    void on_locale_changed(StaticTables& tables);

    // The shown text of card `cId` of section `cType` (the card's type; when
    // empty, the type its id gives), from the pristine card table and the
    // skill titles of `tables`. Without a unit, the live-value section is
    // removed; with one, it is coloured and its values filled in. An unknown
    // card logs an error and gives the empty text.
    std::string trans_sacred_desc(const StaticTables& tables, std::string_view cId,
                                  std::string_view cType, const SacredTextUnit* roleNode) const;

    // The pristine card table, whose descriptions stay translation keys.
    static const dl::Record& SACRED_BASE_DATA(const StaticTables& tables);

private:
    void rewrite_working_table(StaticTables& tables) const;
    bool settingLocale_ = false;
};
