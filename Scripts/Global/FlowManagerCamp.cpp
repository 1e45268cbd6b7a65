// Saved changes of the camp: its buildings, ground props, carriage routes,
// hostel, workshop card states, trade offers and the shop and bag of battle
// props.

#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/FlowRecordEdit.h"
#include "Scripts/Global/GameIds.h"
#include "engine/core/log.h"

using dl::Record;
using dl::str;
using dl::log::warn;
using namespace flow_edit;

namespace {

// Card slots run from 1 to this count. The equip save uses it as its upper bound and the unequip
// save as the end of its search, so both cover eq1 to eq4, the same keys that the end-of-run code
// walks.
constexpr int64_t CARD_SLOT_COUNT = 4;

// The state of a camp building in bottomMenu, or null with a warning when the
// id names no building there.
Record* building_state(Record& game, const std::string& btmId, const char* op) {
    // The name of the calling save is passed along as op, so a warning tells which operation met
    // the bad record.
    Record* menu = map_at(game, "bottomMenu", op);
    if (!menu) return nullptr;
    auto it = menu->find(btmId);
    if (it == menu->end()) {
        warn(str("[FlowManager] ", op, ": no building \"", btmId, "\" in bottomMenu"));
        return nullptr;
    }
    // The pointer leads into the game record itself, so the caller writes the new state through
    // it. It must not be kept across a step that can add members to the record, because that moves
    // the others.
    return &*it;
}

// Taking the enum type as a parameter lets building states and workshop states share one check.
template <class E> bool state_is(const Record& state, E value) {
    return is_state(state, value);
}

// Callers first check the current state and reach this only with an entry that exists, so here the
// state is simply overwritten.
void set_workshop_state(Record& entry, WorkshopState state) {
    entry["workshopState"] = stored(state);
}

// The workshop entry of a card, or null when the card has none.
Record* workshop_entry(Record& game, const std::string& cardId) {
    // The lookup uses find, not operator[], so asking about an unknown card adds nothing to the
    // record. No warning is given here; callers report the card when its state does not fit.
    auto map = game.find("4006");
    if (map == game.end() || !map->is_object()) return nullptr;
    auto it = map->find(cardId);
    return it != map->end() && it->is_object() ? &*it : nullptr;
}

// A card without an entry yields a null record, so it goes through the same state check as the
// others. Callers dereference the entry only after that check has passed, which relies on a null
// record matching no state. The record is static because a reference to it is returned.
const Record& workshop_state(Record* entry) {
    static const Record none;
    return entry ? dl::rec_get(*entry, "workshopState") : none;
}

// A shop or bag slot: {type, battlePropId}.
bool slot_is_normal(const Record* slot) {
    // A null slot, one that is not a dictionary and one without a type all count as not normal, so
    // the result of entry_at can be passed in without a separate range check.
    return slot && slot->is_object() && dl::rec_str(*slot, "type", "") == "normal";
}
// A missing battlePropId reads as "-1", the mark of an empty slot.
bool slot_holds_prop(const Record* slot) {
    return slot_is_normal(slot) && dl::rec_str(*slot, "battlePropId", "-1") != "-1";
}
// This is not the opposite of slot_holds_prop: for a null slot or one of another type both answer
// false, so such a slot can neither give nor receive a prop.
bool slot_is_free(const Record* slot) {
    return slot_is_normal(slot) && dl::rec_str(*slot, "battlePropId", "-1") == "-1";
}

// The index is used as it stands, counted from 1: slot 2 gives "eq2".
std::string eq_key(int64_t idx) {
    return str("eq", idx);
}

} // namespace

// ---------------- buildings of the bottom menu ----------------
// These three warn about an unexpected starting state and apply the new
// state all the same.

// Sets a building's state; a starting state other than `expected` is
// warned about with `message` and the new state applied all the same. A
// repair that ends copies the camp's live counts first.
bool FlowManager::_set_building_state(const char* op, const std::string& btmId,
                                      BuildingState expected, BuildingState newState,
                                      const char* message, bool paid) {
    // The braces name the members this edit may write. baseStoreProps is listed for the paid case;
    // an unpaid change leaves it alone.
    return edit_game(data(), op, {"bottomMenu", "baseStoreProps"},
                     [&](Record& game, const char* op) {
                         // The building is looked up before anything else, so an unknown id ends
                         // the edit before the camp's counts are copied.
                         Record* state = building_state(game, btmId, op);
                         if (!state) return false;
                         // The warning shows the old state, so it has to come before the
                         // assignment below.
                         if (!state_is(*state, expected)) warn(str(message, shown(*state)));
                         if (paid) {
                             // The building item took the repair costs from the top bar.
                             if (!_update_home_base_store_props()) return false;
                             // Copying the live counts writes to the record, which can move its
                             // members, so the earlier pointer is not trusted and the building is
                             // looked up again.
                             state = building_state(game, btmId, op);
                         }
                         *state = stored(newState);
                         return true;
                     });
}

