#pragma once
// The event's way of putting a card into a role's pocket ("toRoleEq"):
// without cost and without any dialog, the card goes into the pocket
// `eqKey` ("eq1".."eq4") of the role's unit and of the same role's record
// in the run, unbroken, and is counted in the handbook. A card already in
// the pocket is put on the run's list of removed cards and is lost.
//
// Until the normal panel's card slots equip cards themselves, this writes
// the unit and the run record directly; the normal panel then shows it from
// the unit at its next drawing.

#include <string>

class Battle;
class UnitBattle;

void event_card_equip(Battle& battle, UnitBattle& role, const std::string& eqKey,
                      const std::string& cardId, const std::string& cardType);
