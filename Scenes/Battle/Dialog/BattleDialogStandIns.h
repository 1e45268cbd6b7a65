#pragma once
// The battle's dialogs and banners that once stood in for their screens.
// Each has its own header now: Dialog/BattleDialogue.h, Dialog/MapDialog.h,
// Dialog/BattleEndDialog.h, Tips/TipsContainer.h; callers that reach the end
// dialog through this header keep working.

#include "Scenes/Battle/Dialog/BattleDialogue.h"
#include "Scenes/Battle/Dialog/BattleEndDialog.h"
#include "Scenes/Battle/Tips/TipsContainer.h"