// Opens a locked building directly, without the repair stage, and leaves the saved store counts as
// they are.
bool FlowManager::save_home_bottom_menu_unlock(const std::string& btmId) {
    return _set_building_state(
        "save_home_bottom_menu_unlock", btmId, BuildingState::Locked, BuildingState::Open,
        "FlowManager] changed_home_bottom_menu_data 调用状态不为lock 而是 ", false);
}

// First half of the repair path: the building goes from locked to repairable, and nothing is paid
// yet.
bool FlowManager::save_home_bottom_menu_can_repair(const std::string& btmId) {
    return _set_building_state(
        "save_home_bottom_menu_can_repair", btmId, BuildingState::Locked, BuildingState::Repairable,
        "[FlowManager] save_home_bottom_menu_can_repair 调用状态不为lock 而是 ", false);
}

// Second half of the repair path, from repairable to open. It passes true for paid, so the reduced
// counts and the opened building belong to the same edit.
bool FlowManager::save_home_repair_bottom_success_data(const std::string& btmId) {
    return _set_building_state(
        "save_home_repair_bottom_success_data", btmId, BuildingState::Repairable,
        BuildingState::Open,
        "[FlowManager] save_home_repair_bottom_success_data 调用状态不为repair 而是 ", true);
}

// ---------------- ground props ----------------

bool FlowManager::save_home_add_ground_prop(const std::string& groundPropId) {
    return edit_game(data(), "save_home_add_ground_prop", {"ground"},
                     [&](Record& game, const char* op) {
                         Record* ground = list_at(game, "ground", op);
                         if (!ground) return false;
                         // The list is searched first so that an id stands in it at most once; a
                         // repeated add is refused and leaves the list unchanged.
                         for (const Record& id : *ground)
                             if (id == groundPropId) {
                                 warn(str("[FlowManager] ", op,
                                          " 当前GroundId已存在, 无法添加ID: ", groundPropId));
                                 return false;
                             }
                         ground->push_back(groundPropId);
                         return true;
                     });
}

bool FlowManager::save_home_destroy_ground_prop(const std::string& groundPropId) {
    return edit_game(data(), "save_home_destroy_ground_prop", {"ground"},
                     [&](Record& game, const char* op) {
                         Record* ground = list_at(game, "ground", op);
                         if (!ground) return false;
                         // The first match is removed and the lambda returns at once, because
                         // erase invalidates the iterator. One removal is enough, since the add
                         // above refuses duplicates.
                         for (auto it = ground->begin(); it != ground->end(); ++it)
                             if (*it == groundPropId) {
                                 ground->erase(it);
                                 return true;
                             }
                         warn(str("[FlowManager] ", op, " 未找到: ", groundPropId));
                         return false;
                     });
}

// ---------------- carriage routes ----------------

bool FlowManager::save_home_unlock_4004_scene(const std::string& carriageId) {
    return edit_game(
        data(), "save_home_unlock_4004_scene", {"4004"}, [&](Record& game, const char* op) {
            Record* routes = list_at(game, "4004", op);
            if (!routes) return false;
            // Route ids have to stay unique, because the boss save below finds its route by id and
            // stops at the first match.
            for (const Record& route : *routes)
                if (dl::rec_str(route, "id", "") == carriageId) {
                    warn(str("[FlowManager] ", op, " 当前场景已存在: ", carriageId));
                    return false;
                }
            // New routes go at the end, so those already listed keep their positions. A run stores
            // the index of its route in taskIdx, and the end of the run moves on the route found
            // at that index.
            routes->push_back(
                Record{{"id", carriageId}, {"state", "normal"}, {"bossData", Record::array()}});
            return true;
        });
}

