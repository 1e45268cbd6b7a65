#pragma once
// Small helpers shared by the widgets: quiet look-ups of table rows (the
// widget logs its own message once per bad id), the click sound, toasts and
// numbers written as the tables hold them.

#include <string>
#include <string_view>

#include "engine/core/record.h"

namespace widget_support {

// The row `id` of a table, or null, without a message.
const dl::Record* table_row(std::string_view tableName, std::string_view id);
// The row of a sacred card under its type (the type its id gives when
// `cardType` is empty), or null, without a message.
const dl::Record* card_row(std::string_view cardId, std::string_view cardType);

// The game record of the slot in play (an empty record without a data
// service).
const dl::Record& game_record();
// The role list of the slot in play (an empty list when there is none).
const dl::Record& role_list();

// "ButtonPressed", as every press of the interface sounds.
void play_button_sound();
// Queues a toast; without a toast service the key is printed instead.
void add_toast(const std::string& key, std::string_view origin);

// A number of a table as text: whole values without a point ("12", "2.5").
std::string number_text(const dl::Record& value);

// Remembers the last bad id a widget has reported, so that showing the same
// bad record again does not repeat the message.
class BadIdReport {
public:
    // Logs the error the first time `id` is reported in a row.
    void report(const std::string& id, const std::string& message);
    // A good id was shown: the next bad one is reported again.
    void clear() {
        has_ = false;
        last_.clear();
    }

private:
    std::string last_;
    bool has_ = false;
};

} // namespace widget_support
