/*
 * Looks up rows and records held by the global services and wraps the sound and toast services,
 * with a fallback for when a service is absent. The look-ups hand out pointers or references into
 * those records rather than copies, so a result must not be kept across a change of the record it
 * came from. BadIdReport alone carries state from one call to the next.
 */
#include "Components/Common/WidgetSupport.h"

#include <cmath>

#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/ToastQueue.h"
#include "Scripts/Method/BattleSacredCardMth.h"
#include "engine/core/log.h"

namespace widget_support {

const dl::Record* table_row(std::string_view tableName, std::string_view id) {
    if (!services().tables) return nullptr;
    const dl::Record& t = services().tables->get(tableName);
    if (!t.is_object()) return nullptr;
    auto it = t.find(id);
    return it == t.end() ? nullptr : &*it;
}

const dl::Record* card_row(std::string_view cardId, std::string_view cardType) {
    if (!services().tables) return nullptr;
    std::string type(cardType);
    if (type.empty()) {
        // The type from the id's range, as the card library gives it.
        auto n = std::string(cardId);
        // Without a type, only an id made wholly of digits reaches the range look-up: "1203" goes
        // on, while "" and "12a" give null here.
        bool digits = !n.empty() && n.find_first_not_of("0123456789") == std::string::npos;
        if (!digits) return nullptr;
        type = BattleSacredCardMth().get_sacred_card_type(cardId);
    }
    const dl::Record& section = dl::rec_get(services().tables->get("SACRED_CARD_DATA"), type);
    if (!section.is_object()) return nullptr;
    auto it = section.find(cardId);
    return it == section.end() ? nullptr : &*it;
}

const dl::Record& game_record() {
    // Static, because the returned reference must outlive the call.
    static const dl::Record empty = dl::Record::object();
    return services().data ? services().data->game_data : empty;
}

const dl::Record& role_list() {
    static const dl::Record empty = dl::Record::array();
    const dl::Record& list = dl::rec_get(game_record(), "roleList");
    return list.is_array() ? list : empty;
}

void play_button_sound() {
    if (AudioManager* a = services().audio) a->play_once_repeat_effect("ButtonPressed");
}

void add_toast(const std::string& key, std::string_view origin) {
    if (ToastQueue* t = need_service(SLOT_TOASTS, origin)) {
        t->add_toast_info(key);
        return;
    }
    dl::log::print(dl::str("[", origin, "] toast ", key, " dropped"));
}

std::string number_text(const dl::Record& value) {
    if (value.is_number_float()) {
        double d = value.get<double>();
        // 12.0 gives "12", while 2.5 fails the floor test and falls through to rec_str. The bound
        // keeps the cast within int64_t.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return std::to_string(static_cast<int64_t>(d));
    }
    return dl::rec_str(value, "0");
}

void BadIdReport::report(const std::string& id, const std::string& message) {
    // Only the latest id is compared, so 5, 5, 7, 5 logs three times. has_ lets an empty id be
    // reported too, though last_ starts out empty.
    if (has_ && last_ == id) return;
    has_ = true;
    last_ = id;
    dl::log::error(message);
}

} // namespace widget_support
