#pragma once
// The shapes of the game's working records that code builds from nothing:
// the empty battle run and the empty list of end-of-run rewards. The saves
// and the run service both start from these, so neither needs the other to
// know what an empty record holds.

#include "engine/core/record.h"

// The empty run (`battle_data` of BattleManager, `battleData` of the game
// record): no task (source "4003", index -1), scene 0, no fights, no dew,
// empty lists, zero rewards.
dl::Record base_battle_data();

// The end-of-run rewards (`battleEndRewarsList` of the game record) with
// nothing in them: zero coin and materials, no carriage steps, no medals,
// no cards.
dl::Record empty_battle_end_rewards();