bool FlowManager::save_home_add_4004_task_boss(const std::string& taskId, const Record& bossList) {
    return edit_game(data(), "save_home_add_4004_task_boss", {"4004"},
                     [&](Record& game, const char* op) {
                         // The type is checked before the route list is touched, so bossData stays
                         // an array in each route written here.
                         if (!bossList.is_array()) {
                             warn(str("[FlowManager] ", op, ": the bosses of route ", taskId,
                                      " are not a list"));
                             return false;
                         }
                         Record* routes = list_at(game, "4004", op);
                         if (!routes) return false;
                         for (Record& route : *routes)
                             if (route.is_object() && dl::rec_str(route, "id", "") == taskId) {
                                 // The new list replaces the old bosses rather than joining them;
                                 // an empty array leaves the route with none.
                                 route["bossData"] = bossList;
                                 return true;
                             }
                         warn(str("[FlowManager] ", op, " 未找到task: ", taskId));
                         return false;
                     });
}

bool FlowManager::save_home_clear_4004_all_task_boss() {
    return edit_game(data(), "save_home_clear_4004_all_task_boss", {"4004"},
                     [&](Record& game, const char* op) {
                         Record* routes = list_at(game, "4004", op);
                         if (!routes) return false;
                         // Routes keep their id, state and position and lose only their bosses.
                         // With no routes at all the loop does nothing and the edit still
                         // succeeds.
                         for (Record& route : *routes)
                             if (route.is_object()) route["bossData"] = Record::array();
                         return true;
                     });
}

// ---------------- hostel ----------------

bool FlowManager::save_home_push_can_invite_role(const std::string& professionId) {
    return edit_game(
        data(), "save_home_push_can_invite_role", {"4005"}, [&](Record& game, const char* op) {
            // roleList is only read here, which is why it is absent from the members named for the
            // edit.
            Record* roles = list_at(game, "roleList", op);
            Record* hostel = list_at(game, "4005", op);
            if (!roles || !hostel) return false;
            // A profession may be offered only while no role of the camp has it. This loop covers
            // the recruited ones and the next the ones already waiting, so either kind of
            // duplicate is refused.
            for (const Record& role : *roles)
                if (dl::rec_str(role, "professionId", "") == professionId) {
                    warn(str("[FlowManager] ", op, " 当前professionId已被招募: ", professionId));
                    return false;
                }
            for (const Record& waiting : *hostel)
                if (waiting == professionId) {
                    warn(str("[FlowManager] ", op, " 当前professionId已在酒馆: ", professionId));
                    return false;
                }
            hostel->push_back(professionId);
            return true;
        });
}

// ---------------- workshop ----------------

bool FlowManager::save_home_4006_make_sacred_card(const std::string& sacredCardId) {
    return edit_game(data(), "save_home_4006_make_sacred_card", {"4006", "baseStoreProps"},
                     [&](Record& game, const char* op) {
                         // This refers into the record, or to the shared null record when the card
                         // has no entry. It is used only up to the warning below, before the store
                         // update can move anything.
                         const Record& state = workshop_state(workshop_entry(game, sacredCardId));
                         // Only a known card can be made. The check comes before the cost is
                         // copied, so a refused card leaves the saved counts unchanged.
                         if (!state_is(state, WorkshopState::Known)) {
                             warn(str("[FlowManager] ", op, " 当前卡片状态有误: ", sacredCardId,
                                      "-", shown(state)));
                             return false;
                         }
                         // The card detail dialog took the making cost from the top bar.
                         if (!_update_home_base_store_props()) return false;
                         // The entry is looked up afresh instead of being held across the store
                         // update, for the same reason as in the building repair.
                         set_workshop_state(*workshop_entry(game, sacredCardId),
                                            WorkshopState::Made);
                         return true;
                     });
}

bool FlowManager::save_home_4006_update_new_state(const std::string& sacredCardId) {
    return edit_game(data(), "save_home_4006_update_new_state", {"4006"},
                     [&](Record& game, const char* op) {
                         Record* entry = workshop_entry(game, sacredCardId);
                         // The end of a run marks a newly found card as new; this step turns it
                         // into a known one, the state that making a card requires.
                         if (!state_is(workshop_state(entry), WorkshopState::New)) {
                             warn(str("[FlowManager] ", op, " 当前卡片状态有误: ", sacredCardId));
                             return false;
                         }
                         set_workshop_state(*entry, WorkshopState::Known);
                         return true;
                     });
}

