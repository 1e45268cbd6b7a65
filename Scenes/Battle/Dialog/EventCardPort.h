#pragma once
// The event's way of putting a card into a role's pocket ("toRoleEq"):
// through the normal panel's card slots, without cost and without any
// dialog (`NormalPanel::add_sacred_card_from_data`): the card goes into the
// pocket `eqKey` ("eq1".."eq4") of the role's unit and of the same role's
// record in the run, unbroken, and is counted in the handbook; a card
// already there is put aside for the run and lost.

#include <string>

class Battle;
class UnitBattle;

void event_card_equip(Battle& battle, UnitBattle& role, const std::string& eqKey,
                      const std::string& cardId, const std::string& cardType);