bool FlowManager::save_home_4006_equip_eq(int64_t rolePid, int64_t roleEqIdx,
                                          const std::string& sacredCardId) {
    return edit_game(
        data(), "save_home_4006_equip_eq", {"4006", "roleList"}, [&](Record& game, const char* op) {
            // The range is checked before a key is built from the index: 4 leads to "eq4", while 0
            // and 5 are refused.
            if (roleEqIdx < 1 || roleEqIdx > CARD_SLOT_COUNT) {
                warn(str("[FlowManager] ", op, ": card slot ", roleEqIdx, " is outside 1..",
                         CARD_SLOT_COUNT));
                return false;
            }
            Record* entry = workshop_entry(game, sacredCardId);
            // Requiring the made state keeps a card on one role at a time: once equipped it fails
            // this check until it is taken off.
            if (!state_is(workshop_state(entry), WorkshopState::Made)) {
                warn(str("[FlowManager] ", op, " 卡片状态有误: ", sacredCardId));
                return false;
            }
            // The two messages below name the unequip operation, as they always have.
            Record* role = find_role(game, rolePid);
            if (!role) {
                warn(str("[FlowManager] save_home_4006_unequip_eq pid有误: ", rolePid));
                return false;
            }
            // The pointer stays null when the equipment dictionary or the slot is missing, or when
            // the slot is taken, so one test below covers all these cases.
            Record* slot = nullptr;
            auto eq = role->find("roleSacredEquipment");
            if (eq != role->end() && eq->is_object()) {
                // The slot must hold an explicit "-1". A missing sacredId reads as an empty string
                // here and is refused, as is a slot with another card, so nothing worn is
                // overwritten.
                auto it = eq->find(eq_key(roleEqIdx));
                if (it != eq->end() && it->is_object() && dl::rec_str(*it, "sacredId", "") == "-1")
                    slot = &*it;
            }
            if (!slot) {
                warn(str("[FlowManager] save_home_4006_unequip_eq role装备有误: ", rolePid));
                return false;
            }
            // The card's state and the role's slot describe the same fact and must change
            // together, so both are written only after every check has passed. The slot also takes
            // a copy of the card's type from the workshop entry.
            set_workshop_state(*entry, WorkshopState::Equipped);
            *slot = Record{{"sacredId", sacredCardId}, {"sacredType", dl::rec_get(*entry, "type")}};
            return true;
        });
}

bool FlowManager::save_home_4006_unequip_eq(int64_t rolePid, const std::string& sacredCardId) {
    return edit_game(data(), "save_home_4006_unequip_eq", {"4006", "roleList"},
                     [&](Record& game, const char* op) {
                         Record* entry = workshop_entry(game, sacredCardId);
                         // The workshop must list the card as equipped before the role's slots are
                         // searched.
                         if (!state_is(workshop_state(entry), WorkshopState::Equipped)) {
                             warn(str("[FlowManager] ", op, " 卡片状态有误: ", sacredCardId));
                             return false;
                         }
                         Record* role = find_role(game, rolePid);
                         if (!role) {
                             warn(str("[FlowManager] ", op, " pid有误: ", rolePid));
                             return false;
                         }
                         // The caller gives no slot index; the slot is found by the card id it
                         // holds, and the search ends at the first match.
                         Record* slot = nullptr;
                         auto eq = role->find("roleSacredEquipment");
                         if (eq != role->end() && eq->is_object())
                             for (int64_t i = 1; i <= CARD_SLOT_COUNT && !slot; ++i) {
                                 auto it = eq->find(eq_key(i));
                                 if (it != eq->end() && it->is_object() &&
                                     dl::rec_str(*it, "sacredId", "") == sacredCardId)
                                     slot = &*it;
                             }
                         // A card equipped by some other role ends here, so the wrong rolePid
                         // cannot release it.
                         if (!slot) {
                             warn(str("[FlowManager] ", op, " role装备有误: ", rolePid));
                             return false;
                         }
                         // The card goes back to made, not known, so it can be equipped again
                         // without paying for it again. Cards lost by a fallen role at the end of
                         // a run drop to known instead.
                         set_workshop_state(*entry, WorkshopState::Made);
                         *slot = Record{{"sacredId", "-1"}, {"sacredType", ""}};
                         return true;
                     });
}

// ---------------- trade offers ----------------

bool FlowManager::save_home_update_4007_shop_props_list(const Record& propDataList) {
    return edit_game(data(), "save_home_update_4007_shop_props_list", {"4007"},
                     [&](Record& game, const char* op) {
                         // The list must hold exactly five offers, but the offers themselves are
                         // not examined.
                         if (!propDataList.is_array() || propDataList.size() != 5) {
                             warn(str("[FlowManager] ", op, " list长度有误"));
                             return false;
                         }
                         // The whole list is replaced, so offers already used up are gone as well.
                         // A missing "4007" member is created by this assignment.
                         game["4007"] = propDataList;
                         return true;
                     });
}

bool FlowManager::save_home_charge_4007_shop_props(int64_t cardIdx) {
    return edit_game(data(), "save_home_charge_4007_shop_props", {"4007", "baseStoreProps"},
                     [&](Record& game, const char* op) {
                         Record* offers = list_at(game, "4007", op);
                         if (!offers) return false;
                         // Offers are counted from 0, so with five of them the valid indexes are 0
                         // to 4.
                         if (!entry_at(*offers, cardIdx)) {
                             warn(str("[FlowManager] ", op, ": offer ", cardIdx, " is outside 0..",
                                      static_cast<int64_t>(offers->size()) - 1));
                             return false;
                         }
                         // After the counts are copied the offer is reached again through the
                         // record, not through the earlier pointer. It is overwritten with an
                         // empty offer, not erased, so the list keeps its length and the other
                         // offers keep their indexes.
                         if (!_update_home_base_store_props()) return false;
                         *entry_at(game["4007"], cardIdx) =
                             Record{{"propId", "-1"}, {"propNum", 0}, {"needPropId", "-1"}};
                         return true;
                     });
}

// ---------------- shop and bag of battle props ----------------
// The preparation shop took the price from the top bar for a purchase and
// gave it back for a sale before these are called.

// Moves the prop of slot `fromIdx` of one list into the free slot `toIdx`
// of the other, after copying the camp's live counts.
bool FlowManager::_move_battle_prop(const char* op, const char* fromKey, int64_t fromIdx,
                                    const char* toKey, int64_t toIdx, const char* badFrom,
                                    const char* badTo) {
    // Buying and selling share this edit and differ only in which list is the source; both lists
    // and the store counts are named because all three can change.
    return edit_game(data(), op, {fromKey, toKey, "baseStoreProps"},
                     [&](Record& game, const char* op) {
                         Record* fromList = list_at(game, fromKey, op);
                         Record* toList = list_at(game, toKey, op);
                         if (!fromList || !toList) return false;
                         // An index without an entry, an empty slot and a slot that is not normal
                         // are all refused with the same message.
                         if (!slot_holds_prop(entry_at(*fromList, fromIdx))) {
                             warn(badFrom);
                             return false;
                         }
                         // The target must be empty, so a move never overwrites a prop. Both slots
                         // are checked before the counts are copied, so a refused move changes
                         // neither the lists nor the store.
                         if (!slot_is_free(entry_at(*toList, toIdx))) {
                             warn(badTo);
                             return false;
                         }
                         if (!_update_home_base_store_props()) return false;
                         // Both slots are looked up again after the store update. Both lists are
                         // known to exist by now, so operator[] adds no member and the first
                         // reference stays valid while the second is taken.
                         Record& from = *entry_at(game[fromKey], fromIdx);
                         Record& to = *entry_at(game[toKey], toIdx);
                         // Only the id moves; each slot keeps its own type. Buying from shop slot
                         // 2 into bag slot 0 gives bag slot 0 the id and leaves "-1" in shop slot
                         // 2. The id has to be copied before the source is cleared on the next
                         // line.
                         to["battlePropId"] = from["battlePropId"];
                         from["battlePropId"] = "-1";
                         return true;
                     });
}

// Here fromIdx counts in the shop and toIdx in the bag. The start of a run empties the bag slots
// and refills the normal shop slots from the shop template, so purchases are undone there.
bool FlowManager::save_home_buy_battle_prop(int64_t fromIdx, int64_t toIdx) {
    return _move_battle_prop("save_home_buy_battle_prop", "4007shop", fromIdx, "battleBagData",
                             toIdx, "[FlowManager] save_home_buy_battle_prop: fromIdx 参数错误",
                             "[FlowManager] save_home_buy_battle_prop: idx 背包数据有误");
}

// The indexes swap meaning: fromIdx counts in the bag and toIdx in the shop. The prop needs an
// empty normal slot in the shop, such as one left by a purchase, because the shop list does not
// grow.
bool FlowManager::save_home_sell_battle_prop(int64_t fromIdx, int64_t toIdx) {
    return _move_battle_prop("save_home_sell_battle_prop", "battleBagData", fromIdx, "4007shop",
                             toIdx, "[FlowManager] save_home_sell_battle_prop: fromIdx 有误",
                             "[FlowManager] save_home_buy_battle_prop: idx 战斗商店数据有误");
}
